// Where the keyboard goes in a real window launched as the program launches
// one: after each ordinary action that takes it somewhere for a while (another
// window, a sheet, a dialog, a panel's button, a toast's link, the search
// field's clear button, a long open) it is back on the photo, so Right steps
// and a letter typed filters nothing. Keys are pressed on the window the way
// the keyboard delivers them, clicks land where the window hit-tests them, and
// where a window manager hands the activation back the test does the same.

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <memory>

#include "app/glimra_app.h"
#include "app/install_offer.h"
#include "app/launch_alert.h"
#include "app/launch_arguments.h"
#include "app/open_panel.h"
#include "app/viewer_window.h"
#include "app/window_coordinator.h"
#include "edit/views/markup_bar.h"
#include "edit/views/markup_canvas.h"
#include "model/model_test_support.h"
#include "support/fake_trash.h"
#include "settings/views/bar_link_button.h"
#include "settings/views/default_offer_bar.h"
#include "settings/views/settings_window.h"
#include "ui/shared/dialog_button.h"
#include "ui/shared/loading_screen_view.h"
#include "ui/shared/shortcuts_sheet.h"
#include "ui/shared/utility_window.h"
#include "ui/viewer/folder_search_field.h"
#include "ui/viewer/root_view.h"
#include "ui/viewer/toast_link_button.h"
#include "ui/viewer/toast_view.h"
#include "ui/viewer/unreadable_image_view.h"
#include "ui/viewer/viewer_toolbar.h"
#include "ui/viewer/viewer_view.h"

namespace glimra {
namespace {

using Access = ViewerModelTestAccess;

// Names a widget for a failure message: its class, then its object name if it has one, then a
// button's text in quotes. A QPushButton named ok that reads Done gives `QPushButton ok "Done"`; a
// null pointer gives `nothing`, so the result of focusWidget() can be passed straight in.
QString describe(const QWidget* widget) {
    if (!widget) return QStringLiteral("nothing");
    QString text = QString::fromLatin1(widget->metaObject()->className());
    if (!widget->objectName().isEmpty()) text += QLatin1Char(' ') + widget->objectName();
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) text += QLatin1String(" \"") + button->text() + u'"';
    return text;
}

class WindowKeyboardTest : public test::ModelTest {
protected:
    // The base class goes first because the settings made here build on the state it prepares.
    // Triggers that need another launch setup change appServices or offerDefault before they call
    // launch.
    void SetUp() override {
        test::ModelTest::SetUp();
        useProgramPhotos();
        appServices = AppDelegateServices::standard();
        appServices.clock = &clock;
        // An exit asked for by the program must not end the test process, so it does nothing here.
        appServices.exit = [](int) {};
        appServices.ensureTermsAccepted = nullptr;
        appServices.offerMoveToApplications = nullptr;
        // The lambda reads offerDefault each time it is called, so a trigger can set the flag
        // after SetUp and still have the program find that it is not the default viewer.
        ModelServices::defaults().isDefaultViewer = [this](ContentType) { return !offerDefault; };
        // Whether the offer was shown is remembered for the whole run of the process, which the
        // tests share. Without this, an earlier test could keep the offer from appearing.
        Access::forgetOfferShownThisRun();
        for (const char* name : {"beach.png", "garden.png", "harbour.png", "meadow.png"}) {
            dir.writeImage(QString::fromLatin1(name), 40, 30);
        }
    }

    // Takes things down from the outside in: the settings window, the program, the viewer windows
    // left over, then the shared coordinator, and the base class last.
    void TearDown() override {
        if (UtilityWindow* settings = SettingsWindow::window()) settings->close();
        app.reset();
        // No event loop runs here to carry out deleteLater, so the pending deletions are forced.
        // Windows already on their way out are then gone before the leftovers are collected below.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The windows are gathered first and deleted afterwards, because deleting one can destroy
        // other top-level widgets while the loop still holds pointers to them.
        QList<ViewerWindow*> windows;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* viewer = qobject_cast<ViewerWindow*>(widget)) windows.append(viewer);
        }
        qDeleteAll(windows);
        // The coordinator is shared and outlives the test, so its waiting URLs and its open action
        // are cleared to keep them out of the next launch.
        WindowCoordinator::shared().takePendingURLs();
        WindowCoordinator::shared().setOpenWindowAction(nullptr);
        Access::forgetOfferShownThisRun();
        test::ModelTest::TearDown();
    }

    // The program's launch with these paths, as `glimra PATH...` runs it.
    void launch(const QStringList& paths, bool waitForTheWindow = true) {
        app = std::make_unique<GlimraApp>(appServices);
        app->launch(paths);
        ASSERT_EQ(WindowCoordinator::shared().windows().size(), 1);
        window = WindowCoordinator::shared().windows().first();
        // Pass false when something else will hold the activation, such as a modal alert or the
        // other window; waiting for the viewer to become active would then fail.
        if (waitForTheWindow) {
            ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        }
    }
    // The launch as a window manager may run it: the new window gets the
    // keyboard only a moment later, once its folder is being listed.
    void launchInBackground(const QStringList& paths) {
        // The other window is up before the launch and is activated again after it, so the viewer
        // is without the keyboard while its folder loads. The trigger gives it back later with
        // activateAgain.
        elsewhere.resize(300, 200);
        elsewhere.show();
        launch(paths, false);
        elsewhere.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
    }
    // Launched on the folder, its first photo on screen and the folder ready to step through.
    void launchFolder() {
        launch({dir.path()});
        ASSERT_TRUE(showsAPhoto());
    }
    // Waits until the folder is fully listed, stepping is possible and the current photo has its
    // size.
    bool showsAPhoto() {
        return settle([&] {
            // Answered on every turn, since new thumbnail requests can arrive while waiting.
            thumbnails.answerAll();
            const ViewerModel& m = model();
            // The last condition compares URLs because the model could still hold the size of the
            // photo shown before; only a size belonging to the current URL counts.
            return m.currentURL() && !m.scanInFlight() && m.listState() == ViewerModel::ListState::complete &&
                   m.navigationReady() && m.currentMedia().kind == MediaKind::photo && m.photo()->dimensions() &&
                   m.photo()->dimensions()->first.url == m.currentURL();
        });
    }

    // These accessors follow the window pointer, so they are valid only after launch has set it.
    ViewerModel& model() { return *window->model(); }
    ViewerView* viewer() { return window->rootView()->viewer(); }
    FolderSearchField* searchField() { return viewer()->toolbar()->searchField(); }

    // A key as the keyboard delivers it: to whatever holds the keyboard in the
    // window that has it.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // The key goes to the window and not to a widget, so Qt picks the receiver from the real
        // focus. Sending it to the viewer directly would pass even with the focus somewhere else.
        QWindow* target = QGuiApplication::focusWindow();
        ASSERT_TRUE(target) << "no window has the keyboard";
        QTest::keyClick(target, key, modifiers);
    }
    // A click at the middle of the widget, hit-tested by its window.
    void click(QWidget* widget) {
        QWidget* top = widget->window();
        // The position is translated into the top-level window's coordinates and sent to that
        // window. Anything lying over the widget at that point gets the click instead, as it would
        // from a real mouse.
        QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, widget->mapTo(top, widget->rect().center()));
    }
    // What a window manager does once the window in front of the viewer is
    // gone, or when the user comes back to it.
    void activateAgain() {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }

    // The keyboard is the photo's: Right steps to the next photo and a letter
    // filters nothing.
    testing::AssertionResult keysGoToThePhoto() {
        // Checks in order: the window is active, the focus is on the photo, Right steps, and a
        // letter leaves the list alone. The first check to fail gives the message.
        if (!settle([&] { return QApplication::activeWindow() == window; })) {
            return testing::AssertionFailure() << "the window is not active";
        }
        // Lets focus changes still in the queue happen before the focus is read.
        QCoreApplication::processEvents();
        QWidget* focus = QApplication::focusWidget();
        // The window's own focus is the photo's too: its keys are the viewer's.
        if (focus != viewer() && focus != window) {
            return testing::AssertionFailure() << "the keyboard is on " << describe(focus).toStdString();
        }
        const bool ready = settle([&] {
            thumbnails.answerAll();
            const ViewerModel& m = model();
            // The current file must not be the last one, or Right would have nowhere to go and the
            // step would prove nothing.
            return m.currentURL() && !m.scanInFlight() && m.listState() == ViewerModel::ListState::complete &&
                   m.navigationReady() && m.currentURL() != m.files().last();
        });
        if (!ready) return testing::AssertionFailure() << "nothing to step to";
        const std::optional<QString> before = model().currentURL();
        // Counted before the letter is typed, to be compared with the list afterwards.
        const qsizetype listed = model().files().size();
        press(Qt::Key_Right);
        if (!settle([&] { return model().currentURL() != before; })) {
            return testing::AssertionFailure() << "Right did not step";
        }
        int lettersSeen = 0;
        // A letter that got lost would filter nothing either, so its arrival is counted too. None
        // of the files written by the triggers has an x in its name, so a search that took the
        // letter would not keep the whole list.
        KeyCounter counter(Qt::Key_X, lettersSeen);
        qApp->installEventFilter(&counter);
        press(Qt::Key_X);
        qApp->removeEventFilter(&counter);
        if (lettersSeen == 0) return testing::AssertionFailure() << "the letter was never delivered";
        if (!model().searchText().isEmpty() || model().files().size() != listed) {
            return testing::AssertionFailure() << "the letter filtered the folder to \""
                                               << model().searchText().toStdString() << "\"";
        }
        return testing::AssertionSuccess();
    }

    // Counts presses of one key as they reach a window. It writes to the caller's int, which
    // therefore has to outlive it.
    class KeyCounter : public QObject {
    public:
        KeyCounter(Qt::Key key, int& seen) : m_key(key), m_seen(seen) {}
        bool eventFilter(QObject* watched, QEvent* event) override {
            // An application-wide filter sees the same press again when Qt passes it from the
            // window to a widget. Looking only at QWindow receivers keeps those further deliveries
            // out of the count.
            if (event->type() == QEvent::KeyPress && qobject_cast<QWindow*>(watched) &&
                static_cast<QKeyEvent*>(event)->key() == m_key) {
                m_seen += 1;
            }
            // Returning false lets the key carry on to its receiver; the counter only watches.
            return false;
        }

    private:
        Qt::Key m_key;
        int& m_seen;
    };

    // Runs the check on every turn while a nested loop (a modal dialog) runs.
    void whileModal(std::function<bool()> step) {
        auto* timer = new QTimer(qApp);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, step = std::move(step)] {
            if (step()) timer->deleteLater();
        });
        timer->start(10);
    }

public:
    // ---- The triggers ----

    void anotherWindowThenBack() {
        launchFolder();
        elsewhere.resize(300, 200);
        elsewhere.show();
        elsewhere.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
        activateAgain();
    }

    void shortcutsSheet(bool done) {
        launchFolder();
        press(Qt::Key_Slash, Qt::ControlModifier);
        // Waits for the sheet to be active and not merely present, because press sends the key to
        // whichever window has the focus.
        ASSERT_TRUE(settle([&] {
            return viewer()->shortcutsSheetDialog() && QApplication::activeWindow() == viewer()->shortcutsSheetDialog();
        }));
        QWidget* sheet = viewer()->shortcutsSheetDialog();
        if (done) click(sheet->findChild<ShortcutsSheet*>()->doneButton());
        else press(Qt::Key_Escape);
        ASSERT_TRUE(settle([&] { return !viewer()->shortcutsSheetDialog(); }));
        activateAgain();
    }
    // The trigger table holds pointers to methods without arguments, so each way of closing the
    // sheet gets its own wrapper.
    void shortcutsSheetEscape() { shortcutsSheet(false); }
    void shortcutsSheetDone() { shortcutsSheet(true); }

    void openDialogEscape() {
        launchFolder();
        bool seen = false;
        // Set up before Ctrl+O, whose press returns only after the panel has closed. The step
        // waits until the panel is the active window, then sends Escape to it.
        whileModal([&seen] {
            auto* panel = qobject_cast<OpenPanel*>(QApplication::activeModalWidget());
            if (!panel || QApplication::activeWindow() != panel) return false;
            seen = true;
            QTest::keyClick(panel->windowHandle(), Qt::Key_Escape);
            return true;
        });
        press(Qt::Key_O, Qt::ControlModifier);
        // Shows that the panel did open; otherwise a shortcut that did nothing would pass as well.
        ASSERT_TRUE(seen);
        activateAgain();
    }

    void settingsCtrlW() {
        launchFolder();
        press(Qt::Key_Comma, Qt::ControlModifier);
        ASSERT_TRUE(settle([&] { return SettingsWindow::window() && QApplication::activeWindow() == SettingsWindow::window(); }));
        press(Qt::Key_W, Qt::ControlModifier);
        // Accepts a settings window that was destroyed as well as one that was only hidden.
        ASSERT_TRUE(settle([&] { return !SettingsWindow::window() || !SettingsWindow::window()->isVisible(); }));
        activateAgain();
    }

    // Another folder whose listing takes long; its loading screen's Cancel
    // goes back to the folder shown before.
    void loadingScreenCancel() {
        launchFolder();
        test::TempDir slow;
        for (const char* name : {"one.png", "two.png"}) slow.writeImage(QString::fromLatin1(name), 40, 30);
        // Held before the open, so the listing cannot finish and the loading screen has time to
        // appear.
        scans.hold();
        model().open({slow.path()});
        LoadingScreenView* loading = nullptr;
        ASSERT_TRUE(settle([&] {
            // The screen's timing follows the test clock, which moves only when advanced, so every
            // turn adds a tenth of a second.
            clock.advance(0.1);
            loading = viewer()->loadingScreen();
            return loading && loading->isVisible() && loading->cancelButton()->isEnabled();
        }));
        click(loading->cancelButton());
        // The listing is let go only after Cancel, so its late result must not replace the folder
        // that was returned to.
        scans.releaseAll();
        ASSERT_TRUE(settle([&] { return !loading->isVisible() && model().folder() == dir.path(); }));
    }

    // A damaged photo in the middle of the folder, reached with Right.
    void unreadableNextImage() {
        // By name it falls between beach.png and garden.png: Right from beach lands on it, and the
        // panel's button goes on to garden, which still has a next photo for the final check.
        dir.write(QStringLiteral("forest.png"), "not a picture");
        launchFolder();
        press(Qt::Key_Right);
        UnreadableImageView* panel = nullptr;
        ASSERT_TRUE(settle([&] {
            panel = viewer()->unreadableView();
            return panel && panel->isVisible() && panel->skipButton() && panel->skipButton()->isVisible();
        }));
        click(panel->skipButton());
        ASSERT_TRUE(showsAPhoto());
    }

    void binToastUndo() {
        // The program gets a reference to the fixture's fake bin, so deleting a photo here never
        // reaches the user's real one.
        test::FakeTrash* bin = trash.get();
        ModelServices::defaults().trash = [bin]() -> Trash& { return *bin; };
        launchFolder();
        press(Qt::Key_Delete);
        ToastLinkButton* undo = nullptr;
        ASSERT_TRUE(settle([&] {
            thumbnails.answerAll();
            ToastView* toast = window->findChild<ToastView*>();
            undo = toast && toast->isVisible() ? toast->undoButton() : nullptr;
            return undo && undo->isVisible() && undo->isEnabled() && !model().fileJobsRunning();
        }));
        // Taken after the deletion: of the four photos three are left, and undo has to bring the
        // count back to four.
        const qsizetype before = model().files().size();
        // Once it has slid in.
        ASSERT_TRUE(settle([&] {
            clock.advance(0.05);
            // While the toast is moving, the window may find something else at the button's
            // centre. The clock goes on in small steps until the hit test returns the button
            // itself, so the click cannot miss.
            return undo && window->childAt(undo->mapTo(window, undo->rect().center())) == undo;
        }));
        click(undo);
        ASSERT_TRUE(settle([&] {
            thumbnails.answerAll();
            return model().files().size() == before + 1 && !model().fileJobsRunning();
        }));
    }

    void installOfferNotNow() {
        // Has to be in place before launch, which is when the program makes the offer.
        appServices.offerMoveToApplications = [this](const QStringList&) {
            InstallOfferServices offer;
            offer.preferences = &preferences.preferences();
            offer.clock = &clock;
            // Both paths lie in the temporary folder, so the offer does not work with the user's
            // real home.
            offer.programPath = dir.file(QStringLiteral("Downloads/glimra"));
            offer.home = dir.file(QStringLiteral("home"));
            offer.runAlert = [this](LaunchAlert& alert) {
                whileModal([this, &alert] {
                    if (QApplication::activeWindow() != &alert) return false;
                    // The button becomes enabled only after a delay on the test clock. If it is
                    // still disabled after this advance, the step returns false and the next tick
                    // tries again.
                    clock.advance(InstallOfferServices::kButtonDelay);
                    if (!alert.button(1)->isEnabled()) return false;
                    click(alert.button(1));
                    return true;
                });
                return alert.run();
            };
            offerToInstall(offer);
            offered = true;
        };
        launch({dir.path()}, false);
        // The flag is set once the offer has returned, and no modal widget may remain, so the
        // alert is really finished before the photo is waited for.
        ASSERT_TRUE(settle([&] { return offered && QApplication::activeModalWidget() == nullptr; }));
        // The time the alert waited let the loading screen come; it goes once
        // it has shown long enough.
        clock.advance(1);
        ASSERT_TRUE(showsAPhoto());
        activateAgain();
    }

    void unreadableNameAlert() {
        launchFolder();
        // The name holds U+FFFD, the character that stands in for bytes which could not be
        // decoded.
        showUnreadableNamesWhenFree({QStringLiteral("caf\uFFFD.jpg")});
        QMessageBox* box = nullptr;
        ASSERT_TRUE(settle([&] {
            box = qobject_cast<QMessageBox*>(QApplication::activeWindow());
            return box != nullptr;
        }));
        click(box->button(QMessageBox::Ok));
        // Asks for the active window again and leaves box alone, since the message box may be
        // deleted once it is answered.
        ASSERT_TRUE(settle([&] { return !qobject_cast<QMessageBox*>(QApplication::activeWindow()); }));
        activateAgain();
    }

    void searchClearButton() {
        launchFolder();
        click(searchField());
        ASSERT_TRUE(searchField()->hasFocus());
        press(Qt::Key_G);
        // Checked without waiting: the key also has to have reached the field, or there would be
        // no text to clear.
        ASSERT_EQ(model().searchText(), QStringLiteral("g"));
        QWidget* clear = nullptr;
        for (QWidget* child : searchField()->findChildren<QWidget*>()) {
            // Qt keeps the class of the line edit's inner buttons private, so it is matched by
            // name. An icon at the front of the field can have the same class, hence the test for
            // the right half: in a field 200 wide, a centre at 188 passes and one at 12 does not.
            if (child->isVisible() && child->metaObject()->className() == QByteArrayLiteral("QLineEditIconButton") &&
                child->geometry().center().x() > searchField()->width() / 2) {
                clear = child;
            }
        }
        ASSERT_TRUE(clear);
        click(clear);
        ASSERT_TRUE(model().searchText().isEmpty());
        ASSERT_EQ(model().files().size(), 4);
    }

    void largeFolder() {
        for (int i = 0; i < kLargeFolder; ++i) {
            // The number is padded to four digits, so 7 becomes IMG_0007.png and the order by name
            // is the order of the numbers. The pictures are tiny to keep writing 2000 of them
            // quick.
            large.writeImage(QStringLiteral("IMG_%1.png").arg(i, 4, 10, QLatin1Char('0')), 8, 6);
        }
        launchInBackground({large.path()});
        // The listing's screen comes up while the window waits.
        clock.advance(2);
        ASSERT_TRUE(showsAPhoto());
        activateAgain();
    }

    void damagedFileAtLaunch() {
        // Sorts ahead of beach.png, so the damaged file has a photo after it for Right to reach.
        dir.write(QStringLiteral("avalanche.png"), "not a picture");
        launchInBackground({dir.file(QStringLiteral("avalanche.png"))});
        // showsAPhoto would wait in vain here, as it asks for a photo with a known size. The
        // unreadable panel and a folder ready for stepping are the signs to wait for.
        ASSERT_TRUE(settle([&] {
            thumbnails.answerAll();
            return viewer()->unreadableView() && viewer()->unreadableView()->isVisible() && model().navigationReady();
        }));
        activateAgain();

    }

    void markupSaveACopyBesideTheOffer() {
        // Set before the launch so the program finds it is not the default viewer and makes its
        // offer.
        offerDefault = true;
        launchFolder();
        // Covers both delays at once, whichever of them the offer waits for.
        clock.advance(ViewerModel::kOfferDelayFromOutsideSeconds + ViewerModel::kOfferDelaySeconds);
        ASSERT_TRUE(settle([&] {
            auto* bar = window->findChild<DefaultOfferBar*>();
            return bar && bar->isVisible();
        }));
        press(Qt::Key_M, Qt::ControlModifier | Qt::AltModifier);
        ASSERT_TRUE(settle([&] { return model().markupSession() && window->findChild<MarkupBar*>(); }));
        MarkupCanvas* canvas = window->findChild<MarkupCanvas*>();
        ASSERT_TRUE(canvas);
        const QPoint from = canvas->mapTo(window, canvas->rect().center());
        // A short drag from the middle of the canvas leaves a mark; the save button is waited for
        // afterwards because it needs something to save.
        QTest::mousePress(window->windowHandle(), Qt::LeftButton, {}, from);
        QTest::mouseMove(window->windowHandle(), from + QPoint(20, 10));
        QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, {}, from + QPoint(30, 20));
        MarkupBar* bar = window->findChild<MarkupBar*>();
        ASSERT_TRUE(settle([&] { return bar->saveButton()->isEnabled(); }));
        click(bar->saveButton());
        // The session must have ended and the copy must be on disk. Its name comes from beach.png,
        // the photo the folder opened on.
        ASSERT_TRUE(settle([&] { return !model().markupSession() && QFileInfo::exists(dir.file(QStringLiteral("beach edited.png"))); }));
        // The offer is still up: a Return on it would turn it off for good.
        auto* offer = window->findChild<DefaultOfferBar*>();
        ASSERT_TRUE(offer && offer->isVisible());
    }

protected:
    static constexpr int kLargeFolder = 2000;

    test::TempDir dir;
    test::TempDir large;
    test::TempDir binDir;
    // Built from binDir's path, so binDir has to stay declared above it: members are initialised
    // in the order of declaration.
    std::unique_ptr<test::FakeTrash> trash = std::make_unique<test::FakeTrash>(binDir.path());
    AppDelegateServices appServices;
    std::unique_ptr<GlimraApp> app;
    // Not owned by the fixture; TearDown finds the viewer windows among the top-level widgets and
    // deletes them there.
    ViewerWindow* window = nullptr;
    bool offerDefault = false;
    bool offered = false;
    // Another program's window.
    QWidget elsewhere;
};

// The name becomes the end of the test's name, so it must be unique and made of letters, digits
// and underscores only.
struct Trigger {
    const char* name;
    void (WindowKeyboardTest::*act)();
};

// A new row is all it takes to run the same keyboard check after another action. The methods are
// public so that their addresses can be taken here, outside the class.
const Trigger kTriggers[] = {
    {"TheWindowActivatedAgainAfterAnotherOne", &WindowKeyboardTest::anotherWindowThenBack},
    {"TheShortcutsSheetClosedWithEscape", &WindowKeyboardTest::shortcutsSheetEscape},
    {"TheShortcutsSheetClosedWithDone", &WindowKeyboardTest::shortcutsSheetDone},
    {"TheOpenDialogClosedWithEscape", &WindowKeyboardTest::openDialogEscape},
    {"SettingsClosedWithCtrlW", &WindowKeyboardTest::settingsCtrlW},
    {"CancelOnTheLoadingScreen", &WindowKeyboardTest::loadingScreenCancel},
    {"NextImageOnTheUnreadablePanel", &WindowKeyboardTest::unreadableNextImage},
    {"UndoOnTheBinToast", &WindowKeyboardTest::binToastUndo},
    {"NotNowOnTheInstallOffer", &WindowKeyboardTest::installOfferNotNow},
    {"TheAlertAboutAnUnreadableNameAnswered", &WindowKeyboardTest::unreadableNameAlert},
    {"TheSearchFieldsClearButton", &WindowKeyboardTest::searchClearButton},
    {"ALargeFolderOpenedAtLaunch", &WindowKeyboardTest::largeFolder},
    {"ADamagedFileOpenedAtLaunch", &WindowKeyboardTest::damagedFileAtLaunch},
    {"SaveACopyInMarkupBesideTheDefaultAppOffer", &WindowKeyboardTest::markupSaveACopyBesideTheOffer},
};

class KeyboardAfterTrigger : public WindowKeyboardTest, public testing::WithParamInterface<Trigger> {};

TEST_P(KeyboardAfterTrigger, RightStepsAndALetterFiltersNothing) {
    (this->*GetParam().act)();
    // A failed ASSERT inside the action leaves only that method, not this test. Stopping here
    // avoids a second, misleading failure from a window that never got into the expected state.
    if (HasFatalFailure()) return;
    EXPECT_TRUE(keysGoToThePhoto());
}

// Uses the row's name in place of an index, so a failure reads as .../SettingsClosedWithCtrlW and
// one action can be picked with a filter.
INSTANTIATE_TEST_SUITE_P(Triggers, KeyboardAfterTrigger, testing::ValuesIn(kTriggers),
                         [](const testing::TestParamInfo<Trigger>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace glimra
