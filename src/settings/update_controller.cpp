/*
 * Runs update checks and installs as two chains of signals around one busy state. A check goes
 * from the timer or the user through startCheck to feedArrived, which records the time, sets the
 * next timer and reports the result. An install goes through downloadArrived to a background task
 * that verifies and swaps the file, then to endInstall. m_feed and m_installing form the busy
 * state, and after construction they change inside tracking so that listeners hear of it.
 */
#include "settings/update_controller.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUuid>

#include <algorithm>

#include "platform/background_work.h"
#include "platform/build_info.h"
#include "platform/ed25519.h"
#include "platform/preferences.h"
#include "platform/run_location.h"
#include "settings/update_bar_state.h"
#include "settings/update_fetch.h"

namespace glimra {

namespace {

const QString kDownloadSuffix = QStringLiteral(".download");

// Checks the downloaded bytes and, only when they are the signed ones, puts them
// in place of the AppImage in one rename. The download is removed either way.
std::optional<UpdateFailure> installVerifiedAppImage(const QString& download, const QByteArray& publicKey,
                                                     const QByteArray& signature, qint64 length,
                                                     const QString& appImage) {
    // Declared before source, so it is destroyed after it: the file is unmapped and closed by the
    // time it is removed.
    struct Removal {
        QString path;
        ~Removal() { QFile::remove(path); }
    } removal{download};
    QFile source(download);
    if (!source.open(QIODevice::ReadOnly)) return UpdateFailure::cannotSave;
    // With the size equal to length, the mapping covers the whole file and no unsigned tail can
    // follow the checked bytes.
    if (source.size() != length) return source.size() < length ? UpdateFailure::incomplete : UpdateFailure::tooLong;
    const uchar* bytes = source.map(0, length);
    if (!bytes) return UpdateFailure::cannotSave;
    // What is checked is what is written: the same mapped bytes.
    const QByteArrayView verified(bytes, length);
    if (!verifyEd25519(publicKey, signature, verified)) return UpdateFailure::notVerified;

    // QSaveFile writes to a temporary file and renames it on commit, so an early return leaves the
    // present AppImage untouched.
    QSaveFile replacement(appImage);
    if (!replacement.open(QIODevice::WriteOnly)) return UpdateFailure::cannotReplace;
    // The old file's permissions are carried over before the rename, with owner read, write and
    // execute added, so that the new version can be started.
    replacement.setPermissions(QFile::permissions(appImage) | QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                               QFileDevice::ExeOwner);
    if (replacement.write(verified.data(), verified.size()) != verified.size()) {
        replacement.cancelWriting();
        return UpdateFailure::cannotReplace;
    }
    if (!replacement.commit()) return UpdateFailure::cannotReplace;
    return std::nullopt;
}

}  // namespace

UpdateServices UpdateServices::standard() {
    UpdateServices services;
    services.clock = &systemClock();
    services.preferences = &Preferences::shared();
    services.configuration = UpdateConfiguration::fromBuild();
    services.currentVersion = QString::fromLatin1(buildinfo::kVersion);
    services.cacheFolder =
        QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/Glimra/Updates");
    services.appImagePath = runningAppImagePath();
    services.releasePage = QUrl(QString::fromUtf8(buildinfo::kSiteUrl));
    services.openURL = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    // The start is hooked to aboutToQuit before quit is queued; queueing lets the caller's own
    // slot finish first.
    services.restart = [](const QString& appImage) {
        QCoreApplication* app = QCoreApplication::instance();
        if (!app) return;
        // The new version starts once this one has let go, through the usual quit.
        QObject::connect(app, &QCoreApplication::aboutToQuit, app,
                         [appImage] { QProcess::startDetached(appImage, {}); });
        QMetaObject::invokeMethod(app, &QCoreApplication::quit, Qt::QueuedConnection);
    };
    return services;
}

UpdateController::UpdateController(UpdateServices services, QObject* parent)
    : QObject(parent),
      m_services(std::move(services)),
      m_publicKey(decodedUpdatePublicKey(m_services.configuration.publicKey).value_or(QByteArray())),
      m_network(std::make_unique<QNetworkAccessManager>()) {}

// As children the fetches would be deleted by QObject's destructor, after m_network and its
// replies are gone, so they are deleted here first.
UpdateController::~UpdateController() {
    // The fetches abort their replies, which the network manager still owns.
    delete m_feed;
    delete m_download;
}

double UpdateController::wallSeconds() const { return double(m_services.clock->now().toMSecsSinceEpoch()) / 1000.0; }

void UpdateController::start() {
    double wait = kFirstUpdateCheckDelaySeconds;
    if (const auto last = m_services.preferences->stored(prefs::updateLastCheckTime)) {
        // A check 20 hours ago gives 86400 - 72000 = 14400 seconds to wait. One 30 hours ago gives
        // a negative number, raised to 10. A last time in the future, after the clock was set
        // back, is held to one day.
        wait = std::clamp(*last + kUpdateCheckIntervalSeconds - wallSeconds(), kFirstUpdateCheckDelaySeconds,
                          kUpdateCheckIntervalSeconds);
    }
    scheduleNextCheck(wait);
}

bool UpdateController::canCheckForUpdates() const { return !m_feed && !m_installing; }

// Compares before and after, so overlapping work stays quiet: an install begun during a check
// changes false to false, and so does the feed's arrival. The signal comes when the install ends.
void UpdateController::tracking(const std::function<void()>& change) {
    const bool could = canCheckForUpdates();
    change();
    if (canCheckForUpdates() != could) emit canCheckForUpdatesChanged(!could);
}

void UpdateController::scheduleNextCheck(double seconds) {
    m_nextCheck = m_services.clock->schedule(seconds, this, [this] {
        // A timer that fires during an install is put off by a whole interval, which keeps the
        // schedule going without a second job.
        if (m_feed || m_installing)
            scheduleNextCheck(kUpdateCheckIntervalSeconds);
        else
            startCheck(false);
    });
}

void UpdateController::checkForUpdates() { startCheck(true); }

void UpdateController::startCheck(bool userInitiated) {
    if (m_installing) return;
    if (userInitiated) {
        // Set before the m_feed test, so a scheduled check already running will answer the user as
        // well.
        m_userWaiting = true;
        emit userCheckStarted();
    }
    if (m_feed) return;
    // feedArrived sets the next timer, so the old one must go or two schedules would run side by
    // side.
    m_nextCheck.cancel();
    tracking([this] {
        m_feed = new UpdateFetch(*m_network, *m_services.clock, QUrl(m_services.configuration.feedUrl),
                                 {kMaxUpdateFeedBytes, std::nullopt, kUpdateFeedDeadlineSeconds}, {}, this);
    });
    connect(m_feed, &UpdateFetch::finished, this, &UpdateController::feedArrived);
    m_feed->start();
}

void UpdateController::feedArrived(std::optional<UpdateFailure> failure) {
    // The bytes are copied out first, and the fetch is deleted later because its own finished
    // signal is still being emitted.
    const QByteArray bytes = m_feed->bytes();
    m_feed->deleteLater();
    tracking([this] { m_feed = nullptr; });
    const bool userWaiting = std::exchange(m_userWaiting, false);
    // Whatever the outcome, the next try comes one interval later.
    m_services.preferences->set(prefs::updateLastCheckTime, wallSeconds());
    scheduleNextCheck(kUpdateCheckIntervalSeconds);

    UpdateCheckResult result;
    if (failure) {
        result = {UpdateCheckResult::Kind::failed, std::nullopt, failure};
    } else {
        auto parsed = parseUpdateFeed(bytes);
        if (const auto* feedFailure = std::get_if<UpdateFailure>(&parsed)) {
            result = {UpdateCheckResult::Kind::failed, std::nullopt, *feedFailure};
        } else {
            const auto& offer = std::get<UpdateOffer>(parsed);
            // A current version that does not parse counts as 0. The offer's version was already
            // parsed by parseUpdateFeed, so it has a value. With 1.4.0 running, an offer of 1.4
            // compares equal and the result stays upToDate.
            const auto current = UpdateVersion::parse(m_services.currentVersion).value_or(*UpdateVersion::parse("0"));
            if (current < *UpdateVersion::parse(offer.version))
                result = {UpdateCheckResult::Kind::available, offer, std::nullopt};
        }
    }
    if (userWaiting)
        emit userCheckFinished(result);
    else if (result.kind == UpdateCheckResult::Kind::available)
        emit scheduledUpdateFound(*result.offer);
}

void UpdateController::install(const UpdateOffer& offer) {
    if (m_installing) return;
    if (m_services.appImagePath.isEmpty()) {
        // Only an AppImage can be replaced in place; packages update through
        // their own channel, so the user gets the release page.
        const QUrl page = offer.releaseNotesURL.value_or(m_services.releasePage);
        if (isWebAddress(page) && m_services.openURL) m_services.openURL(page);
        emit installFinished({UpdateInstallResult::Kind::openedReleasePage, std::nullopt});
        return;
    }
    tracking([this] { m_installing = true; });
    const QString file = m_services.cacheFolder + QLatin1Char('/') +
                         QUuid::createUuid().toString(QUuid::WithoutBraces) + kDownloadSuffix;
    m_download = new UpdateFetch(*m_network, *m_services.clock, offer.downloadURL,
                                 {kMaxUpdateDownloadBytes, offer.length, kUpdateDownloadDeadlineSeconds}, file, this);
    connect(m_download, &UpdateFetch::progress, this, &UpdateController::installProgress);
    connect(m_download, &UpdateFetch::finished, this,
            [this, offer, file](std::optional<UpdateFailure> failure) { downloadArrived(offer, file, failure); });
    m_download->start();
}

void UpdateController::downloadArrived(const UpdateOffer& offer, const QString& file,
                                       std::optional<UpdateFailure> failure) {
    m_download->deleteLater();
    m_download = nullptr;
    // A failed fetch has already removed its file; after a success, installVerifiedAppImage
    // removes it.
    if (failure) return endInstall({UpdateInstallResult::Kind::failed, failure});
    const QString appImage = m_services.appImagePath;
    // Verifying and copying up to 2 GiB would block the interface. The task works on copies and
    // touches no member of the controller.
    runInBackground(
        WorkPriority::userInitiated, this,
        [file, key = m_publicKey, offer, appImage] {
            return installVerifiedAppImage(file, key, offer.signature, offer.length, appImage);
        },
        [this, appImage](std::optional<UpdateFailure> installFailure) {
            if (installFailure) return endInstall({UpdateInstallResult::Kind::failed, installFailure});
            // The result goes out before the restart, which may queue a quit.
            endInstall({UpdateInstallResult::Kind::installed, std::nullopt});
            if (m_services.restart) m_services.restart(appImage);
        });
}

void UpdateController::endInstall(UpdateInstallResult result) {
    tracking([this] { m_installing = false; });
    emit installFinished(result);
}

}  // namespace glimra
