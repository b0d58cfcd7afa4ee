#include "settings/views/settings_services.h"

#include "media/recent_folders.h"
#include "platform/appearance.h"
#include "platform/clock.h"
#include "platform/preferences.h"
#include "settings/stored_data.h"

namespace glimra {

SettingsServices SettingsServices::standard(const StoredDataHolders* holders) {
    SettingsServices services;
    services.preferences = &Preferences::shared();
    services.recents = &RecentFolders::shared();
    // A fresh look at the desktop's lists every time: the user may have chosen
    // another application elsewhere meanwhile.
    services.statuses = [] { return DefaultViewer().statuses(); };
    services.makeDefault = [](ContentType type, QObject* context, std::function<void(bool)> completion) {
        DefaultViewer().makeDefault(type, context, std::move(completion));
    };
    services.clearStoredData = [holders] { clearAllStoredData(holders); };
    services.clock = &systemClock();
    services.appearance = &sharedAppearance();
    return services;
}

}  // namespace glimra
