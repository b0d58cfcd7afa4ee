#pragma once
// The photo a viewer window shows, part of the window's model. The model tells it
// what to show (the current file and its content version, the neighbours, the
// zoom, the bound the window decodes at and the size the photo is shown at);
// it decodes the file no larger than the window needs (at rest the size it is
// fitted to, so that a paint copies it pixel for pixel; the file's own size while
// zoomed in), joins the transparency facts, swaps both in, keeps the file and its
// neighbours cached for its window and decodes the neighbours ahead. While zoomed
// in it upgrades to the file's own size, and a drawing (SVG) is drawn again for
// the size it is shown at. Beside the pixels it reads the file's change stamp and
// its pixel size for the status row. It reports each change by signals
// (imageChanged, photoShown, failed, loadEnded, dimensionsChanged, stampRead);
// the canvas paints what it holds and starts no work, and the document calls
// nobody back.
//
// Every job carries the key it serves and a cancel flag: a newer key raises the
// running load's flag, so its decode stops early, and its answer writes nothing.
// Main thread only; no widgets.

#include <QHash>
#include <QObject>
#include <QTimer>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "media/decoded_image.h"
#include "media/image_decoding.h"
#include "media/pixel_dimensions.h"
#include "media/transparency_info.h"
#include "model/photo_load_key.h"
#include "platform/cancel_flag.h"

namespace glimra {

class ImageCache;
class TransparencyProbe;

// A pixel-size answer with the identity (file, content version, stamp) it was
// read for.
using DimensionsAnswer = std::optional<std::pair<PhotoLoadKey, std::optional<PixelDimensions>>>;

class PhotoDocument : public QObject {
    Q_OBJECT
public:
    // The bound of a decode at the photo's own size is its long side, capped at
    // kLargestDecodeBound; this when that size cannot be read.
    static constexpr int kUnknownSizeBound = 4096;
    // A drawing drawn again for a zoom holds no more pixels than the largest
    // full-size photo decode.
    static constexpr qint64 kMaxDrawingPixels = qint64(kLargestDecodeBound) * kLargestDecodeBound;
    // A drawing is drawn this much larger than needed, so that a zoom under way
    // does not draw it again at every step.
    static constexpr double kDrawingHeadroom = 1.5;

    // What the document uses of the rest of the program; tests replace each
    // piece. Without images nothing is loaded and nothing is reported.
    struct Services {
        ImageCache* images = nullptr;
        TransparencyProbe* transparency = nullptr;
        // The photo's pixel size as shown; blocks on the file, runs off the main thread.
        std::function<std::optional<QSizeF>(const QString& path)> orientedPixelSize;
        // Whether the file opens as an image at all; blocks, runs off the main thread.
        std::function<bool(const QString& path)> imageSourceOpens;
        // A file's pixel size for a content version (the status row's); blocks,
        // runs off the main thread. Without it no size is read.
        std::function<std::optional<PixelDimensions>(const QString& path, int version)> pixelDimensions;
        // The file's change stamp; blocks, runs off the main thread. Without it
        // keys carry no stamp.
        std::function<QString(const QString& path)> stamp;
    };

    // How a load ended: its photo shown, its file failed, or no file to show.
    enum class Outcome { shown, failed, cleared };
    Q_ENUM(Outcome)

    explicit PhotoDocument(Services services, QObject* parent = nullptr);
    // Lets go of what the window kept cached; answers still on their way find
    // their jobs cancelled.
    ~PhotoDocument() override;

    // ---- State ----

    // What the document was last asked to show, with the stamp once read.
    const PhotoLoadKey& key() const { return m_key; }
    // The pixels shown, of shownURL.
    const std::optional<DecodedImage>& image() const { return m_image; }
    const std::optional<QString>& shownURL() const { return m_shownURL; }
    // The file that gave nothing, why, and a note for the user (Photoshop files
    // without a composite).
    const std::optional<QString>& failedURL() const { return m_failedURL; }
    std::optional<DecodeFailure> failure() const { return m_failure; }
    const std::optional<QString>& failureNote() const { return m_failureNote; }
    const std::optional<TransparencyInfo>& transparency() const { return m_transparency; }
    const std::optional<QString>& transparencyURL() const { return m_transparencyURL; }
    // The last pixel-size answer; it stays until the next one replaces it.
    const DimensionsAnswer& dimensions() const { return m_dimensions; }
    // A load is under way.
    bool loading() const { return bool(m_load); }
    // The neighbour was decoded ahead for the current frame and is held.
    bool decodedAhead(const QString& url) const;

    // ---- Requests (the model's) ----

    // Shows the file at that content version for the zoom it will be shown at,
    // giving up the load of any other; no file clears the picture (the failure
    // stays until another file loads). The same file and version again only
    // follows the zoom.
    void load(const std::optional<QString>& url, int version, double zoom = 1.0);
    // Reads the shown file's stamp again: a file rewritten meanwhile is loaded
    // afresh under its new stamp, and its pixel size read again.
    void refresh();
    // The files next to the current one (next first), decoded ahead once the
    // current photo is shown.
    void setNeighbours(const QStringList& neighbours);
    // The current file cannot be shown after all (a video its player refuses):
    // the failure takes the place of its picture. Nothing for another file.
    void showFailure(const QString& url, DecodeFailure reason);
    // The zoom changed: past 1 the shown file is decoded at its own size, back
    // at 1 at the window's bound again.
    void zoomChanged(double zoom);
    // The long side the window shows photos at, in device pixels; the largest
    // bound until the window says.
    void setWindowBound(int bound) { m_windowBound = bound; }
    // The photo is shown this large in device pixels: a drawing whose bitmap
    // holds fewer is drawn again from its source, a photo decoded for a smaller
    // frame is decoded again at the window's bound.
    void shownAt(QSizeF devicePixels);
    // The canvas photos are fitted into, in points, at its device pixel ratio:
    // photos are decoded at their fitted size in it. A larger frame decodes the
    // neighbours ahead again once it stops changing.
    void setFrame(QSizeF canvas, double devicePixelRatio);

    int windowBound() const { return m_windowBound; }
    static int fullResolutionBound(const std::optional<QSizeF>& size);
    // The bitmap size a drawing of this natural size gets to be shown at
    // devicePixels: the shown size with headroom, within the pixel cap.
    static QSize drawingSize(QSizeF naturalSize, QSizeF devicePixels);

signals:
    // A newly loaded photo was swapped in, right after its imageChanged and
    // before loadEnded, so views can read how the change came about (the
    // model's travel) before the model resets it.
    void photoShown(const QString& url);
    // The pixels changed: a new photo, another decode of the same one, or none.
    void imageChanged();
    // The current file gave no image, and why.
    void failed(const QString& url, DecodeFailure reason);
    // The load of the current key ended (not sent for a load given up).
    void loadEnded(glimra::PhotoDocument::Outcome outcome);
    // A pixel-size answer arrived.
    void dimensionsChanged();
    // The change stamp of the current file was read (key() carries it): once per
    // load, and again when a file rewritten meanwhile is loaded afresh.
    void stampRead();

private:
    struct Load;

    // Starts the load of m_key and the read of its facts.
    void start();
    void readFacts(bool checkingStamp);
    void finishLoad(const std::shared_ptr<Load>& load);
    void failLoad(const std::shared_ptr<Load>& load, DecodeFailure reason);
    void prefetchNeighbours(const QString& current);
    void prefetchNextNeighbour(int bound, QSizeF box);
    void upgradeToFullResolution();
    void returnToFittedResolution();
    void growToWindowBound(QSizeF devicePixels);
    // The current file is shown, not a video.
    bool showsCurrentPhoto() const;
    // Starts a re-decode of the shown file, giving up the one before.
    CancelFlag startRedecode();
    void setImage(std::optional<DecodedImage> image);
    void clearPicture();

    Services m_services;

    PhotoLoadKey m_key;
    // Something was asked for: even no file is an answer to give once.
    bool m_asked = false;
    double m_zoom = 1.0;
    int m_windowBound = kLargestDecodeBound;
    // The frame in device pixels; empty until the view gives it.
    QSizeF m_box;
    QStringList m_neighbours;

    std::optional<DecodedImage> m_image;
    std::optional<QString> m_shownURL;
    std::optional<QString> m_failedURL;
    std::optional<DecodeFailure> m_failure;
    std::optional<QString> m_failureNote;
    std::optional<TransparencyInfo> m_transparency;
    std::optional<QString> m_transparencyURL;
    DimensionsAnswer m_dimensions;

    // The running load; replaced on every key.
    std::shared_ptr<Load> m_load;
    // The running re-decode or drawing of the shown file; a newer one makes it stale.
    CancelFlag m_redecode;
    // The running read of the stamp and pixel size; a newer key makes it stale.
    CancelFlag m_factsRead;
    // The bitmap size a drawing under way is made at.
    std::optional<QSize> m_drawing;
    QStringList m_prefetchedNeighbours;
    // Neighbours still to decode ahead, in turn; a new round replaces them.
    QStringList m_prefetchQueue;
    int m_prefetchRound = 0;
    // The bound the shown photo and each neighbour decoded ahead were loaded at.
    int m_shownBound = 0;
    QHash<QString, int> m_aheadBounds;
    // The shown photo was asked again at the window's bound for a larger frame.
    bool m_grown = false;
    // Decodes the neighbours ahead again once a growing frame settles.
    QTimer* m_refit = nullptr;
};

}  // namespace glimra
