#pragma once
// The updater's own window for a check the user asked for ("Check for
// Updates…" or the update bar's "Update"): up to date, a newer version with
// Install Update / Skip This Version / Remind Me Later, or why the check or the
// install did not go through. Scheduled finds never come here: they show the
// update bar. Each answer replaces a window still up from the last one.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>

#include "settings/update_controller.h"

class QWidget;

namespace glimra {

class LaunchAlert;
class Updates;

struct UpdatePromptServices {
    QString currentVersion;
    // "Install Update": the verified download and its installation.
    std::function<void(const UpdateOffer& offer)> install;
    // "Skip This Version": the bar stays away for this version.
    std::function<void(const QString& version)> skipVersion;
    // "See what's new" (only http and https addresses are opened).
    std::function<void(const QUrl& url)> openURL;
    // The window the prompt stands over; none: free-standing.
    std::function<QWidget*()> parentWindow;

    // Over the shared update object and the active viewer window.
    static UpdatePromptServices standard(Updates& updates);
};

class UpdatePrompts : public QObject {
    Q_OBJECT
public:
    explicit UpdatePrompts(UpdatePromptServices services, QObject* parent = nullptr);
    // Follows the updater's answers (nothing without an updater).
    void follow(UpdateController* controller);

    void userCheckFinished(const UpdateCheckResult& result);
    void installFinished(const UpdateInstallResult& result);

    // The window up now, if any.
    LaunchAlert* shown() const;

private:
    LaunchAlert* present(const QString& message, const QStringList& buttons);

    UpdatePromptServices m_services;
    QPointer<LaunchAlert> m_shown;
};

}  // namespace glimra
