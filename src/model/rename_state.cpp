/*
 * Holds the rename field's state and the list of pending moves. Setters drop equal values and
 * store before they emit, so a directly connected slot reads the new value. The target has no
 * signal of its own.
 */
#include "model/rename_state.h"

#include "platform/file_paths.h"

namespace glimra {

// The target is set first, so slots on draftChanged already see the file being renamed.
void RenameState::start(const QString& target, const QString& draft) {
    m_target = target;
    setDraft(draft);
}

void RenameState::setDraft(std::optional<QString> draft) {
    if (draft == m_draft) return;
    m_draft = std::move(draft);
    emit draftChanged();
}

void RenameState::setMessage(std::optional<QString> message) {
    if (message == m_message) return;
    m_message = std::move(message);
    emit messageChanged();
}

// The same message twice emits no messageChanged, but the counter still moves.
void RenameState::refuse(const QString& message) {
    setMessage(message);
    m_refusals += 1;
    emit refusalsChanged();
}

void RenameState::setSurface(RenameSurface surface) {
    if (surface == m_surface) return;
    m_surface = surface;
    emit surfaceChanged();
}

void RenameState::setUndoTitle(std::optional<QString> title) {
    if (title == m_undoTitle) return;
    m_undoTitle = std::move(title);
    emit undoTitleChanged();
}

void RenameState::end() {
    setDraft(std::nullopt);
    m_target.reset();
    setMessage(std::nullopt);
}

bool RenameState::draftUnchanged() const { return !m_draft || !m_target || *m_draft == fileNameOf(*m_target); }

// The counter moves last, when target, draft and message are already in place.
void RenameState::reseed(const QString& url) {
    m_target = url;
    setDraft(fileNameOf(url));
    setMessage(std::nullopt);
    m_reseeds += 1;
    emit reseedsChanged();
}

void RenameState::addMove(const QString& from, const QString& to) {
    m_moves.append({from, to});
    emit movesChanged();
}

void RenameState::removeMove(const QString& from, const QString& to) {
    if (m_moves.removeOne(std::pair(from, to))) emit movesChanged();
}

// One pass in list order follows chains: with a to b, then b to c, a gives c.
QString RenameState::shownURL(const QString& url) const {
    QString shown = url;
    for (const auto& [from, to] : m_moves) {
        if (from == shown) shown = to;
    }
    return shown;
}

}  // namespace glimra
