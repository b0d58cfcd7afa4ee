// The in-place rename field and the name label that hosts it: the stem
// selection, one submit per Return, click or leaving, Escape, the refusal's
// shake and message, a new file while the field is open, and the name shown
// while the move runs.

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <future>

#include "model/model_test_support.h"
#include "ui/viewer/file_name_label.h"
#include "ui/viewer/rename_field.h"

namespace glimra {
namespace {

using Access = ViewerModelTestAccess;

// A dot in first place starts no extension, so ".hidden" is selected whole, while "archive.tar.gz"
// leaves out only ".gz".
TEST(RenameFieldStem, TheStemEndsAtTheLastInnerDot) {
    struct Case {
        const char* name;
        const char* selected;
    };
    const Case cases[] = {{"holiday.jpeg", "holiday"}, {"archive.tar.gz", "archive.tar"},
                          {".hidden", ".hidden"},      {"README", "README"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        auto* field = new RenameField(QString::fromUtf8(c.name), &window);
        window.show();
        // The selection may arrive only once the event loop has run after show(), so this polls
        // for up to five seconds instead of checking at once.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return (field->lineEdit()->selectedText()) == (QString::fromUtf8(c.selected)); }, 5000));
        EXPECT_TRUE(field->lineEdit()->hasFocus());
    }
}

// A field in a window with a second control to click into.
struct FieldWindow {
    FieldWindow() : field(new RenameField(QStringLiteral("beach.jpg"), &window)), other(new QLineEdit(&window)) {
        field->setGeometry(0, 0, 240, 28);
        other->setGeometry(0, 40, 100, 24);
        // The callbacks only count and record. Nothing closes the field after a commit, which lets
        // one test submit it several times in a row.
        field->onCommit = [this] { commits += 1; };
        field->onCancel = [this] { cancels += 1; };
        field->onEdit = [this](const QString& text) { edits.append(text); };
        window.show();
        QApplication::setActiveWindow(&window);
    }
    bool focused() const { return field->lineEdit()->hasFocus(); }

    // Has to stay ahead of the two pointers: members are built in declaration order, and both
    // controls need a finished window as their parent.
    QWidget window;
    RenameField* field;
    QLineEdit* other;
    int commits = 0;
    int cancels = 0;
    QStringList edits;
};

TEST(RenameField, ReturnTheButtonAndLeavingEachSubmitOnce) {
    FieldWindow w;
    // Typing must wait for the selection: the keys replace the selected "beach" and keep ".jpg",
    // whereas without a selection they would be inserted into the old name.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return (w.field->lineEdit()->selectedText()) == (QStringLiteral("beach")); }, 5000));
    QTest::keyClicks(w.field->lineEdit(), QStringLiteral("dune"));
    EXPECT_EQ(w.edits.last(), QStringLiteral("dune.jpg"));

    QTest::keyClick(w.field->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(w.commits, 1);

    // The button's press would take the focus: that leaving is the click's own.
    QTest::mousePress(w.field->confirmButton(), Qt::LeftButton);
    // Moves the focus by hand between press and release, as a real click might. If this loss of
    // focus submitted as well as the click, the count below would be 3 instead of 2.
    w.other->setFocus(Qt::MouseFocusReason);
    QTest::mouseRelease(w.field->confirmButton(), Qt::LeftButton);
    EXPECT_EQ(w.commits, 2);

    // A click elsewhere submits; the window going to the background does not.
    w.field->lineEdit()->setFocus(Qt::OtherFocusReason);
    // The line edit must really hold the focus first, or moving it to the other control would send
    // no focus-out and prove nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.focused(); }, 5000));
    w.other->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(w.commits, 3);
    w.field->lineEdit()->setFocus(Qt::OtherFocusReason);
    // Qt gives this reason when the whole window loses activation. The event is sent by hand, so
    // the line edit keeps its real focus and only the reason is tested.
    QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(w.field->lineEdit(), &away);
    EXPECT_EQ(w.commits, 3);

    QTest::keyClick(w.field->lineEdit(), Qt::Key_Escape);
    EXPECT_EQ(w.cancels, 1);
    EXPECT_EQ(w.commits, 3);

    // Once detached (the field is going), nothing reaches the model.
    w.field->detach();
    // Tries both ways of submitting that worked before, Return and a click elsewhere; the count
    // has to stay at 3.
    QTest::keyClick(w.field->lineEdit(), Qt::Key_Return);
    w.other->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(w.commits, 3);
}

// The field is drawn without a box of its own: the bar it stands on shows
// through around the name, in the light and the dark look alike.
TEST(RenameField, TheBarShowsThroughAroundTheName) {
    for (const QColor ground : {QColor(236, 236, 240), QColor(40, 38, 44)}) {
        SCOPED_TRACE(ground.name().toStdString());
        QWidget bar;
        bar.setAutoFillBackground(true);
        QPalette palette = bar.palette();
        // Auto-fill paints the bar with the Window role, so a sampled pixel of another colour must
        // have been drawn by the field.
        palette.setColor(QPalette::Window, ground);
        bar.setPalette(palette);
        bar.resize(300, 40);
        auto* field = new RenameField(QStringLiteral("a.png"), &bar);
        field->setGeometry(10, 6, 240, 28);
        bar.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
        const QImage shot = bar.grab().toImage();
        QLineEdit* edit = field->lineEdit();
        // Past the short name, where only the field's own ground could be.
        for (const QPoint at : {QPoint(edit->width() - 3, 2), QPoint(edit->width() - 3, edit->height() / 2),
                                QPoint(edit->width() / 2, edit->height() - 2)}) {
            // The points are in the line edit's coordinates and the picture is in the bar's, hence
            // mapTo.
            EXPECT_EQ(shot.pixelColor(edit->mapTo(&bar, at)).name(), ground.name()) << at.x() << "," << at.y();
        }
    }
}

// Joins a real model, listing two files that exist on disk, to an info bar label. The files have
// to exist because some tests carry a rename through to the actual move.
class NameLabelTest : public test::ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        model = makeModel();
        model->setWindow(&fakeWindow);
        for (const char* name : {"beach.jpg", "dune.jpg"}) files.append(dir.write(QString::fromUtf8(name)));
        Access::setFolder(*model, dir.path());
        Access::setListQuietly(*model, files, 0);
        Access::setListState(*model, ViewerModel::ListState::complete);
        label = new FileNameLabel(RenameSurface::infoBar, nullptr, &window);
        label->setModel(model.get());
        // The label is told its file separately from the model's list; here both start at
        // beach.jpg, index 0.
        label->setURL(files[0]);
        label->setGeometry(10, 100, 300, 28);
        window.resize(400, 200);
        window.show();
        QApplication::setActiveWindow(&window);
    }
    void TearDown() override {
        // The label goes before the model it was given. Deleting it also takes it off the window's
        // list of children, so the window, which is destroyed later, does not delete it again.
        delete label;
        model.reset();
        ModelTest::TearDown();
    }
    // Null while no rename is open on this label. Ask again after each step instead of keeping the
    // pointer, since the field goes away when the rename ends.
    QLineEdit* edit() const { return label->field() ? label->field()->lineEdit() : nullptr; }

    test::TempDir dir;
    QStringList files;
    test::FakeModelWindow fakeWindow;
    std::unique_ptr<ViewerModel> model;
    QWidget window;
    FileNameLabel* label = nullptr;
};

TEST_F(NameLabelTest, TheFieldTakesTheLabelsPlaceWhileARenameRunsOnItsSurface) {
    // A rename on the other surface must leave this label alone; it is ended so that the next one
    // starts from a clean state.
    model->beginRename(RenameSurface::titleBar);
    EXPECT_EQ(label->field(), nullptr);
    model->endRename();

    // Made after the title bar rename, so it counts only this label's changes: one when the field
    // opens and a second when it closes.
    QSignalSpy relayouts(label, &FileNameLabel::editingChanged);
    model->beginRename(RenameSurface::infoBar);
    ASSERT_NE(label->field(), nullptr);
    EXPECT_EQ(relayouts.count(), 1);
    EXPECT_EQ(label->idealWidth(), FileNameLabel::kInfoFieldWidth);
    ASSERT_TRUE(QTest::qWaitFor([&] { return (edit()->selectedText()) == (QStringLiteral("beach")); }, 5000));

    QTest::keyClick(edit(), Qt::Key_Escape);
    EXPECT_FALSE(model->renameDraft().has_value());
    EXPECT_EQ(label->field(), nullptr);
    EXPECT_EQ(relayouts.count(), 2);
    EXPECT_TRUE(QFile::exists(files[0]));
}

TEST_F(NameLabelTest, ARefusedNameShakesTheFieldAndShowsWhyUntilTheTextChanges) {
    model->beginRename(RenameSurface::infoBar);
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit() && edit()->hasFocus(); }, 5000));
    edit()->selectAll();
    // The colon is what gets this name refused. The field stays open with the text in place, so a
    // second Return is refused and shakes again.
    QTest::keyClicks(edit(), QStringLiteral("a:b.jpg"));
    QTest::keyClick(edit(), Qt::Key_Return);
    EXPECT_EQ(label->field()->shakes(), 1);
    ASSERT_NE(label->refusalLabel(), nullptr);
    EXPECT_TRUE(label->refusalLabel()->isVisible());
    EXPECT_EQ(label->refusalLabel()->text(), QStringLiteral("Name can't contain / or :"));
    QTest::keyClick(edit(), Qt::Key_Return);
    EXPECT_EQ(label->field()->shakes(), 2);

    // This leaves "a:b.jp", which still holds the colon: the message goes because the text
    // changed, not because the name became valid.
    QTest::keyClick(edit(), Qt::Key_Backspace);
    EXPECT_FALSE(label->refusalLabel()->isVisible());
    edit()->selectAll();
    QTest::keyClicks(edit(), QStringLiteral("sea.jpg"));
    QTest::keyClick(edit(), Qt::Key_Return);
    EXPECT_EQ(label->field(), nullptr);
    // The field closes at once but the move runs on the file pool, so the new file may appear only
    // later.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(dir.file(QStringLiteral("sea.jpg"))); }, 10000));
}

TEST_F(NameLabelTest, AnotherFileWhileTheFieldIsOpenReplacesItsTextAndSelectsTheStem) {
    model->beginRename(RenameSurface::infoBar);
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit() && edit()->hasFocus(); }, 5000));
    // Only the model is told of the new file; label->setURL is not called, so the open field has
    // to follow the model by itself.
    model->select(1);
    EXPECT_EQ(edit()->text(), QStringLiteral("dune.jpg"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return (edit()->selectedText()) == (QStringLiteral("dune")); }, 5000));
}

// From the Return on the label names the file by the name typed, while the
// move still waits on the file pool; a move that fails puts the old name back
// and says why.
TEST_F(NameLabelTest, ReturnShowsTheTypedNameAtOnceAndAFailedMoveTakesItBack) {
    // The order matters: the failing case leaves the list on beach.jpg and the file is written
    // back for the next round, while the successful case moves it away for good.
    const struct Case {
        const char* name;
        bool fileGoes;
        const char* shownAfter;
    } cases[] = {
        {"the file went meanwhile", true, "beach.jpg"},
        {"the move succeeds", false, "sea.jpg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the toast of the round before, so the one checked below belongs to this move.
        model->dismissToast();
        std::promise<void> release;
        const std::shared_future<void> released = release.get_future().share();
        // Takes up the pool's threads with waiting tasks, so the move queues behind them until the
        // promise is set. Each task holds its own copy of the shared future. If an ASSERT returns
        // early, destroying the promise also ends their wait.
        for (int i = 0; i < kFileThreads; ++i) filePool().start([released] { released.wait(); });

        model->beginRename(RenameSurface::infoBar);
        ASSERT_TRUE(QTest::qWaitFor([&] { return edit() && edit()->hasFocus(); }, 5000));
        edit()->selectAll();
        QTest::keyClicks(edit(), QStringLiteral("sea.jpg"));
        QTest::keyClick(edit(), Qt::Key_Return);
        EXPECT_EQ(label->field(), nullptr);
        EXPECT_TRUE(label->text().endsWith(QStringLiteral("/sea.jpg"))) << label->text().toStdString();
        // While the move waits, shownURL already maps the old path to the new one, but currentURL
        // keeps the old path.
        EXPECT_EQ(model->shownURL(files[0]), dir.file(QStringLiteral("sea.jpg")));
        EXPECT_EQ(model->currentURL(), files[0]) << "listed under its new name once moved";

        // Removed while the move is still held back, so the source is certain to be missing when
        // it runs. Releasing first would make the outcome a race.
        if (c.fileGoes) QFile::remove(files[0]);
        release.set_value();
        settleFiles(*model);
        label->setURL(model->currentURL().value_or(QString()));  // as its row does on a change of the list
        EXPECT_TRUE(label->text().endsWith(QLatin1Char('/') + QString::fromUtf8(c.shownAfter)))
            << label->text().toStdString();
        ASSERT_TRUE(model->toast().has_value());
        // Both outcomes raise a toast; only the error flag tells them apart.
        EXPECT_EQ(model->toast()->isError, c.fileGoes);
        if (c.fileGoes) {
            EXPECT_TRUE(model->toast()->text.startsWith(QStringLiteral("“beach.jpg” couldn’t be renamed.")))
                << model->toast()->text.toStdString();
            dir.write(QStringLiteral("beach.jpg"));
        }
    }
}

TEST_F(NameLabelTest, TheTopRowLabelShowsAShortNameAndAClickStartsTheRename) {
    auto* title = new FileNameLabel(RenameSurface::titleBar, nullptr, &window);
    title->setModel(model.get());
    const QString longName = QStringLiteral("a very long holiday photo name.jpg");
    // Only the label gets this long name. The model's current file is still beach.jpg, so the
    // rename started by the click below sizes its field for "beach.jpg".
    title->setURL(dir.file(longName));
    title->setGeometry(0, 0, FileNameLabel::kTitleWidth, 28);
    title->show();
    EXPECT_LE(title->text().size(), FileNameLabel::kTitleMaxCharacters);
    EXPECT_TRUE(title->text().endsWith(QStringLiteral(".jpg")));
    EXPECT_EQ(title->toolTip(), longName + QString::fromUtf8(" — Rename (Return)"));

    QTest::mouseClick(title, Qt::LeftButton);
    EXPECT_EQ(model->renameSurface(), RenameSurface::titleBar);
    ASSERT_NE(title->field(), nullptr);
    EXPECT_EQ(label->field(), nullptr);
    EXPECT_EQ(title->field()->width(), title->titleFieldWidth(QStringLiteral("beach.jpg")));
    // One letter and 200 wide ones push the width towards its lower and upper limits.
    for (const QString& draft : {QStringLiteral("a"), QString(200, QLatin1Char('w'))}) {
        const int width = title->titleFieldWidth(draft);
        EXPECT_GE(width, FileNameLabel::kTitleFieldMinWidth);
        EXPECT_LE(width, FileNameLabel::kTitleWidth);
    }
}

}  // namespace
}  // namespace glimra
