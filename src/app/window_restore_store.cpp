/*
 * Tracks what the open windows show, merges that with the entries loaded at construction and
 * writes the result to the preferences. Registering a window or changing its frame updates m_live
 * and schedules a delayed write, while removal writes at once; both routes end in saveNow, which
 * encodes snapshot(). m_order holds the ids in registration order because the hash has none, so
 * the two must change together. RestoreMarker separately carries one flag from run to run.
 */
#include "app/window_restore_store.h"

#include <QCoreApplication>

#include <algorithm>
#include <numeric>

#include "platform/preferences.h"
#include "settings/stored_data.h"

namespace glimra {

namespace {

WindowRestoreStore* g_shared = nullptr;

// The `count` most recent entries, in their given order.
QList<WindowEntry> newestInOrder(const QList<WindowEntry>& entries, qsizetype count) {
    // Ranking works on indices so that the given order can be restored after the cut. For dates of
    // day 2, day 1 and day 3 with a count of 2, the ranking is 2, 0, 1; the cut leaves 2, 0, and
    // the second sort gives 0, 2, so day 2 still precedes day 3.
    if (entries.size() <= count) return entries;
    QList<qsizetype> ranked(entries.size());
    std::iota(ranked.begin(), ranked.end(), 0);
    std::stable_sort(ranked.begin(), ranked.end(),
                     [&entries](qsizetype a, qsizetype b) { return isMoreRecent(entries[a], entries[b]); });
    ranked.resize(std::max<qsizetype>(count, 0));
    std::sort(ranked.begin(), ranked.end());
    QList<WindowEntry> kept;
    for (qsizetype index : ranked) kept.append(entries[index]);
    return kept;
}

}  // namespace

WindowRestoreStore::WindowRestoreStore(Preferences& preferences, Clock& clock, QObject* parent)
    : QObject(parent),
      m_preferences(preferences),
      m_clock(clock),
      m_pending(loadWindowEntries(preferences.stored(prefs::windowRestoreList))) {}

WindowRestoreStore::~WindowRestoreStore() {
    // The application object owns the shared store and deletes it. Clearing the pointer keeps
    // shared() from returning a dead object, and the comparison leaves it alone when a separately
    // made store goes away.
    if (g_shared == this) g_shared = nullptr;
}

WindowRestoreStore& WindowRestoreStore::shared() {
    if (!g_shared) {
        g_shared = new WindowRestoreStore(Preferences::shared(), systemClock(), QCoreApplication::instance());
    }
    return *g_shared;
}

bool WindowRestoreStore::sharedExists() { return g_shared != nullptr; }

void WindowRestoreStore::registerWindow(const QUuid& id, const QString& folderPath,
                                        const std::optional<QString>& fileName,
                                        const std::optional<WindowFrame>& frame) {
    if (folderPath.isEmpty()) return;
    const auto existing = m_live.constFind(id);
    // An id is appended only the first time, so m_order has no duplicates and a window that
    // registers again keeps its place.
    if (existing == m_live.constEnd()) m_order.append(id);
    // The old frame has to be copied before the insert below, which replaces the entry that the
    // iterator points to.
    const std::optional<WindowFrame> keptFrame =
        frame ? frame : (existing != m_live.constEnd() ? existing->frame : std::nullopt);
    // Each registration renews lastUsed. updateFrame leaves it alone, so moving a window does not
    // make it count as more recent.
    m_live.insert(id, WindowEntry{id, folderPath, fileName, keptFrame, m_clock.now()});
    scheduleSave();
}

void WindowRestoreStore::updateFrame(const QUuid& id, const QRectF& frame) {
    const auto entry = m_live.find(id);
    if (entry == m_live.end()) return;
    const WindowFrame reported = WindowFrame::fromRect(frame);
    // An unchanged frame schedules no write. An entry without a frame compares unequal, so its
    // first report is stored.
    if (entry->frame == reported) return;
    entry->frame = reported;
    scheduleSave();
}

void WindowRestoreStore::remove(const QUuid& id) {
    if (m_quitting) return;
    m_live.remove(id);
    m_order.removeAll(id);
    saveNow();
}

void WindowRestoreStore::finishRestoring(const QUuid& id) {
    if (!m_restoring.remove(id) || !m_restoring.isEmpty()) return;
    if (onRestoringChanged) onRestoringChanged(false);
}

void WindowRestoreStore::forgetStoredData() {
    // A write left waiting would put an empty list back after the clear. Open windows are unknown
    // from here on, and updateFrame does nothing for them until they register again.
    cancelScheduledSave();
    m_pending.clear();
    m_live.clear();
    m_order.clear();
}

void WindowRestoreStore::saveNow() { m_preferences.set(prefs::windowRestoreList, encodeWindowEntries(snapshot())); }

void WindowRestoreStore::scheduleSave() {
    m_saveWork = m_clock.schedule(kSaveDelay, this, [this] { saveNow(); });
}

void WindowRestoreStore::cancelScheduledSave() { m_saveWork.cancel(); }

QList<WindowEntry> WindowRestoreStore::snapshot() const {
    QList<WindowEntry> live;
    for (const QUuid& id : m_order) {
        if (const auto entry = m_live.constFind(id); entry != m_live.constEnd()) live.append(*entry);
    }
    live = newestInOrder(live, kMaxEntries);

    // Entries of earlier runs fill the room that is left, newest first, each
    // window and each folder once.
    QSet<QUuid> ids;
    QSet<QString> folders;
    // Seeding both sets with the live entries makes an earlier entry lose to an open window with
    // the same id or the same folder.
    for (const WindowEntry& entry : live) {
        ids.insert(entry.id);
        folders.insert(entry.folderPath);
    }
    QList<qsizetype> ranked(m_pending.size());
    std::iota(ranked.begin(), ranked.end(), 0);
    std::stable_sort(ranked.begin(), ranked.end(),
                     [this](qsizetype a, qsizetype b) { return isMoreRecent(m_pending[a], m_pending[b]); });
    QList<qsizetype> kept;
    for (qsizetype index : ranked) {
        // Live entries have already taken their share of kMaxEntries: with 18 of them, at most 2
        // earlier ones are added. Duplicates are skipped without using up room.
        if (live.size() + kept.size() >= kMaxEntries) break;
        const WindowEntry& entry = m_pending[index];
        if (ids.contains(entry.id) || folders.contains(entry.folderPath)) continue;
        ids.insert(entry.id);
        folders.insert(entry.folderPath);
        kept.append(index);
    }
    // The entries were chosen newest first, but they are written in their stored order. They also
    // go ahead of the live ones in the list, although the live ones had first claim on the room.
    std::sort(kept.begin(), kept.end());

    QList<WindowEntry> list;
    for (qsizetype index : kept) list.append(m_pending[index]);
    list.append(live);
    return list;
}

const StoredDataHolders& programStoredDataHolders() {
    // Built once on the first call and not deleted, so the returned reference stays valid until
    // the process ends.
    static StoredDataHolders* holders = [] {
        auto* made = new StoredDataHolders;
        WindowRestoreStore& store = WindowRestoreStore::shared();
        made->add(&store, [&store] { store.forgetStoredData(); });
        return made;
    }();
    return *holders;
}

RestoreMarker::RestoreMarker(Preferences& preferences)
    : m_preferences(preferences), m_stuckFromLastLaunch(preferences.value(prefs::restoringWindow)) {
    // The initialiser above must read the old value before this line overwrites it. A true value
    // there means the flag was set and not reset before the last run ended.
    m_preferences.set(prefs::restoringWindow, false);
}

RestoreMarker& RestoreMarker::shared() {
    static RestoreMarker marker(Preferences::shared());
    return marker;
}

void RestoreMarker::setRestoring(bool restoring) { m_preferences.set(prefs::restoringWindow, restoring); }

}  // namespace glimra
