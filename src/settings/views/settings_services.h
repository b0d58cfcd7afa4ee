#pragma once
// What the Settings window works with: the preferences it edits, the recent
// folders, the desktop's default-viewer registry, the clearing of stored data,
// the clock of its confirmation card and the appearance it follows. Tests give
// their own; standard() gives the program's.

#include <QList>
#include <QObject>

#include <functional>

#include "platform/content_type.h"
#include "settings/default_viewer.h"

namespace glimra {

class Appearance;
class Clock;
class Preferences;
class RecentFolders;
class StoredDataHolders;

struct SettingsServices {
    Preferences* preferences = nullptr;
    RecentFolders* recents = nullptr;
    // The format groups and whether each opens with Glimra, read afresh.
    std::function<QList<DefaultViewer::HandlerStatus>()> statuses;
    // Makes Glimra the default for one type; the completion runs once, later,
    // on the context's thread.
    std::function<void(ContentType type, QObject* context, std::function<void(bool)> completion)> makeDefault;
    // The confirmed "Clear stored data…".
    std::function<void()> clearStoredData;
    Clock* clock = nullptr;
    Appearance* appearance = nullptr;

    // The program's own. The holders (the stores that keep cleared data in
    // memory, such as the saved window list) must outlive the window.
    static SettingsServices standard(const StoredDataHolders* holders = nullptr);
};

}  // namespace glimra
