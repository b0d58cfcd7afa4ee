// The stored offer records (one JSON object keyed by format). What they read
// must write back and read again to the same stored form.

#include "settings/default_offer_record.h"
#include "support/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace glimra;
    const auto records = decodeOfferRecords(fuzz::copyOf(data, size));
    const QByteArray written = encodeOfferRecords(records);
    const auto again = decodeOfferRecords(written);
    if (again.size() != records.size() || encodeOfferRecords(again) != written) __builtin_trap();
    return 0;
}
