#pragma once
// One file action on a window's history (a rename, a move to the Bin). Its file
// work runs as a job: the model first asks the step to take its file back (or
// forward again), and only once that is done moves the stack, so the stack never
// says a file is back before it is. Undo passes over a step that was taken back
// another way; a step that could not be taken back (it said why) stays the
// latest, so the next Undo tries it again, unless it is used up by the failure.

#include <QUndoCommand>

#include <functional>

namespace glimra {

class FileUndoStep : public QUndoCommand {
public:
    using QUndoCommand::QUndoCommand;

    // Taken back another way: nothing is left for Undo to do.
    virtual bool usedUp() const { return false; }
    // Starts moving the file back; done(true) once it is back, done(false) when
    // it could not be. The stack has not moved yet.
    virtual void takeBack(std::function<void(bool)> done) = 0;
    // The same for Redo.
    virtual void bringBack(std::function<void(bool)> done) { done(false); }
    // The file could not be moved back: a step that cannot be tried again
    // becomes used up.
    virtual void couldNotMove() {}

    // Names the step while the model waits for its file, which may outlive it.
    int serial() const { return m_serial; }

private:
    static inline int s_serials = 0;
    int m_serial = ++s_serials;
};

}  // namespace glimra
