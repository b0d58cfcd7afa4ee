#pragma once
// Where a photo stores its Exif orientation: an APP1 segment of a JPEG, the eXIf
// chunk of a PNG, the EXIF chunk of a WebP file, or the first directory of a TIFF.
// Read from the file without decoding anything.

#include "platform/content_type.h"

#include <optional>

namespace glimra {

class RegularFile;

// Orientation 1...8, or none when the file stores none (or an invalid value).
std::optional<int> fileOrientation(const RegularFile& file, ContentType type);

}  // namespace glimra
