#pragma once
// The first-launch terms prompt: before anything else happens, a new user
// agrees to the Terms of Use and the Privacy Policy, or quits. Files opened
// meanwhile wait in the application delegate and open once the terms are
// accepted.

#include <QDateTime>
#include <QString>
#include <QUrl>

#include <functional>

#include "platform/preferences.h"

namespace glimra {

class Clock;
class LaunchAlert;
class Preferences;

// Any accepted version (1 or more) of "termsAcceptedVersion" counts.
bool termsAccepted(const Preferences& preferences);
// Version 1 and the moment ("termsAcceptedDate"), as an ISO 8601 UTC time
// ("2026-01-31T09:05:00Z").
void recordTermsAcceptance(const QDateTime& date, Preferences& preferences);

// "By using Glimra you agree to the Terms of Use and the Privacy Policy.", the
// two names unbroken and linked to their pages.
QString termsSentenceHtml(const QUrl& terms, const QUrl& privacy);

// The alert: "Before you start", "Agree and Continue" or "Quit".
LaunchAlert* makeTermsAlert(std::function<void(const QUrl&)> openUrl);

struct TermsPromptServices {
    Preferences* preferences = nullptr;
    Clock* clock = nullptr;
    // Shows the alert and gives its answer (the real one runs it modally).
    std::function<int(LaunchAlert&)> runAlert;
    std::function<void(const QUrl&)> openUrl;

    static TermsPromptServices standard();
};

// True at once when the terms were accepted before; otherwise asks, records an
// agreement and gives true, or false after Quit (the caller then quits).
bool ensureTermsAccepted(const TermsPromptServices& services = TermsPromptServices::standard());

}  // namespace glimra
