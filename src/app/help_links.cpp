#include "app/help_links.h"

#include <QSysInfo>

#include "platform/build_info.h"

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
    return QStringLiteral("Version %1 (%2)").arg(orUnknown(shortVersion), orUnknown(build));
}

const QUrl& siteURL() {
    static const QUrl url(configured(buildinfo::kSiteUrl));
    return url;
}

const QUrl& privacyPageURL() {
    static const QUrl url(configured(buildinfo::kSiteUrl) + QStringLiteral("/privacy"));
    return url;
}

const QUrl& termsPageURL() {
    static const QUrl url(configured(buildinfo::kSiteUrl) + QStringLiteral("/terms"));
    return url;
}

QString siteLinkTitle(const QUrl& site) { return site.host().isEmpty() ? site.toString() : site.host(); }

QString supportMailBody(const QString& shortVersion, const QString& build, const QString& systemVersion) {
    return QStringLiteral("App version: %1\nBuild: %2\nSystem: %3\n")
        .arg(orUnknown(shortVersion), orUnknown(build), systemVersion);
}

QUrl supportMailURL(const QString& subject) {
    return supportMailURL(configured(buildinfo::kSupportEmail), subject, configured(buildinfo::kVersion),
                          configured(buildinfo::kBuild), QSysInfo::prettyProductName());
}

QUrl supportMailURL(const QString& address, const QString& subject, const QString& shortVersion,
                    const QString& build, const QString& systemVersion) {
    const QByteArray encoded = "mailto:" + QUrl::toPercentEncoding(address, "@") +
                               "?subject=" + queryValue(subject) + "&body=" +
                               queryValue(supportMailBody(shortVersion, build, systemVersion));
    const QUrl url = QUrl::fromEncoded(encoded, QUrl::StrictMode);
    if (url.isValid()) return url;
    return QUrl(QStringLiteral("mailto:") + address);
}

QString rightsNotice() { return configured(buildinfo::kRightsNotice); }

}  // namespace glimra
