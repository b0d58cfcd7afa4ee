#pragma once
// Pictures of the chrome for people to look at: written only when
// GLIMRA_SCREENSHOT_DIR names a folder, so ordinary runs leave nothing behind.

#include <QDir>
#include <QImage>
#include <QString>

namespace glimra::test {

inline void saveScreenshot(const QImage& image, const QString& name) {
    const QString dir = qEnvironmentVariable("GLIMRA_SCREENSHOT_DIR");
    if (dir.isEmpty()) return;
    QDir().mkpath(dir);
    image.save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

}  // namespace glimra::test
