#include "platform/opengl_availability.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>

namespace glimra {

bool isSoftwareRasterizer(const QString& renderer) {
    for (const char* name : {"llvmpipe", "softpipe", "swrast", "software rasterizer"})
        if (renderer.contains(QLatin1String(name), Qt::CaseInsensitive)) return true;
    return false;
}

bool hardwareOpenGLAvailable() {
    static const bool available = [] {
        QOffscreenSurface surface;
        surface.create();
        QOpenGLContext context;
        if (!surface.isValid() || !context.create() || !context.makeCurrent(&surface)) return false;
        const auto* name = reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER));
        const bool hardware = name && !isSoftwareRasterizer(QString::fromLatin1(name));
        context.doneCurrent();
        return hardware;
    }();
    return available;
}

}  // namespace glimra
