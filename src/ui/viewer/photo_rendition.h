#pragma once
// The bitmaps the canvas paints a photo from. A frame is drawn from whichever
// bitmap is closest above the size on screen, so bilinear sampling never skips
// source pixels: the decoded bitmap itself, or one of its halvings, made in the
// background the first time the photo is shown at less than half its bitmap's
// size (a full-resolution decode seen zoomed out). No frame rescales the whole
// bitmap.

#include <QImage>
#include <QObject>

#include <memory>
#include <vector>

namespace glimra {

class PhotoRendition : public QObject {
    Q_OBJECT
public:
    // Halvings stop once the long side is below this.
    static constexpr int kSmallestLevelSide = 256;
    // Bilinear sampling stays faithful down to half size.
    static constexpr double kLargestMinification = 0.5;

    explicit PhotoRendition(QObject* parent = nullptr) : QObject(parent) {}

    // A new bitmap; halvings of the previous one are dropped.
    void setBitmap(const QImage& bitmap);
    const QImage& bitmap() const { return m_bitmap; }
    void clear() { setBitmap(QImage()); }

    struct Level {
        const QImage* image = nullptr;
        // Bitmap pixels of the source per pixel of this level (1, 2, 4...).
        double factor = 1;
    };
    // The bitmap to draw when one source bitmap pixel covers deviceScale device
    // pixels: the smallest halving still at least as large as the result. Asks
    // for the halvings in the background when they are wanted and not made yet.
    Level levelFor(double deviceScale);

    // Halvings made so far (tests).
    int levelCount() const { return int(m_levels.size()); }

signals:
    // New halvings arrived: a repaint can use them.
    void levelsReady();

private:
    void buildLevels();

    QImage m_bitmap;
    std::vector<QImage> m_levels;  // level k (from 1) at index k - 1
    bool m_building = false;
    bool m_built = false;
    // Identifies the bitmap a background build works for.
    std::shared_ptr<int> m_generation = std::make_shared<int>(0);
};

}  // namespace glimra
