/*
 * Exercises MarkupSession as the owner of the marks and of the text being typed, together with the
 * QUndoStack it shares with other steps of the window. With a stack set, adding, inserting or
 * removing a mark pushes one step, and undoing or redoing that step changes the session's list.
 * The session and the stack can end in either order, so the tests destroy each one first in turn.
 * Turning the photo changes the coordinates of marks already made, and older steps must still fit
 * afterwards.
 */
#include "edit/markup_session.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QUndoCommand>
#include <QUndoStack>

#include <functional>

#include <memory>

namespace glimra {
namespace {

Mark penMark() { return Mark::make(Mark::Pen{{{0.1, 0.1}, {0.3, 0.2}}}, MarkColour::red, MarkWidth::medium); }

// One mark of every kind.
QList<Mark> everyKind() {
    return {
        penMark(),
        Mark::make(Mark::Arrow{{0.2, 0.2}, {0.6, 0.4}}, MarkColour::yellow, MarkWidth::bold),
        Mark::make(Mark::Rectangle{QRectF(0.1, 0.5, 0.3, 0.2)}, MarkColour::blue, MarkWidth::thin),
        Mark::make(Mark::Ellipse{QRectF(0.6, 0.6, 0.2, 0.3)}, MarkColour::white, MarkWidth::medium),
        Mark::make(Mark::Text{"Here", {0.7, 0.1}}, MarkColour::black, MarkWidth::bold),
    };
}

// Another kind of step on the same window stack (a rename).
class OtherStep : public QUndoCommand {
public:
    // QUndoStack::push() runs redo() at once, so the count is 1 right after the push and 0 once
    // the step is undone.
    explicit OtherStep(int* count) : QUndoCommand(QStringLiteral("Rename")), m_count(count) {}
    void redo() override { ++*m_count; }
    void undo() override { --*m_count; }

private:
    // Borrowed, not owned. Only redo() and undo() use it, so a stack that outlives the counter can
    // still delete the step.
    int* m_count;
};

TEST(MarkupSession, StartsEmptyWithPenRedMedium) {
    MarkupSession session;
    EXPECT_TRUE(session.marks().isEmpty());
    EXPECT_FALSE(session.hasMarks());
    EXPECT_EQ(session.tool(), MarkTool::pen);
    EXPECT_EQ(session.colour(), MarkColour::red);
    EXPECT_EQ(session.width(), MarkWidth::medium);
    EXPECT_EQ(session.textAnchor(), std::nullopt);
    EXPECT_EQ(session.undoStack(), nullptr);
}

TEST(MarkupSession, EachKindOfMarkUndoesAndRedoesAsOneMarkupStep) {
    for (const Mark& mark : everyKind()) {
        // The five marks have five different colours, so the colour is enough to name the failing
        // one.
        SCOPED_TRACE(rawValue(mark.colour).toStdString());
        QUndoStack stack;
        MarkupSession session;
        session.setUndoStack(&stack);
        QSignalSpy changed(&session, &MarkupSession::marksChanged);
        session.add(mark);
        EXPECT_EQ(session.marks(), QList<Mark>{mark});
        EXPECT_EQ(stack.count(), 1);
        EXPECT_EQ(stack.undoText(), kMarkupUndoName);
        session.undo();
        EXPECT_TRUE(session.marks().isEmpty());
        EXPECT_EQ(stack.redoText(), kMarkupUndoName);
        session.redo();
        EXPECT_EQ(session.marks(), QList<Mark>{mark});
        // One signal each for the add, the undo and the redo. Pushing a step already runs its
        // redo(), so an add that also changed the list directly would show up here.
        EXPECT_EQ(changed.count(), 3);
    }
}

// The window's history holds file actions too: the bar's buttons never take
// back one of those, only the session's own steps.
TEST(MarkupSession, TheBarsUndoAndRedoLeaveOtherStepsOfTheWindowAlone) {
    QUndoStack stack;
    int undone = 0;
    // Only undo() is overridden, so the redo() that push() runs leaves the counter at 0 and it
    // counts nothing but undos.
    struct Other : QUndoCommand {
        explicit Other(int& count) : QUndoCommand(QStringLiteral("Rename")), undone(count) {}
        void undo() override { ++undone; }
        int& undone;
    };
    // The stack takes ownership of the step and deletes it.
    stack.push(new Other(undone));
    MarkupSession session;
    session.setUndoStack(&stack);
    session.undo();
    EXPECT_EQ(undone, 0);
    session.add(penMark());
    session.undo();
    // The first undo took back the mark, so the rename is now on top and this second one must do
    // nothing.
    session.undo();
    EXPECT_FALSE(session.hasMarks());
    EXPECT_EQ(undone, 0);
    stack.undo();
    EXPECT_EQ(undone, 1);
    // Both steps are undone now and the rename is the older, so it is next in line for redo. The
    // session's own step waits behind it and cannot be reached without redoing the rename first.
    session.redo();
    EXPECT_FALSE(session.hasMarks()) << "the next step to redo is not the session's";
}

TEST(MarkupSession, UndoAndRedoWalkTheMarksBackAndForthInOrder) {
    QUndoStack stack;
    MarkupSession session;
    session.setUndoStack(&stack);
    const QList<Mark> marks = everyKind().mid(0, 3);
    for (const Mark& m : marks) session.add(m);

    // Undo goes straight to the stack here, as a window's own Undo would, and the session has to
    // follow without being asked.
    for (int i = 0; i < 3; ++i) stack.undo();
    EXPECT_TRUE(session.marks().isEmpty());
    EXPECT_TRUE(stack.canRedo());
    EXPECT_EQ(stack.redoText(), QStringLiteral("Markup"));
    for (int i = 0; i < 3; ++i) stack.redo();
    EXPECT_EQ(session.marks(), marks);  // same ids, same order

    // Two undos and a redo move the stack from 3 applied steps to 1 and then to 2, so the first
    // two marks remain.
    stack.undo();
    stack.undo();
    stack.redo();
    EXPECT_EQ(session.marks(), marks.mid(0, 2));
    stack.redo();
    EXPECT_EQ(session.marks(), marks);
}

TEST(MarkupSession, RemoveAndInsertAreStepsTooAndToleratePoorArguments) {
    QUndoStack stack;
    MarkupSession session;
    session.setUndoStack(&stack);
    const QList<Mark> marks = everyKind();
    for (const Mark& m : marks.mid(0, 3)) session.add(m);

    // Removing the middle mark matters: an undo that just appended it would give the order 0, 2, 1
    // and fail below.
    session.remove(marks[1].id);
    EXPECT_EQ(session.marks(), (QList<Mark>{marks[0], marks[2]}));
    stack.undo();  // back at the place it had
    EXPECT_EQ(session.marks(), marks.mid(0, 3));

    const int steps = stack.count();
    session.remove(QUuid::createUuid());
    EXPECT_EQ(stack.count(), steps);  // nothing registered
    EXPECT_EQ(session.marks(), marks.mid(0, 3));

    // A position past the end is limited to the end, so with three marks 99 acts as 3. A negative
    // one, as in the next insert, acts as 0.
    session.insert(marks[3], 99);
    EXPECT_EQ(session.marks().last(), marks[3]);
    session.insert(marks[4], -2);
    EXPECT_EQ(session.marks().first(), marks[4]);
    // Steps are undone in reverse, first the mark at the front and then the one at the end. Each
    // must find its mark at the place it really got, not at the 99 or -2 that was asked for.
    stack.undo();
    stack.undo();
    EXPECT_EQ(session.marks(), marks.mid(0, 3));
}

TEST(MarkupSession, WithoutAStackMarksChangeWithoutUndo) {
    MarkupSession session;
    // With no stack the change is applied directly, so there is no step to take back later.
    session.add(penMark());
    EXPECT_EQ(session.marks().size(), 1);
    session.undo();  // nothing to send it to
    EXPECT_EQ(session.marks().size(), 1);
    session.remove(session.marks().first().id);
    EXPECT_FALSE(session.hasMarks());

    // A stack that goes away first leaves the session working.
    auto stack = std::make_unique<QUndoStack>();
    session.setUndoStack(stack.get());
    session.add(penMark());
    // Deletes the session's step along with the stack. The mark it added stays, and the session's
    // pointer must turn null, or the next add would push onto a destroyed object.
    stack.reset();
    EXPECT_EQ(session.undoStack(), nullptr);
    session.add(penMark());
    EXPECT_EQ(session.marks().size(), 2);
}

TEST(MarkupSession, CommittedTextIsTrimmedAndNeverBlank) {
    QUndoStack stack;
    MarkupSession session;
    session.setUndoStack(&stack);
    session.setColour(MarkColour::blue);
    session.setWidth(MarkWidth::bold);
    QSignalSpy anchorChanged(&session, &MarkupSession::textAnchorChanged);

    session.setTextAnchor(QPointF(0.4, 0.5));
    // Blank text still closes the field, but makes neither a mark nor a step.
    session.commitText(QStringLiteral(" \n\t  \n"));
    EXPECT_FALSE(session.hasMarks());
    EXPECT_EQ(session.textAnchor(), std::nullopt);
    EXPECT_EQ(stack.count(), 0);

    session.setTextAnchor(QPointF(0.4, 0.5));
    session.commitText(QStringLiteral("  word \n"));
    ASSERT_EQ(session.marks().size(), 1);
    const Mark& mark = session.marks().first();
    // Only the kind is compared, because the mark was made inside the session and its id is not
    // known here.
    EXPECT_EQ(mark.kind, Mark::Kind(Mark::Text{"word", {0.4, 0.5}}));
    EXPECT_EQ(mark.colour, MarkColour::blue);
    EXPECT_EQ(mark.width, MarkWidth::bold);
    EXPECT_EQ(session.textAnchor(), std::nullopt);
    // The anchor was set twice and cleared by each of the two commits, which makes four changes.
    EXPECT_EQ(anchorChanged.count(), 4);
    stack.undo();  // one step
    EXPECT_FALSE(session.hasMarks());

    // Without an open text field nothing is made.
    session.commitText(QStringLiteral("late"));
    EXPECT_FALSE(session.hasMarks());
}

// Text being typed is never dropped by what ends it: another tool, a click
// elsewhere with the Text tool, or whatever commits the pending text (a save,
// Cancel's question, leaving the photo). Only Escape in the field drops it.
TEST(MarkupSession, TypedTextBecomesAMarkWhateverEndsIt) {
    // Each row holds the action that ends the typing and the number of marks expected after it.
    struct Case {
        const char* name;
        std::function<void(MarkupSession&)> end;
        int marks;
    };
    const Case cases[] = {
        {"another tool", [](MarkupSession& s) { s.setTool(MarkTool::arrow); }, 1},
        {"a click elsewhere", [](MarkupSession& s) { s.setTextAnchor(QPointF(0.8, 0.8)); }, 1},
        {"a save or a question", [](MarkupSession& s) { s.commitPendingText(); }, 1},
        {"Escape", [](MarkupSession& s) { s.setTextAnchor(std::nullopt); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MarkupSession session;
        session.setTool(MarkTool::text);
        session.setTextAnchor(QPointF(0.4, 0.5));
        // The session holds the text typed so far, which lets it make the mark itself without
        // asking the field.
        session.setTextDraft(QStringLiteral("Harbour at dawn"));
        EXPECT_FALSE(session.hasMarks());
        // Unfinished text counts here though no mark exists yet, so a caller that wants to know
        // whether anything would be lost needs this check rather than hasMarks().
        EXPECT_TRUE(session.hasMarksOrText());
        c.end(session);
        ASSERT_EQ(session.marks().size(), c.marks);
        if (c.marks) {
            // For the click elsewhere, the text must land at its old anchor and not at the new
            // one, (0.8, 0.8). The commit therefore has to come before the anchor moves.
            EXPECT_EQ(session.marks().first().kind, Mark::Kind(Mark::Text{"Harbour at dawn", {0.4, 0.5}}));
        }
        // The draft is emptied on every path. If it were kept, the field opened by a click
        // elsewhere would start with the previous text.
        EXPECT_TRUE(session.textDraft().isEmpty());
    }
}

TEST(MarkupSession, AnEndedSessionLeavesNoMarkupStepsOnTop) {
    QUndoStack stack;
    int renames = 0;
    stack.push(new OtherStep(&renames));
    // Held by pointer so that the session can be destroyed while the stack lives on.
    auto session = std::make_unique<MarkupSession>();
    session->setUndoStack(&stack);
    for (const Mark& m : everyKind().mid(0, 3)) session->add(m);
    stack.undo();  // one markup step waits as a redo
    session.reset();

    // The undone markup step is gone as well as the two still applied, so nothing of the session
    // is left above the rename.
    EXPECT_FALSE(stack.canRedo());
    EXPECT_EQ(stack.undoText(), QStringLiteral("Rename"));
    stack.undo();  // the first press of Undo reaches the rename
    EXPECT_EQ(renames, 0);
}

TEST(MarkupSession, StepsUnderAnotherStepDoNothingOnceTheSessionEnds) {
    QUndoStack stack;
    int renames = 0;
    auto session = std::make_unique<MarkupSession>();
    session->setUndoStack(&stack);
    session->add(penMark());
    stack.push(new OtherStep(&renames));
    // The markup step lies below the rename and cannot be taken off without undoing the rename
    // too, so it stays on the stack without effect.
    session.reset();

    EXPECT_EQ(stack.undoText(), QStringLiteral("Rename"));
    stack.undo();
    EXPECT_EQ(renames, 0);
    stack.undo();  // the dead markup step: nothing happens, and it is gone
    EXPECT_FALSE(stack.canUndo());
    // This redo reaches the rename because the dead step left the stack when it was undone. Had it
    // stayed, it would be the first to redo and the count would still be 0.
    stack.redo();
    EXPECT_EQ(renames, 1);
    EXPECT_FALSE(stack.canRedo());
}

TEST(MarkupSession, EndingWhileTheStackBuildsAMacroLeavesTheStackAlone) {
    QUndoStack stack;
    auto session = std::make_unique<MarkupSession>();
    session->setUndoStack(&stack);
    session->add(penMark());
    // QUndoStack ignores undo() while a macro is open, so a session that kept undoing until its
    // step left the top would never finish.
    stack.beginMacro(QStringLiteral("Rename"));
    session.reset();  // must not wait for an undo the stack refuses
    stack.endMacro();
    // The first undo takes back the empty macro, the second the markup step below it.
    stack.undo();
    stack.undo();
    EXPECT_FALSE(stack.canUndo());
}

TEST(MarkupSession, MarksTurnWithThePhotoAndUndoStillPutsThemBackInPlace) {
    QUndoStack stack;
    MarkupSession session;
    session.setUndoStack(&stack);
    const Mark arrow = Mark::make(Mark::Arrow{{0.1, 0.2}, {0.5, 0.2}}, MarkColour::red, MarkWidth::medium);
    session.add(arrow);
    session.setTextAnchor(QPointF(0.1, 0.2));

    QSignalSpy changed(&session, &MarkupSession::marksChanged);
    session.setOrientation(1, false);  // a quarter clockwise
    EXPECT_EQ(changed.count(), 1);
    ASSERT_EQ(session.marks().size(), 1);
    EXPECT_EQ(session.marks().first().id, arrow.id);
    // A quarter clockwise takes (x, y) to (1 - y, x), so (0.1, 0.2) becomes (0.8, 0.1) and (0.5,
    // 0.2) becomes (0.8, 0.5). The open text anchor turns by the same rule.
    EXPECT_EQ(session.marks().first().kind, Mark::Kind(Mark::Arrow{{0.8, 0.1}, {0.8, 0.5}}));
    EXPECT_EQ(session.textAnchor(), QPointF(0.8, 0.1));

    // Drawn after the turn, in the turned photo's coordinates.
    const Mark dot = Mark::make(Mark::Pen{{{0.9, 0.9}, {0.95, 0.9}}}, MarkColour::red, MarkWidth::thin);
    session.add(dot);
    EXPECT_EQ(session.marks().last(), dot);

    // The orientation is absolute, not a further turn: 0 means the state the session started in.
    session.setOrientation(0, false);  // turned back
    EXPECT_EQ(session.marks().first(), arrow);
    stack.undo();
    stack.undo();
    // The arrow was added before the turn and the dot during it, yet both are redone with the
    // photo turned back. The dot's step must therefore give (y, 1 - x) of what was drawn: (0.9,
    // 0.9) becomes (0.9, 0.1).
    stack.redo();
    stack.redo();
    EXPECT_EQ(session.marks().first(), arrow);
    EXPECT_EQ(session.marks().last().kind, Mark::Kind(Mark::Pen{{{0.9, 0.1}, {0.9, 0.05}}}));
}

TEST(MarkupSession, ToolColourAndWidthSignalOnlyRealChanges) {
    MarkupSession session;
    QSignalSpy tool(&session, &MarkupSession::toolChanged);
    QSignalSpy colour(&session, &MarkupSession::colourChanged);
    QSignalSpy width(&session, &MarkupSession::widthChanged);
    // Each setter is first given the value a new session already has, which must stay silent, and
    // then a different one, which signals once.
    session.setTool(MarkTool::pen);
    session.setTool(MarkTool::ellipse);
    session.setColour(MarkColour::red);
    session.setColour(MarkColour::black);
    session.setWidth(MarkWidth::medium);
    session.setWidth(MarkWidth::thin);
    EXPECT_EQ(tool.count(), 1);
    EXPECT_EQ(colour.count(), 1);
    EXPECT_EQ(width.count(), 1);
    EXPECT_EQ(session.tool(), MarkTool::ellipse);
    EXPECT_EQ(session.colour(), MarkColour::black);
    EXPECT_EQ(session.width(), MarkWidth::thin);
}

}  // namespace
}  // namespace glimra
