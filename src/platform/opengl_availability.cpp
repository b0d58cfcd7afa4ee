/*
 * Sorts the machine's OpenGL into none, software or hardware with one throwaway offscreen context,
 * and answers both public questions from that result, which is kept until the process ends.
 */
#include "platform/opengl_availability.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>

namespace glimra {

namespace {

enum class OpenGLKind { none, software, hardware };

OpenGLKind openGLKind() {
    static const OpenGLKind kind = [] {
        QOffscreenSurface surface;
        surface.create();
        QOpenGLContext context;
        // Each step needs the one before it, and the first failure ends the probe as none.
        if (!surface.isValid() || !context.create() || !context.makeCurrent(&surface)) return OpenGLKind::none;
        const auto* name = reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER));
        // A null name counts as software, so a renderer that can't be identified is not taken for
        // hardware.
        const bool hardware = name && !isSoftwareRasterizer(QString::fromLatin1(name));
        context.doneCurrent();
        return hardware ? OpenGLKind::hardware : OpenGLKind::software;
    }();
    return kind;
}

}  // namespace

bool isSoftwareRasterizer(const QString& renderer) {
    for (const char* name : {"llvmpipe", "softpipe", "swrast", "software rasterizer"})
        if (renderer.contains(QLatin1String(name), Qt::CaseInsensitive)) return true;
    return false;
}

bool openGLAvailable() { return openGLKind() != OpenGLKind::none; }

bool hardwareOpenGLAvailable() { return openGLKind() == OpenGLKind::hardware; }

}  // namespace glimra
