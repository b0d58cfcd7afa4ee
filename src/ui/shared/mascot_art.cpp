/*
 * Loads the mascot's drawings by name and renders them at the pixel sizes asked for. A state and
 * appearance give an asset name, the name gives a parsed document, and the document's own size
 * gives the proportions of the image. Documents and whole pictures are cached inside const
 * methods, while cropped renderings are drawn anew on each call.
 */
#include "ui/shared/mascot_art.h"

#include "platform/svg_document.h"

#include <QFile>

#include <cmath>

namespace glimra {
namespace {

const QString kDarkSuffix = QStringLiteral("-dark");

// Stills of a few sizes per picture are enough for every screen in both
// appearances and scales; beyond that the oldest drawings go.
constexpr int kKeptPictures = 24;

}  // namespace

QString toloAssetName(ToloState state, bool dark) {
    switch (state) {
    case ToloState::empty: return dark ? QStringLiteral("Tolo") + kDarkSuffix : QStringLiteral("Tolo");
    // This state has one picture for both appearances, so the dark flag is ignored.
    case ToloState::errorClose: return QStringLiteral("Tolo-ErrorClose");
    case ToloState::loading:
        return dark ? QStringLiteral("Tolo-Loading") + kDarkSuffix : QStringLiteral("Tolo-Loading");
    }
    return {};
}

MascotArt::MascotArt(QString folder) : m_folder(std::move(folder)) {}

MascotArt& MascotArt::shared() {
    static MascotArt art;
    return art;
}

std::shared_ptr<SvgDocument> MascotArt::document(const QString& name) const {
    const auto found = m_documents.constFind(name);
    if (found != m_documents.cend()) return found.value();
    std::shared_ptr<SvgDocument> document;
    QFile file(m_folder + u'/' + name + QStringLiteral(".svg"));
    if (file.open(QIODevice::ReadOnly)) document = SvgDocument::fromData(file.readAll());
    // Null is stored too when the file cannot be opened, and it stays for the life of this object.
    m_documents.insert(name, document);  // a missing picture is looked for once
    return document;
}

std::optional<QSizeF> MascotArt::size(const QString& name) const {
    const auto doc = document(name);
    if (!doc) return std::nullopt;
    const auto size = doc->intrinsicSize();
    if (!size || size->height() <= 0 || size->width() <= 0) return std::nullopt;
    return size;
}

QImage MascotArt::picture(const QString& name, int pixelHeight) const {
    if (pixelHeight <= 0) return {};
    const QString key = name + u'@' + QString::number(pixelHeight);
    const auto found = m_pictures.constFind(key);
    if (found != m_pictures.cend()) return found.value();
    const auto own = size(name);
    if (!own) return {};
    // A drawing of 200 by 100 at height 50 becomes 100 by 50. The lower bound of 1 keeps a very
    // narrow one from rounding to no width.
    const QSize pixels(std::max(1, int(std::lround(own->width() * pixelHeight / own->height()))), pixelHeight);
    QImage image = document(name)->rasterize(pixels, *own);
    ++m_drawings;
    // With 24 pictures kept, the whole cache is emptied before the next goes in. Images already
    // handed out stay valid, as QImage shares its data by reference count.
    if (m_pictures.size() >= kKeptPictures) m_pictures.clear();
    m_pictures.insert(key, image);
    return image;
}

QImage MascotArt::cropped(const QString& name, QSize pixels, const QRectF& crop) const {
    const auto own = size(name);
    if (!own || pixels.isEmpty()) return {};
    ++m_drawings;
    // The document cannot be null here, because a size was found for the same name.
    return document(name)->rasterize(pixels, *own, crop);
}

}  // namespace glimra
