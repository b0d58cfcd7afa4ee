/*
 * Generates a new key pair in memory through OpenSSL, signs messages with the private half and
 * gives out the public half, raw or as Base64, for the code under test to verify with. Each object
 * has its own key, so a signature from one does not verify with another's public key.
 */
#pragma once
// An Ed25519 key pair made for one test, to sign fake updates.

#include <QByteArray>

#include <openssl/evp.h>

#include <memory>

namespace glimra::test {

class SigningKey {
public:
    SigningKey() : m_key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"), &EVP_PKEY_free) {}

    QByteArray publicKey() const {
        // A raw Ed25519 public key is 32 bytes. size goes in as the room available and comes back
        // as the length written.
        QByteArray raw(32, '\0');
        size_t size = size_t(raw.size());
        EVP_PKEY_get_raw_public_key(m_key.get(), reinterpret_cast<unsigned char*>(raw.data()), &size);
        return raw;
    }
    QString publicKeyBase64() const { return QString::fromLatin1(publicKey().toBase64()); }

    QByteArray sign(const QByteArray& message) const {
        const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
        // An Ed25519 signature has a fixed length of 64 bytes.
        QByteArray signature(64, '\0');
        size_t size = size_t(signature.size());
        // The digest stays null because Ed25519 does its own hashing; naming one makes the call
        // fail. For the same reason the message is signed in one call and not in parts.
        EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, m_key.get());
        EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &size,
                       reinterpret_cast<const unsigned char*>(message.constData()), size_t(message.size()));
        return signature;
    }

private:
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> m_key;
};

}  // namespace glimra::test
