#pragma once
// Thumbnail decodes that end only when the test says so, which makes the
// loader's order, concurrency and merging, and its callers' reactions,
// observable without any timing. Stamps are read on the loader's own threads,
// so they sit behind a lock.

#include <QCoreApplication>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

#include <map>

#include "media/thumbnail_loader.h"

namespace glimra::test {

class FakeThumbnailDecodes {
public:
    ThumbnailLoader::Functions functions() {
        ThumbnailLoader::Functions f;
        f.decode = [this](const QString& path, const CancelFlag& cancel, ThumbnailLoader::DecodeDone done) {
            m_running.emplace(path, Running{std::move(done), cancel});
            m_started.append(path);
        };
        f.isCloudOnly = [this](const QString& path) { return m_cloud.contains(path); };
        f.stampOf = [this](const QString& path) {
            QMutexLocker lock(&m_mutex);
            return m_stamps.value(path, QStringLiteral("1.0-10"));
        };
        return f;
    }

    void setStamp(const QString& path, const QString& stamp) {
        QMutexLocker lock(&m_mutex);
        m_stamps.insert(path, stamp);
    }
    void setCloudOnly(const QString& path) { m_cloud.insert(path); }
    int running() const { return int(m_running.size()); }
    bool isRunning(const QString& path) const { return m_running.count(path) > 0; }
    // Whether the loader has asked the (first) running decode of the path to stop.
    bool isCancelled(const QString& path) const {
        const auto it = m_running.find(path);
        return it != m_running.end() && it->second.cancel.isCancelled();
    }
    // Every decode started, in order.
    const QStringList& started() const { return m_started; }

    // Ends the decode of the path (the first one started for it) with a picture
    // or with nothing, and lets the loader take the result in.
    void finish(const QString& path, bool succeeds = true) { end(path, succeeds, QColor(Qt::red)); }
    // The same with a picture of that colour.
    void finishWithColour(const QString& path, const QColor& colour) { end(path, true, colour); }

    static void settle() {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }

private:
    void end(const QString& path, bool succeeds, const QColor& colour) {
        const auto it = m_running.find(path);
        if (it == m_running.end()) {
            ADD_FAILURE() << "no decode running for " << path.toStdString();
            return;
        }
        ThumbnailLoader::DecodeDone done = std::move(it->second.done);
        m_running.erase(it);
        if (!succeeds) {
            done(DecodeFailure::corrupt);
        } else {
            auto made = std::make_shared<StripThumb>();
            made->image = QImage(128, 96, QImage::Format_ARGB32_Premultiplied);
            made->image.fill(colour);
            done(StripThumbPtr(std::move(made)));
        }
        settle();
    }

    struct Running {
        ThumbnailLoader::DecodeDone done;
        CancelFlag cancel;
    };
    std::multimap<QString, Running> m_running;
    QStringList m_started;
    QSet<QString> m_cloud;
    QMutex m_mutex;
    QHash<QString, QString> m_stamps;
};

}  // namespace glimra::test
