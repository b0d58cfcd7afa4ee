/*
 * Asks for agreement to the terms when the preferences hold none, and records it.
 * ensureTermsAccepted runs the whole path, from the check through the alert to the two stored
 * values; the preferences, the clock, the running of the alert and the opening of links come in
 * through TermsPromptServices and can be exchanged there.
 */
#include "app/terms_prompt.h"

#include <QDesktopServices>
#include <QLabel>

#include <memory>

#include "app/help_links.h"
#include "app/launch_alert.h"
#include "platform/clock.h"
#include "platform/preferences.h"

namespace glimra {

namespace {

// Both the lowest number that counts as accepted and the number recorded; raising it would ask
// everyone with a lower one again.
constexpr qint64 kAcceptedVersion = 1;
const QString kNoBreakSpace = QStringLiteral("\u00a0");

QString linked(const QString& words, const QUrl& url) {
    QString unbroken = words.toHtmlEscaped();
    // Done before the tag is put around the words, since the space between a and href must stay an
    // ordinary one.
    unbroken.replace(u' ', kNoBreakSpace);
    // One arg call with both values fills them in a single pass; in chained calls a %20 in the
    // address could be taken for a placeholder.
    return QStringLiteral("<a href=\"%1\">%2</a>").arg(QString::fromUtf8(url.toEncoded()).toHtmlEscaped(), unbroken);
}

}  // namespace

bool termsAccepted(const Preferences& preferences) {
    return preferences.value(prefs::termsAcceptedVersion) >= kAcceptedVersion;
}

void recordTermsAcceptance(const QDateTime& date, Preferences& preferences) {
    // The date first: whoever follows the version finds both written.
    preferences.set(prefs::termsAcceptedDate, QVariant(date.toUTC().toString(Qt::ISODate)));
    preferences.set(prefs::termsAcceptedVersion, kAcceptedVersion);
}

QString termsSentenceHtml(const QUrl& terms, const QUrl& privacy) {
    return QStringLiteral("By using Glimra you agree to the %1 and the %2.")
        .arg(linked(QStringLiteral("Terms of Use"), terms), linked(QStringLiteral("Privacy Policy"), privacy));
}

LaunchAlert* makeTermsAlert(std::function<void(const QUrl&)> openUrl) {
    auto* alert = new LaunchAlert(QStringLiteral("Before you start"),
                                  {QStringLiteral("Agree and Continue"), QStringLiteral("Quit")});
    alert->setLinkedText(termsSentenceHtml(termsPageURL(), privacyPageURL()), std::move(openUrl));
    alert->textLabel()->setAccessibleName(
        QStringLiteral("By using Glimra you agree to the Terms of Use and the Privacy Policy."));
    return alert;
}

TermsPromptServices TermsPromptServices::standard() {
    TermsPromptServices services;
    services.preferences = &Preferences::shared();
    services.clock = &systemClock();
    services.runAlert = [](LaunchAlert& alert) { return alert.run(); };
    services.openUrl = [](const QUrl& url) { openLink(url); };
    return services;
}

bool ensureTermsAccepted(const TermsPromptServices& services) {
    if (termsAccepted(*services.preferences)) return true;
    const std::unique_ptr<LaunchAlert> alert(makeTermsAlert(services.openUrl));
    // Any answer but the first button counts as not agreeing; nothing is recorded, so the next
    // launch asks again.
    if (services.runAlert(*alert) != LaunchAlert::kFirstButton) return false;
    recordTermsAcceptance(services.clock->now(), *services.preferences);
    return true;
}

}  // namespace glimra

