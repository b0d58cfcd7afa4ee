/*
 * Turns the feed's JSON into an offer, or into a failure if a required field is absent or
 * malformed. parseUpdateFeed checks version, download address, length and signature in turn and
 * stops at the first bad one. Only the signature's form is checked here, as the real test needs
 * the downloaded bytes. UpdateVersion supplies both the version's syntax check and the ordering by
 * which a newer release is recognised.
 */
#include "settings/update_feed.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include "platform/ed25519.h"
#include "settings/update_bar_state.h"
#include "settings/update_configuration.h"

namespace glimra {

namespace {

const QString kVersion = QStringLiteral("version");
const QString kReleaseNotes = QStringLiteral("releaseNotes");
const QString kDownload = QStringLiteral("download");
const QString kLength = QStringLiteral("length");
const QString kSignature = QStringLiteral("signature");

constexpr int kMaxVersionParts = 4;

// Both checks of form come first, so the decoder sees nothing but ASCII with proper padding. For
// 64 bytes the text is 88 characters: 88 / 4 * 3 - 2 = 64.
std::optional<QByteArray> strictBase64(const QString& text, qsizetype bytes) {
    static const QRegularExpression alphabet(QStringLiteral("\\A[A-Za-z0-9+/]*={0,2}\\z"));
    if (text.size() % 4 != 0 || !alphabet.match(text).hasMatch()) return std::nullopt;
    auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != bytes) return std::nullopt;
    return decoded.decoded;
}

}  // namespace

std::optional<UpdateVersion> UpdateVersion::parse(const QString& text) {
    // Nine digits at most keep each part within 32 bits: 999999999 is below 4294967295. Empty text
    // and a trailing dot do not match.
    static const QRegularExpression form(QStringLiteral("\\A[0-9]{1,9}(\\.[0-9]{1,9})*\\z"));
    if (!form.match(text).hasMatch()) return std::nullopt;
    const QStringList pieces = text.split(QLatin1Char('.'));
    if (pieces.size() > kMaxVersionParts) return std::nullopt;
    UpdateVersion version;
    for (const QString& piece : pieces) version.m_parts.append(piece.toUInt());
    return version;
}

int UpdateVersion::compare(const UpdateVersion& other) const {
    // Parts compare as numbers, so 1.10 is above 1.9. The shorter list reads as 0 past its end,
    // which makes 1.4 equal to 1.4.0 and lower than 1.4.1.
    for (qsizetype i = 0; i < std::max(m_parts.size(), other.m_parts.size()); ++i) {
        const quint32 a = m_parts.value(i, 0);
        const quint32 b = other.m_parts.value(i, 0);
        if (a != b) return a < b ? -1 : 1;
    }
    return 0;
}

QString updateFailureMessage(UpdateFailure failure) {
    switch (failure) {
        case UpdateFailure::unreachable:
            return QStringLiteral("Glimra couldn't reach the update server. Check your connection and try again.");
        case UpdateFailure::timedOut:
            return QStringLiteral("The update server didn't answer in time. Try again later.");
        case UpdateFailure::unreadableFeed:
            return QStringLiteral("The update server's answer couldn't be read. Try again later.");
        case UpdateFailure::refusedAddress:
            return QStringLiteral(
                "The update server sent Glimra to an address it doesn't trust, so nothing was "
                "downloaded.");
        case UpdateFailure::incomplete:
        case UpdateFailure::tooLong:
            return QStringLiteral("The update didn't download completely, so nothing was installed. Try again later.");
        case UpdateFailure::notVerified:
            return QStringLiteral("The update couldn't be verified, so nothing was installed.");
        case UpdateFailure::cannotSave:
            return QStringLiteral("The update couldn't be saved. Check that your disk has enough free space.");
        case UpdateFailure::cannotReplace:
            return QStringLiteral(
                "Glimra couldn't replace itself with the new version. Download it from the release "
                "page instead.");
    }
    // With no default label above, a compiler can warn when a new failure has no sentence; this
    // line serves values outside the enum.
    return {};
}

std::variant<UpdateOffer, UpdateFailure> parseUpdateFeed(const QByteArray& json) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) return UpdateFailure::unreadableFeed;
    const QJsonObject feed = document.object();

    UpdateOffer offer;
    offer.version = feed.value(kVersion).toString();
    // A missing or non-text member reads as an empty string, which does not parse as a version.
    if (!UpdateVersion::parse(offer.version)) return UpdateFailure::unreadableFeed;

    offer.downloadURL = QUrl(feed.value(kDownload).toString(), QUrl::StrictMode);
    if (!isAllowedUpdateAddress(offer.downloadURL)) return UpdateFailure::unreadableFeed;

    const QJsonValue length = feed.value(kLength);
    offer.length = length.toInteger(-1);
    // toInteger returns its default for a number that is not whole, so 12.5 gives -1 and -2, which
    // differ. A whole number gives the same value twice, and it then has to lie between 1 byte and
    // 2 GiB.
    if (!length.isDouble() || length.toInteger(-1) != length.toInteger(-2) || offer.length <= 0 ||
        offer.length > kMaxUpdateDownloadBytes)
        return UpdateFailure::unreadableFeed;

    const auto signature = strictBase64(feed.value(kSignature).toString(), kEd25519SignatureBytes);
    if (!signature) return UpdateFailure::unreadableFeed;
    offer.signature = *signature;

    // A bad notes address costs only the link, not the update.
    const QUrl notes(feed.value(kReleaseNotes).toString(), QUrl::StrictMode);
    if (isWebAddress(notes)) offer.releaseNotesURL = notes;
    return offer;
}

}  // namespace glimra
