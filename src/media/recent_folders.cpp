/*
 * Keeps a capped, newest-first list of folders in the preferences and reconciles it with
 * asynchronous checks of the disk. Changes are built as new collections and handed to three
 * setters, which signal only when the value really differs. Probes go through a table of pending
 * checks keyed by path, so callers asking about the same folder share one check while each has its
 * own waiter. Their answers end in applyAnswers, which dates missing folders, drops expired ones
 * and saves the list.
 */
#include "media/recent_folders.h"

#include "platform/clock.h"
#include "platform/preferences.h"

#include <QDir>
#include <QFileInfo>
#include <QTimeZone>

#include <cmath>
#include <vector>

namespace glimra {
namespace {

const QString kPathField = QStringLiteral("path");
const QString kMissingSinceField = QStringLiteral("missingSince");

// Stored dates count seconds from the start of 2001 (UTC).
const QDateTime& dateEpoch() {
    static const QDateTime epoch(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    return epoch;
}

// Dates further out than this are nonsense in a stored list and read as absent.
constexpr double kLongestStoredSeconds = 1e11;

std::optional<QDateTime> storedDate(const QVariant& value) {
    bool ok = false;
    const int type = value.typeId();
    if (type != QMetaType::Double && type != QMetaType::LongLong && type != QMetaType::Int) return std::nullopt;
    const double seconds = value.toDouble(&ok);
    // The bound also keeps the millisecond value in range: 1e11 seconds become 1e14 ms, well
    // inside a qint64.
    if (!ok || !std::isfinite(seconds) || std::abs(seconds) > kLongestStoredSeconds) return std::nullopt;
    return dateEpoch().addMSecs(qint64(std::llround(seconds * 1000.0)));
}

// Inverse of storedDate, exact to the millisecond: 1500 ms after the epoch is stored as 1.5.
double storedSeconds(const QDateTime& date) { return double(dateEpoch().msecsTo(date)) / 1000.0; }

QString folderOf(const QString& path, bool isFolder) {
    // Cleaning gives one spelling per folder, which the plain string comparison in remember relies
    // on: "/a/b/" and "/a/x/../b" both become "/a/b".
    const QString clean = QDir::cleanPath(path);
    if (isFolder) return clean;
    const QString parent = QFileInfo(clean).path();
    return parent;
}

}  // namespace

QVariantList encodeRecentFolders(const QList<RecentFolder>& entries) {
    QVariantList list;
    for (const RecentFolder& entry : entries) {
        QVariantMap item;
        item.insert(kPathField, entry.path);
        if (entry.missingSince) item.insert(kMissingSinceField, storedSeconds(*entry.missingSince));
        list.append(item);
    }
    return list;
}

QList<RecentFolder> decodeRecentFolders(const QVariant& stored) {
    QList<RecentFolder> entries;
    if (stored.typeId() != QMetaType::QVariantList) return entries;
    for (const QVariant& element : stored.toList()) {
        // Counts accepted entries, so skipped elements use up none of the limit.
        if (entries.size() >= kRecentFolderLimit) break;
        if (element.typeId() != QMetaType::QVariantMap) continue;
        const QVariantMap item = element.toMap();
        const QVariant path = item.value(kPathField);
        // Only absolute paths: anything else cannot be opened and may be hostile.
        if (path.typeId() != QMetaType::QString || !QDir::isAbsolutePath(path.toString())) continue;
        RecentFolder entry{path.toString(), std::nullopt};
        // An unreadable date leaves the folder in the list as not missing.
        if (item.contains(kMissingSinceField)) entry.missingSince = storedDate(item.value(kMissingSinceField));
        entries.append(entry);
    }
    return entries;
}

QString recentFolderName(const QString& path) {
    const QString name = QFileInfo(QDir::cleanPath(path)).fileName();
    // The root has no last component, so its file name is empty.
    return name.isEmpty() ? QStringLiteral("/") : name;
}

QString abbreviatedParentPath(const QString& path, const QString& home) {
    const QString parent = QFileInfo(QDir::cleanPath(path)).path();
    const QString cleanHome = QDir::cleanPath(home);
    // An empty home must leave here: the prefix below would be just "/", and "/data" would come
    // out as "~/data".
    if (home.isEmpty()) return parent;
    if (parent == cleanHome) return QStringLiteral("~");
    // The root as home would make every path "~" plus itself: only a real prefix counts.
    if (cleanHome != QStringLiteral("/") && parent.startsWith(cleanHome + QLatin1Char('/'))) {
        // With home "/home/me" and parent "/home/me/Pics", mid(8) keeps "/Pics" and gives
        // "~/Pics". The slash in the tested prefix keeps "/home/menu" from matching.
        return QStringLiteral("~") + parent.mid(cleanHome.size());
    }
    return parent;
}

// The callers waiting for one running check. A path has an entry in m_pending from the start of
// its check until that check answers.
struct RecentFolders::Pending {
    std::vector<std::shared_ptr<FolderAnswerOnce>> waiters;
};

RecentFolders::RecentFolders(Services services, QObject* parent) : QObject(parent), m_services(std::move(services)) {
    // probe and applyAnswers dereference the clock without a test, so it must be set from here on.
    // Preferences may stay null; the list then lives in memory only.
    if (!m_services.clock) m_services.clock = &systemClock();
    if (m_services.preferences) m_entries = decodeRecentFolders(m_services.preferences->value(prefs::recentFolders));
}

RecentFolders::~RecentFolders() = default;

RecentFolders& RecentFolders::shared() {
    // Allocated once and never deleted, so its destructor does not run during static destruction
    // at exit.
    static RecentFolders* instance = new RecentFolders(Services{&Preferences::shared(), &systemClock()});
    return *instance;
}

bool RecentFolders::remembersFolders() const {
    if (!m_services.preferences) return true;
    return m_services.preferences->value(prefs::rememberRecentFolders);
}

void RecentFolders::remember(const QString& path, bool isFolder) {
    if (!remembersFolders() || path.isEmpty()) return;
    const QString folder = folderOf(path, isFolder);
    // The new entry carries no missing date, and the loop drops the folder's older entry, so
    // reopening moves it up instead of duplicating it. With ten others listed, the last one falls
    // off.
    QList<RecentFolder> entries{RecentFolder{folder, std::nullopt}};
    for (const RecentFolder& entry : std::as_const(m_entries))
        if (entry.path != folder) entries.append(entry);
    if (entries.size() > kRecentFolderLimit) entries.resize(kRecentFolderLimit);
    // Earlier findings about this folder no longer count once it has been opened.
    QSet<QString> without = m_pathsWithoutPhotos;
    without.remove(folder);
    QSet<QString> unanswered = m_unanswered;
    unanswered.remove(folder);
    // Directly connected slots run inside these setters, so a slot on entriesChanged still sees
    // the previous two sets.
    setEntries(std::move(entries));
    setPathsWithoutPhotos(std::move(without));
    setUnanswered(std::move(unanswered));
    save();
}

void RecentFolders::clear() {
    setEntries({});
    setPathsWithoutPhotos({});
    setUnanswered({});
    save();
}

void RecentFolders::reload() {
    // Without preferences there is nothing to read back, and the list becomes empty.
    setEntries(m_services.preferences ? decodeRecentFolders(m_services.preferences->value(prefs::recentFolders))
                                       : QList<RecentFolder>());
    setPathsWithoutPhotos({});
    setUnanswered({});
}

void RecentFolders::save() {
    if (m_services.preferences) m_services.preferences->set(prefs::recentFolders, encodeRecentFolders(m_entries));
}

QList<RecentFolder> RecentFolders::visibleEntries(int limit) const {
    QList<RecentFolder> visible;
    for (const RecentFolder& entry : m_entries) {
        // The limit counts visible entries: with A missing, then B and C, a limit of 2 gives B and
        // C.
        if (visible.size() >= limit) break;
        if (!entry.missingSince) visible.append(entry);
    }
    return visible;
}

bool RecentFolders::isWithoutPhotos(const RecentFolder& entry) const {
    return !entry.missingSince && m_pathsWithoutPhotos.contains(entry.path);
}

void RecentFolders::probe(const QString& path, std::function<void(FolderAnswer)> done) {
    // Each caller gets a waiter with its own time limit, even when it joins a check that is
    // already running.
    auto waiter = FolderAnswerOnce::start(m_services.timeout, *m_services.clock, this, std::move(done));
    // Indexing inserts a null pointer for an unknown path, so null means that no check is running.
    std::shared_ptr<Pending>& pending = m_pending[path];
    const bool running = bool(pending);
    if (!running) pending = std::make_shared<Pending>();
    // Queued before the check starts, so its answer finds this waiter.
    pending->waiters.push_back(waiter);
    if (running) return;
    FolderProbe::startCheck(path, m_services.exists, m_services.hasPhotos, this, [this, path](FolderAnswer answer) {
        // Removed before the answers go out, so a callback that probes the same path again starts
        // a new check instead of joining the finished one.
        const std::shared_ptr<Pending> finished = m_pending.take(path);
        if (!finished) return;
        for (const auto& w : finished->waiters) w->hand(answer);
    });
}

void RecentFolders::refresh(std::function<void()> finished) {
    // While a refresh runs, a second caller's finished is called at once, before the running
    // round's answers are applied.
    if (m_checking || m_entries.isEmpty()) {
        if (finished) finished();
        return;
    }
    m_checking = true;
    emit checkingChanged(true);
    struct Round {
        int left = 0;
        QHash<QString, FolderAnswer> answers;
        std::function<void()> finished;
    };
    auto round = std::make_shared<Round>();
    // Set to the full count before the first probe, so an early answer cannot end the round.
    round->left = int(m_entries.size());
    round->finished = std::move(finished);
    // The loop walks a copy because a callback may replace m_entries through applyAnswers.
    QStringList paths;
    for (const RecentFolder& entry : std::as_const(m_entries)) paths.append(entry.path);
    for (const QString& path : std::as_const(paths)) {
        probe(path, [this, round, path](FolderAnswer answer) {
            round->answers.insert(path, answer);
            // With three entries the count goes 2, 1, 0, and only the last callback applies the
            // collected answers, in one step. The counter is a plain int, so callbacks must not
            // run concurrently.
            if (--round->left > 0) return;
            applyAnswers(round->answers);
            // Cleared before finished runs, so that callback can start another refresh.
            m_checking = false;
            emit checkingChanged(false);
            if (round->finished) round->finished();
        });
    }
}

void RecentFolders::openIfAvailable(const RecentFolder& entry, QObject* context,
                                    std::function<void(const QString&)> open) {
    // Copied because entry may refer into m_entries, which applyAnswers can replace, and because
    // the callback may run after this call returns.
    const QString path = entry.path;
    QPointer<QObject> target(context);
    probe(path, [this, path, target, open = std::move(open)](FolderAnswer answer) {
        // Applied even when context is gone; only the call to open depends on it.
        applyAnswers({{path, answer}});
        if (answer != FolderAnswer::ready && answer != FolderAnswer::noPhotos) return;
        if (target && open) open(path);
    });
}

void RecentFolders::applyAnswers(const QHash<QString, FolderAnswer>& answers) {
    const QDateTime now = m_services.clock->now();
    // The limit is inclusive: at exactly 30 days, 2,592,000 seconds, a folder counts as expired.
    const auto expired = [&](const QDateTime& since) { return double(since.msecsTo(now)) / 1000.0 >= kRecentFolderExpirySeconds; };
    QList<RecentFolder> entries;
    for (const RecentFolder& entry : std::as_const(m_entries)) {
        const auto found = answers.constFind(entry.path);
        // None means this path was not asked about, as happens to the other entries when
        // openIfAvailable probes a single one.
        const std::optional<FolderAnswer> answer =
            found == answers.cend() ? std::nullopt : std::optional<FolderAnswer>(found.value());
        if (answer == FolderAnswer::ready || answer == FolderAnswer::noPhotos) {
            entries.append(RecentFolder{entry.path, std::nullopt});
        } else if (answer == FolderAnswer::missing) {
            // The first date is kept: a folder found missing on day 1 and again on day 20 still
            // expires on day 31. One newly found missing starts at now and stays.
            const QDateTime since = entry.missingSince.value_or(now);
            if (!expired(since)) entries.append(RecentFolder{entry.path, since});
        } else if (!(entry.missingSince && expired(*entry.missingSince))) {
            // Without a definite answer the entry keeps its state, so a slow volume never marks a
            // folder missing. A date set earlier still runs out.
            entries.append(entry);
        }
    }
    QSet<QString> without = m_pathsWithoutPhotos;
    QSet<QString> unanswered = m_unanswered;
    for (auto it = answers.cbegin(); it != answers.cend(); ++it) {
        switch (it.value()) {
        case FolderAnswer::noPhotos:
            without.insert(it.key());
            unanswered.remove(it.key());
            break;
        case FolderAnswer::ready:
        case FolderAnswer::missing:
            without.remove(it.key());
            unanswered.remove(it.key());
            break;
        // The no-photos finding is left alone, since a timeout says nothing about the contents.
        case FolderAnswer::unanswered: unanswered.insert(it.key()); break;
        }
    }
    QSet<QString> listed;
    for (const RecentFolder& entry : std::as_const(entries)) listed.insert(entry.path);
    // Drops findings for folders that expired just now or left the list while their probe was
    // running.
    without.intersect(listed);
    unanswered.intersect(listed);
    setEntries(std::move(entries));
    setPathsWithoutPhotos(std::move(without));
    setUnanswered(std::move(unanswered));
    save();
}

void RecentFolders::setEntries(QList<RecentFolder> entries) {
    // Equality covers the missing dates too, so a changed date signals even when the paths are the
    // same.
    if (entries == m_entries) return;
    m_entries = std::move(entries);
    emit entriesChanged();
}

void RecentFolders::setPathsWithoutPhotos(QSet<QString> paths) {
    if (paths == m_pathsWithoutPhotos) return;
    m_pathsWithoutPhotos = std::move(paths);
    emit pathsWithoutPhotosChanged();
}

void RecentFolders::setUnanswered(QSet<QString> paths) {
    if (paths == m_unanswered) return;
    m_unanswered = std::move(paths);
    emit unansweredChanged();
}

}  // namespace glimra
