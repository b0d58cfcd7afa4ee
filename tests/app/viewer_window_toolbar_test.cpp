// The window's top bar at work in a real window: Tab walks the stops of the
// window it is pressed in (and nothing in a window without a viewer), Return
// activates the focused stop, B toggles the checkerboard, and Find moves the
// keyboard into the search field, whose typing filters the filmstrip. In full
// screen the bars that hold a field being typed in stay while the pointer rests.

#include "app/event_monitors.h"
#include "app/key_router.h"
#include "app/viewer_window.h"
#include "app/window_coordinator.h"

#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include "app/open_window_test.h"
#include "model/model_services.h"
#include "model/model_test_support.h"
#include "platform/defaults_store.h"
#include "ui/viewer/bar_auto_hide.h"
#include "ui/viewer/bottom_bar.h"
#include "ui/viewer/edit_tool_group.h"
#include "ui/viewer/file_name_label.h"
#include "ui/viewer/folder_search_field.h"
#include "ui/viewer/rename_field.h"
#include "ui/viewer/status_row.h"
#include "ui/viewer/root_view.h"
#include "ui/viewer/toolbar_button.h"
#include "ui/viewer/viewer_toolbar.h"
#include "ui/viewer/viewer_view.h"

namespace glimra {
namespace {

using enum HoverTool;

class ViewerWindowToolbarTest : public test::OpenWindowTest {
protected:
    FolderSearchField* searchField() { return window->rootView()->viewer()->toolbar()->searchField(); }

    bool press(KeyRouter& router, QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
               const QString& text = {}) {
        const QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
        return router.keyDown(event, target);
    }

    // A key on the keyboard: it goes to whatever holds the keyboard in the
    // window, through the program's key monitors.
    void key(int code, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : window.get(), Qt::Key(code), modifiers);
    }
    void typeSlowly(const QString& text) {
        for (const QChar c : text) {
            QWidget* focus = QApplication::focusWidget();
            QTest::keyClicks(focus ? focus : window.get(), QString(c));
            // A user typing one key at a time, the pointer at rest.
            clock.advance(kSecondsPerKey);
            QCoreApplication::processEvents();
        }
    }
    void enterFullScreen() {
        // The photo is on screen: time passing shows no loading screen.
        model().firstImageDidAppear();
        key(Qt::Key_F11);
        ViewerView* view = window->rootView()->viewer();
        ASSERT_TRUE(settle([&] { return window->isFullScreen() && view->fullScreen(); }));
        // The pointer comes to rest over the photo.
        QTest::mouseMove(view, view->rect().center());
        ASSERT_TRUE(settle([&] { return view->barAutoHide()->idleTimerPending(); }));
    }
    static constexpr double kSecondsPerKey = 0.6;
    // Long enough for every bar that follows the pointer to have gone.
    static constexpr double kRestSeconds = BarAutoHide::kIdleSeconds + BarAutoHide::kFadeSeconds + 1;
};

// Installed for one test, as the program installs them at launch.
class KeyMonitors {
public:
    KeyMonitors() { qApp->installEventFilter(&m_monitors); }
    ~KeyMonitors() { qApp->removeEventFilter(&m_monitors); }

private:
    EventMonitors m_monitors;
};

TEST_F(ViewerWindowToolbarTest, TheTopBarIsTheWindowsToolbarAndTheTitleFollowsTheFile) {
    auto* bar = window->findChild<QToolBar*>(QStringLiteral("topBar"));
    ASSERT_TRUE(bar);
    EXPECT_TRUE(bar->isVisible());
    ViewerToolbar* toolbar = window->rootView()->viewer()->toolbar();
    EXPECT_TRUE(toolbar->isVisible());
    EXPECT_EQ(toolbar->window(), window.get());
    EXPECT_GT(toolbar->width(), window->width() * 9 / 10);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("beach.png"));
    model().step(+1);
    ASSERT_TRUE(settle([&] { return window->windowTitle() == QStringLiteral("garden.png"); }));
}

TEST_F(ViewerWindowToolbarTest, TheFileCommandsActAndRenamingOpensTheFieldInTheNamesPlace) {
    // The program hands its windows' models the file commands the toolbar runs.
    const ToolCommands tools = ModelServices::standard().tools;
    EXPECT_TRUE(tools.copyPhoto && tools.share && tools.showInFinder && tools.moveCurrentToBin &&
                tools.currentFolderIsReadOnly);
    ViewerToolbar* toolbar = window->rootView()->viewer()->toolbar();
    FileNameLabel* name = toolbar->nameLabel();
    ASSERT_TRUE(name->isVisible());
    model().beginRename();
    ASSERT_TRUE(settle([&] { return name->isEditingHere() && name->field() && name->field()->isVisible(); }));
    EXPECT_EQ(name->field()->window(), window.get());
}

// The Return that submits a name changing the extension is not handed on once
// the question is answered: handed on, it started another rename.
TEST_F(ViewerWindowToolbarTest, ReturnThroughTheExtensionQuestionEndsTheRename) {
    EventMonitors monitors;
    qApp->installEventFilter(&monitors);
    const auto removeFilter = qScopeGuard([&] { qApp->removeEventFilter(&monitors); });
    // Keep .png, the question's default, from the keyboard.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            QTest::keyClick(box, Qt::Key_Return);
        }
    });
    answer.start(20);

    FileNameLabel* name = window->rootView()->viewer()->toolbar()->nameLabel();
    model().beginRename();
    ASSERT_TRUE(settle([&] { return name->isEditingHere() && name->field() && name->field()->isVisible(); }));
    QLineEdit* field = name->field()->lineEdit();
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("sunset"));
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(settle([&] { return QFileInfo::exists(dir.file(QStringLiteral("sunset.png"))); }));
    ASSERT_TRUE(settle([&] { return !model().fileJobsRunning(); }));
    ASSERT_TRUE(settle([&] { return !QApplication::activeModalWidget(); }));
    QCoreApplication::processEvents();
    EXPECT_FALSE(name->isEditingHere());
    EXPECT_EQ(model().currentURL(), dir.file(QStringLiteral("sunset.png")));
}

// The name field in the top bar is drawn without a box of its own: the bar's
// ground shows around the name as it does beside the field.
TEST_F(ViewerWindowToolbarTest, TheNameFieldInTheTopBarHasNoBoxOfItsOwn) {
    FileNameLabel* name = window->rootView()->viewer()->toolbar()->nameLabel();
    model().beginRename();
    ASSERT_TRUE(settle([&] { return name->field() && name->field()->lineEdit()->hasFocus(); }));
    QLineEdit* edit = name->field()->lineEdit();
    edit->deselect();
    QCoreApplication::processEvents();
    const QImage shot = window->grab().toImage();
    const auto at = [&](QWidget* widget, QPoint point) {
        return shot.pixelColor(widget->mapTo(window.get(), point)).name().toStdString();
    };
    // The bar just past the field and the button, where nothing is drawn.
    const std::string ground = at(name, QPoint(name->width() - 2, name->height() / 2));
    for (const QPoint point : {QPoint(edit->width() - 3, 2), QPoint(edit->width() - 3, edit->height() / 2),
                               QPoint(edit->width() / 2, edit->height() - 2)}) {
        EXPECT_EQ(at(edit, point), ground) << point.x() << "," << point.y();
    }
}

TEST_F(ViewerWindowToolbarTest, KeysActOnTheWindowTheyArePressedInAndNowhereElse) {
    KeyRouter router(KeyCommands::standard());
    QWidget* viewer = window->rootView()->viewer();

    // A window without a viewer keeps its own Tab order: the viewer behind it
    // is left alone.
    QWidget settings;
    settings.show();
    EXPECT_FALSE(KeyCommands::standard().moveToolbarFocus(&settings, false));
    EXPECT_EQ(model().focusedTool(), std::nullopt);

    EXPECT_TRUE(press(router, viewer, Qt::Key_Tab));
    EXPECT_EQ(model().focusedTool(), tbZoomOut);
    EXPECT_TRUE(press(router, viewer, Qt::Key_Tab));
    EXPECT_EQ(model().focusedTool(), tbZoomIn);
    EXPECT_TRUE(settle([&] { return window->rootView()->viewer()->toolbar()->button(tbZoomIn)->isFocusedStop(); }));

    const int requests = model().zoomRequestCount();
    EXPECT_TRUE(press(router, viewer, Qt::Key_Return));
    EXPECT_EQ(model().zoomRequestCount(), requests + 1);
    EXPECT_GT(model().zoomRequest()->target, 1.0);

    EXPECT_TRUE(press(router, viewer, Qt::Key_Escape));
    EXPECT_EQ(model().focusedTool(), std::nullopt);

    const TransparentBackdropMode before = model().transparentBackdrop();
    EXPECT_TRUE(press(router, viewer, Qt::Key_B, Qt::NoModifier, QStringLiteral("b")));
    EXPECT_NE(model().transparentBackdrop(), before);
}

TEST_F(ViewerWindowToolbarTest, FindThenTypingShowsOnlyTheMatchingFilesAndReturnGoesBackToThePhoto) {
    QTest::keyClick(window.get(), Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(settle([&] { return searchField()->hasFocus(); }));
    EXPECT_TRUE(model().searchFieldFocused());

    QTest::keyClicks(searchField(), QStringLiteral("har"));
    EXPECT_EQ(model().searchText(), QStringLiteral("har"));
    ASSERT_EQ(model().files().size(), 1);
    EXPECT_TRUE(model().files().first().endsWith(QStringLiteral("harbour.png")));
    EXPECT_EQ(searchField()->countText(), QStringLiteral("1 result"));

    QTest::keyClick(searchField(), Qt::Key_Return);
    EXPECT_FALSE(searchField()->hasFocus());
    EXPECT_FALSE(model().searchFieldFocused());
    EXPECT_EQ(model().searchText(), QStringLiteral("har"));

    // Tab from the last stop reaches the field; Tab from the field the first stop.
    KeyRouter router(KeyCommands::standard());
    const QList<HoverTool> stops = model().focusStops();
    model().setFocusedTool(stops.last());
    EXPECT_TRUE(press(router, window->rootView()->viewer(), Qt::Key_Tab));
    EXPECT_TRUE(searchField()->hasFocus());
    EXPECT_EQ(model().focusedTool(), std::nullopt);
    QTest::keyClick(searchField(), Qt::Key_Tab);
    EXPECT_EQ(model().focusedTool(), stops.first());
    EXPECT_FALSE(searchField()->hasFocus());
}

// In full screen the top bar and the bottom bar stay while the pointer rests
// (only the floating capsules leave): a rename begun after a rest gets the
// keyboard at once, and a name typed slowly is renamed whole.
TEST_F(ViewerWindowToolbarTest, InFullScreenANameTypedSlowlyAfterARestIsRenamedWhole) {
    KeyMonitors monitors;
    ViewerView* view = window->rootView()->viewer();
    auto* top = window->findChild<QToolBar*>(QStringLiteral("topBar"));
    ASSERT_TRUE(top);
    enterFullScreen();
    clock.advance(kRestSeconds);
    QCoreApplication::processEvents();
    ASSERT_FALSE(view->barAutoHide()->barVisible());
    EXPECT_FALSE(view->editTools()->isVisible());
    EXPECT_TRUE(top->isVisible());
    EXPECT_TRUE(view->bottomBar()->isVisible());

    key(Qt::Key_Return);
    FileNameLabel* name = view->bottomBar()->statusRow()->nameLabel();
    ASSERT_TRUE(settle([&] { return name->field() && name->field()->lineEdit()->hasFocus(); }));
    typeSlowly(QStringLiteral("abcdefgh"));
    clock.advance(kRestSeconds);
    QCoreApplication::processEvents();
    ASSERT_TRUE(name->field());
    EXPECT_TRUE(name->field()->lineEdit()->hasFocus());
    EXPECT_EQ(model().renameDraft(), QStringLiteral("abcdefgh.png"));
    key(Qt::Key_Return);
    ASSERT_TRUE(settle([&] { return QFileInfo::exists(dir.file(QStringLiteral("abcdefgh.png"))); }));
    settleFiles(model());
    EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("beach.png"))));
    EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("abcd.png"))));

    // Escape leaves full screen with the bars where they were.
    key(Qt::Key_Escape);
    ASSERT_TRUE(settle([&] { return !window->isFullScreen(); }));
    EXPECT_TRUE(top->isVisible());
    EXPECT_TRUE(view->bottomBar()->isVisible());
}

TEST_F(ViewerWindowToolbarTest, InFullScreenASearchTypedSlowlyKeepsTheFieldAndEveryLetter) {
    KeyMonitors monitors;
    enterFullScreen();
    key(Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(settle([&] { return searchField()->hasFocus(); }));
    // Longer than the bars' idle time.
    typeSlowly(QStringLiteral("harbour"));
    clock.advance(kRestSeconds);
    QCoreApplication::processEvents();
    EXPECT_TRUE(searchField()->hasFocus());
    EXPECT_TRUE(model().searchFieldFocused());
    EXPECT_EQ(model().searchText(), QStringLiteral("harbour"));
    ASSERT_EQ(model().files().size(), 1);
    key(Qt::Key_Return);
    EXPECT_FALSE(searchField()->hasFocus());
    EXPECT_EQ(model().searchText(), QStringLiteral("harbour"));
}

// Once the extension question is answered the keyboard is the viewer's again:
// Right steps and Ctrl+Z takes the rename back without a click first.
TEST_F(ViewerWindowToolbarTest, AfterTheExtensionQuestionTheKeysGoToThePhoto) {
    KeyMonitors monitors;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        for (QAbstractButton* button : box->buttons()) {
            if (button->text() == QStringLiteral("Keep .png")) button->click();
        }
    });
    answer.start(20);

    key(Qt::Key_Return);
    FileNameLabel* name = window->rootView()->viewer()->toolbar()->nameLabel();
    ASSERT_TRUE(settle([&] { return name->field() && name->field()->lineEdit()->hasFocus(); }));
    key(Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("bz.jpg"));
    key(Qt::Key_Return);
    ASSERT_TRUE(settle([&] { return QFileInfo::exists(dir.file(QStringLiteral("bz.png"))); }));
    settleFiles(model());
    ASSERT_TRUE(settle([&] { return !QApplication::activeModalWidget(); }));
    answer.stop();
    // The window manager gives the window back its activation.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QCoreApplication::processEvents();
    EXPECT_FALSE(searchField()->hasFocus());
    EXPECT_FALSE(model().searchFieldFocused());

    const std::optional<QString> renamed = model().currentURL();
    ASSERT_EQ(renamed, dir.file(QStringLiteral("bz.png")));
    key(Qt::Key_Right);
    ASSERT_TRUE(settle([&] { return model().currentURL() != renamed; }));
    key(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(settle([&] { return QFileInfo::exists(dir.file(QStringLiteral("beach.png"))); }));
    settleFiles(model());
    EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("bz.png"))));
}

}  // namespace
}  // namespace glimra
