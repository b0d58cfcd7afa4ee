#pragma once
// Exiv2, the metadata library, made ready once per process before any thread
// uses it: its XMP toolkit is initialised with a lock (its first use is not
// thread-safe otherwise), HEIC and CR3 reading is switched on, and its warnings
// to standard error are silenced (hostile files would fill the log).

namespace glimra {

void prepareExiv2();

}  // namespace glimra
