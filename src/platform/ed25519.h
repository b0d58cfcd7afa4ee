#pragma once
// Ed25519 signature checks (OpenSSL), used on downloaded updates before any
// other use of their bytes.

#include <QByteArrayView>

namespace glimra {

inline constexpr qsizetype kEd25519PublicKeyBytes = 32;
inline constexpr qsizetype kEd25519SignatureBytes = 64;

// True only when the signature is a valid Ed25519 signature of exactly these
// bytes under the public key; keys and signatures of the wrong size are false.
bool verifyEd25519(QByteArrayView publicKey, QByteArrayView signature, QByteArrayView message);

}  // namespace glimra
