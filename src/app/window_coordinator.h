#pragma once
// The program's viewer windows as a whole: which are open, which was active
// last, the spare model that menus act on while no window exists, where files
// opened from outside go, the extra empty windows closed after launch, and the
// walk over unsaved edits before the program quits. Each viewer window tells
// the coordinator when it opens, becomes active and closes; the models know
// nothing of each other or of windows. Main thread only.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <optional>

#include "model/model_window.h"
#include "platform/preferences.h"
#include "app/viewer_commands.h"
#include "app/window_banner.h"
#include "app/window_entry.h"

class QWidget;

namespace glimra {

class WindowCompositing;

class ViewerModel;
class ViewerWindow;

class WindowCoordinator : public QObject {
    Q_OBJECT
public:
    // What the coordinator uses of the rest of the program; an empty step is skipped.
    struct Services {
        // Keeps a window's size within the reference window's screen and centres it.
        std::function<void(QWidget* window, const QWidget* reference)> fitAndCenterWindow;
        // The saved list of open windows: made when the first window decides
        // what it restores, told what each window shows and where it is, and
        // when a window closes.
        std::function<void()> prepareWindowRestore;
        std::function<void(const QUuid& windowID, const QString& folderPath, const std::optional<QString>& fileName,
                           const std::optional<WindowFrame>& frame)>
            registerWindowEntry;
        std::function<void(const QUuid& windowID, const QRectF& frame)> updateWindowFrame;
        std::function<void(const QUuid& windowID)> finishRestoring;
        std::function<void(const QUuid& windowID)> removeWindowEntry;
        // Asks Save, Don't Save or Cancel for unsaved edits of the named file,
        // on the window; without it the edits stay and the action stops.
        std::function<void(QWidget* window, const QString& fileName, std::function<void(UnsavedEditsAnswer)> answer)>
            askToSaveEdits;
        // The save panel of an edited copy, on the window; without it nothing is
        // saved.
        std::function<void(QWidget* window, const SaveLocationRequest& request, SaveLocationAnswer answer)>
            chooseSaveLocation;
        // Read by the windows: whether the terms were accepted.
        Preferences* preferences = &Preferences::shared();
        // What each window's menu bar calls; without it the items that need
        // the program's routines stay disabled.
        std::function<ViewerCommandServices()> commands;
        // What each window's top banner shows; without it no banner shows.
        std::function<WindowBannerServices()> banner;
        // Tells the user, in front of that window, that these named paths do
        // not exist.
        std::function<void(const QStringList& paths, QWidget* over)> reportMissing;
        // Whether windows can be drawn translucent; none: never.
        WindowCompositing* compositing = nullptr;

        static Services standard();
    };

    explicit WindowCoordinator(Services services = Services::standard(), QObject* parent = nullptr);
    ~WindowCoordinator() override;

    // The program's coordinator, made on first use.
    static WindowCoordinator& shared();

    // ---- Windows and their models ----

    // The model a new viewer window owns: the spare when one waits, else a new
    // model with the program's model services. URLs waiting for a window make
    // it await its open.
    ViewerModel* modelForNewWindow();
    // A window that owns its model from now on; windows stay in opening order.
    void windowOpened(ViewerWindow* window);
    void windowBecameActive(ViewerWindow* window);
    // The window is on screen for the first time: named paths of an open that
    // waited for a window are reported over it.
    void windowAppeared(ViewerWindow* window);
    // The window's close went ahead: it leaves the registry and the saved list.
    void windowWillClose(ViewerWindow* window);

    // Open windows, in the order they opened.
    QList<ViewerWindow*> windows() const;
    // The model whose window last became active, while that window is open.
    ViewerModel* lastActive() const;
    ViewerWindow* lastActiveWindow() const;
    // The model menus and app-level commands act on: the last active one, else
    // the first open window's, else the spare, made once on demand. Never null.
    ViewerModel* active();
    ViewerModel* spare() const;
    // Gives the spare (and its ownership) to the caller.
    ViewerModel* takeSpare();

    const Services& services() const { return m_services; }

    // Centres a window made for opened files on the active window's screen.
    void placeNewWindow(ViewerWindow* window);

    // ---- Outside opens ----

    // Files and folders given from outside open one window per folder: the
    // window that shows that folder, else a window that shows nothing and
    // opens nothing, else a new window. Named paths that do not exist are
    // reported, never dropped in silence, in front of the first window the
    // open goes to (a new one once it is on screen).
    void routeOpenedURLs(const QStringList& urls);
    // Closes every window that shows no folder except the one kept (the first
    // that shows a folder, else the first); run once shortly after launch.
    void closeDuplicateWindows();
    // The URLs of one folder waiting for the next viewer window; taking them
    // leaves the next folder's waiting.
    std::optional<QStringList> takePendingURLs();
    bool hasPendingURLs() const { return !m_pendingURLs.isEmpty(); }
    // The window scene's "open a new viewer window"; each window registers it.
    void setOpenWindowAction(std::function<void()> action) { m_openWindow = std::move(action); }
    const std::function<void()>& openWindowAction() const { return m_openWindow; }

    // ---- Quitting ----

    // The models of open windows that have unsaved edits, in opening order.
    QList<ViewerModel*> modelsWithUnsavedEdits() const;
    // Asks the models in turn; a model whose edits went meanwhile is skipped.
    // done(false) as soon as one answer stops the quit (or a model is gone),
    // done(true) after the last one.
    static void confirmUnsavedEditsBeforeQuit(QList<QPointer<ViewerModel>> models, std::function<void(bool)> done);

private:
    Services m_services;
    QList<QPointer<ViewerWindow>> m_windows;
    QPointer<ViewerWindow> m_lastActive;
    QPointer<ViewerModel> m_spare;
    void routeFolder(const QStringList& urls, QList<ViewerWindow*>& claimed);
    void reportMissingOver(ViewerWindow* window);

    QList<QStringList> m_pendingURLs;
    // Named paths not there, to be told over the window their open goes to.
    QStringList m_missing;
    std::function<void()> m_openWindow;
};

}  // namespace glimra
