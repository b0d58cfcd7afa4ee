/*
 * Checks one signature over one message with OpenSSL functions found at run time. Sizes are tested
 * first, then the function table is fetched, a key and a context are made, and a single call
 * verifies. Each failure on the way gives false, the same answer as a wrong signature.
 */
#include "platform/ed25519.h"

#include "platform/runtime_libraries.h"
#include "platform/shared_library.h"

#include <openssl/evp.h>

#include <memory>

namespace glimra {

namespace {

// OpenSSL is opened when an update is first checked, not at every launch.
#define CRYPTO_FUNCTIONS(F)                                                                                  \
    F(EVP_PKEY_new_raw_public_key) F(EVP_PKEY_free) F(EVP_MD_CTX_new) F(EVP_MD_CTX_free) F(EVP_DigestVerifyInit) \
    F(EVP_DigestVerify)
GLIMRA_FUNCTION_TABLE(CryptoFunctions, CRYPTO_FUNCTIONS);

const CryptoFunctions* crypto() {
    // The static is set on the first call only, so a failed load stays null for the rest of the
    // process and is not tried again.
    static const CryptoFunctions* const functions =
        loadFunctions<CryptoFunctions>({runtimelibraries::kCrypto}, "updates cannot be verified");
    return functions;
}

}  // namespace

bool verifyEd25519(QByteArrayView publicKey, QByteArrayView signature, QByteArrayView message) {
    if (publicKey.size() != kEd25519PublicKeyBytes || signature.size() != kEd25519SignatureBytes) return false;
    // Without the library nothing verifies, so no update is taken.
    const CryptoFunctions* const c = crypto();
    if (!c) return false;
    // The deleter is the function pointer from the loaded table, and unique_ptr does not call it
    // for a null key.
    const std::unique_ptr<EVP_PKEY, decltype(c->EVP_PKEY_free)> key(
        c->EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                       reinterpret_cast<const unsigned char*>(publicKey.data()),
                                       size_t(publicKey.size())),
        c->EVP_PKEY_free);
    if (!key) return false;
    const std::unique_ptr<EVP_MD_CTX, decltype(c->EVP_MD_CTX_free)> context(c->EVP_MD_CTX_new(), c->EVP_MD_CTX_free);
    // The digest argument is null because Ed25519 does its own hashing and OpenSSL accepts no
    // other digest here.
    if (!context || c->EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1) return false;
    // Compared with 1 because OpenSSL can also return negative values for errors, which would
    // count as true in a plain test.
    return c->EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.data()),
                               size_t(signature.size()), reinterpret_cast<const unsigned char*>(message.data()),
                               size_t(message.size())) == 1;
}

}  // namespace glimra
