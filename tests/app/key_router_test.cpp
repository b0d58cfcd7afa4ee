// The key router installed app-wide over a real viewer window: keys reach the
// model once, before the views and the menu shortcuts, and text fields,
// dialogs, crops and buttons get what is theirs.

#include "app/window_coordinator.h"
#include "app/event_monitors.h"
#include "app/context_menus.h"
#include "app/key_router.h"
#include "app/viewer_window.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QFile>
#include <QTest>
#include <QVBoxLayout>

#include "edit/last_tab_press.h"
#include "model/model_test_support.h"
#include "platform/app_notifications.h"
#include "settings/views/bar_push_button.h"
#include "settings/views/default_offer_bar.h"
#include "ui/viewer/photo_menu.h"
#include "ui/viewer/root_view.h"
#include "ui/viewer/viewer_view.h"

namespace glimra {
namespace {

// A focusable widget that notes the keys that reach it.
class KeyLog : public QWidget {
public:
    explicit KeyLog(QWidget* parent) : QWidget(parent) { setFocusPolicy(Qt::StrongFocus); }
    QList<int> keys;

protected:
    // Before the widget's own Tab handling would move the focus.
    bool event(QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return QWidget::event(event);
        keys.append(static_cast<QKeyEvent*>(event)->key());
        return true;
    }
};

// A widget with a context menu of its own that notes how it was reached.
class MenuLog : public QWidget {
public:
    explicit MenuLog(QWidget* parent) : QWidget(parent) { setMinimumSize(40, 40); }
    int menus = 0;
    int presses = 0;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override {
        ++menus;
        EXPECT_EQ(event->reason(), QContextMenuEvent::Mouse);
    }
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

// Counts the mouse presses that reach what it watches.
class PressCounter : public QObject {
public:
    int presses = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress) ++presses;
        return false;
    }
};

class KeyRouterTest : public test::ModelTest {
protected:
    void SetUp() override {
        test::ModelTest::SetUp();
        useProgramPhotos();
        for (const char* name : {"a.png", "b.png", "c.png"}) {
            photos.append(dir.writeImage(QString::fromLatin1(name), 8, 8));
        }
        window = std::make_unique<ViewerWindow>([] {});
        // Extra widgets of the test sit inside the window, over its viewer.
        auto* extras = new QWidget(window->rootView());
        auto* layout = new QVBoxLayout(extras);
        log = new KeyLog(extras);
        field = new QLineEdit(extras);
        button = new QPushButton(QStringLiteral("Button"), extras);
        layout->addWidget(log);
        layout->addWidget(field);
        layout->addWidget(button);
        window->show();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(settle([&] { return model()->window() == window.get(); }));
        ViewerModelTestAccess::setListQuietly(*model(), photos, 0);
        monitors = std::make_unique<EventMonitors>(KeyRouter(commands, clock));
        qApp->installEventFilter(monitors.get());
        log->setFocus();
    }

    void TearDown() override {
        monitors.reset();
        window.reset();
        WindowCoordinator::shared().setOpenWindowAction(nullptr);
        test::ModelTest::TearDown();
    }

    // As the window system delivers a key: through the window, with its
    // shortcut override first.
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(window->windowHandle(), Qt::Key(key), modifiers);
    }

    ViewerModel* model() const { return window->model(); }

    test::TempDir dir;
    QStringList photos;
    KeyCommands commands;
    std::unique_ptr<ViewerWindow> window;
    KeyLog* log = nullptr;
    QLineEdit* field = nullptr;
    QPushButton* button = nullptr;
    std::unique_ptr<EventMonitors> monitors;
};

TEST_F(KeyRouterTest, ArrowsMoveOnceAndBeforeAnyShortcut) {
    int shortcutRuns = 0;
    auto* next = new QAction(window.get());
    next->setShortcut(Qt::Key_Right);
    window->addAction(next);
    QObject::connect(next, &QAction::triggered, [&] { ++shortcutRuns; });

    press(Qt::Key_Right);
    EXPECT_EQ(model()->index(), 1);
    press(Qt::Key_Down);
    EXPECT_EQ(model()->index(), 2);
    press(Qt::Key_Left);
    EXPECT_EQ(model()->index(), 1);
    press(Qt::Key_Home);
    EXPECT_EQ(model()->index(), 0);
    press(Qt::Key_End);
    EXPECT_EQ(model()->index(), 2);
    EXPECT_EQ(shortcutRuns, 0);
    EXPECT_TRUE(log->keys.isEmpty());

    // Keys with Ctrl are the menus' and the views'.
    next->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Right));
    press(Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(shortcutRuns, 1);
    EXPECT_EQ(model()->index(), 2);
}

TEST_F(KeyRouterTest, TextFieldsAndButtonsKeepTheirKeys) {
    field->setFocus();
    field->setText(QStringLiteral("abc"));
    press(Qt::Key_Left);
    EXPECT_EQ(model()->index(), 0);
    EXPECT_EQ(field->cursorPosition(), 2);
    press(Qt::Key_B);
    EXPECT_EQ(field->text(), QStringLiteral("abbc"));

    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    button->setFocus();
    press(Qt::Key_Space);
    EXPECT_EQ(clicks, 1);
}

TEST_F(KeyRouterTest, ADialogKeepsPlainKeysAndEscapeClosesIt) {
    // The key log stands in for the card: no card takes the keyboard from it.
    RootView::setDialogCardFactory([](const DialogSpec&, std::function<void()>, QWidget*) { return nullptr; });
    QSignalSpy escape(&appNotifications(), &AppNotifications::dialogEscapePressed);
    DialogSpec question;
    question.title = QStringLiteral("Replace the original?");
    model()->setDialog(question);

    press(Qt::Key_Right);
    press(Qt::Key_X);
    EXPECT_EQ(model()->index(), 0);
    EXPECT_TRUE(log->keys.isEmpty());
    press(Qt::Key_Return);
    press(Qt::Key_Tab);
    EXPECT_EQ(log->keys, (QList<int>{Qt::Key_Return, Qt::Key_Tab}));

    press(Qt::Key_Delete);
    EXPECT_EQ(log->keys, (QList<int>{Qt::Key_Return, Qt::Key_Tab, Qt::Key_Delete}));

    press(Qt::Key_Escape);
    ASSERT_EQ(escape.count(), 1);
    // The notice names the window of the key, so only that window's card answers.
    EXPECT_EQ(escape.at(0).at(0).value<QObject*>(), window.get());
    EXPECT_EQ(log->keys.size(), 3);
    RootView::setDialogCardFactory({});
}

TEST_F(KeyRouterTest, TabDuringACropIsNotedAndReachesTheCrop) {
    lastTabPress() = {};
    ViewerModelTestAccess::setCropSession(*model(), new CropSession(QSizeF(100, 80)));
    // The crop's handle stops take the keyboard as the crop begins; the key
    // goes wherever the focus is.
    QCoreApplication::processEvents();
    log->setFocus();
    clock.advance(5);
    press(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(lastTabPress().shift, std::optional<bool>(true));
    EXPECT_EQ(lastTabPress().time, clock.uptime());
    ASSERT_FALSE(log->keys.isEmpty());
    EXPECT_EQ(log->keys.last(), Qt::Key_Tab);
    // Arrows belong to the crop as well.
    press(Qt::Key_Right);
    EXPECT_EQ(model()->index(), 0);
    ViewerModelTestAccess::setCropSession(*model(), nullptr);
}

TEST_F(KeyRouterTest, CommandsNotBuiltRouteToNothingAndBuiltOnesConsume) {
    press(Qt::Key_B);
    EXPECT_EQ(log->keys, QList<int>{Qt::Key_B});

    int toggles = 0;
    commands.toggleTransparentBackdrop = [&](ViewerModel& m) {
        EXPECT_EQ(&m, model());
        ++toggles;
    };
    qApp->removeEventFilter(monitors.get());
    monitors = std::make_unique<EventMonitors>(KeyRouter(commands, clock));
    qApp->installEventFilter(monitors.get());
    press(Qt::Key_B);
    EXPECT_EQ(toggles, 1);
    EXPECT_EQ(log->keys.size(), 1);
}

TEST_F(KeyRouterTest, EscapeClearsAFocusedControlAndSlideshowKeysStopIt) {
    model()->setFocusedTool(HoverTool::tbInfo);
    ViewerModelTestAccess::setSlideshow(*model(), true);
    press(Qt::Key_Escape);
    EXPECT_FALSE(model()->focusedTool());
    EXPECT_TRUE(model()->slideshow());
    press(Qt::Key_Q);
    EXPECT_FALSE(model()->slideshow());
}

// Ctrl+left click is a context click, as a right click is, except in text
// fields, where Ctrl+click belongs to the text.
TEST_F(KeyRouterTest, CtrlClickOpensTheContextMenuOutsideTextFields) {
    auto* menuLog = new MenuLog(log->parentWidget());
    log->parentWidget()->layout()->addWidget(menuLog);
    menuLog->show();
    QTest::mouseClick(menuLog, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(menuLog->menus, 1);
    EXPECT_EQ(menuLog->presses, 0);
    QTest::mouseClick(menuLog, Qt::LeftButton);
    EXPECT_EQ(menuLog->menus, 1);
    EXPECT_EQ(menuLog->presses, 1);

    field->setText(QStringLiteral("some words"));
    int fieldMenus = 0;
    field->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(field, &QWidget::customContextMenuRequested, [&] { ++fieldMenus; });
    PressCounter fieldPresses;
    field->installEventFilter(&fieldPresses);
    QTest::mouseClick(field, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(fieldMenus, 0);
    EXPECT_EQ(fieldPresses.presses, 1);

    // Over the photo, the photo's menu, as a right click shows it.
    QStringList shown;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* action : menu->actions()) shown << action->text();
            menu->close();
        }
    });
    closer.start(10);
    ViewerView* viewer = window->rootView()->viewer();
    setPhotoMenuMaker(makeContextPhotoMenu);
    QTest::mouseClick(viewer, Qt::LeftButton, Qt::ControlModifier, viewer->rect().center());
    setPhotoMenuMaker(nullptr);
    EXPECT_TRUE(shown.contains(QStringLiteral("Copy Path")));
    EXPECT_FALSE(model()->contextMenuOpen());
}

// The offer bar beside the first photo never takes a key meant for something
// else: Return renames the photo, Return on a focused bar button presses that
// button, and only a key the routing passes on and no view takes (keypad Enter
// on the photo) reaches Make Default. Nothing but that writes the desktop's
// defaults.
TEST_F(KeyRouterTest, ReturnBesideTheOfferBarRenamesAndOnlyAPassedOnKeyMakesDefault) {
    commands = KeyCommands::standard();
    qApp->removeEventFilter(monitors.get());
    monitors = std::make_unique<EventMonitors>(KeyRouter(commands, clock));
    qApp->installEventFilter(monitors.get());
    ViewerModelTestAccess::setListState(*model(), ViewerModel::ListState::complete);
    const QString mimeApps = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                             QStringLiteral("/mimeapps.list");
    const auto defaults = [&] {
        QFile file(mimeApps);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
    };
    const QByteArray before = defaults();
    const auto offer = [&]() -> DefaultOfferBar* {
        model()->setDefaultOffer(DefaultOfferFormat::png);
        DefaultOfferBar* bar = nullptr;
        const bool shown = settle([&] {
            bar = window->findChild<DefaultOfferBar*>();
            return bar && bar->isVisible();
        });
        return shown ? bar : nullptr;
    };
    QWidget* viewer = window->rootView()->viewer();

    DefaultOfferBar* bar = offer();
    ASSERT_TRUE(bar);
    QSignalSpy yes(bar, &DefaultOfferBar::yes);
    viewer->setFocus();
    press(Qt::Key_Return);
    EXPECT_TRUE(model()->renameDraft().has_value());
    EXPECT_EQ(yes.count(), 0);
    EXPECT_EQ(model()->defaultOffer(), DefaultOfferFormat::png);
    model()->endRename();

    // Return on a focused Not Now is Not Now's.
    bar->notNowButton()->setFocus();
    press(Qt::Key_Return);
    EXPECT_EQ(yes.count(), 0);
    EXPECT_FALSE(model()->defaultOffer());
    EXPECT_EQ(defaults(), before);

    // Keypad Enter is no viewer key: passed on, the window's default button takes it.
    bar = offer();
    ASSERT_TRUE(bar);
    QSignalSpy accepted(bar, &DefaultOfferBar::yes);
    viewer->setFocus();
    press(Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(accepted.count(), 1);
    EXPECT_FALSE(model()->renameDraft().has_value());
    EXPECT_FALSE(model()->defaultOffer());

    // Behind a question Return is the question's.
    bar = offer();
    ASSERT_TRUE(bar);
    QSignalSpy behind(bar, &DefaultOfferBar::yes);
    DialogSpec question;
    question.title = QStringLiteral("Discard the markup?");
    question.primaryTitle = QStringLiteral("Discard");
    question.cancelTitle = QStringLiteral("Keep Marking");
    question.destructive = true;
    model()->setDialog(question);
    for (const int key : {int(Qt::Key_Return), int(Qt::Key_Enter)}) press(key);
    EXPECT_EQ(behind.count(), 0);
    EXPECT_TRUE(model()->dialog().has_value());
    model()->setDialog(std::nullopt);
}

// F11 and the View menu's item enter full screen and Escape leaves it; the
// item says which it does, whoever changed the window's state.
TEST_F(KeyRouterTest, F11EntersFullScreenAndEscapeLeavesIt) {
    QAction* item = window->commands()->action(QStringLiteral("toggleFullScreen"));
    ASSERT_TRUE(item);
    EXPECT_EQ(item->text(), QStringLiteral("Enter Full Screen"));
    EXPECT_EQ(item->shortcut(), QKeySequence(Qt::Key_F11));
    press(Qt::Key_F11);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->isFullScreen(); }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return (item->text()) == (QStringLiteral("Exit Full Screen")); }, 5000));
    press(Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->isFullScreen(); }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return (item->text()) == (QStringLiteral("Enter Full Screen")); }, 5000));
    EXPECT_TRUE(log->keys.isEmpty());

    // The window manager's own key: the same state, the same item.
    window->setWindowState(window->windowState() | Qt::WindowFullScreen);
    ASSERT_TRUE(QTest::qWaitFor([&] { return (item->text()) == (QStringLiteral("Exit Full Screen")); }, 5000));
    item->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->isFullScreen(); }, 5000));
    // Outside full screen Escape is not the window's.
    press(Qt::Key_Escape);
    EXPECT_FALSE(window->isFullScreen());
}

TEST_F(KeyRouterTest, AClickOutsideTextFieldsEndsSearchEditing) {
    model()->setSearchFieldFocused(true);
    ASSERT_EQ(WindowCoordinator::shared().active(), model());
    QTest::mouseClick(field, Qt::LeftButton);
    EXPECT_TRUE(model()->searchFieldFocused());
    QTest::mouseClick(log, Qt::RightButton);
    EXPECT_TRUE(model()->searchFieldFocused());
    const int returns = model()->searchFocusReturns();
    QTest::mouseClick(log, Qt::LeftButton);
    EXPECT_FALSE(model()->searchFieldFocused());
    EXPECT_EQ(model()->searchFocusReturns(), returns + 1);
}

}  // namespace
}  // namespace glimra

namespace glimra {
namespace {

// Keys belong to the window they were pressed in: B, Return and Escape in a
// window of its own (Settings, About) reach its controls and never the viewer.
TEST_F(KeyRouterTest, KeysInAnotherWindowNeverActOnTheViewer) {
    commands = KeyCommands::standard();
    monitors.reset();
    monitors = std::make_unique<EventMonitors>(KeyRouter(commands, clock));
    qApp->installEventFilter(monitors.get());
    const TransparentBackdropMode before = model()->transparentBackdrop();
    press(Qt::Key_B);  // the viewer's own B works
    const TransparentBackdropMode backdrop = model()->transparentBackdrop();
    ASSERT_NE(backdrop, before);

    QWidget other;
    auto* otherLog = new KeyLog(&other);
    other.show();
    QApplication::setActiveWindow(&other);
    otherLog->setFocus();
    model()->setFocusedTool(HoverTool::tbZoomIn);
    for (const Qt::Key key : {Qt::Key_B, Qt::Key_Return, Qt::Key_Escape, Qt::Key_Right}) {
        QTest::keyClick(other.windowHandle(), key);
    }
    EXPECT_EQ(otherLog->keys.size(), 4) << "the other window's control had every key";
    EXPECT_EQ(model()->transparentBackdrop(), backdrop);
    EXPECT_FALSE(model()->renameDraft());
    EXPECT_EQ(model()->focusedTool(), HoverTool::tbZoomIn);
    EXPECT_EQ(model()->index(), 0);
}

}  // namespace
}  // namespace glimra
