#pragma once
// The saved list of viewer windows: what each open window shows and where it
// is. Read once when the store is made (the entries left from the last run);
// written 0.5 s after a change, at once when a window closes, and at quit. No
// window is reopened from it at launch; it is kept so that one can be.
//
// The list does not grow from run to run: an entry is kept once per window and
// per folder (the newest wins, a window of this run over one of an earlier run),
// and at most kMaxEntries are written, the windows of this run first, then the
// most recently used of the earlier ones.

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QUuid>

#include <functional>
#include <optional>

#include "app/window_entry.h"
#include "platform/clock.h"

namespace glimra {

class Preferences;
class StoredDataHolders;

class WindowRestoreStore : public QObject {
    Q_OBJECT
public:
    static constexpr double kSaveDelay = 0.5;
    static constexpr int kMaxEntries = 20;

    // Reads the list ("windowRestoreList") at once.
    WindowRestoreStore(Preferences& preferences, Clock& clock, QObject* parent = nullptr);
    ~WindowRestoreStore() override;

    // The store over the program's defaults, made on first use.
    static WindowRestoreStore& shared();
    // Whether shared() has been made (quitting writes only a store that exists).
    static bool sharedExists();

    // A window reports what it shows; without a frame it keeps the one it had.
    // An empty folder path is ignored.
    void registerWindow(const QUuid& id, const QString& folderPath, const std::optional<QString>& fileName,
                        const std::optional<WindowFrame>& frame);
    // A registered window moved or was resized.
    void updateFrame(const QUuid& id, const QRectF& frame);
    // A window closed: its entry goes and the list is written at once, except
    // while quitting, when the windows still open stay in the list.
    void remove(const QUuid& id);
    void finishRestoring(const QUuid& id);

    // Writes the list now; scheduleSave writes it kSaveDelay after the last call.
    void saveNow();
    void scheduleSave();
    void cancelScheduledSave();
    bool saveScheduled() const { return m_saveWork.isPending(); }

    // The list as it is written.
    QList<WindowEntry> snapshot() const;
    // What the store read when it was made.
    const QList<WindowEntry>& pending() const { return m_pending; }

    // "Clear stored data": the list read from the last run and this run's
    // entries are forgotten and a waiting write is dropped, so only what the
    // windows report after the clear is written.
    void forgetStoredData();

    bool isQuitting() const { return m_quitting; }
    void setQuitting(bool quitting) { m_quitting = quitting; }

    // Told when the last window being restored has finished.
    std::function<void(bool restoring)> onRestoringChanged;

private:
    Preferences& m_preferences;
    Clock& m_clock;
    QList<WindowEntry> m_pending;
    QHash<QUuid, WindowEntry> m_live;
    QList<QUuid> m_order;
    QSet<QUuid> m_restoring;
    TimerHandle m_saveWork;
    bool m_quitting = false;
};

// The program's holders of data that clearing stored data removes (the saved
// window list), for the Settings window.
const StoredDataHolders& programStoredDataHolders();

// Whether the last run ended while a window was still being restored. Made at
// the first window of a launch; it reads the marker and clears it.
class RestoreMarker {
public:
    explicit RestoreMarker(Preferences& preferences);
    static RestoreMarker& shared();

    bool stuckFromLastLaunch() const { return m_stuckFromLastLaunch; }
    // Writes the marker ("restoringWindow").
    void setRestoring(bool restoring);

private:
    Preferences& m_preferences;
    bool m_stuckFromLastLaunch;
};

}  // namespace glimra
