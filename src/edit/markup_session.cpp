#include "edit/markup_session.h"

namespace glimra {

MarkupSession::MarkupSession(QObject* parent) : QObject(parent) {}

}  // namespace glimra
