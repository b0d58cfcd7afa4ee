#pragma once
// One bounded download for the updater, never blocking: the feed into memory or
// an update into a file. It gives up on too many bytes (as soon as the header
// or the data says so), on a redirect to another scheme or to an address the
// updater does not use, on silence, and at a deadline on the program's clock.

#include <QByteArray>
#include <QFile>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <memory>
#include <optional>

#include "platform/clock.h"
#include "settings/update_feed.h"

class QNetworkAccessManager;
class QNetworkReply;

namespace glimra {

class UpdateFetch : public QObject {
    Q_OBJECT
public:
    struct Limits {
        qint64 maxBytes = kMaxUpdateFeedBytes;
        // The exact size announced, when there is one: fewer or more bytes fail.
        std::optional<qint64> exactBytes;
        double deadlineSeconds = 60;
    };

    // Fetches into memory, or into the file when a path is given (created new,
    // removed again on failure).
    UpdateFetch(QNetworkAccessManager& network, Clock& clock, QUrl url, Limits limits, QString filePath = {},
                QObject* parent = nullptr);
    ~UpdateFetch() override;

    void start();
    const QByteArray& bytes() const { return m_bytes; }

signals:
    void progress(qint64 received, qint64 total);
    // Exactly once; none on success.
    void finished(std::optional<UpdateFailure> failure);

private:
    void onMetaData();
    void onReadyRead();
    void onFinished();
    void fail(UpdateFailure failure);
    void finish(std::optional<UpdateFailure> failure);

    QNetworkAccessManager& m_network;
    Clock& m_clock;
    const QUrl m_url;
    const Limits m_limits;
    const QString m_filePath;
    std::unique_ptr<QFile> m_file;
    QPointer<QNetworkReply> m_reply;
    TimerHandle m_deadline;
    QByteArray m_bytes;
    qint64 m_received = 0;
    bool m_done = false;
};

}  // namespace glimra
