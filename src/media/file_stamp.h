#pragma once
// The change key of a file: its modification time and size, "time-size". Caches
// of decoded images, thumbnails and pixel sizes, and the info panel, compare
// stamps for equality to notice that a file changed on disk. Stamps live only in
// memory and are only compared with stamps made by this same function.

#include <QString>

namespace glimra {

// Never fails: a file whose attributes cannot be read has the stamp "0.0--1".
// The time is seconds since 1970 as the shortest decimal that reads back to the
// same double, with ".0" when whole ("2.5-300", "1700000000.0-12").
QString fileStamp(const QString& path);

}  // namespace glimra
