#pragma once
// Files are named by absolute local paths throughout the program. These helpers
// give the "standardized" form that every equality test compares.

#include <QString>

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

}  // namespace glimra
