/*
 * Keeps the list of open viewer windows and decides which window or model an action from outside
 * any window goes to. Opened paths are grouped by folder; each group goes to a suitable open
 * window or joins a queue that a new window takes from. Missing paths are held apart until there
 * is a window to report them over. Windows are held by guarded pointers, and one closing takes
 * itself out through windowWillClose(). A single spare model stands in while no window is open and
 * is handed to the next window made.
 */
#include "app/window_coordinator.h"

#include "platform/window_compositing.h"

#include "app/launch_arguments.h"

#include <QCoreApplication>
#include <QWidget>

#include "app/edit_save_panel.h"
#include "app/launch_arguments.h"
#include "app/unsaved_edits_alert.h"
#include "app/viewer_window.h"
#include "app/window_restore_store.h"
#include "model/open_window_state.h"
#include "model/viewer_model.h"
#include "ui/shared/window_placement.h"

namespace glimra {

namespace {

void bringToFront(QWidget* window) {
    if (!window) return;
    // Raising and activating do not undo minimizing, so that state is left first.
    if (window->isMinimized()) window->showNormal();
    window->show();
    window->raise();
    window->activateWindow();
}

// A model of this program: the program's model services, and a window-less
// question asked application-modal.
ViewerModel* makeModel(QObject* parent = nullptr) {
    // Only steps the defaults leave empty are filled in; those already set are kept.
    ModelServices services = ModelServices::defaults();
    if (!services.askToSaveEdits) {
        services.askToSaveEdits = [](const QString& fileName, std::function<void(UnsavedEditsAnswer)> answer) {
            askToSaveEdits(nullptr, fileName, std::move(answer));
        };
    }
    if (!services.chooseSaveLocation) {
        services.chooseSaveLocation = [](const SaveLocationRequest& request, SaveLocationAnswer answer) {
            chooseEditSaveLocation(nullptr, request, std::move(answer));
        };
    }
    return new ViewerModel(std::move(services), parent);
}

}  // namespace

WindowCoordinator::Services WindowCoordinator::Services::standard() {
    Services services;
    services.fitAndCenterWindow = glimra::fitAndCenterWindow;
    // Called only so that both shared objects exist from here on; the results are not needed.
    services.prepareWindowRestore = [] {
        WindowRestoreStore::shared();
        RestoreMarker::shared();
    };
    services.registerWindowEntry = [](const QUuid& id, const QString& folderPath,
                                      const std::optional<QString>& fileName, const std::optional<WindowFrame>& frame) {
        WindowRestoreStore::shared().registerWindow(id, folderPath, fileName, frame);
    };
    services.updateWindowFrame = [](const QUuid& id, const QRectF& frame) {
        WindowRestoreStore::shared().updateFrame(id, frame);
    };
    services.finishRestoring = [](const QUuid& id) { WindowRestoreStore::shared().finishRestoring(id); };
    services.removeWindowEntry = [](const QUuid& id) { WindowRestoreStore::shared().remove(id); };
    services.askToSaveEdits = glimra::askToSaveEdits;
    services.commands = ViewerCommandServices::standard;
    services.banner = WindowBannerServices::standard;
    services.chooseSaveLocation = chooseEditSaveLocation;
    services.reportMissing = showMissingNamesWhenFree;
    services.compositing = &WindowCompositing::shared();
    return services;
}

WindowCoordinator::WindowCoordinator(Services services, QObject* parent)
    : QObject(parent), m_services(std::move(services)) {}

// The guarded pointer is null once the spare was handed over, and deleting null does nothing.
WindowCoordinator::~WindowCoordinator() { delete m_spare; }

WindowCoordinator& WindowCoordinator::shared() {
    // The application object is the parent and deletes the coordinator, so the first call must
    // come after the application is made and the reference must not be used once it is gone.
    static WindowCoordinator* coordinator = new WindowCoordinator(Services::standard(), QCoreApplication::instance());
    return *coordinator;
}

ViewerModel* WindowCoordinator::modelForNewWindow() {
    ViewerModel* model = takeSpare();
    if (!model) model = makeModel();
    // Marks the model as busy from the start, so routeFolder() does not give this still empty
    // window another folder while its own URLs wait.
    if (hasPendingURLs()) model->setAwaitingOpen(true);
    return model;
}

void WindowCoordinator::windowOpened(ViewerWindow* window) {
    if (!window || m_windows.contains(window)) return;
    m_windows.append(window);
}

void WindowCoordinator::windowBecameActive(ViewerWindow* window) {
    // A window that has not been through windowOpened() is ignored, so the last active window is
    // one from the list.
    if (m_windows.contains(window)) m_lastActive = window;
}

void WindowCoordinator::windowWillClose(ViewerWindow* window) {
    if (!window) return;
    // The model hears of the close first, while its window is still listed. After that the window
    // can no longer be picked by active() or by routing.
    window->model()->windowWillClose();
    m_windows.removeAll(window);
    if (m_lastActive == window) m_lastActive.clear();
    if (m_services.finishRestoring) m_services.finishRestoring(window->windowID());
    if (m_services.removeWindowEntry) m_services.removeWindowEntry(window->windowID());
}

QList<ViewerWindow*> WindowCoordinator::windows() const {
    QList<ViewerWindow*> open;
    for (const QPointer<ViewerWindow>& window : m_windows) {
        // Entries whose window was destroyed are skipped here but stay in the list, so callers
        // should use this method rather than m_windows.
        if (window) open.append(window);
    }
    return open;
}

ViewerWindow* WindowCoordinator::lastActiveWindow() const { return m_lastActive.data(); }

ViewerModel* WindowCoordinator::lastActive() const { return m_lastActive ? m_lastActive->model() : nullptr; }

ViewerModel* WindowCoordinator::active() {
    if (ViewerModel* last = lastActive()) return last;
    const QList<ViewerWindow*> open = windows();
    if (!open.isEmpty()) return open.first()->model();
    // Held by the coordinator until a window takes it.
    if (!m_spare) m_spare = makeModel(this);
    return m_spare;
}

ViewerModel* WindowCoordinator::spare() const { return m_spare.data(); }

ViewerModel* WindowCoordinator::takeSpare() {
    ViewerModel* model = m_spare;
    m_spare.clear();
    // Without a parent the model no longer dies with the coordinator; the caller must own it.
    if (model) model->setParent(nullptr);
    return model;
}

void WindowCoordinator::placeNewWindow(ViewerWindow* window) {
    if (!m_services.fitAndCenterWindow) return;
    // With no active window the new one serves as its own reference.
    const ViewerWindow* reference = m_lastActive ? m_lastActive.data() : window;
    m_services.fitAndCenterWindow(window, reference);
}

void WindowCoordinator::routeOpenedURLs(const QStringList& urls) {
    // Example: paths in folders A and B plus a missing one, with a single empty window open. A
    // claims that window and the missing path is reported over it; B finds it claimed, so its URLs
    // are queued for a new window.
    const OpenedFolders opened = groupByFolder(urls);
    m_missing.append(opened.missing);
    QList<ViewerWindow*> claimed;
    // Over the first window the open goes to; a window made for it meanwhile
    // reports them as it appears.
    for (const QStringList& folder : opened.groups) {
        routeFolder(folder, claimed);
        // Safe to repeat for each group, as the first report empties the list.
        if (!claimed.isEmpty()) reportMissingOver(claimed.first());
    }
    // While URLs are queued, the window that will take them reports the missing paths when it
    // appears.
    if (claimed.isEmpty() && !hasPendingURLs()) {
        // Nothing of the open is there: over the window the user was in.
        const QList<ViewerWindow*> open = windows();
        ViewerWindow* shown = lastActiveWindow() ? lastActiveWindow() : open.isEmpty() ? nullptr : open.first();
        // A window not yet on screen is passed over; windowAppeared() reports over it later.
        if (shown && shown->appeared()) reportMissingOver(shown);
    }
}

void WindowCoordinator::windowAppeared(ViewerWindow* window) { reportMissingOver(window); }

void WindowCoordinator::reportMissingOver(ViewerWindow* window) {
    if (m_missing.isEmpty()) return;
    // Emptied before the report is shown, so a call arriving during it does not tell the same
    // paths twice.
    const QStringList missing = std::exchange(m_missing, {});
    if (m_services.reportMissing) m_services.reportMissing(missing, window);
}

std::optional<QStringList> WindowCoordinator::takePendingURLs() {
    if (m_pendingURLs.isEmpty()) return std::nullopt;
    // Oldest group first, one for each call.
    return m_pendingURLs.takeFirst();
}

void WindowCoordinator::routeFolder(const QStringList& urls, QList<ViewerWindow*>& claimed) {
    const QList<ViewerWindow*> open = windows();
    std::vector<OpenWindowState> states;
    states.reserve(open.size());
    for (ViewerWindow* window : open) {
        // A window that took another folder of this open, or waits for one,
        // is not free for this one.
        ViewerModel* model = window->model();
        // Having no folder is not enough to be free: a window still scanning or waiting for its
        // open also shows none yet.
        const bool busy = !model->folder() && (model->awaitingOpen() || model->scanInFlight());
        if (claimed.contains(window) || busy) continue;
        // The address serves only as an identity, matched against the open windows again below.
        states.push_back({quintptr(window), model->folder()});
    }

    const auto target = windowShowingFolder(urls, states);
    if (!target) {
        // Queued before the window is asked for, since a window made during that call checks the
        // queue in modelForNewWindow().
        m_pendingURLs.append(urls);
        // Without a registered action no viewer window has opened yet in this
        // run; the first one takes the URLs when it appears.
        if (m_openWindow) m_openWindow();
        return;
    }

    ViewerWindow* window = nullptr;
    for (ViewerWindow* candidate : open) {
        if (quintptr(candidate) == *target) window = candidate;
    }
    if (!window) return;
    claimed.append(window);
    ViewerModel* model = window->model();
    // Set before the question about edits, whose answer may take a while, so that a later open
    // does not choose this window as an empty one.
    if (!model->folder()) model->setAwaitingOpen(true);
    model->setNextShowIsFromOutside(true);
    // The window may close before the answer comes, so the callback holds the model weakly.
    const QPointer<ViewerModel> weak(model);
    model->confirmUnsavedEdits([weak, urls] { ViewerModel::openIfAlive(weak, urls); });
    // In front at once, also while an unsaved-edits question is open.
    bringToFront(window);
}

void WindowCoordinator::closeDuplicateWindows() {
    const QList<ViewerWindow*> open = windows();
    if (open.isEmpty()) return;
    // Example: for windows empty, A, empty, B the kept one is A, both empty ones close, and B
    // stays because it shows a folder. If none shows a folder, the first stays.
    ViewerWindow* kept = open.first();
    for (ViewerWindow* window : open) {
        if (window->model()->folder()) {
            kept = window;
            break;
        }
    }
    // Collected first and closed afterwards through guarded pointers, because closing one window
    // changes the list and may destroy others.
    QList<QPointer<ViewerWindow>> toClose;
    for (ViewerWindow* window : open) {
        if (window != kept && !window->model()->folder()) toClose.append(window);
    }
    for (const QPointer<ViewerWindow>& window : toClose) {
        if (window) window->close();
    }
}

QList<ViewerModel*> WindowCoordinator::modelsWithUnsavedEdits() const {
    QList<ViewerModel*> models;
    for (ViewerWindow* window : windows()) {
        if (window->model()->hasUnsavedEdits()) models.append(window->model());
    }
    return models;
}

// Takes one model off the list, asks it, and calls itself with the rest only after a go-ahead.
// With three models and a refusal from the second, done(false) runs and the third is never asked.
// The pointers are guarded since a window can close while an earlier question is open; a model
// gone by its turn stops the quit.
void WindowCoordinator::confirmUnsavedEditsBeforeQuit(QList<QPointer<ViewerModel>> models,
                                                      std::function<void(bool)> done) {
    if (models.isEmpty()) {
        done(true);
        return;
    }
    const QPointer<ViewerModel> model = models.takeFirst();
    if (!model) {
        done(false);
        return;
    }
    model->askAboutUnsavedEdits([rest = std::move(models), done](bool goOn) {
        if (!goOn) {
            done(false);
            return;
        }
        confirmUnsavedEditsBeforeQuit(rest, done);
    });
}

}  // namespace glimra
