#include "edit/markup_session.h"

#include <QUndoCommand>
#include <QUndoStack>

#include <algorithm>

#include "edit/mark_geometry.h"

namespace glimra {

// One markup step: a mark put in at an index, or taken out. Holds the mark as
// the session stores it (without the window's turns), so that it goes back in
// the right place after a turn. A step whose session has ended does nothing.
class MarkupUndoCommand : public QUndoCommand {
public:
    enum class Change { insert, remove };

    MarkupUndoCommand(MarkupSession* session, Change change, Mark stored, qsizetype index)
        : QUndoCommand(kMarkupUndoName),
          m_session(session),
          m_change(change),
          m_stored(std::move(stored)),
          m_index(index) {}

    void redo() override { apply(m_change); }
    void undo() override { apply(m_change == Change::insert ? Change::remove : Change::insert); }

    const MarkupSession* session() const { return m_session; }

private:
    void apply(Change change) {
        if (isObsolete() || !m_session) return;
        if (change == Change::insert) {
            m_session->insertStored(m_stored, m_index);
        } else {
            m_session->removeStored(m_stored.id);
        }
    }

    QPointer<MarkupSession> m_session;
    Change m_change;
    Mark m_stored;
    qsizetype m_index;
};

namespace {

bool isStepOf(const QUndoCommand* command, const MarkupSession* session) {
    const auto* step = dynamic_cast<const MarkupUndoCommand*>(command);
    return step && step->session() == session;
}

}  // namespace

MarkupSession::MarkupSession(QObject* parent) : QObject(parent) {}

MarkupSession::~MarkupSession() { releaseUndoStack(); }

void MarkupSession::setTool(MarkTool tool) {
    if (m_tool == tool) return;
    commitPendingText();
    m_tool = tool;
    emit toolChanged();
}

void MarkupSession::setColour(MarkColour colour) {
    if (m_colour == colour) return;
    m_colour = colour;
    emit colourChanged();
}

void MarkupSession::setWidth(MarkWidth width) {
    if (m_width == width) return;
    m_width = width;
    emit widthChanged();
}

void MarkupSession::setTextAnchor(std::optional<QPointF> anchor) {
    if (m_textAnchor == anchor) return;
    // A click elsewhere with the Text tool keeps what was typed at the old place.
    if (m_textAnchor && anchor) commitPendingText();
    m_textAnchor = anchor;
    const bool hadText = !m_textDraft.isEmpty();
    m_textDraft.clear();
    emit textAnchorChanged();
    if (hadText) emit textDraftChanged();
}

void MarkupSession::setTextDraft(const QString& text) {
    if (m_textDraft == text) return;
    m_textDraft = text;
    emit textDraftChanged();
}

void MarkupSession::setUndoStack(QUndoStack* stack) {
    if (m_undoStack == stack) return;
    releaseUndoStack();
    m_undoStack = stack;
}

void MarkupSession::add(const Mark& mark) {
    perform(new MarkupUndoCommand(this, MarkupUndoCommand::Change::insert,
                                  unorientMark(mark, m_quarterTurns, m_flipped), m_marks.size()));
}

void MarkupSession::remove(const QUuid& id) {
    const auto found = std::find_if(m_marks.cbegin(), m_marks.cend(), [&](const Mark& m) { return m.id == id; });
    if (found == m_marks.cend()) return;
    perform(new MarkupUndoCommand(this, MarkupUndoCommand::Change::remove, *found, found - m_marks.cbegin()));
}

void MarkupSession::insert(const Mark& mark, qsizetype index) {
    perform(new MarkupUndoCommand(this, MarkupUndoCommand::Change::insert,
                                  unorientMark(mark, m_quarterTurns, m_flipped), std::max<qsizetype>(index, 0)));
}

void MarkupSession::commitText(const QString& text) {
    if (!m_textAnchor) {
        setTextAnchor(std::nullopt);
        return;
    }
    const QString trimmed = text.trimmed();
    if (!trimmed.isEmpty()) add(Mark::make(Mark::Text{trimmed, clampToPhoto(*m_textAnchor)}, m_colour, m_width));
    setTextAnchor(std::nullopt);
}

void MarkupSession::commitPendingText() {
    if (m_textAnchor) commitText(m_textDraft);
}

// The bar's buttons take back the session's own steps only: a rename or a
// move to the Bin under them is the window's Undo, not the markup's.
void MarkupSession::undo() {
    if (m_undoStack && m_undoStack->canUndo() && isStepOf(m_undoStack->command(m_undoStack->index() - 1), this)) {
        m_undoStack->undo();
    }
}

void MarkupSession::redo() {
    if (m_undoStack && m_undoStack->canRedo() && isStepOf(m_undoStack->command(m_undoStack->index()), this)) {
        m_undoStack->redo();
    }
}

void MarkupSession::setOrientation(int quarterTurns, bool flipped) {
    quarterTurns = ((quarterTurns % 4) + 4) % 4;
    if (quarterTurns == m_quarterTurns && flipped == m_flipped) return;
    std::optional<QPointF> anchor = m_textAnchor;
    if (anchor) anchor = orientPoint(unorientPoint(*anchor, m_quarterTurns, m_flipped), quarterTurns, flipped);
    m_quarterTurns = quarterTurns;
    m_flipped = flipped;
    if (!m_marks.isEmpty()) {
        refreshShownMarks();
        emit marksChanged();
    }
    setTextAnchor(anchor);
}

void MarkupSession::insertStored(const Mark& stored, qsizetype index) {
    m_marks.insert(std::min(index, m_marks.size()), stored);
    refreshShownMarks();
    emit marksChanged();
}

void MarkupSession::removeStored(const QUuid& id) {
    const auto found = std::find_if(m_marks.cbegin(), m_marks.cend(), [&](const Mark& m) { return m.id == id; });
    if (found == m_marks.cend()) return;
    m_marks.erase(found);
    refreshShownMarks();
    emit marksChanged();
}

void MarkupSession::refreshShownMarks() {
    m_shownMarks.clear();
    m_shownMarks.reserve(m_marks.size());
    for (const Mark& mark : m_marks) m_shownMarks.append(orientMark(mark, m_quarterTurns, m_flipped));
}

void MarkupSession::perform(MarkupUndoCommand* command) {
    if (m_undoStack) {
        m_undoStack->push(command);  // runs the step
        return;
    }
    command->redo();
    delete command;
}

void MarkupSession::releaseUndoStack() {
    QUndoStack* stack = m_undoStack;
    m_undoStack = nullptr;
    if (!stack) return;
    for (int i = 0; i < stack->count(); ++i) {
        if (isStepOf(stack->command(i), this)) const_cast<QUndoCommand*>(stack->command(i))->setObsolete(true);
    }
    // An obsolete step that the stack undoes or redoes leaves the stack without
    // doing anything; those at the top go now, so Undo reaches the step before.
    // (canUndo and canRedo are false while a macro is open: the stack is left
    // as it is then.)
    while (stack->canRedo() && isStepOf(stack->command(stack->index()), this)) stack->redo();
    while (stack->canUndo() && isStepOf(stack->command(stack->index() - 1), this)) stack->undo();
}

}  // namespace glimra
