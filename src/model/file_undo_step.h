#pragma once
// One file action on a window's history (a rename, a move to the Bin). Undo
// passes over a step that was taken back another way, and a step that could
// not be taken back (it said why) stays the latest, so the next Undo tries it
// again.

#include <QUndoCommand>

namespace glimra {

class FileUndoStep : public QUndoCommand {
public:
    using QUndoCommand::QUndoCommand;

    // Taken back another way: nothing is left for Undo to do.
    virtual bool usedUp() const { return false; }
    // The last undo of this step failed.
    bool failed() const { return m_failed; }

protected:
    void setFailed(bool failed) { m_failed = failed; }

private:
    bool m_failed = false;
};

}  // namespace glimra
