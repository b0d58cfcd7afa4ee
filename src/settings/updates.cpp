/*
 * Connects the update controller to the update bar. The constructor builds a controller only for a
 * valid configuration and wires its signals, so a scheduled offer flows into showBar(), which
 * drops a skipped version, and a check by the user hides the bar. State changes pass through
 * setBar() and setCanCheck(), which signal only real changes.
 */
#include "settings/updates.h"

#include <QCoreApplication>
#include <QPointer>

#include "platform/preferences.h"

namespace glimra {

std::optional<QString> UpdateSkipStore::skippedVersion() const {
    return m_preferences.stored(prefs::updateBarSkippedVersion);
}

void UpdateSkipStore::setSkippedVersion(const QString& version) {
    m_preferences.set(prefs::updateBarSkippedVersion, version);
}

Updates& Updates::shared() {
    // The application object is the parent and deletes the instance; the guarded pointer then
    // reads null instead of dangling.
    static QPointer<Updates> instance;
    if (!instance) instance = new Updates(UpdateServices::standard(), QCoreApplication::instance());
    return *instance;
}

Updates::Updates(UpdateServices services, QObject* parent)
    : QObject(parent), m_openURL(services.openURL), m_skipStore(*services.preferences) {
    // Without a valid configuration m_controller stays null and checkForUpdates() does nothing.
    // What this class needs from services was taken above, before the move below.
    if (!isUpdateConfigurationValid(services.configuration)) return;
    m_controller = std::make_unique<UpdateController>(std::move(services));
    UpdateController* controller = m_controller.get();
    connect(controller, &UpdateController::canCheckForUpdatesChanged, this, &Updates::setCanCheck);
    connect(controller, &UpdateController::scheduledUpdateFound, this,
            [this](const UpdateOffer& offer) { showBar(offer.version, offer.releaseNotesURL); });
    // The user turned to the update: the updater's window takes over from the bar.
    connect(controller, &UpdateController::userCheckStarted, this, &Updates::hideBar);
    // The connection brings later changes only, so the present value is copied here.
    setCanCheck(controller->canCheckForUpdates());
    controller->start();
}

Updates::~Updates() = default;

void Updates::setCanCheck(bool canCheck) {
    if (m_canCheckForUpdates == canCheck) return;
    m_canCheckForUpdates = canCheck;
    emit canCheckForUpdatesChanged();
}

void Updates::setBar(UpdateBarState bar) {
    if (m_bar == bar) return;
    m_bar = std::move(bar);
    emit barChanged();
}

void Updates::openURL(const QUrl& url) const {
    if (isWebAddress(url) && m_openURL) m_openURL(url);
}

void Updates::showBar(const QString& version, const std::optional<QUrl>& releaseNotesURL) {
    // With nothing stored the optional is empty and equals no version, so the bar shows.
    if (m_skipStore.skippedVersion() == version) return;
    std::optional<QUrl> notes;
    if (releaseNotesURL && isWebAddress(*releaseNotesURL)) notes = releaseNotesURL;
    setBar({version, notes});
}

void Updates::hideBar() { setBar({}); }

void Updates::openNotes() const {
    if (m_bar.releaseNotesURL) openURL(*m_bar.releaseNotesURL);
}

void Updates::skip() {
    // Copied first, because hideBar() resets m_bar and the version with it.
    const std::optional<QString> version = m_bar.version;
    hideBar();
    if (version) skipVersion(*version);
}

void Updates::skipVersion(const QString& version) {
    m_skipStore.setSkippedVersion(version);
    // A bar that shows some other version stays up.
    if (m_bar.version == version) hideBar();
}

void Updates::update() { checkForUpdates(); }

void Updates::checkForUpdates() {
    if (m_controller) m_controller->checkForUpdates();
}

}  // namespace glimra
