// Rotate, flip, and entering and leaving crop and markup: the guards of each
// command, the size a crop starts with, the refusal texts of markup and the
// question before marks are dropped.

#include <QSignalSpy>
#include <QThread>

#include <atomic>
#include <future>

#include "model_test_support.h"

namespace glimra {
namespace {

using Access = ViewerModelTestAccess;
using test::FakeModelWindow;
using test::ModelTest;

// The files need not exist: the tests compare paths, and the pixel size comes from the
// editPixelSize service that SetUp replaces.
const QString kPhoto = QStringLiteral("/p/a.jpg");
const QStringList kTwoFiles{kPhoto, QStringLiteral("/p/b.jpg")};

// std::get throws for a mark of another kind, so a wrong kind fails the test rather than passing
// as an empty list of points.
QList<QPointF> penPoints(const Mark& mark) { return std::get<Mark::Pen>(mark.kind).points; }

// The size check comes first because the loop indexes both lists by the length of actual.
// ASSERT_EQ leaves just this helper, so the calling test goes on after a mismatch. The tolerance
// takes up the rounding left by sums such as 1 - 0.9.
void expectNear(const QList<QPointF>& actual, const QList<QPointF>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (qsizetype i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i].x(), expected[i].x(), 1e-9);
        EXPECT_NEAR(actual[i].y(), expected[i].y(), 1e-9);
    }
}

// The stroke is level, both points at y 0.2, so a quarter turn shows as an upright stroke and a
// wrong turn can't pass for the right one.
Mark aStroke() {
    return Mark::make(Mark::Pen{{QPointF(0.1, 0.2), QPointF(0.3, 0.2)}}, MarkColour::red, MarkWidth::medium);
}

class EditTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        // The lambda reads pixelSize when it is called, not when it is set, so a test may still
        // change or empty it before it begins a crop. The read is off the main thread, so tests
        // that expect one look at sizeReads after settle or drain.
        services.editPixelSize = [this](const QString& path) -> std::optional<QSizeF> {
            sizeReads.append(path);
            return pixelSize;
        };
    }

    // A model showing a still photo of a two-file folder, in its window.
    std::unique_ptr<ViewerModel> photoModel() {
        auto model = makeModel();
        // Index 0 makes kPhoto current. The second file gives tests something to move on to with
        // select(1).
        Access::setListQuietly(*model, kTwoFiles, 0);
        Access::setCurrentMedia(*model, MediaKind::photo);
        model->setWindow(&window);
        return model;
    }

    // Empty means that the size of the photo can't be read.
    std::optional<QSizeF> pixelSize = QSizeF(4000, 3000);
    QStringList sizeReads;
    FakeModelWindow window;
};

// Rotation is counted in quarter turns and stays within 0 to 3: a left turn from 0 gives 3, and a
// right turn from 3 gives 0.
TEST_F(EditTest, QuarterTurnsWrapAndTheMirrorToggles) {
    auto model = photoModel();
    model->rotateLeft();
    EXPECT_EQ(model->rotation(), 3);
    model->rotateRight();
    EXPECT_EQ(model->rotation(), 0);
    // Set directly, so that the step from 3 up to 0 is tested apart from the left turn that
    // reached it above.
    Access::setRotation(*model, 3);
    model->rotateRight();
    EXPECT_EQ(model->rotation(), 0);
    for (int i = 0; i < 4; ++i) model->rotateRight();
    EXPECT_EQ(model->rotation(), 0);

    EXPECT_FALSE(model->hasUnsavedEdits());
    model->flip();
    EXPECT_TRUE(model->flipped());
    EXPECT_TRUE(model->hasUnsavedEdits());
    // Rotation is 0 again here, so taking the mirror back leaves no unsaved edit: what counts is
    // the present state, not that commands were given.
    model->flip();
    EXPECT_FALSE(model->flipped());
    // This leaves rotation at 1, which the rotateLeft stop below brings back to 0.
    model->rotateRight();
    EXPECT_TRUE(model->hasUnsavedEdits());
    // The keyboard stops and the menus carry out the same commands.
    model->perform(HoverTool::rotateLeft);
    model->perform(HoverTool::flip);
    EXPECT_EQ(model->rotation(), 0);
    EXPECT_TRUE(model->flipped());
    // The photo is not read again for a turn: the canvas previews it.
    EXPECT_TRUE(sizeReads.isEmpty());
}

// One row is a state of the window followed by what it allows. The fields from hasFile to
// slideshow are set up; the rest is expected.
struct GuardCase {
    const char* name;
    bool hasFile;
    MediaKind kind;
    bool cropping;
    bool markup;
    bool slideshow;
    // Whether rotate and flip take effect; one value serves for both.
    bool turns;
    bool canCrop;
    // Empty means that markup may begin. Otherwise it is the exact text that refuses it.
    std::optional<QString> markupReason;
};

TEST_F(EditTest, EachCommandKeepsToItsGuards) {
    const GuardCase cases[] = {
        {"still photo", true, MediaKind::photo, false, false, false, true, true, std::nullopt},
        {"video", true, MediaKind::video, false, false, false, false, false, ViewerModel::kMarkupNotVideos},
        {"animated image", true, MediaKind::animated, false, false, false, false, false,
         ViewerModel::kMarkupNotAnimated},
        {"no current file", false, MediaKind::photo, false, false, false, false, false, ViewerModel::kMarkupPhotosOnly},
        {"crop mode", true, MediaKind::photo, true, false, false, false, false, ViewerModel::kMarkupFinishCrop},
        {"markup mode", true, MediaKind::photo, false, true, false, true, true, ViewerModel::kMarkupAlreadyOn},
        {"slideshow", true, MediaKind::photo, false, false, true, true, false, ViewerModel::kMarkupStopSlideshow},
        // The slideshow's reason comes before the video's.
        {"slideshow of a video", true, MediaKind::video, false, false, true, false, false,
         ViewerModel::kMarkupStopSlideshow},
        {"markup and crop", true, MediaKind::photo, true, true, false, false, false, ViewerModel::kMarkupAlreadyOn},
    };
    // Each row gets a new model, so a session or a turn from one row can't leak into the next.
    for (const GuardCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto model = makeModel();
        model->setWindow(&window);
        if (c.hasFile) Access::setListQuietly(*model, kTwoFiles, 0);
        Access::setCurrentMedia(*model, c.kind);
        if (c.slideshow) Access::setSlideshow(*model, true);
        if (c.markup) Access::setMarkupSession(*model, new MarkupSession);
        if (c.cropping) Access::setCropSession(*model, new CropSession(QSizeF(10, 10)));
        // Kept so that a refused command can be checked by identity: the same session must still
        // be there, or still none, not merely some session.
        CropSession* crop = model->cropSession();
        MarkupSession* markup = model->markupSession();

        // One turn right and two left go 0, 1, 0, 3. The uneven number matters: with equal turns
        // both ways, a row that allows them would end at 0 just like one that refuses them.
        model->rotateRight();
        model->rotateLeft();
        model->rotateLeft();
        model->flip();
        EXPECT_EQ(model->rotation(), c.turns ? 3 : 0);
        EXPECT_EQ(model->flipped(), c.turns);

        // Being editable depends on the file and its kind alone. In the crop and slideshow rows it
        // stays true although canCrop is false, so it can't replace the guard of a command.
        EXPECT_EQ(model->isEditablePhoto(), c.hasFile && c.kind == MediaKind::photo);
        EXPECT_EQ(model->canCrop(), c.canCrop);
        EXPECT_EQ(model->markupUnavailableReason(), c.markupReason);
        EXPECT_EQ(model->canMarkup(), !c.markupReason.has_value());

        // A refused command changes nothing at all. (Markup first: a crop that
        // began would refuse it.)
        const int fits = model->zoomRequestCount();
        model->beginMarkup();
        model->beginCrop();
        // The crop is awaited because its size is read in the background. In the still photo row
        // markup has just begun, and the crop enters on top of it, as the markup mode row allows.
        if (c.canCrop) {
            EXPECT_TRUE(settle([&] { return model->cropSession() != nullptr; }));
        } else {
            EXPECT_EQ(model->cropSession(), crop);
        }
        if (!c.markupReason) {
            EXPECT_NE(model->markupSession(), nullptr);
        } else {
            EXPECT_EQ(model->markupSession(), markup);
        }
        // Each session that starts asks for one fit. The still photo row starts both and adds 2,
        // the markup mode row starts a crop and adds 1, and the video row adds 0.
        EXPECT_EQ(model->zoomRequestCount(), fits + int(c.canCrop) + int(!c.markupReason));
        model->setWindow(nullptr);
    }
}

TEST_F(EditTest, ACropWorksOnThePhotoAsShown) {
    struct SizeCase {
        int rotation;
        QSizeF expected;
    };
    // Odd turns swap the sides: 4000 by 3000 at rotation 1 or 3 is cropped as 3000 by 4000, while
    // rotation 2 keeps the sides as they are.
    for (const SizeCase c : {SizeCase{0, {4000, 3000}}, SizeCase{1, {3000, 4000}}, SizeCase{2, {4000, 3000}},
                             SizeCase{3, {3000, 4000}}}) {
        SCOPED_TRACE(c.rotation);
        auto model = photoModel();
        Access::setRotation(*model, c.rotation);
        // Given the focus first, so that the crop can be seen to take it away.
        model->setSearchFieldFocused(true);
        const int fits = model->zoomRequestCount();
        const int captures = window.cropFocusCaptures;

        model->beginCrop();
        ASSERT_TRUE(settle([&] { return model->cropSession() != nullptr; }));
        EXPECT_EQ(model->cropSession()->shownSize(), c.expected);
        // A new crop covers the whole shown photo, so saving it untouched would cut nothing off.
        EXPECT_EQ(model->cropSession()->rect(), QRectF(QPointF(0, 0), c.expected));
        EXPECT_EQ(model->cropSession()->aspect(), CropAspect::original);
        // Fitted, unanimated, about the centre.
        EXPECT_EQ(model->zoomRequestCount(), fits + 1);
        // The request carries its running number, so a second fit differs from the first although
        // it asks for the same thing.
        EXPECT_EQ(*model->zoomRequest(), ZoomRequest::fit(fits + 1));
        EXPECT_EQ(window.cropFocusCaptures, captures + 1);
        EXPECT_FALSE(model->searchFieldFocused());
        EXPECT_EQ(sizeReads.last(), kPhoto);

        // A second press while cropping changes nothing.
        CropSession* session = model->cropSession();
        model->beginCrop();
        EXPECT_EQ(model->cropSession(), session);
        EXPECT_EQ(model->zoomRequestCount(), fits + 1);
        EXPECT_EQ(window.cropFocusCaptures, captures + 1);
        model->setWindow(nullptr);
    }
}

TEST_F(EditTest, APhotoWhoseSizeCannotBeReadStartsNoCrop) {
    // Must come before beginCrop, since the service hands out whatever pixelSize holds at that
    // moment.
    pixelSize.reset();
    auto model = photoModel();
    model->setSearchFieldFocused(true);
    const int fits = model->zoomRequestCount();
    model->beginCrop();
    // A failed read has no visible end to wait for: settling on a null session would pass at once,
    // before the read had run. Draining lets the read finish, and then the checks mean something.
    drain();
    EXPECT_EQ(sizeReads, QStringList{kPhoto});
    EXPECT_EQ(model->cropSession(), nullptr);
    EXPECT_EQ(model->zoomRequestCount(), fits);
    EXPECT_EQ(window.cropFocusCaptures, 0);
    EXPECT_TRUE(model->searchFieldFocused());
    model->setWindow(nullptr);
}

// Before the document knows the photo's size it is read off the main thread;
// the crop enters when it arrives, unless the window moved on meanwhile.
TEST_F(EditTest, ACropWaitsForItsSizeOffTheMainThreadAndOnlyForItsPhoto) {
    // Here meanwhile runs after the crop was asked for and before its size arrives; enters tells
    // whether the late size may still start the crop.
    const struct Case {
        const char* name;
        std::function<void(ViewerModel&)> meanwhile;
        bool enters;
    } cases[] = {
        {"nothing moved", [](ViewerModel&) {}, true},
        {"another photo", [](ViewerModel& m) { m.select(1); }, false},
        {"a slideshow began", [](ViewerModel& m) { Access::setSlideshow(m, true); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A promise can be fulfilled once, so each row makes its own. The shared future lets any
        // number of reads wait on it, and the lambda holds a copy.
        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
        std::atomic<int> onMainThread = 0;
        // Replaced before the model is made. It gives the same size for every path, so in the row
        // with another photo it is the model's own check that keeps the crop out, not a missing
        // size.
        services.editPixelSize = [&, released](const QString&) -> std::optional<QSizeF> {
            // Held only off the main thread: a read here would hang the test.
            if (QThread::currentThread() == QCoreApplication::instance()->thread()) onMainThread += 1;
            else released.wait();
            return QSizeF(4000, 3000);
        };
        auto model = photoModel();
        model->beginCrop();
        // Checked while the read is still held back: beginCrop has returned without a session and
        // without reading on the main thread.
        EXPECT_EQ(model->cropSession(), nullptr);
        EXPECT_EQ(onMainThread.load(), 0);
        model->beginCrop();  // a second press while it reads starts nothing more
        c.meanwhile(*model);
        release.set_value();
        drain();
        // A size that arrives too late is dropped. After select(1) it belongs to a photo no longer
        // current, and a running slideshow refuses a crop.
        EXPECT_EQ(model->cropSession() != nullptr, c.enters);
        if (c.enters) EXPECT_EQ(model->cropSession()->shownSize(), QSizeF(4000, 3000));
        model->setWindow(nullptr);
    }
}

TEST_F(EditTest, LeavingACropGivesTheKeyboardBackUnlessASaveRuns) {
    auto model = photoModel();
    model->beginCrop();
    ASSERT_TRUE(settle([&] { return model->cropSession() != nullptr; }));
    // While a save runs, cancelCrop must leave the session alone, and the keyboard stays with the
    // crop.
    Access::setCropSaving(*model, true);
    model->cancelCrop();
    EXPECT_NE(model->cropSession(), nullptr);
    EXPECT_EQ(window.cropFocusRestores, 0);

    Access::setCropSaving(*model, false);
    // Made after the refused cancel, so the single signal counted below belongs to the cancel that
    // worked.
    QSignalSpy changes(model.get(), &ViewerModel::cropSessionChanged);
    model->cancelCrop();
    EXPECT_EQ(model->cropSession(), nullptr);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(window.cropFocusRestores, 1);

    // After a save the edit session ends the same way.
    model->beginCrop();
    ASSERT_TRUE(settle([&] { return model->cropSession() != nullptr; }));
    // Restores the focus as cancelCrop does, which brings the count from 1 to 2.
    model->endEditSession();
    EXPECT_EQ(model->cropSession(), nullptr);
    EXPECT_EQ(window.cropFocusRestores, 2);
    model->setWindow(nullptr);
}

// A crop begun in markup holds the window and carries the marks into its own
// save; the save that ends it ends the markup under it too.
TEST_F(EditTest, ACropBegunInMarkupHoldsTheWindowAndItsSaveEndsBoth) {
    auto model = photoModel();
    model->beginMarkup();
    ASSERT_EQ(model->mode(), WindowMode::markingUp);
    ASSERT_TRUE(model->canRun(Command::crop));
    model->run(Command::crop);
    ASSERT_TRUE(settle([&] { return model->cropSession() != nullptr; }));
    EXPECT_NE(model->markupSession(), nullptr);
    // With both sessions open the crop decides the mode, while the markup session stays alive
    // below it with its marks.
    EXPECT_EQ(model->mode(), WindowMode::cropping);
    model->endEditSession();
    EXPECT_EQ(model->markupSession(), nullptr);
    EXPECT_EQ(model->cropSession(), nullptr);
    // Two sessions end but the keyboard is given back once, since the crop alone had taken it.
    EXPECT_EQ(window.cropFocusRestores, 1);
    model->setWindow(nullptr);
}

TEST_F(EditTest, MarkupUsesTheWindowsUndoStackAndNeverTheKeyboard) {
    auto model = photoModel();
    model->setSearchFieldFocused(true);
    const int fits = model->zoomRequestCount();
    model->beginMarkup();
    MarkupSession* session = model->markupSession();
    ASSERT_NE(session, nullptr);
    // The session writes to the stack of the model, so the window's own Undo takes strokes back in
    // turn with its other steps.
    EXPECT_EQ(session->undoStack(), model->undoStack());
    EXPECT_EQ(session->tool(), MarkTool::pen);
    EXPECT_EQ(session->colour(), MarkColour::red);
    EXPECT_EQ(session->width(), MarkWidth::medium);
    EXPECT_EQ(*model->zoomRequest(), ZoomRequest::fit(fits + 1));
    EXPECT_TRUE(model->searchFieldFocused());
    // The sum of both counters is 0 only if neither kind of focus capture happened.
    EXPECT_EQ(window.cropFocusCaptures + window.focusCaptures, 0);

    session->add(aStroke());
    EXPECT_TRUE(model->hasUnsavedEdits());
    EXPECT_EQ(model->undoStack()->undoText(), kMarkupUndoName);
    // Undone through the model's stack and not through the session, which shows that the two share
    // one history. With the last mark gone there is nothing unsaved.
    model->undoStack()->undo();
    EXPECT_FALSE(session->hasMarks());
    EXPECT_FALSE(model->hasUnsavedEdits());
    model->setWindow(nullptr);

    // A model whose window has gone still marks, without undo.
    auto orphan = makeModel();
    Access::setListQuietly(*orphan, kTwoFiles, 0);
    Access::setCurrentMedia(*orphan, MediaKind::photo);
    orphan->beginMarkup();
    ASSERT_NE(orphan->markupSession(), nullptr);
    // A null stack is a valid state for a session, so code that adds marks must allow for it.
    EXPECT_EQ(orphan->markupSession()->undoStack(), nullptr);
}

TEST_F(EditTest, MarksTurnWithThePhotoDuringMarkup) {
    auto model = photoModel();
    // Turned before markup begins, so the session has to take over a rotation that isn't 0.
    Access::setRotation(*model, 1);
    model->beginMarkup();
    MarkupSession* session = model->markupSession();
    EXPECT_EQ(session->quarterTurns(), 1);
    session->add(aStroke());
    // A copy by value: the session's own marks change with the turns below, and this keeps the
    // points as they were drawn.
    const QList<Mark> drawn = session->marks();

    // The other end of the stroke, (0.3, 0.2), goes the same way: (0.2, 0.7) on the photo itself,
    // (0.8, 0.7) mirrored, and (0.2, 0.3) after two turns.
    model->rotateRight();
    model->flip();
    EXPECT_EQ(session->quarterTurns(), 2);
    EXPECT_TRUE(session->flipped());
    // Drawn at (0.1, 0.2) on the photo turned once, which is (0.2, 0.9) on the
    // photo itself; mirrored and turned twice that shows at (0.2, 0.1).
    expectNear(penPoints(session->marks().first()), {QPointF(0.2, 0.1), QPointF(0.2, 0.3)});
    // Back where it was drawn: the mark is where it was on screen.
    model->flip();
    model->rotateLeft();
    expectNear(penPoints(session->marks().first()), penPoints(drawn.first()));
    model->setWindow(nullptr);
}

TEST_F(EditTest, DiscardingMarkupAsksOnlyWhenMarksWouldBeLost) {
    auto model = photoModel();
    model->beginMarkup();
    // Without marks there is nothing to lose, so the session ends at once and no dialog opens.
    model->confirmDiscardMarkup();
    EXPECT_EQ(model->markupSession(), nullptr);
    EXPECT_FALSE(model->dialog());

    model->beginMarkup();
    model->markupSession()->add(aStroke());
    // A running save blocks even the question, so marks can't be dropped while they are being
    // written.
    Access::setCropSaving(*model, true);
    model->confirmDiscardMarkup();
    EXPECT_FALSE(model->dialog());
    EXPECT_NE(model->markupSession(), nullptr);
    Access::setCropSaving(*model, false);

    model->confirmDiscardMarkup();
    ASSERT_TRUE(model->dialog());
    // Copied, so the checks read one fixed question whatever the model does with its dialog.
    const DialogSpec question = *model->dialog();
    EXPECT_EQ(question.title, QStringLiteral("Discard the markup?"));
    EXPECT_EQ(question.message, QStringLiteral("The marks on this photo are not saved."));
    EXPECT_EQ(question.primaryTitle, QStringLiteral("Discard"));
    EXPECT_EQ(question.cancelTitle, QStringLiteral("Keep Marking"));
    EXPECT_TRUE(question.destructive);
    EXPECT_FALSE(question.field);
    EXPECT_FALSE(question.returnDoesNothing);

    // Keep Marking: the card closes, every mark stays.
    model->setDialog(std::nullopt);
    ASSERT_NE(model->markupSession(), nullptr);
    EXPECT_EQ(model->markupSession()->marks().size(), 1);

    // Discard.
    model->confirmDiscardMarkup();
    // The answer gets an empty string because this question has no text field. Running it ends the
    // session; the test closes the card itself.
    model->dialog()->onPrimary(QString());
    model->setDialog(std::nullopt);
    EXPECT_EQ(model->markupSession(), nullptr);

    // The answer of a model that has gone does nothing.
    model->beginMarkup();
    model->markupSession()->add(aStroke());
    model->confirmDiscardMarkup();
    // The callback is copied out and outlives the model, as it would if a card were answered after
    // its window closed. It must notice that the model is gone and touch nothing of it.
    const auto discard = model->dialog()->onPrimary;
    model->setWindow(nullptr);
    model.reset();
    discard(QString());
}

}  // namespace
}  // namespace glimra
