#pragma once
// The program's own updater: reads the signed feed on a schedule and when the
// user asks, and installs an accepted update. An AppImage is downloaded to the
// cache folder, its length and Ed25519 signature checked before anything else
// touches it, swapped in place atomically and started again; any other
// installation opens the release page instead. Nothing unverified is ever run
// or opened. All network work is asynchronous and bounded; a failed scheduled
// check is tried again at the next one.

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

#include "platform/clock.h"
#include "settings/update_configuration.h"
#include "settings/update_feed.h"

class QNetworkAccessManager;

namespace glimra {

class Preferences;
class UpdateFetch;

struct UpdateServices {
    Clock* clock = nullptr;
    Preferences* preferences = nullptr;
    UpdateConfiguration configuration;
    QString currentVersion;
    // Downloads are written here.
    QString cacheFolder;
    // The AppImage this process runs from; "" for any other installation.
    QString appImagePath;
    // The page opened when an update cannot be installed in place and the feed
    // names no release notes.
    QUrl releasePage;
    std::function<void(const QUrl&)> openURL;
    // Starts the swapped AppImage in place of this process.
    std::function<void(const QString& appImage)> restart;

    // The program's real clock, store, build values, folders and desktop.
    static UpdateServices standard();
};

// The answer to a check the user asked for.
struct UpdateCheckResult {
    enum class Kind { upToDate, available, failed };
    Kind kind = Kind::upToDate;
    std::optional<UpdateOffer> offer;
    std::optional<UpdateFailure> failure;
};

// How an accepted update ended.
struct UpdateInstallResult {
    enum class Kind { installed, openedReleasePage, failed };
    Kind kind = Kind::failed;
    std::optional<UpdateFailure> failure;
};

// Scheduled checks come this often, counted across launches.
inline constexpr double kUpdateCheckIntervalSeconds = 24 * 60 * 60;
// Never sooner than this after launch, so a check does not compete with opening.
inline constexpr double kFirstUpdateCheckDelaySeconds = 10;
// A feed that has not arrived after this long counts as failed.
inline constexpr double kUpdateFeedDeadlineSeconds = 60;
// A download must finish within this long.
inline constexpr double kUpdateDownloadDeadlineSeconds = 60 * 60;

class UpdateController : public QObject {
    Q_OBJECT
public:
    explicit UpdateController(UpdateServices services, QObject* parent = nullptr);
    ~UpdateController() override;

    // Starts the schedule: the first check when the interval since the last one
    // (of any launch) has passed, then one per interval.
    void start();

    // False while a check or an install is under way.
    bool canCheckForUpdates() const;

    // A check the user asked for; its answer comes as userCheckFinished, never
    // as a scheduled find. Joins a check that is already under way.
    void checkForUpdates();

    // Installs an offer the user accepted.
    void install(const UpdateOffer& offer);

signals:
    void canCheckForUpdatesChanged(bool canCheck);
    void scheduledUpdateFound(const glimra::UpdateOffer& offer);
    // The user turned to updating (the bar gives way to the updater's own window).
    void userCheckStarted();
    void userCheckFinished(const glimra::UpdateCheckResult& result);
    void installProgress(qint64 received, qint64 total);
    void installFinished(const glimra::UpdateInstallResult& result);

private:
    void scheduleNextCheck(double seconds);
    void startCheck(bool userInitiated);
    void feedArrived(std::optional<UpdateFailure> failure);
    void downloadArrived(const UpdateOffer& offer, const QString& file, std::optional<UpdateFailure> failure);
    void endInstall(UpdateInstallResult result);
    // Runs a change of the busy state and tells when checking became possible or not.
    void tracking(const std::function<void()>& change);
    double wallSeconds() const;

    UpdateServices m_services;
    QByteArray m_publicKey;
    std::unique_ptr<QNetworkAccessManager> m_network;
    UpdateFetch* m_feed = nullptr;
    UpdateFetch* m_download = nullptr;
    bool m_userWaiting = false;
    bool m_installing = false;
    TimerHandle m_nextCheck;
};

}  // namespace glimra
