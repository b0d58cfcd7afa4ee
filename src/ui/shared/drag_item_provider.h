#pragma once
// What a file dragged out of the window carries (the photo canvas and the
// filmstrip tiles start such drags): its URL always, and its contents under its
// media type when it is a readable regular file, read only when a drop target
// asks for them.

#include <QMimeData>
#include <QUrl>

#include <optional>

namespace glimra {

// No URL gives empty data. The caller hands the result to QDrag, which owns it.
QMimeData* dragItemProvider(const std::optional<QUrl>& fileUrl);

}  // namespace glimra
