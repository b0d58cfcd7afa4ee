#pragma once
// What the Settings window tests give the window: preferences in a store of
// their own, recent folders over them, a manual clock for the confirmation
// card, an appearance, the desktop's default-viewer lists in a temporary XDG
// tree, and a clearing of stored data that uses the test's store.

#include <QDir>

#include "media/folder_sort_memory.h"
#include "media/recent_folders.h"
#include "platform/appearance.h"
#include "settings/default_viewer.h"
#include "settings/stored_data.h"
#include "settings/views/settings_services.h"
#include "support/manual_clock.h"
#include "support/test_preferences.h"
#include "support/xdg_fixture.h"

namespace glimra::test {

class SettingsFixture {
public:
    SettingsFixture() {
        m_recents = std::make_unique<RecentFolders>(
            RecentFolders::Services{&m_preferences.preferences(), &m_clock, [](const QString&) { return true; },
                                    [](const QString&) { return true; }});
    }

    // Our desktop file installed in the user's data folder.
    void installOurs(const QByteArray& mimeTypes = "image/jpeg;image/png;") {
        m_xdg.install(DefaultViewer::desktopFileId(), mimeTypes);
    }

    DefaultViewer viewer() const { return DefaultViewer(m_xdg.locations()); }

    SettingsServices services() {
        SettingsServices services;
        services.preferences = &m_preferences.preferences();
        services.recents = m_recents.get();
        services.statuses = [this] {
            ++statusReads;
            return viewer().statuses();
        };
        services.makeDefault = [this](ContentType type, QObject* context, std::function<void(bool)> done) {
            viewer().makeDefault(type, context, std::move(done));
        };
        services.clearStoredData = [this] {
            ++clears;
            clearAllStoredData(m_preferences.preferences(), saltFileURL(), *m_recents);
        };
        services.clock = &m_clock;
        services.appearance = &m_appearance;
        return services;
    }

    Preferences& preferences() { return m_preferences.preferences(); }
    DefaultsStore& store() { return m_preferences.store(); }
    RecentFolders& recents() { return *m_recents; }
    ManualClock& clock() { return m_clock; }
    Appearance& appearance() { return m_appearance; }
    XdgFixture& xdg() { return m_xdg; }

    int statusReads = 0;
    int clears = 0;

private:
    TestPreferences m_preferences;
    ManualClock m_clock;
    Appearance m_appearance;
    XdgFixture m_xdg;
    std::unique_ptr<RecentFolders> m_recents;
};

}  // namespace glimra::test
