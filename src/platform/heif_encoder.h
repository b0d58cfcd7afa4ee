#pragma once
// Writing HEIC through libheif and its x265 encoder, opened on first use like
// every imaging library (platform/shared_library.h).

#include <QByteArray>
#include <QImage>

#include <optional>

namespace glimra {

// Whether HEIC files can be written here: libheif loads and has an HEVC encoder.
bool canEncodeHeic();

// The image as a HEIC file at a lossy quality of 0 to 100, in 8 bits a channel
// (10 for an image of more than 8), with its alpha channel when it has one, its
// colour space's ICC profile, and the Exif block (a TIFF structure) when given.
// None on failure.
std::optional<QByteArray> encodeHeic(const QImage& image, int quality, const QByteArray& exif);

}  // namespace glimra
