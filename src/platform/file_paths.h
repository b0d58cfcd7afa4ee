#pragma once
// Files are named by absolute local paths throughout the program. These helpers
// give the "standardized" form that every equality test compares.

#include <QString>

#include <optional>

namespace glimra {

// "." and ".." removed, no trailing slash, symbolic links not resolved.
QString standardizedPath(const QString& path);
// The standardized path with symbolic links resolved where they exist.
QString resolvedPath(const QString& path);
// The last path component ("" for "/").
QString fileNameOf(const QString& path);
// The path without its last component, standardized.
QString parentPath(const QString& path);
// True when something (file, folder, dangling link excluded) exists at the path.
bool pathExists(const QString& path);
bool isDirectory(const QString& path);
// A folder entry's name (or a whole path) as the program's paths hold it; none
// when its bytes are not valid in the file-name encoding (UTF-8). A path can hold
// no such name: its file could be listed but never opened, stepped to or moved
// again, so listings leave it out and a launch names it to the user.
std::optional<QString> decodedFileName(const char* nativeName);

}  // namespace glimra
