#pragma once
// The photo a viewer window shows, between its model and its canvas. Given the
// load key of the current file it decodes the file no larger than the window
// needs (the file's own size while zoomed in), joins the transparency facts,
// swaps both in, keeps the file and its two neighbours cached for its window and
// decodes the neighbours ahead. While zoomed in it upgrades to the file's own
// size, and a drawing (SVG) is drawn again for the size it is shown at. It
// reports each change (imageChanged, photoShown) or the reason a file gave
// nothing (failed); the canvas paints what it holds and starts no work.
//
// Every job carries the key it serves and a cancel flag: a newer key raises the
// running load's flag, so its decode stops early, and its answer writes nothing.
// Main thread only; no widgets.

#include <QObject>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

#include "media/decoded_image.h"
#include "media/image_decoding.h"
#include "media/transparency_info.h"
#include "model/photo_load_key.h"
#include "platform/cancel_flag.h"

namespace glimra {

class ImageCache;
class TransparencyProbe;
class ViewerModel;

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

    // What the document uses of the rest of the program; tests replace each piece.
    struct Services {
        ImageCache* images = nullptr;
        TransparencyProbe* transparency = nullptr;
        // The decode bound of the window (its long side in device pixels).
        std::function<int()> windowBound;
        // The photo's pixel size as shown; blocks on the file, runs off the main thread.
        std::function<std::optional<QSizeF>(const QString& path)> orientedPixelSize;
        // Whether the file opens as an image at all; blocks, runs off the main thread.
        std::function<bool(const QString& path)> imageSourceOpens;
    };

    PhotoDocument(ViewerModel* model, Services services, QObject* parent = nullptr);
    // Lets go of what the window kept cached; answers still on their way find
    // their jobs cancelled.
    ~PhotoDocument() override;

    // ---- State ----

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
    // A load is under way.
    bool loading() const { return bool(m_load); }

    // ---- Requests ----

    // Loads the key's file, giving up the load of any other key; no file clears
    // the picture (the failure stays until another file loads).
    void load(const PhotoLoadKey& key);
    // The model's zoom changed: past 1 the shown file is decoded at its own size,
    // back at 1 at the window's bound again.
    void zoomChanged(double zoom);
    // The list around the shown photo may have changed (its folder arrived, a
    // rescan, a new sort): new neighbours are decoded ahead too.
    void neighboursChanged();
    // The photo is shown this large in device pixels: a drawing whose bitmap
    // holds fewer is drawn again from its source.
    void shownAt(QSizeF devicePixels);

    // The decode bound of the current file: its own size (capped) while zoomed
    // in, else the window's.
    int windowBound() const { return m_services.windowBound(); }
    static int fullResolutionBound(const std::optional<QSizeF>& size);
    // The bitmap size a drawing of this natural size gets to be shown at
    // devicePixels: the shown size with headroom, within the pixel cap.
    static QSize drawingSize(QSizeF naturalSize, QSizeF devicePixels);

signals:
    // A newly loaded photo was swapped in, right after its imageChanged and
    // before the model's travel is reset, so views can read how the change came
    // about.
    void photoShown(const QString& url);
    // The pixels changed: a new photo, another decode of the same one, or none.
    void imageChanged();
    // The current file gave no image, and why.
    void failed(const QString& url, DecodeFailure reason);

private:
    struct Load;

    void finishLoad(const std::shared_ptr<Load>& load);
    void failLoad(const std::shared_ptr<Load>& load, DecodeFailure reason);
    void prefetchNeighbours(const QString& current);
    void upgradeToFullResolution();
    void returnToFittedResolution();
    // Starts a re-decode of the shown file, giving up the one before.
    CancelFlag startRedecode();
    void setImage(std::optional<DecodedImage> image);
    void clearPicture();

    ViewerModel* m_model;
    Services m_services;

    std::optional<DecodedImage> m_image;
    std::optional<QString> m_shownURL;
    std::optional<QString> m_failedURL;
    std::optional<DecodeFailure> m_failure;
    std::optional<QString> m_failureNote;
    std::optional<TransparencyInfo> m_transparency;
    std::optional<QString> m_transparencyURL;

    // The running load; replaced on every key.
    std::shared_ptr<Load> m_load;
    // The running re-decode or drawing of the shown file; a newer one makes it stale.
    CancelFlag m_redecode;
    // The bitmap size a drawing under way is made at.
    std::optional<QSize> m_drawing;
    QStringList m_prefetchedNeighbours;
};

}  // namespace glimra
