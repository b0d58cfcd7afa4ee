#pragma once
// The one shared update object. It owns the updater (only when the build's feed
// address and key are real), publishes what the update bar shows, remembers the
// version the user skipped, and carries out the bar's and the menu's actions.
// A scheduled check that finds a newer version puts up the bar; a check the user
// asks for is answered by the updater's own window (the view task's), never by
// the bar.

#include <QObject>

#include <memory>
#include <optional>

#include "settings/update_bar_state.h"
#include "settings/update_controller.h"

namespace glimra {

class Preferences;

// Holds the version the user chose to skip, under "UpdateBarSkippedVersion".
class UpdateSkipStore {
public:
    explicit UpdateSkipStore(Preferences& preferences) : m_preferences(preferences) {}
    std::optional<QString> skippedVersion() const;
    void setSkippedVersion(const QString& version);

private:
    Preferences& m_preferences;
};

class Updates : public QObject {
    Q_OBJECT
public:
    // Made on first use with the program's real services; its updater starts at once.
    static Updates& shared();

    explicit Updates(UpdateServices services, QObject* parent = nullptr);
    ~Updates() override;

    // False without an updater, and while it is busy.
    bool canCheckForUpdates() const { return m_canCheckForUpdates; }
    const UpdateBarState& bar() const { return m_bar; }
    // None when the build's update configuration is not valid.
    UpdateController* controller() const { return m_controller.get(); }
    const UpdateSkipStore& skipStore() const { return m_skipStore; }

    // Opens an http or https address; anything else is ignored.
    void openURL(const QUrl& url) const;

    // Shows the bar for the version, unless the user skipped exactly that one.
    void showBar(const QString& version, const std::optional<QUrl>& releaseNotesURL);
    void hideBar();

    // The bar's actions: "See what's new", "Skip", "Update".
    void openNotes() const;
    void skip();
    // "Skip This Version", from the bar or the updater's window: the bar stays
    // away for this version until another one is offered.
    void skipVersion(const QString& version);
    void update();
    // "Check for Updates…".
    void checkForUpdates();

signals:
    void barChanged();
    void canCheckForUpdatesChanged();

private:
    void setBar(UpdateBarState bar);
    void setCanCheck(bool canCheck);

    std::function<void(const QUrl&)> m_openURL;
    UpdateSkipStore m_skipStore;
    UpdateBarState m_bar;
    bool m_canCheckForUpdates = false;
    std::unique_ptr<UpdateController> m_controller;
};

}  // namespace glimra
