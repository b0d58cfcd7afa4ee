#pragma once
// The program's one table of content types: what a file is, decided by its
// extension and its first bytes. Camera raw formats are recognised before TIFF,
// since most of them are TIFF inside and the system's MIME database calls them so.

#include <QString>

namespace glimra {

class RegularFile;

enum class ContentType {
    unknown,
    jpeg, png, gif, tiff, bmp, webp, heic, heif, psd, svg,
    dng, cr2, cr3, nef, arw, raf, orf, rw2,
    quickTimeMovie, mpeg4Movie, m4vMovie,
};

// The type an extension (lower case, without the dot) names; unknown when none.
ContentType contentTypeForExtension(const QString& extension);
// The type of an open file by its signature; the extension only decides between
// types whose signatures are alike (a NEF and a TIFF). Unknown when the bytes
// match no supported type.
ContentType sniffContentType(const RegularFile& file, const QString& extension);
// The lower-cased extension of a path's file name; "" when none.
QString lowercasedExtensionOf(const QString& path);
// Opens the path (regular files only) and sniffs it.
ContentType contentTypeOfFile(const QString& path);

bool isRawType(ContentType type);
bool isMovieType(ContentType type);
// The MIME name of the type ("image/jpeg"), for the system's descriptions and the
// default-viewer registration; empty for unknown.
QString mimeTypeName(ContentType type);
// The type the table gives that MIME name; unknown when none.
ContentType contentTypeForMimeName(const QString& mimeType);

}  // namespace glimra
