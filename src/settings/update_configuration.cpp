/*
 * Decides which feed addresses and public keys are acceptable, using text checks alongside QUrl's
 * parsing. The configured feed address goes through the stricter test, which looks at it as
 * written because QUrl normalises case. Addresses that arrive as a QUrl, such as downloads and
 * redirects, get the shorter test. Both tests let plain http through for the two local names
 * alone.
 */
#include "settings/update_configuration.h"

#include <QRegularExpression>

#include "platform/build_info.h"
#include "platform/ed25519.h"

namespace glimra {

namespace {

const QString kHttps = QStringLiteral("https");
const QString kHttp = QStringLiteral("http");

bool isLocalHost(const QString& host) {
    return host == QLatin1String("localhost") || host == QLatin1String("127.0.0.1");
}

// The host exactly as written (QUrl lowers its case), for the case-sensitive test.
QString writtenHost(const QString& address) {
    const qsizetype start = address.indexOf(QLatin1String("://"));
    if (start < 0) return {};
    QString authority = address.mid(start + 3);
    const qsizetype end = authority.indexOf(QRegularExpression(QStringLiteral("[/?#]")));
    if (end >= 0) authority.truncate(end);
    authority = authority.mid(authority.lastIndexOf(QLatin1Char('@')) + 1);
    // A bracketed IPv6 host has colons of its own, so it is left whole.
    if (!authority.startsWith(QLatin1Char('['))) {
        const qsizetype colon = authority.lastIndexOf(QLatin1Char(':'));
        if (colon >= 0) authority.truncate(colon);
    }
    return authority;
}

}  // namespace

UpdateConfiguration UpdateConfiguration::fromBuild() {
    return {QString::fromUtf8(buildinfo::kUpdateFeedUrl), QString::fromUtf8(buildinfo::kUpdatePublicKey)};
}

bool isPlaceholderValue(const QString& text) {
    if (text.isEmpty()) return true;
    const QString lower = text.toLower();
    return lower.contains(QLatin1String("change_me")) || lower.contains(QLatin1String("change-me")) ||
           lower.contains(QLatin1String("example")) || lower.endsWith(QLatin1String(".invalid")) ||
           lower.contains(QLatin1String(".invalid/"));
}

std::optional<QByteArray> decodedUpdatePublicKey(const QString& text) {
    // Exactly the standard form: no blanks, line breaks or missing padding.
    static const QRegularExpression standard(QStringLiteral("\\A[A-Za-z0-9+/]{43}=\\z"));
    // 44 characters with one padding sign carry 33 - 1 = 32 bytes.
    if (!standard.match(text).hasMatch()) return std::nullopt;
    const QByteArray key = QByteArray::fromBase64(text.toLatin1());
    if (key.size() != kEd25519PublicKeyBytes) return std::nullopt;
    return key;
}

bool isUpdateConfigurationValid(const UpdateConfiguration& configuration) {
    if (isPlaceholderValue(configuration.publicKey) || !decodedUpdatePublicKey(configuration.publicKey)) return false;
    const QString& address = configuration.feedUrl;
    if (isPlaceholderValue(address)) return false;
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty()) return false;
    const QString scheme = address.left(address.indexOf(QLatin1Char(':')));
    if (scheme == kHttps) return true;
    return scheme == kHttp && isLocalHost(writtenHost(address));
}

bool isAllowedUpdateAddress(const QUrl& url) {
    if (!url.isValid() || url.host().isEmpty()) return false;
    if (url.scheme() == kHttps) return true;
    return url.scheme() == kHttp && isLocalHost(url.host());
}

}  // namespace glimra
