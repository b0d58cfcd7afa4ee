#pragma once
// File sizes as people read them in file managers: decimal units (1 KB is 1000
// bytes), whole kilobytes, one decimal for megabytes and two above, trailing
// zeros dropped ("Zero KB", "1 byte", "999 bytes", "12 KB", "1.2 MB", "3.45 GB").
// The status row and the info panel show sizes this way.

#include <QString>

namespace glimra {

QString byteCountText(qint64 bytes);

}  // namespace glimra
