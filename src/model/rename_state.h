#pragma once
// Rename in place: the field's draft, the file it renames, where the field
// shows, its message, and the counters the field follows (a refused name, a new
// file to rename after a move). It owns that state and publishes each change;
// the rename itself (the file system, the list) is the model's. Main thread only.

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

#include "model/rename_surface.h"

namespace glimra {

class RenameState : public QObject {
    Q_OBJECT
    Q_PROPERTY(std::optional<QString> draft READ draft NOTIFY draftChanged)
    Q_PROPERTY(glimra::RenameSurface surface READ surface NOTIFY surfaceChanged)
    Q_PROPERTY(std::optional<QString> message READ message NOTIFY messageChanged)
    Q_PROPERTY(int refusals READ refusals NOTIFY refusalsChanged)
    Q_PROPERTY(int reseeds READ reseeds NOTIFY reseedsChanged)
    Q_PROPERTY(std::optional<QString> undoTitle READ undoTitle NOTIFY undoTitleChanged)

public:
    explicit RenameState(QObject* parent = nullptr) : QObject(parent) {}

    // The field is open while there is a draft.
    const std::optional<QString>& draft() const { return m_draft; }
    const std::optional<QString>& target() const { return m_target; }
    RenameSurface surface() const { return m_surface; }
    const std::optional<QString>& message() const { return m_message; }
    int refusals() const { return m_refusals; }
    int reseeds() const { return m_reseeds; }
    const std::optional<QString>& undoTitle() const { return m_undoTitle; }

    // Opens the field on the file with the draft.
    void start(const QString& target, const QString& draft);
    void setDraft(std::optional<QString> draft);
    void setMessage(std::optional<QString> message);
    // Keeps the field open with the message; the field shakes once more.
    void refuse(const QString& message);
    void setSurface(RenameSurface surface);
    void setUndoTitle(std::optional<QString> title);
    // Closes the field without renaming.
    void end();
    // Nothing typed would be lost: no field, or its draft is still the name.
    bool draftUnchanged() const;
    // The current file changed while the field was open: the field now edits
    // the new file's name (the field takes the new text when the counter moves).
    void reseed(const QString& url);

    // A rename given and not yet done (its move runs, or waits for the file
    // command before it): from the Return on, the window names the file by
    // the name typed; a failed move puts the old name back.
    void addMove(const QString& from, const QString& to);
    void removeMove(const QString& from, const QString& to);
    // The path a listed file is shown under: its new one while it is renamed.
    QString shownURL(const QString& url) const;

signals:
    void draftChanged();
    void surfaceChanged();
    void messageChanged();
    void refusalsChanged();
    void reseedsChanged();
    void undoTitleChanged();
    void movesChanged();

private:
    std::optional<QString> m_draft;
    std::optional<QString> m_target;
    RenameSurface m_surface = RenameSurface::infoBar;
    std::optional<QString> m_message;
    int m_refusals = 0;
    int m_reseeds = 0;
    std::optional<QString> m_undoTitle;
    // In the order given; a rename of a file being renamed follows its move.
    QList<std::pair<QString, QString>> m_moves;
};

}  // namespace glimra
