#pragma once
// A picture for benchmark fixtures: smooth gradients with fine grain, so that
// the encoders produce files of realistic size.

#include <QImage>
#include <QRandomGenerator>

namespace glimra {

inline QImage photoLikeImage(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int grain = int(random.bounded(24));
            line[x] = qRgb((x * 255 / width + grain) & 0xFF, (y * 255 / height + grain) & 0xFF,
                           ((x + y) * 127 / (width + height) + 64 + grain) & 0xFF);
        }
    }
    return image;
}

}  // namespace glimra
