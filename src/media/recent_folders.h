#pragma once
// The folders the user opened most recently, newest first, at most ten, kept in
// the defaults store for the Open Recent menu and the empty window. Besides the
// list it holds what the last probes found out about each folder (missing,
// nothing to show, no answer in time); those findings are never stored, so after
// a launch every folder counts as there until a probe says otherwise.

#include "media/folder_probe.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

namespace glimra {

class Clock;
class Preferences;

inline constexpr int kRecentFolderLimit = 10;
// A folder found missing this long ago leaves the list at the next answers.
inline constexpr double kRecentFolderExpirySeconds = 30 * 24 * 3600;
inline constexpr double kFolderProbeTimeout = 1.0;

struct RecentFolder {
    QString path;
    // When a probe first found the folder missing; none while it is known to exist.
    std::optional<QDateTime> missingSince;

    friend bool operator==(const RecentFolder&, const RecentFolder&) = default;
};

// The stored form: a JSON array of {"path", "missingSince" in seconds since
// 1 January 2001 UTC, only when set}. Reading keeps every element it can make
// sense of (a bad element, an unknown key or a date it cannot read spoils only
// itself) and stops at the limit.
QVariantList encodeRecentFolders(const QList<RecentFolder>& entries);
QList<RecentFolder> decodeRecentFolders(const QVariant& stored);

// A recent folder's name as lists show it: the last component of its path, or
// "/" for the root.
QString recentFolderName(const QString& path);
// The folder a path lies in, shown short: "~" for the home folder itself, "~/..."
// inside it, any other folder unchanged.
QString abbreviatedParentPath(const QString& path, const QString& home);

class RecentFolders : public QObject {
    Q_OBJECT
public:
    struct Services {
        Preferences* preferences = nullptr;
        Clock* clock = nullptr;
        PathTest exists = folderExists;
        PathTest hasPhotos = folderHasPhotos;
        double timeout = kFolderProbeTimeout;
    };

    explicit RecentFolders(Services services, QObject* parent = nullptr);
    ~RecentFolders() override;

    // The one list of the process, over the shared defaults and the system clock.
    static RecentFolders& shared();

    const QList<RecentFolder>& entries() const { return m_entries; }
    const QSet<QString>& pathsWithoutPhotos() const { return m_pathsWithoutPhotos; }
    const QSet<QString>& unanswered() const { return m_unanswered; }
    bool checking() const { return m_checking; }

    // prefs::rememberRecentFolders: anything but a stored false counts as true.
    bool remembersFolders() const;

    // Puts the folder of what was opened (the path itself when it is a folder,
    // else its parent) at the top as a fresh entry, and saves.
    void remember(const QString& path, bool isFolder);
    void clear();
    // Reads the stored list again and forgets the probes' findings; writes nothing.
    void reload();
    void save();

    // The first `limit` entries that are not missing, in list order.
    QList<RecentFolder> visibleEntries(int limit) const;
    // Not missing, and the last probe found nothing to show in it.
    bool isWithoutPhotos(const RecentFolder& entry) const;

    // Probes every entry at once and applies the answers; does nothing while a
    // refresh runs or when the list is empty. `finished` runs after the answers
    // are applied (or at once when nothing was started).
    void refresh(std::function<void()> finished = {});
    // Probes one entry, applies its answer and, when the folder is there (with or
    // without photos), hands its path to `open`; nothing when `context` is gone.
    void openIfAvailable(const RecentFolder& entry, QObject* context, std::function<void(const QString&)> open);
    void applyAnswers(const QHash<QString, FolderAnswer>& answers);

signals:
    void entriesChanged();
    void pathsWithoutPhotosChanged();
    void unansweredChanged();
    void checkingChanged(bool checking);

private:
    struct Pending;
    // One check per path at a time: a folder on a hung mount keeps one thread
    // stuck, not one per refresh; later askers wait for that check or the limit.
    void probe(const QString& path, std::function<void(FolderAnswer)> done);
    void setEntries(QList<RecentFolder> entries);
    void setPathsWithoutPhotos(QSet<QString> paths);
    void setUnanswered(QSet<QString> paths);

    Services m_services;
    QList<RecentFolder> m_entries;
    QSet<QString> m_pathsWithoutPhotos;
    QSet<QString> m_unanswered;
    bool m_checking = false;
    QHash<QString, std::shared_ptr<Pending>> m_pending;
};

}  // namespace glimra
