/*
 * Downloads one address into memory or, when a path is given, into a file, under limits on size,
 * time and redirects. After start, the reply's signals drive the work: headers may refuse it
 * early, each chunk is counted and stored, and the end of the reply is checked for errors and
 * length. Failure and success meet in finish, which acts once, guarded by m_done, and emits
 * finished. A failed or abandoned download has its file removed, while a complete one is left for
 * the receiver.
 */
#include "settings/update_fetch.h"

#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include "platform/build_info.h"
#include "settings/update_configuration.h"

namespace glimra {

namespace {

constexpr int kMaxRedirects = 5;
// A server that sends nothing for this long is given up on.
constexpr int kSilenceLimitMs = 30 * 1000;
constexpr int kHttpOk = 200;

}  // namespace

UpdateFetch::UpdateFetch(QNetworkAccessManager& network, Clock& clock, QUrl url, Limits limits, QString filePath,
                         QObject* parent)
    : QObject(parent),
      m_network(network),
      m_clock(clock),
      m_url(std::move(url)),
      m_limits(limits),
      m_filePath(std::move(filePath)) {}

UpdateFetch::~UpdateFetch() {
    // Reached with work under way: disconnecting comes first, because abort emits finished at once
    // and would call back into an object being destroyed. No finished signal of this class goes
    // out.
    if (!m_done) {
        m_done = true;
        if (m_reply) {
            m_reply->disconnect(this);
            m_reply->abort();
            m_reply->deleteLater();
        }
        if (m_file) m_file->remove();
    }
}

void UpdateFetch::start() {
    // Queued, so that finished arrives after start has returned, as it does for failures from the
    // network.
    const auto failLater = [this](UpdateFailure failure) {
        QMetaObject::invokeMethod(
            this, [this, failure] { fail(failure); }, Qt::QueuedConnection);
    };
    if (!isAllowedUpdateAddress(m_url)) return failLater(UpdateFailure::refusedAddress);
    if (m_limits.exactBytes && *m_limits.exactBytes > m_limits.maxBytes) return failLater(UpdateFailure::tooLong);
    if (!m_filePath.isEmpty()) {
        m_file = std::make_unique<QFile>(m_filePath);
        if (!QDir().mkpath(QFileInfo(m_filePath).absolutePath()) ||
            !m_file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            m_file.reset();
            return failLater(UpdateFailure::cannotSave);
        }
    }

    QNetworkRequest request(m_url);
    // Redirects are checked one by one: same scheme, and an address the updater uses.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    request.setTransferTimeout(kSilenceLimitMs);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setHeader(QNetworkRequest::UserAgentHeader,
                      QStringLiteral("%1/%2").arg(QString::fromLatin1(buildinfo::kProductName),
                                                  QString::fromLatin1(buildinfo::kVersion)));
    m_reply = m_network.get(request);
    // Qt waits for redirectAllowed before following. The scheme is compared with that of the first
    // address, so an https fetch cannot drop to http, even on localhost.
    connect(m_reply, &QNetworkReply::redirected, this, [this](const QUrl& target) {
        if (isAllowedUpdateAddress(target) && target.scheme() == m_url.scheme())
            emit m_reply->redirectAllowed();
        else
            fail(UpdateFailure::refusedAddress);
    });
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &UpdateFetch::onMetaData);
    connect(m_reply, &QNetworkReply::readyRead, this, &UpdateFetch::onReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &UpdateFetch::onFinished);
    // The transfer timeout starts again whenever bytes move; this one bounds the whole fetch, so a
    // server that trickles bytes is cut off too.
    m_deadline = m_clock.schedule(m_limits.deadlineSeconds, this, [this] { fail(UpdateFailure::timedOut); });
}

void UpdateFetch::onMetaData() {
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status != kHttpOk) return;
    bool known = false;
    const qint64 announced = m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    if (!known) return;
    // Refused on the header alone: a feed of 100 MB is never read.
    if (announced > m_limits.maxBytes || (m_limits.exactBytes && announced > *m_limits.exactBytes))
        fail(m_limits.exactBytes ? UpdateFailure::tooLong : UpdateFailure::unreadableFeed);
    else if (m_limits.exactBytes && announced < *m_limits.exactBytes)
        fail(UpdateFailure::incomplete);
}

void UpdateFetch::onReadyRead() {
    const QByteArray chunk = m_reply->readAll();
    m_received += chunk.size();
    // Tested before storing, so a chunk that passes the limit is not kept.
    if (m_received > m_limits.maxBytes || (m_limits.exactBytes && m_received > *m_limits.exactBytes))
        return fail(m_limits.exactBytes ? UpdateFailure::tooLong : UpdateFailure::unreadableFeed);
    if (m_file) {
        if (m_file->write(chunk) != chunk.size()) return fail(UpdateFailure::cannotSave);
    } else {
        m_bytes += chunk;
    }
    emit progress(m_received, m_limits.exactBytes.value_or(-1));
}

void UpdateFetch::onFinished() {
    if (m_done) return;
    // The last bytes may still be waiting in the reply. Reading them can fail the fetch, hence the
    // second test of m_done.
    if (m_reply->bytesAvailable() > 0) onReadyRead();
    if (m_done) return;
    switch (m_reply->error()) {
        case QNetworkReply::NoError:
            break;
        // Aborts made by this class do not get here, as they follow a disconnect.
        case QNetworkReply::OperationCanceledError:  // the silence limit
        case QNetworkReply::TimeoutError:
            return fail(UpdateFailure::timedOut);
        // The first address was checked before starting: these come from redirects.
        case QNetworkReply::ProtocolUnknownError:
        case QNetworkReply::TooManyRedirectsError:
        case QNetworkReply::InsecureRedirectError:
            return fail(UpdateFailure::refusedAddress);
        default:
            return fail(UpdateFailure::unreachable);
    }
    if (m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != kHttpOk)
        return fail(UpdateFailure::unreachable);
    // A reply that ends early without an error is caught here: 900 bytes of 1000 is incomplete.
    if (m_limits.exactBytes && m_received != *m_limits.exactBytes)
        return fail(m_received < *m_limits.exactBytes ? UpdateFailure::incomplete : UpdateFailure::tooLong);
    // Buffered writes can fail as late as flush or close, for instance on a full disk, so both
    // happen before success is reported.
    if (m_file && (!m_file->flush() || (m_file->close(), m_file->error() != QFileDevice::NoError)))
        return fail(UpdateFailure::cannotSave);
    finish(std::nullopt);
}

void UpdateFetch::fail(UpdateFailure failure) { finish(failure); }

void UpdateFetch::finish(std::optional<UpdateFailure> failure) {
    if (m_done) return;
    // The first outcome wins: a later timeout or error finds m_done set and returns.
    m_done = true;
    m_deadline.cancel();
    if (m_reply) {
        m_reply->disconnect(this);
        if (m_reply->isRunning()) m_reply->abort();
        m_reply->deleteLater();
    }
    if (m_file) {
        m_file->close();
        if (failure) m_file->remove();
    }
    // Emitted last, when the timer, reply and file are settled, since the receiver may use the
    // file or let go of this object.
    emit finished(failure);
}

}  // namespace glimra
