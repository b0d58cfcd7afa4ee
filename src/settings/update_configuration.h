#pragma once
// The update feed's address and the key its downloads are signed with are
// values of the build. Until both are real (not a placeholder, a key of the
// right size, an address the updater may use) the program checks for nothing.

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

namespace glimra {

struct UpdateConfiguration {
    QString feedUrl;
    // Standard Base64 of a 32-byte Ed25519 public key.
    QString publicKey;

    // The values this build was configured with.
    static UpdateConfiguration fromBuild();
};

// Empty, or containing "change_me", "change-me" or "example", or ending in
// ".invalid" or containing ".invalid/", in any mix of cases.
bool isPlaceholderValue(const QString& text);

bool isUpdateConfigurationValid(const UpdateConfiguration& configuration);

// The key's 32 bytes; none unless it is exactly standard Base64 of 32 bytes.
std::optional<QByteArray> decodedUpdatePublicKey(const QString& text);

// Where the updater may go: https anywhere, plain http only to this computer
// ("localhost" or "127.0.0.1"). Feed, downloads and every redirect are held to it.
bool isAllowedUpdateAddress(const QUrl& url);

}  // namespace glimra
