#pragma once
// The markup of the shown photo in progress: the marks drawn so far, the tool,
// colour and width of the next mark, and where a text mark is being typed. The
// window's model creates one when markup begins and drops it when markup ends;
// the markup canvas and bar observe it. Main thread only.
//
// Every change of the marks is one step named "Markup" on the window's undo
// stack, the stack that rename also uses. The session does not own the stack;
// without one, marks still change but cannot be undone.

#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QUndoStack>
#include <QUuid>

#include <optional>

#include "edit/mark.h"

namespace glimra {

class MarkupUndoCommand;

// The name of every markup step on the undo stack ("Undo Markup").
inline const QString kMarkupUndoName = QStringLiteral("Markup");

class MarkupSession : public QObject {
    Q_OBJECT
public:
    explicit MarkupSession(QObject* parent = nullptr);
    // Takes the session's steps off the top of the undo stack; any left under a
    // later step of another kind no longer do anything.
    ~MarkupSession() override;

    // The committed marks in drawing order (later over earlier), normalised to
    // the photo as shown.
    const QList<Mark>& marks() const { return m_shownMarks; }
    bool hasMarks() const { return !m_marks.isEmpty(); }

    MarkTool tool() const { return m_tool; }
    void setTool(MarkTool tool);
    MarkColour colour() const { return m_colour; }
    void setColour(MarkColour colour);
    MarkWidth width() const { return m_width; }
    void setWidth(MarkWidth width);

    // Where a text mark is being typed (normalised); none while no text field is
    // open. The canvas sets it on a tap with the Text tool and clears it on
    // Escape; commitText clears it.
    std::optional<QPointF> textAnchor() const { return m_textAnchor; }
    void setTextAnchor(std::optional<QPointF> anchor);

    // The window's undo stack, held weakly. Set by the model right after creation.
    QUndoStack* undoStack() const { return m_undoStack; }
    void setUndoStack(QUndoStack* stack);

    // Appends the mark (one undo step). The canvas calls it when a drag ends.
    void add(const Mark& mark);
    // Removes the first mark with that id (one undo step); an unknown id changes
    // and registers nothing.
    void remove(const QUuid& id);
    // Inserts the mark at the index, or at the end past the last mark (one undo
    // step). A negative index counts as 0.
    void insert(const Mark& mark, qsizetype index);

    // Ends text entry: a text mark of the trimmed text at the anchor, in the
    // current colour and width, unless nothing is left after trimming. The anchor
    // is cleared either way.
    void commitText(const QString& text);
    // The text typed so far at the anchor; the canvas keeps it current.
    const QString& textDraft() const { return m_textDraft; }
    void setTextDraft(const QString& text);
    // Whatever ends the markup or its text entry (a save, Cancel, another tool,
    // leaving the photo) first makes the typed text a mark: nothing typed is dropped.
    void commitPendingText();
    // Marks, counting a text still being typed.
    bool hasMarksOrText() const { return hasMarks() || (m_textAnchor && !m_textDraft.trimmed().isEmpty()); }

    // The bar's Undo and Redo: take back or redo the session's own newest step
    // on the window's stack; nothing without one.
    void undo();
    void redo();

    // The window's quarter turns clockwise and mirror of the shown photo. When
    // they change while marks exist, the marks turn with the photo so that they
    // stay on what they were drawn over. The model passes the new values on
    // every change, and once when markup begins.
    int quarterTurns() const { return m_quarterTurns; }
    bool flipped() const { return m_flipped; }
    void setOrientation(int quarterTurns, bool flipped);

signals:
    void marksChanged();
    void toolChanged();
    void colourChanged();
    void widthChanged();
    void textAnchorChanged();
    // The typed text changed: a caption counts as a mark before it is one.
    void textDraftChanged();

private:
    friend class MarkupUndoCommand;

    // The raw changes that the undo steps make. Marks are kept as on the photo
    // without the window's turns and mirror, so that steps recorded before a
    // turn still put a mark back in the right place after it.
    void insertStored(const Mark& stored, qsizetype index);
    void removeStored(const QUuid& id);
    void refreshShownMarks();
    // Runs the step through the undo stack, or at once without one.
    void perform(MarkupUndoCommand* command);
    void releaseUndoStack();

    QList<Mark> m_marks;
    QList<Mark> m_shownMarks;
    MarkTool m_tool = MarkTool::pen;
    MarkColour m_colour = MarkColour::red;
    MarkWidth m_width = MarkWidth::medium;
    std::optional<QPointF> m_textAnchor;
    QString m_textDraft;
    QPointer<QUndoStack> m_undoStack;
    int m_quarterTurns = 0;
    bool m_flipped = false;
};

}  // namespace glimra
