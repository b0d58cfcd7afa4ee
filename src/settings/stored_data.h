#pragma once
// "Clear stored data": forgets what the program remembered about the user's
// folders and its own offers (recent folders, the list of open windows, every
// folder's sort order with the salt that hides the paths, the default-app offer
// records and their launch count). Preferences, window frames, the terms
// acceptance, the skipped update version and the migration flags stay.

#include <QPointer>
#include <QStringList>

#include <functional>
#include <vector>

namespace glimra {

class Preferences;
class RecentFolders;

// The keys removed, in order (besides every per-folder sort key).
const QStringList& storedDataKeys();

// Parts that keep cleared data in memory or wait to write it back. Clearing asks
// each to drop its pending write and its copy of the cleared values, so that a
// write already on its way cannot bring the data back. Stores that must join:
// - the saved list of open windows: its delayed save and its in-memory entries;
// The recent folders write at once and are read again after clearing (below);
// the sort memory and the offer records read the store afresh and need nothing.
class StoredDataHolders {
public:
    // Held until the owner goes.
    void add(QObject* owner, std::function<void()> forget);
    void forgetAll() const;

private:
    struct Holder {
        QPointer<QObject> owner;
        std::function<void()> forget;
    };
    std::vector<Holder> m_holders;
};

// Removes the stored data from the store and deletes the salt file (a file that
// cannot be deleted keeps the old salt). The store is written at once.
void clearStoredData(Preferences& preferences, const QString& saltFile, const StoredDataHolders* holders = nullptr);

// The confirmed "Clear stored data…": clears, then has the recent folders read
// their list again, so the Open Recent menu and the Settings window show it
// empty at once. Without arguments, the program's own preferences, salt and list.
void clearAllStoredData(Preferences& preferences, const QString& saltFile, RecentFolders& recents,
                        const StoredDataHolders* holders = nullptr);
void clearAllStoredData(const StoredDataHolders* holders = nullptr);

}  // namespace glimra
