#pragma once
// The update feed: one JSON object naming the newest release.
//   {"version": "1.4.0",
//    "releaseNotes": "https://…/1.4.0",            (optional)
//    "download": "https://…/Glimra-1.4.0.AppImage",
//    "length": 98765432,
//    "signature": "<Base64 of the Ed25519 signature of the download's bytes>"}
// Only the download is signed; it is checked against the build's key before any
// use.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>
#include <variant>

namespace glimra {

// Dotted whole numbers ("1", "1.4", "1.4.10"); a missing part counts as 0.
class UpdateVersion {
public:
    static std::optional<UpdateVersion> parse(const QString& text);
    int compare(const UpdateVersion& other) const;
    bool operator<(const UpdateVersion& other) const { return compare(other) < 0; }

private:
    QList<quint32> m_parts;
};

struct UpdateOffer {
    QString version;
    // Only an http or https address is kept: anything else could start some
    // other handler of the desktop.
    std::optional<QUrl> releaseNotesURL;
    QUrl downloadURL;
    qint64 length = 0;
    QByteArray signature;

    bool operator==(const UpdateOffer&) const = default;
};

// Why a check or an update did not go through.
enum class UpdateFailure {
    unreachable,  // no connection, refused, an error answer
    timedOut,
    unreadableFeed,  // not JSON, too large, a field missing or malformed
    refusedAddress,  // a redirect or address the updater does not follow
    incomplete,      // fewer bytes than announced
    tooLong,         // more bytes than announced
    notVerified,     // the signature does not match
    cannotSave,      // the cache folder cannot hold the download
    cannotReplace,   // the program's own file cannot be replaced
};

// The sentence shown to the user.
QString updateFailureMessage(UpdateFailure failure);

// Feeds larger than this are not read: a real one is a few hundred bytes.
inline constexpr qint64 kMaxUpdateFeedBytes = 64 * 1024;
// Downloads larger than this are refused before they start.
inline constexpr qint64 kMaxUpdateDownloadBytes = qint64(2) * 1024 * 1024 * 1024;

std::variant<UpdateOffer, UpdateFailure> parseUpdateFeed(const QByteArray& json);

}  // namespace glimra
