#pragma once
// One viewer window of the "main" scene: it owns its ViewerModel for its whole
// life, shows it through a RootView, is the model's window (ModelWindow), asks
// before it closes while the photo has unsaved edits, and when first shown
// opens the URLs that were waiting for a new window. It tells the window
// coordinator when it opens, becomes active and closes.

#include <QMainWindow>
#include <QPointer>
#include <QUuid>

#include <functional>
#include <optional>

#include "app/window_entry.h"
#include "model/model_window.h"
#include "ui/shared/focus_return.h"
#include "ui/shared/keyboard_home.h"

class QAction;
class QToolBar;

namespace glimra {

class RootView;
class ViewerCommands;
class ViewerModel;
class WindowBanner;
class WindowCoordinator;
class WindowFrameKeeper;

class ViewerWindow : public QMainWindow, public ModelWindow {
    Q_OBJECT
public:
    static constexpr int kMinimumContentHeight = 500;

    // openWindow opens one more "main" window (the scene's open-window action);
    // the window registers it with the coordinator when it is first shown.
    explicit ViewerWindow(std::function<void()> openWindow, QWidget* parent = nullptr);
    ViewerWindow(WindowCoordinator& windows, std::function<void()> openWindow, QWidget* parent = nullptr);
    ~ViewerWindow() override;

    ViewerModel* model() const { return m_model; }
    RootView* rootView() const { return m_root; }
    // The menu bar's commands, acting on this window's model.
    ViewerCommands* commands() const { return m_commands; }
    // Puts the program's Quit at the end of the File menu.
    void addQuitAction(QAction* quit);
    QUuid windowID() const { return m_windowID; }
    bool appeared() const { return m_appeared; }
    bool restoreDecided() const { return m_restoreDecided; }

    // ---- ModelWindow ----
    bool windowMinimized() const override { return isMinimized(); }
    bool windowFullScreen() const override { return isFullScreen(); }
    void toggleFullScreen() override { setWindowState(windowState() ^ Qt::WindowFullScreen); }
    void endTextEditing() override;
    void captureKeyboardFocus() override { m_keyboardFocus.capture(); }
    bool returnKeyboardFocus() override { return m_keyboardFocus.restore(); }
    void focusViewer() override;
    void captureCropFocus() override { m_cropFocus.capture(); }
    void restoreCropFocus() override;
    void askToSaveEdits(const QString& fileName, std::function<void(UnsavedEditsAnswer)> answer) override;
    void chooseSaveLocation(const SaveLocationRequest& request, SaveLocationAnswer answer) override;
    void closeWindow() override { close(); }
    bool showsTitleBarName() const override;
    void askToChangeExtension(const QString& oldExtension, const QString& newExtension,
                              std::function<void(bool useNew)> answer) override;
    void showShareMenu(const QString& path) override;
    bool showsSheet() const override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    // Return or Enter that reached the window with nothing taking it.
    void keyPressEvent(QKeyEvent* event) override;
    // A control holding the keyboard that goes away hands it to the photo, not
    // to the next control.
    bool focusNextPrevChild(bool next) override;

private:
    void buildTopBar();
    // Decided once, before the window system makes the window: a window's
    // surface has alpha or not for its whole life.
    void chooseSurface();
    void followCompositing();
    void viewerWindowAppeared();
    void restoreSavedWindows();
    void setRestoreDecided();
    // Tells the saved window list what the window shows.
    void registerWindowEntry();

    WindowCoordinator& m_windows;
    std::function<void()> m_openWindow;
    ViewerModel* m_model;
    RootView* m_root;
    ViewerCommands* m_commands = nullptr;
    WindowBanner* m_banner = nullptr;
    QToolBar* m_topBar = nullptr;
    // The window was made with a surface that has alpha (a compositor ran then).
    bool m_translucentSurface = false;
    QUuid m_windowID = QUuid::createUuid();
    bool m_restoreDecided = false;
    // Reports the window's frame to the saved list once restoring is decided.
    WindowFrameKeeper* m_frameKeeper = nullptr;
    std::optional<WindowFrame> m_lastFrame;
    bool m_appeared = false;
    // Where the keyboard was before the window's question took it.
    FocusReturn m_keyboardFocus;
    // Where the keyboard was when the crop began.
    FocusReturn m_cropFocus;
    // Where the keyboard goes when nothing holds it.
    QPointer<KeyboardHome> m_keyboardHome;
};

}  // namespace glimra
