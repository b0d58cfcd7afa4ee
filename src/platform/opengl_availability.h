#pragma once
// Whether OpenGL here is drawn by graphics hardware. Mesa's software rasterizers
// (llvmpipe, softpipe, swrast) do give a context, under Xvfb too, but draw video
// several times slower than mpv's own software renderer, so they count as no
// OpenGL for the player.

#include <QString>

namespace glimra {

// A context can be made on an offscreen surface and its renderer is not a
// software rasterizer. Probed once, on the GUI thread (the first call loads the
// OpenGL driver).
bool hardwareOpenGLAvailable();

// The renderer name as OpenGL reports it ("llvmpipe (LLVM 15.0.6, 256 bits)").
bool isSoftwareRasterizer(const QString& renderer);

}  // namespace glimra
