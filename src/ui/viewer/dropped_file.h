#pragma once
// What a drop onto a viewer window opens: the first local file or folder it
// carries. A drop of text, of remote addresses or of nothing openable is not
// taken at all, so the desktop does not show it as accepted.

#include <QString>

#include <optional>

class QMimeData;

namespace glimra {

std::optional<QString> droppedFile(const QMimeData* data);

}  // namespace glimra
