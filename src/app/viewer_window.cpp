#include "app/viewer_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>
#include <QTextEdit>
#include <QToolBar>
#include <QWindowStateChangeEvent>

#include <algorithm>

#include "app/edit_session_views.h"
#include "app/file_commands.h"
#include "app/info_panel_host.h"
#include "app/key_router.h"
#include "app/open_panel.h"
#include "app/viewer_commands.h"
#include "app/window_banner.h"
#include "app/window_coordinator.h"
#include "app/window_frame_keeper.h"
#include "edit/views/crop_handle_stops.h"
#include "model/viewer_model.h"
#include "platform/appearance.h"
#include "platform/build_info.h"
#include "platform/file_paths.h"
#include "platform/launch_timing.h"
#include "platform/preferences.h"
#include "platform/window_compositing.h"
#include "ui/shared/window_base.h"
#include "ui/shared/window_metrics.h"
#include "ui/viewer/file_name_label.h"
#include "ui/viewer/root_view.h"
#include "ui/viewer/viewer_toolbar.h"
#include "ui/viewer/viewer_view.h"
#include "video/views/video_control_bar.h"
#include "video/views/video_player_view.h"

namespace glimra {

namespace {

bool isTextField(const QWidget* widget) {
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QTextEdit*>(widget) ||
           qobject_cast<const QPlainTextEdit*>(widget);
}

}  // namespace

ViewerWindow::ViewerWindow(std::function<void()> openWindow, QWidget* parent)
    : ViewerWindow(WindowCoordinator::shared(), std::move(openWindow), parent) {}

ViewerWindow::ViewerWindow(WindowCoordinator& windows, std::function<void()> openWindow, QWidget* parent)
    : QMainWindow(parent), m_windows(windows), m_openWindow(std::move(openWindow)), m_model(windows.modelForNewWindow()) {
    setWindowTitle(QString::fromUtf8(buildinfo::kProductName));
    chooseSurface();
    m_model->setWindow(this);
    ViewerViewServices services = ViewerViewServices::standard();
    services.focusCropStop = [](int index, QWidget* window) { return focusCropStop(index, window); };
    services.showOpenPanel = [] { showOpenPanel(); };
    services.makeVideoPicture = [](VideoSession* session, QWidget* parent) -> QWidget* {
        return new VideoPlayerView(session, parent);
    };
    services.makeVideoControlBar = [](VideoSession* session, QWidget* parent) -> QWidget* {
        return new VideoControlBar(session, parent);
    };
    markLaunchStep("window: model");
    m_root = new RootView(m_model, !m_appeared, std::move(services), &sharedAppearance(), this);
    markLaunchStep("window: viewer views");
    m_root->setMinimumContentSize(QSize(kMinimumWindowWidth, kMinimumContentHeight));
    setCentralWidget(m_root);
    m_keyboardHome = new KeyboardHome(this, [this]() -> QWidget* {
        // A question over the window keeps the keyboard while it shows.
        if (QWidget* card = m_root->dialogCard(); card && card->isVisible()) return card;
        return m_root->viewer();
    });
    ViewerCommandServices commands =
        m_windows.services().commands ? m_windows.services().commands() : ViewerCommandServices();
    commands.hostsInfoPanel = [this] { return m_root->viewer()->hostsInfoPanel(); };
    m_commands = new ViewerCommands(this, m_model, std::move(commands));
    markLaunchStep("window: commands and menus");
    if (m_windows.services().banner) m_banner = new WindowBanner(m_root->viewer(), m_model, m_windows.services().banner());
    markLaunchStep("window: banner");
    installInfoPanel(m_root->viewer());
    markLaunchStep("window: info panel");
    new EditSessionViews(m_root->viewer(), *m_windows.services().preferences, &sharedAppearance(),
                         standardEditSaveFlows(), this);
    markLaunchStep("window: edit views");
    buildTopBar();
    followCompositing();
    markLaunchStep("window: top bar");
    m_frameKeeper = new WindowFrameKeeper(m_windowID.toString(QUuid::WithoutBraces).left(8), this);
    m_frameKeeper->setOnFrame([this](const QRectF& frame) {
        m_lastFrame = WindowFrame::fromRect(frame);
        if (m_windows.services().updateWindowFrame) m_windows.services().updateWindowFrame(m_windowID, frame);
    });
    m_frameKeeper->attach(this);
    // A question holds the whole window: its card covers the menu bar, which
    // opens no menu from the keyboard either until the answer.
    // Its menus too: a screen reader opens a menu through its item, not the bar.
    connect(m_model, &ViewerModel::dialogChanged, this, [this] {
        const bool free = !m_model->dialog();
        menuBar()->setEnabled(free);
        for (QAction* menu : menuBar()->actions()) menu->setEnabled(free);
    });
    connect(m_model->fileList(), &FileList::filesChanged, this, &ViewerWindow::registerWindowEntry);
    connect(m_model->fileList(), &FileList::indexChanged, this, &ViewerWindow::registerWindowEntry);
    m_windows.windowOpened(this);
    // The terms prompt stores its acceptance; the window then decides on restoring.
    m_windows.services().preferences->onChange(prefs::termsAcceptedVersion, this, [this] { restoreSavedWindows(); });
}

// Our own top bar row under the native title bar: the view's toolbar, fixed in
// place.
void ViewerWindow::buildTopBar() {
    m_topBar = new QToolBar(this);
    m_topBar->setObjectName(QStringLiteral("topBar"));
    m_topBar->setMovable(false);
    m_topBar->setFloatable(false);
    m_topBar->setContextMenuPolicy(Qt::PreventContextMenu);
    m_topBar->setContentsMargins(0, 0, 0, 0);
    m_topBar->layout()->setContentsMargins(0, 0, 0, 0);
    // The window's ground shows through it (see paintEvent).
    m_topBar->setStyleSheet(QStringLiteral("QToolBar { border: 0; padding: 0; spacing: 0; background: transparent; }"));
    addToolBar(Qt::TopToolBarArea, m_topBar);
    ViewerToolbar* toolbar = m_root->viewer()->toolbar();
    // The view kept it hidden, which would leave its place in the bar hidden too.
    m_topBar->addWidget(toolbar)->setVisible(true);
}

// Where the window system composes translucent windows the window always gets
// a surface with alpha, and paints it opaque while it is not to be translucent
// (the setting, full screen, a slideshow, Reduce Transparency, Increase
// Contrast, a compositor that quit). Switching is then a repaint: re-creating the
// native window would lose its video surface and flicker, and some window
// managers forget a re-created window's place and state.
void ViewerWindow::chooseSurface() {
    WindowCompositing* compositing = m_windows.services().compositing;
    m_translucentSurface = compositing && compositing->composes();
    if (m_translucentSurface) setAttribute(Qt::WA_TranslucentBackground);
}

void ViewerWindow::followCompositing() {
    // The menu bar leaves the ground to the window too.
    QPalette palette = menuBar()->palette();
    palette.setColor(QPalette::Window, Qt::transparent);
    menuBar()->setPalette(palette);
    WindowCompositing* compositing = m_windows.services().compositing;
    if (!m_translucentSurface || !compositing) return;
    const auto follow = [this, compositing] { m_root->viewer()->setWindowComposited(compositing->composes()); };
    connect(compositing, &WindowCompositing::changed, this, follow);
    follow();
}

void ViewerWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const ViewerView* viewer = m_root->viewer();
    paintWindowBase(painter, rect(), viewer->traits(), viewer->drawsTranslucent());
}

void ViewerWindow::addQuitAction(QAction* quit) {
    if (QMenu* file = m_commands->menu(QStringLiteral("File"))) file->addAction(quit);
    addAction(quit);
}

ViewerWindow::~ViewerWindow() {
    // Its home goes with the views.
    delete m_keyboardHome;
    // The views go before the model they observe; the model forgets the window first.
    m_model->setWindow(nullptr);
    delete m_topBar;
    delete takeCentralWidget();
    delete m_model;
}

void ViewerWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!m_appeared) viewerWindowAppeared();
}

// The close check: while the photo has unsaved edits the window stays open and
// the model asks; the question closes the window again when the user lets it go.
void ViewerWindow::closeEvent(QCloseEvent* event) {
    if (m_model->hasUnsavedEdits()) {
        event->ignore();
        m_model->confirmUnsavedEditsBeforeClose();
        return;
    }
    QMainWindow::closeEvent(event);
    if (event->isAccepted()) m_windows.windowWillClose(this);
}

void ViewerWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        m_windows.windowBecameActive(this);
    } else if (event->type() == QEvent::WindowStateChange) {
        const Qt::WindowStates before = static_cast<QWindowStateChangeEvent*>(event)->oldState();
        const Qt::WindowStates now = windowState();
        if (before.testFlag(Qt::WindowMinimized) != now.testFlag(Qt::WindowMinimized)) {
            m_model->windowMinimizedChanged(now.testFlag(Qt::WindowMinimized));
        }
        if (before.testFlag(Qt::WindowFullScreen) && !now.testFlag(Qt::WindowFullScreen)) {
            m_model->windowLeftFullScreen();
        }
        if (before.testFlag(Qt::WindowFullScreen) != now.testFlag(Qt::WindowFullScreen)) {
            m_model->windowFullScreenChanged();
        }
        // Full screen shows the photo alone; the items' keys stay live, since
        // the window carries them too.
        menuBar()->setVisible(!now.testFlag(Qt::WindowFullScreen));
    }
}

void ViewerWindow::keyPressEvent(QKeyEvent* event) {
    // The key routing passed it on and no view took it: the hanging bar's
    // default button, while the window is only browsing.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && m_banner &&
        defaultButtonTakes(keyCodeOf(*event), KeyRouter::focusOwner(QApplication::focusWidget()), m_model->mode()) &&
        m_banner->pressDefault()) {
        event->accept();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

bool ViewerWindow::focusNextPrevChild(bool next) {
    if (m_keyboardHome && m_keyboardHome->keepFromDrifting()) return true;
    return QMainWindow::focusNextPrevChild(next);
}

void ViewerWindow::endTextEditing() {
    // Any other focused view (the filmstrip) keeps the focus.
    if (isTextField(focusWidget())) setFocus(Qt::OtherFocusReason);
}

void ViewerWindow::focusViewer() { m_root->viewer()->setFocus(Qt::OtherFocusReason); }

void ViewerWindow::restoreCropFocus() {
    m_cropFocus.restore([this] { focusViewer(); });
}

void ViewerWindow::askToSaveEdits(const QString& fileName, std::function<void(UnsavedEditsAnswer)> answer) {
    if (!m_windows.services().askToSaveEdits) {
        answer(UnsavedEditsAnswer::cancel);
        return;
    }
    m_windows.services().askToSaveEdits(this, fileName, std::move(answer));
}

void ViewerWindow::chooseSaveLocation(const SaveLocationRequest& request, SaveLocationAnswer answer) {
    if (!m_windows.services().chooseSaveLocation) {
        answer(std::nullopt);
        return;
    }
    m_windows.services().chooseSaveLocation(this, request, std::move(answer));
}

// The top row's name label is the toolbar's; until one shows, a rename opens in
// the status row.
bool ViewerWindow::showsTitleBarName() const {
    const QList<FileNameLabel*> labels = findChildren<FileNameLabel*>();
    return std::any_of(labels.cbegin(), labels.cend(), [](const FileNameLabel* label) {
        return label->surface() == RenameSurface::titleBar && label->isVisible();
    });
}

void ViewerWindow::askToChangeExtension(const QString& oldExtension, const QString& newExtension,
                                        std::function<void(bool useNew)> answer) {
    glimra::askToChangeExtension(this, oldExtension, newExtension, std::move(answer));
}

void ViewerWindow::showShareMenu(const QString& path) { glimra::showShareMenu(this, path); }

// A question or panel that blocks this window alone (or, shown on it, the whole program).
bool ViewerWindow::showsSheet() const {
    const QList<QWidget*> children = findChildren<QWidget*>();
    return std::any_of(children.begin(), children.end(), [](const QWidget* child) {
        return child->isWindow() && child->isVisible() && child->windowModality() != Qt::NonModal;
    });
}

void ViewerWindow::viewerWindowAppeared() {
    m_appeared = true;
    m_root->setHoldsBlank(false);
    m_windows.setOpenWindowAction(m_openWindow);
    // Every new window is fitted and centred once, an empty one too: left to
    // itself it would open wherever the window system puts it, the top left
    // corner without a window manager.
    m_windows.placeNewWindow(this);

    const std::optional<QStringList> urls = m_windows.takePendingURLs();
    // What the open named but is not there is told over this window.
    m_windows.windowAppeared(this);
    if (!urls) {
        restoreSavedWindows();
        return;
    }
    m_model->setNextShowIsFromOutside(true);
    QPointer<ViewerModel> model(m_model);
    m_model->confirmUnsavedEdits([model, urls = *urls] { ViewerModel::openIfAlive(model, urls); });
    setRestoreDecided();
    // Files of another folder opened at the same time wait for a window of
    // their own.
    if (m_windows.hasPendingURLs()) {
        QTimer::singleShot(0, this, [coordinator = &m_windows] {
            if (coordinator->hasPendingURLs() && coordinator->openWindowAction()) coordinator->openWindowAction()();
        });
    }
}

// No saved window is reopened at launch; deciding makes the saved list (which
// reads what the last run left) and lets the window's frame be kept in it from
// now on.
void ViewerWindow::restoreSavedWindows() {
    if (m_restoreDecided || m_windows.services().preferences->value(prefs::termsAcceptedVersion) < 1) return;
    if (m_windows.services().prepareWindowRestore) m_windows.services().prepareWindowRestore();
    setRestoreDecided();
}

void ViewerWindow::setRestoreDecided() {
    m_restoreDecided = true;
    m_frameKeeper->setReportsFrames(true);
}

void ViewerWindow::registerWindowEntry() {
    const std::optional<QString>& folder = m_model->folder();
    if (!folder || folder->isEmpty() || !m_windows.services().registerWindowEntry) return;
    const std::optional<QString> current = m_model->currentURL();
    const std::optional<QString> fileName = current ? std::optional(fileNameOf(*current)) : std::nullopt;
    m_windows.services().registerWindowEntry(m_windowID, *folder, fileName, m_lastFrame);
}

}  // namespace glimra
