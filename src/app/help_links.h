#pragma once
// The maker's pages and the support mail: the About window, the Help menu and
// the terms prompt link to them. The addresses are values of the build
// (cmake/GlimraInfo.cmake); the version, build and date come from the build too.

#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QWidget;

namespace glimra {

// Subjects of the support mails.
inline const QString kSupportSubject = QStringLiteral("Glimra support");
inline const QString kBugReportSubject = QStringLiteral("Glimra bug report");
inline const QString kFeatureRequestSubject = QStringLiteral("Glimra feature request");

// "Version 2.1 (57)"; "?" stands for a missing version or build.
QString versionString();
QString versionString(const QString& shortVersion, const QString& build);

// The site, and its "/privacy" and "/terms" pages.
const QUrl& siteURL();
const QUrl& privacyPageURL();
const QUrl& termsPageURL();
// The site's name for its link: its host, else the whole address.
QString siteLinkTitle(const QUrl& site);

// A new mail to support with the subject and a body naming the program's version,
// build and the system: every value percent-encoded (spaces as %20, line feeds
// as %0A).
QUrl supportMailURL(const QString& subject);
QUrl supportMailURL(const QString& address, const QString& subject, const QString& shortVersion,
                    const QString& build, const QString& systemVersion);
// The mail body of the above.
QString supportMailBody(const QString& shortVersion, const QString& build, const QString& systemVersion);

// Why the desktop cannot follow the address: no mail program for a mail
// address, no web browser for a page (handles says whether an application
// opens a type such as "x-scheme-handler/https"); none when it can.
std::optional<QString> linkUnavailableReason(const QUrl& url, const std::function<bool(const QString&)>& handles);

// Hands the address to the desktop; when nothing there can follow it, an alert
// over the parent's window says why instead of nothing happening.
void openLink(const QUrl& url, QWidget* parent = nullptr);

// The configured rights notice ("© 2026 Orvan Studio").
QString rightsNotice();

}  // namespace glimra
