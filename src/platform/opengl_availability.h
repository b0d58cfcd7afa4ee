#pragma once
// Whether OpenGL can be had here, and whether graphics hardware draws it.
// Mesa's software rasterizers (llvmpipe, softpipe, swrast) do give a context,
// under Xvfb too, but draw video several times slower than mpv's own software
// renderer, so only hardware counts for the player's automatic choice. Where
// no context can be made at all (the offscreen platform), an OpenGL widget must
// not even be created: Qt crashes painting it.

#include <QString>

namespace glimra {

// A context can be made on an offscreen surface. Probed once, on the GUI
// thread (the first call loads the OpenGL driver).
bool openGLAvailable();
// ... and its renderer is not a software rasterizer.
bool hardwareOpenGLAvailable();

// The renderer name as OpenGL reports it ("llvmpipe (LLVM 15.0.6, 256 bits)").
bool isSoftwareRasterizer(const QString& renderer);

}  // namespace glimra
