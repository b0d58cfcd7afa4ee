#pragma once
// The one process-wide store of decoded images. Every window's photo, its
// prefetched neighbours, the transparency sample and the filmstrip pictures of
// videos and SVG files come through load(), which turns a file and a pixel bound
// into an image by one of three roads (video frame, SVG drawing, bounded photo
// decode) and keeps it for the next request. The cache watches each file's stamp
// and drops a file's images as soon as the file changes on disk.
//
// Every function may be called from any thread. Callers check, once the answer is
// back, whether it is still wanted, and may give a load up through its cancel
// flag. Callers asking for an image that is being decoded share that decode; it
// stops early only when every one of them has given it up. A file is decoded
// once at a time, whichever road asks (the photo, its neighbour prefetch, the
// thumbnails, the transparency sample): a photo's thumbnail is made from a
// larger picture of it that is held or under way, and any other load of the
// file waits for the decode under way before it starts its own. A load that
// gives no image says why (DecodedImage::failure).

#include "media/decoded_image.h"
#include "platform/cancel_flag.h"
#include "platform/memory_cache.h"

#include <QHash>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QWaitCondition>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace glimra {

// What the cache hands out is what the decoders make.
using CachedImage = DecodedImage;

class ImageCache {
public:
    static constexpr qsizetype kCountLimit = 60;
    static constexpr qint64 kTotalCostLimit = qint64(256) * 1024 * 1024;
    // An SVG drawing that takes longer gives no image.
    static constexpr std::chrono::milliseconds kSvgTimeLimit{2000};

    // The ways a file becomes an image. Each is blocking and thread-safe; a failure
    // gives a null image with its reason, and a road stops early once the flag is
    // raised. Tests replace them with fakes.
    using Road = std::function<DecodedImage(const QString& path, int maxPixel, const CancelFlag& cancel)>;
    struct Roads {
        std::function<QString(const QString& path)> stamp;
        Road photo;
        Road videoThumbnail;
        Road posterFrame;
        Road svgPreview;
        // Readies what drawing needs before an SVG road's time limit starts (the
        // first drawing of a session would spend it loading the library).
        std::function<void()> readySvg;
        // A photo's pixel size as shown, from its header; none when unknown.
        std::function<std::optional<QSizeF>(const QString& path)> orientedSize;

        // The program's own decoders.
        static Roads standard();
    };

    // The cache must outlive the loads it runs in the background.
    explicit ImageCache(Roads roads = Roads::standard(), std::chrono::milliseconds svgTimeLimit = kSvgTimeLimit);
    ImageCache(const ImageCache&) = delete;
    ImageCache& operator=(const ImageCache&) = delete;

    // The shared cache, made on first use with the standard roads.
    static ImageCache& shared();

    using Done = std::function<void(const DecodedImage& image)>;

    // Looks up or decodes on a background thread of user-initiated priority, then
    // calls done on the main thread with the image (null with its reason when the
    // file cannot be decoded or the load was given up). Dropped when the context, a
    // main-thread object, is gone by then. Without done it only fills the cache
    // (neighbour prefetch). Raising the flag gives the load up.
    void load(const QString& path, int maxPixel, QObject* context = nullptr, Done done = {},
              const CancelFlag& cancel = {});

    // The same on the calling thread, which it blocks: for code that already runs
    // in the background (thumbnails, transparency analysis). Never on the main thread.
    DecodedImage loadBlocking(const QString& path, int maxPixel, const CancelFlag& cancel = {});
    // The same for a picture its caller keeps itself (the filmstrip's): it is
    // not kept here, so it never pushes out a window's photos, and the file's
    // stamp is noted only when the cache already knows the file.
    DecodedImage loadUnkept(const QString& path, int maxPixel, const CancelFlag& cancel = {});

    // A photo for a window that shows it fitted into box (device pixels): loaded
    // at fittedBound (the fitted long side, within the window's bound), or at a
    // larger bound up to the window's when a decode at it is held or under way
    // (the one started at launch before the window knew its frame, a neighbour
    // decoded ahead before the frame shrank). Done gets the image
    // and the bound it was loaded at. The photo's size is read from its header
    // once per file version.
    using FittedDone = std::function<void(const DecodedImage& image, int bound)>;
    void loadFitted(const QString& path, QSizeF box, int windowBound, QObject* context, FittedDone done = {},
                    const CancelFlag& cancel = {});
    std::pair<DecodedImage, int> loadFittedBlocking(const QString& path, QSizeF box, int windowBound,
                                                    const CancelFlag& cancel = {});

    // Records the file's current stamp and drops its images when it changed; true
    // when at least one image was dropped.
    bool noteStamp(const QString& path);
    // Files under the folder (subfolders too) whose stamp changed since the cache
    // last saw them and whose images were therefore dropped.
    QStringList changedFiles(const QString& folder);
    // Empties everything, stamps included.
    void removeAll();
    // Drops every image of the file and its stamp (the file was replaced in
    // place); every other file's images stay, whichever window shows them.
    void forget(const QString& path);
    // Drops every image that does not belong to one of the files.
    void keepOnly(const QStringList& paths);
    // What one owner (a window) needs kept, every size of each file, replacing
    // what it kept before; the owner shows them at bound (0: says no size). The
    // cache keeps the union of its owners' files: a file's images go once no
    // owner keeps it any more, so owners never evict each other. Images nobody
    // keeps (the filmstrip's) go by the limits. An empty list releases the owner.
    void keepFor(const void* owner, const QStringList& paths, int bound = 0);
    // The owner shows the file at this size too (zoomed in to its own size).
    void keepSize(const void* owner, const QString& path, int maxPixel);
    // The owner now shows the file at maxPixel only: every other size of it goes
    // unless another owner shows the file at that size.
    void evictOtherSizes(const void* owner, const QString& path, int maxPixel);

    // Runs the work on the pool for time-limited work; fails as too large when it
    // takes longer than the SVG time limit. The work runs on to its end; its result
    // is dropped.
    DecodedImage bounded(std::function<DecodedImage()> work);

    // The key of one file at one bound: "/Photos/a.jpg#1600".
    static QString key(const QString& path, int maxPixel);
    // What an image of this many pixels is charged: 4 bytes a pixel, 0 when that
    // is not a finite positive number.
    static qint64 costOfSize(QSizeF size);

    // What is held right now (tests and diagnostics).
    bool holds(const QString& path, int maxPixel) const;
    // Callers sharing the decode of this key that is under way; 0 when none runs.
    int callersOfDecode(const QString& path, int maxPixel) const;
    qsizetype count() const { return m_images.count(); }
    qint64 totalCost() const { return m_images.totalCost(); }

private:
    // Notes the stamp; gives it and whether images were dropped.
    std::pair<QString, bool> noteStampOf(const QString& path);
    void removeKeys(const QStringList& keys);
    // Decodes by the file's road, with the cost the cache charges for the image.
    DecodedImage decode(const QString& path, int maxPixel, const CancelFlag& cancel);
    // loadBlocking (keep) or loadUnkept, its first lookup under a stamp the
    // caller just noted.
    DecodedImage load(const QString& path, int maxPixel, const CancelFlag& cancel, std::optional<QString> noted,
                      bool keep = true);
    // The file's stamp for a load that keeps nothing: noted only when the file
    // is known, so that images of an older version go.
    QString stampOfUnkept(const QString& path);
    // Whether a load at maxPixel may be made from a larger picture of the file:
    // a photo's thumbnail (a video's thumbnail is another frame than its poster).
    bool derivesFromLarger(const QString& path, int maxPixel) const;
    // The image at maxPixel made from the smallest larger picture of the file held.
    std::optional<DecodedImage> derivedFromHeld(const QString& path, int maxPixel) const;
    // Stores the image under the key while the file still has the stamp. Under m_lock.
    void store(const QString& path, const QString& k, const QString& stamp, const DecodedImage& image);
    // The bound loadFitted loads the file at, and the stamp noted for it (none
    // when the bound needed no look at the file).
    std::pair<int, std::optional<QString>> fittedBoundOf(const QString& path, QSizeF box, int windowBound);

    const Roads m_roads;
    const std::chrono::milliseconds m_svgTimeLimit;
    mutable MemoryCache<QString, DecodedImage> m_images;
    // Guards m_keys, m_stamps and m_decodings together.
    mutable QMutex m_lock;
    // Every key stored and not yet removed through this class; a superset of what
    // m_images still holds, since the memory cache drops entries on its own.
    QSet<QString> m_keys;
    // What each owner keeps (keepFor), and the keys (file and size) it shows.
    QHash<const void*, QSet<QString>> m_keptBy;
    QHash<const void*, QSet<QString>> m_sizesBy;
    QHash<QString, QString> m_stamps;  // path -> last stamp seen
    // What loadFitted knows of a file's version (stamp): its oriented size once
    // read, and the display bounds (above the thumbnail bounds) it was decoded
    // at, some of which may have gone since.
    struct FileMemo {
        QString stamp;
        std::optional<std::optional<QSizeF>> size;
        QList<int> displayBounds;
    };
    QHash<QString, FileMemo> m_memos;
    // The memo of the file's version, a fresh one for a new version. Under m_lock.
    FileMemo& memoOf(const QString& path, const QString& stamp);
    // Decodes under way, by key; later callers of the same key wait for them.
    struct Decoding {
        QString stamp;
        int maxPixel = 0;
        // Some caller keeps the image.
        bool keep = false;
        // Raised once every caller waiting for this decode has given it up.
        CancelFlag cancel = CancelFlag::joint();
        int callers = 0;
        bool done = false;
        DecodedImage image;
        QWaitCondition finished;
    };
    QHash<QString, std::shared_ptr<Decoding>> m_decodings;
    // The decode of the file under way, whatever its bound. Under m_lock.
    std::shared_ptr<Decoding> decodingOfFile(const QString& path) const;
};

}  // namespace glimra
