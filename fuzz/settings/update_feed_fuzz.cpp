// The update feed parser. An offer it accepts has a version that reads, a web
// address the updater may download from, a length within the limit and a whole signature.

#include "platform/ed25519.h"
#include "settings/update_bar_state.h"
#include "settings/update_configuration.h"
#include "settings/update_feed.h"
#include "support/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace glimra;
    const QByteArray bytes = fuzz::copyOf(data, size);
    if (const auto version = UpdateVersion::parse(QString::fromUtf8(bytes))) {
        if (version->compare(*version) != 0) __builtin_trap();
    }
    const auto parsed = parseUpdateFeed(bytes);
    const auto* offer = std::get_if<UpdateOffer>(&parsed);
    if (!offer) return 0;
    if (!UpdateVersion::parse(offer->version) || offer->length <= 0 || offer->length > kMaxUpdateDownloadBytes ||
        offer->signature.size() != kEd25519SignatureBytes)
        __builtin_trap();
    if (!isAllowedUpdateAddress(offer->downloadURL)) __builtin_trap();
    if (offer->releaseNotesURL && !isWebAddress(*offer->releaseNotesURL)) __builtin_trap();
    return 0;
}
