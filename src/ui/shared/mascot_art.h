#pragma once
// The mascot's pictures: SVG drawings built into the program under
// ":/glimra/mascot", named as the screens ask for them ("Tolo", "Tolo-dark",
// "Tolo-ErrorClose", "Tolo-Loading", the twelve "Tolo-Loading-Walk-NN"), drawn
// with librsvg at the pixel size they are shown at. A picture that is missing
// or does not draw gives nothing, and the screens carry on without it.

#include <QHash>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <memory>
#include <optional>

namespace glimra {

class SvgDocument;

// The mascot's picture for each screen.
enum class ToloState { empty, errorClose, loading };

// The picture name of a state; in dark appearance "-dark" is added, except for
// the error picture, which serves both appearances.
QString toloAssetName(ToloState state, bool dark);

class MascotArt {
public:
    // Pictures from a folder of "<name>.svg" files; tests point it elsewhere.
    explicit MascotArt(QString folder = QStringLiteral(":/glimra/mascot"));

    // The one set the program shows. Main thread only.
    static MascotArt& shared();

    // Where the pictures come from: another MascotArt over it draws the same
    // pictures (one per thread, since an object keeps its documents unguarded).
    const QString& folder() const { return m_folder; }

    // The picture's own size (its pixel width and height at scale 1); none when
    // the picture is missing or unreadable.
    std::optional<QSizeF> size(const QString& name) const;

    // The whole picture drawn `pixelHeight` pixels high, its width following its
    // own aspect ratio; null when missing. Kept per name and height, since the
    // screens redraw often and a drawing takes milliseconds.
    QImage picture(const QString& name, int pixelHeight) const;

    // Only `crop` of the picture (in the pixels of its own size), drawn into a
    // bitmap of exactly `pixels`; null when missing. Not kept.
    QImage cropped(const QString& name, QSize pixels, const QRectF& crop) const;

    // Whole drawings made so far (tests of the caches).
    int drawings() const { return m_drawings; }

private:
    std::shared_ptr<SvgDocument> document(const QString& name) const;

    QString m_folder;
    mutable QHash<QString, std::shared_ptr<SvgDocument>> m_documents;
    mutable QHash<QString, QImage> m_pictures;
    mutable int m_drawings = 0;
};

}  // namespace glimra
