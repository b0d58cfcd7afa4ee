/*
 * Turns the results of update checks and installs into alerts, and the user's answers into calls
 * on the services. follow connects a controller's signals to the two handlers; both get their
 * alert from present, which closes an earlier one first, then fill in the text and open it.
 * Nothing waits for the alerts: the answer to an offer arrives later through the finished signal.
 */
#include "app/update_prompts.h"

#include <QPushButton>

#include "app/launch_alert.h"
#include "app/window_coordinator.h"
#include "app/viewer_window.h"
#include "platform/build_info.h"
#include "settings/updates.h"

namespace glimra {

UpdatePromptServices UpdatePromptServices::standard(Updates& updates) {
    UpdatePromptServices services;
    services.currentVersion = QString::fromUtf8(buildinfo::kVersion);
    // The services may outlive the Updates object; this pointer turns null with it, and the
    // callbacks then do nothing.
    QPointer<Updates> guard(&updates);
    services.install = [guard](const UpdateOffer& offer) {
        if (guard && guard->controller()) guard->controller()->install(offer);
    };
    services.skipVersion = [guard](const QString& version) {
        if (guard) guard->skipVersion(version);
    };
    services.openURL = [guard](const QUrl& url) {
        if (guard) guard->openURL(url);
    };
    // Asked anew for each alert, so the parent is the window that was active last at that moment.
    services.parentWindow = [] { return static_cast<QWidget*>(WindowCoordinator::shared().lastActiveWindow()); };
    return services;
}

UpdatePrompts::UpdatePrompts(UpdatePromptServices services, QObject* parent)
    : QObject(parent), m_services(std::move(services)) {}

LaunchAlert* UpdatePrompts::shown() const { return m_shown; }

void UpdatePrompts::follow(UpdateController* controller) {
    if (!controller) return;
    // Calling follow twice for the same controller would connect twice and run each handler twice
    // per result.
    connect(controller, &UpdateController::userCheckFinished, this, &UpdatePrompts::userCheckFinished);
    connect(controller, &UpdateController::installFinished, this, &UpdatePrompts::installFinished);
}

LaunchAlert* UpdatePrompts::present(const QString& message, const QStringList& buttons) {
    // The alert returned below is not open yet and deletes itself on closing, so callers must not
    // hold on to the pointer.
    if (m_shown) m_shown->close();
    QWidget* parent = m_services.parentWindow ? m_services.parentWindow() : nullptr;
    auto* alert = new LaunchAlert(message, buttons, parent);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    m_shown = alert;
    return alert;
}

void UpdatePrompts::userCheckFinished(const UpdateCheckResult& result) {
    switch (result.kind) {
        case UpdateCheckResult::Kind::upToDate: {
            LaunchAlert* alert = present(QStringLiteral("You\u2019re up to date"), {QStringLiteral("OK")});
            alert->setInformativeText(QStringLiteral("Glimra ") + m_services.currentVersion +
                                      QStringLiteral(" is the newest version available."));
            alert->open();
            return;
        }
        case UpdateCheckResult::Kind::failed: {
            LaunchAlert* alert = present(QStringLiteral("Glimra couldn\u2019t check for updates"), {QStringLiteral("OK")});
            if (result.failure) alert->setInformativeText(updateFailureMessage(*result.failure));
            alert->open();
            return;
        }
        // Handled below the switch; an available result without an offer shows nothing.
        case UpdateCheckResult::Kind::available: break;
    }
    if (!result.offer) return;
    // A copy, because the finished handler runs after this function has returned and its argument
    // may be gone.
    const UpdateOffer offer = *result.offer;
    LaunchAlert* alert = present(QStringLiteral("A new version of Glimra is available"),
                                 {QStringLiteral("Install Update"), QStringLiteral("Skip This Version"),
                                  QStringLiteral("Remind Me Later")});
    // The version comes from the feed: shown as plain text, never as markup.
    const QString sentence = QStringLiteral("Glimra ") + offer.version + QStringLiteral(" is available; you have ") +
                             m_services.currentVersion + QStringLiteral(".");
    // Without a web address for the notes there is no link. The linked text is HTML, hence the
    // escaping of both the sentence and the address.
    if (offer.releaseNotesURL && isWebAddress(*offer.releaseNotesURL)) {
        alert->setLinkedText(sentence.toHtmlEscaped() + QStringLiteral(" <a href=\"") +
                                 offer.releaseNotesURL->toString(QUrl::FullyEncoded).toHtmlEscaped() +
                                 QStringLiteral("\">See what\u2019s new</a>"),
                             [open = m_services.openURL](const QUrl& url) {
                                 if (open) open(url);
                             });
    } else {
        alert->setInformativeText(sentence);
    }
    connect(alert, &QDialog::finished, this, [this, offer](int answer) {
        // Answers count the buttons from kFirstButton in the order of the list above, so
        // reordering that list changes what they do. Remind Me Later matches neither case, so
        // nothing is installed or skipped.
        if (answer == LaunchAlert::kFirstButton) {
            if (m_services.install) m_services.install(offer);
        } else if (answer == LaunchAlert::kFirstButton + 1) {
            if (m_services.skipVersion) m_services.skipVersion(offer.version);
        }
    });
    alert->open();
}

void UpdatePrompts::installFinished(const UpdateInstallResult& result) {
    // Other outcomes pass without an alert.
    if (result.kind != UpdateInstallResult::Kind::failed) return;
    LaunchAlert* alert = present(QStringLiteral("Glimra couldn\u2019t install the update"), {QStringLiteral("OK")});
    if (result.failure) alert->setInformativeText(updateFailureMessage(*result.failure));
    alert->open();
}

}  // namespace glimra
