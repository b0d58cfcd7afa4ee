#pragma once
// The per-window holder of the shown photo's metadata. The model asks it to
// show a file whenever the info panel opens and whenever the current file
// changes while the panel is open; the store reads metadata on a low-priority
// pool of its own, keeps the last eight results keyed by path and checked
// against the file's change stamp, and publishes the result on the main
// thread. A newer request always wins: the result of a superseded read is
// dropped (and a read still queued for it never starts).

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

#include "info/photo_info.h"

class QThreadPool;

namespace glimra {

// Results of earlier reads, each with the stamp of the file it was read from.
// A hit needs an equal stamp; storing puts the path last in the order, and the
// path stored longest ago goes first when there are more than the limit. A
// lookup does not change the order.
class PhotoInfoCache {
public:
    static constexpr int kLimit = 8;

    struct Entry {
        std::optional<PhotoInfo> info;  // none: the file could not be read
    };

    std::optional<Entry> lookup(const QString& path, const QString& stamp) const;
    void store(const QString& path, const QString& stamp, Entry entry);
    // The cached paths, the one stored longest ago first.
    const QStringList& order() const { return m_order; }

private:
    QStringList m_order;
    QHash<QString, std::pair<QString, Entry>> m_entries;
};

class PhotoInfoStore : public QObject {
    Q_OBJECT
public:
    // Reads a photo's metadata; called off the main thread, possibly for several
    // files at once. None when the file cannot be read.
    using ReadFunction = std::function<std::optional<PhotoInfo>(const QString& url)>;

    // Without a read function the store reads with PhotoInfo::read.
    explicit PhotoInfoStore(ReadFunction read = {}, QObject* parent = nullptr);
    ~PhotoInfoStore() override;

    // Shows a file, or nothing (an empty path): returns at once. Nothing keeps
    // the published values and only stops the running read.
    void show(const QString& path);

    // The metadata of photo(); none while nothing was read and when the file
    // could not be read.
    const std::optional<PhotoInfo>& info() const { return m_info; }
    // The file that info() and unreadable() describe.
    const std::optional<QString>& photo() const { return m_photo; }
    // The last read of photo() gave no information.
    bool unreadable() const { return m_unreadable; }
    // A read for a newer request is under way.
    bool isReading() const { return bool(m_job); }
    const PhotoInfoCache& cache() const { return m_cache; }

signals:
    // photo(), info() and unreadable() were published (together).
    void infoChanged();

private:
    struct Job {
        quint64 id = 0;
        std::shared_ptr<std::atomic_bool> cancelled;
    };

    void cancelJob();
    void publish(const QString& path, const QString& stamp, const std::optional<PhotoInfo>& info);
    void finishJob(quint64 id, const QString& path, const QString& stamp, std::optional<PhotoInfo> info);

    ReadFunction m_read;
    std::optional<PhotoInfo> m_info;
    std::optional<QString> m_photo;
    bool m_unreadable = false;
    std::optional<QString> m_shownStamp;
    PhotoInfoCache m_cache;
    std::optional<Job> m_job;
    quint64 m_nextJobId = 1;
};

// The pool every store reads on: below the priority of the rest of the
// program, apart from decoding, so stepping through photos with the panel open
// never waits behind metadata.
QThreadPool* photoInfoPool();

}  // namespace glimra
