/*
 * Builds the version text, page addresses and support mail from the build's configured strings,
 * and hands links to the desktop. The short overloads fill in the build's values and call the
 * longer ones, which work on their arguments alone. Opening a link first asks whether a program is
 * registered for its scheme; a missing program and a failed open both end in the same alert.
 */
#include "app/help_links.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QSysInfo>

#include "platform/build_info.h"
#include "platform/file_manager.h"

namespace glimra {

namespace {

QString orUnknown(const QString& value) { return value.isEmpty() ? QStringLiteral("?") : value; }

QString configured(const char* value) { return QString::fromUtf8(value); }

// Query values keep the characters that need no escape there; everything else,
// the separators & = + # % included, is percent-encoded.
QByteArray queryValue(const QString& value) { return QUrl::toPercentEncoding(value, "/:?@"); }

}  // namespace

QString versionString() { return versionString(configured(buildinfo::kVersion), configured(buildinfo::kBuild)); }

QString versionString(const QString& shortVersion, const QString& build) {
    // The two-argument arg fills both markers in one pass, so a version that itself holds "%2" is
    // not expanded again.
    return QStringLiteral("Version %1 (%2)").arg(orUnknown(shortVersion), orUnknown(build));
}

// Built on the first call and kept until the program ends, so callers may hold the reference.
const QUrl& siteURL() {
    static const QUrl url(configured(buildinfo::kSiteUrl));
    return url;
}

const QUrl& privacyPageURL() {
    // Joined as plain text, so the configured address must come without a closing slash or the
    // result holds two.
    static const QUrl url(configured(buildinfo::kSiteUrl) + QStringLiteral("/privacy"));
    return url;
}

const QUrl& termsPageURL() {
    static const QUrl url(configured(buildinfo::kSiteUrl) + QStringLiteral("/terms"));
    return url;
}

QString siteLinkTitle(const QUrl& site) { return site.host().isEmpty() ? site.toString() : site.host(); }

QString supportMailBody(const QString& shortVersion, const QString& build, const QString& systemVersion) {
    // The system name goes in as given; only version and build fall back to "?".
    return QStringLiteral("App version: %1\nBuild: %2\nSystem: %3\n")
        .arg(orUnknown(shortVersion), orUnknown(build), systemVersion);
}

QUrl supportMailURL(const QString& subject) {
    return supportMailURL(configured(buildinfo::kSupportEmail), subject, configured(buildinfo::kVersion),
                          configured(buildinfo::kBuild), QSysInfo::prettyProductName());
}

QUrl supportMailURL(const QString& address, const QString& subject, const QString& shortVersion,
                    const QString& build, const QString& systemVersion) {
    // Each value is encoded before joining, so an & in a subject becomes %26 and cannot start
    // another field.
    const QByteArray encoded = "mailto:" + QUrl::toPercentEncoding(address, "@") +
                               "?subject=" + queryValue(subject) + "&body=" +
                               queryValue(supportMailBody(shortVersion, build, systemVersion));
    // Strict parsing rejects a malformed address instead of repairing it; the mail then opens with
    // the recipient alone.
    const QUrl url = QUrl::fromEncoded(encoded, QUrl::StrictMode);
    if (url.isValid()) return url;
    return QUrl(QStringLiteral("mailto:") + address);
}

QString rightsNotice() { return configured(buildinfo::kRightsNotice); }

std::optional<QString> linkUnavailableReason(const QUrl& url, const std::function<bool(const QString&)>& handles) {
    const QString scheme = url.scheme().toLower();
    if (handles(QStringLiteral("x-scheme-handler/") + scheme)) return std::nullopt;
    if (scheme == QLatin1String("mailto")) {
        // A mailto address keeps its recipient in the path, so the message leaves out subject and
        // body.
        return QStringLiteral("No mail program is set up to write to %1.").arg(url.path());
    }
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
        return QStringLiteral("No web browser is set up to open %1.").arg(url.toDisplayString());
    }
    return QStringLiteral("Nothing on this computer is set up to open %1.").arg(url.toDisplayString());
}

void openLink(const QUrl& url, QWidget* parent) {
    std::optional<QString> reason = linkUnavailableReason(url, desktopHandles);
    if (!reason && !QDesktopServices::openUrl(url)) {
        reason = QStringLiteral("The desktop could not open %1.").arg(url.toDisplayString());
    }
    if (!reason) return;
    // The active window can be null too; the alert then has no parent.
    QWidget* over = parent ? parent->window() : QApplication::activeWindow();
    // On the heap because open() returns at once and the box must outlive this call; closing it
    // deletes it.
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Glimra"),
                                QStringLiteral("Glimra can\u2019t open this link"), QMessageBox::Ok, over);
    box->setInformativeText(*reason);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

}  // namespace glimra
