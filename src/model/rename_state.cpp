#include "model/rename_state.h"

#include "platform/file_paths.h"

namespace glimra {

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

void RenameState::end() {
    setDraft(std::nullopt);
    m_target.reset();
    setMessage(std::nullopt);
}

bool RenameState::draftUnchanged() const { return !m_draft || !m_target || *m_draft == fileNameOf(*m_target); }

void RenameState::reseed(const QString& url) {
    m_target = url;
    setDraft(fileNameOf(url));
    setMessage(std::nullopt);
    m_reseeds += 1;
    emit reseedsChanged();
}

}  // namespace glimra
