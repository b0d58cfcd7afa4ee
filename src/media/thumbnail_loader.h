#pragma once
// Filmstrip thumbnails, scheduled so that what the user sees comes first. One
// shared loader on the main thread keeps up to 600 finished thumbnails, merges
// requests for the same file version, runs at most 4 decodes at once, serves the
// smallest priority number first (equal numbers in order of arrival), lets a
// cancelled request go at once, drops prefetch wishes nobody waits for any more
// (stopping their decode when it has started), and never reads a file whose
// contents are only held remotely. A file that gives no thumbnail is answered
// with the reason. While a window waits for the photo it opened, its decode has
// the machine to itself: a hold keeps the loader from starting decodes.
//
// Every call is made on the main thread, and completions run there, always after
// the call that made the request has returned.

#include "media/strip_thumb.h"
#include "platform/cancel_flag.h"
#include "platform/decode_result.h"
#include "platform/memory_cache.h"

#include <QHash>
#include <QMutex>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <map>
#include <memory>

class QThreadPool;

namespace glimra {

class ImageCache;

namespace thumbnail_detail {
struct Waiter;
}

// The caller's hold on one request (or one prefetch list). Move-only; cancelling
// or destroying it gives the request up: its completion will not run after that,
// and a decode that nobody else needs and that has not started is dropped.
class ThumbnailRequest {
public:
    ThumbnailRequest() = default;
    explicit ThumbnailRequest(std::shared_ptr<thumbnail_detail::Waiter> waiter) : m_waiter(std::move(waiter)) {}
    ThumbnailRequest(ThumbnailRequest&&) noexcept = default;
    ThumbnailRequest& operator=(ThumbnailRequest&& other) noexcept;
    ThumbnailRequest(const ThumbnailRequest&) = delete;
    ThumbnailRequest& operator=(const ThumbnailRequest&) = delete;
    ~ThumbnailRequest() { cancel(); }

    // Safe from any thread.
    void cancel();
    // True until the request is answered or cancelled.
    bool isPending() const;

private:
    std::shared_ptr<thumbnail_detail::Waiter> m_waiter;
};

class ThumbnailLoader : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxInFlight = 4;
    static constexpr qsizetype kCountLimit = 600;
    // Thumbnails are at most this many pixels on the long side.
    static constexpr int kThumbnailBound = 128;
    // Visible thumbnails ask with this priority; prefetch wishes use 1 and up.
    static constexpr int kVisiblePriority = 0;

    // The thumbnail, or why there is none: the file cannot be decoded, or it is
    // only held remotely (unreadable). A request given up gets no answer at all.
    using Result = DecodeResult<StripThumbPtr>;
    using Completion = std::function<void(const Result& thumb)>;
    using DecodeDone = std::function<void(Result thumb)>;

    struct Functions {
        // Starts decoding the file and calls done exactly once, from any thread; the
        // decode stops early (cancelled) once the flag is raised.
        std::function<void(const QString& path, const CancelFlag& cancel, DecodeDone done)> decode;
        // Main thread; true for a file whose contents are not on this machine.
        std::function<bool(const QString& path)> isCloudOnly;
        // The file's stamp; blocking, called off the main thread.
        std::function<QString(const QString& path)> stampOf;

        // Decodes on a pool of 4 low-priority threads with defaultDecode, through
        // the given image cache (none: the shared one).
        static Functions standard(ImageCache* cache = nullptr);
    };

    explicit ThumbnailLoader(Functions functions = Functions::standard(), QObject* parent = nullptr);
    ~ThumbnailLoader() override;

    // The shared loader, made on first use (on the main thread) with the standard
    // functions.
    static ThumbnailLoader& shared();

    // The thumbnail stored for the file's last known stamp, without touching the
    // file: a changed file shows its older thumbnail until the new one is stored.
    StripThumbPtr cachedThumb(const QString& path) const;
    // The stamp that thumbnail was made for; empty when none is stored.
    QString knownStamp(const QString& path) const { return m_knownStamp.value(path); }

    // Reads the file's stamp in the background, then waits for the thumbnail of
    // that version at the priority (0 for visible thumbnails).
    [[nodiscard]] ThumbnailRequest thumbnail(const QString& path, int priority, Completion done);
    // The same for a stamp the caller already has.
    [[nodiscard]] ThumbnailRequest load(const QString& path, const QString& stamp, int priority, Completion done);

    // Wishes for the files in this order (priorities 1, 2, ...), after reading their
    // stamps in the background. Each new list first drops the queued wishes of the
    // earlier ones that nobody awaits. Giving up the handle before the stamps are
    // read drops the list.
    [[nodiscard]] ThumbnailRequest prefetch(const QStringList& paths);
    // The same for (path, stamp) pairs the caller already has.
    void markWanted(const QList<QPair<QString, QString>>& pairs);

    // While the returned hold lives no decode starts (decodes under way go on, and
    // requests queue and merge as usual); once the last hold is dropped the
    // queue starts in its order. Dropped on the main thread.
    [[nodiscard]] std::shared_ptr<void> holdDecodes();
    bool decodesHeld() const { return m_holds > 0; }

    // Statistics for tests and benchmarks; no decision depends on them.
    int inFlight() const { return m_inFlight; }
    int peakInFlight() const { return m_peakInFlight; }
    int started() const { return m_started; }
    const QStringList& startOrder() const { return m_startOrder; }
    // Requests queued or running.
    qsizetype pendingCount() const { return m_entries.size(); }

    // The standard decode, blocking: videos and SVG files through the image cache
    // (none: the shared one) at 128 pixels, photos straight from the file (they
    // do not take room in the image cache). The reason when the file gives no
    // picture.
    static Result defaultDecode(const QString& path, const CancelFlag& cancel = {}, ImageCache* cache = nullptr);
    // Always false here: local file systems keep no mark for contents held only
    // remotely.
    static bool defaultIsCloudOnly(const QString& path);
    // The pool standard decodes run on: at most 4 threads of low priority.
    static QThreadPool& decodePool();

signals:
    // A thumbnail of another version of a file than the one stored before has
    // been stored: the file was rewritten, and views showing the older one can
    // take the new one from cachedThumb.
    void thumbnailReplaced(const QString& path);

private:
    struct Entry;
    using EntryPtr = std::shared_ptr<Entry>;
    using Waiter = thumbnail_detail::Waiter;

    void attach(const std::shared_ptr<Waiter>& waiter, const EntryPtr& entry);
    void pump();
    EntryPtr nextEntry();
    void reprioritise(const EntryPtr& entry, int priority);
    void finish(const EntryPtr& entry, Result thumb);
    void deliver(const std::shared_ptr<Waiter>& waiter, Result thumb);
    // Stops a running decode that no caller awaits and no list wishes for.
    void abandonIfUnwanted(const EntryPtr& entry);
    void loadWaiting(const QString& path, const QString& stamp, int priority, const std::shared_ptr<Waiter>& waiter);
    EntryPtr makeEntry(const QString& key, const QString& path, const QString& stamp, int priority);
    void releaseHold();

    const Functions m_functions;
    mutable MemoryCache<QString, StripThumbPtr> m_cache;
    QHash<QString, EntryPtr> m_entries;           // key -> request queued or running
    std::map<int, std::deque<EntryPtr>> m_waiting;  // priority -> queue; buckets may be empty
    QHash<QString, QString> m_knownStamp;         // path -> stamp of its latest stored thumbnail
    int m_inFlight = 0;
    int m_holds = 0;
    int m_peakInFlight = 0;
    int m_started = 0;
    QStringList m_startOrder;
};

}  // namespace glimra
