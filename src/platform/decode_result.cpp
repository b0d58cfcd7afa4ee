/*
 * Turns a failure reason into a string literal, which callers must not free.
 */
#include "platform/decode_result.h"

namespace glimra {

const char* decodeFailureName(DecodeFailure failure) {
    switch (failure) {
    case DecodeFailure::unsupported: return "unsupported";
    case DecodeFailure::corrupt: return "corrupt";
    case DecodeFailure::tooLarge: return "too large";
    case DecodeFailure::unreadable: return "unreadable";
    case DecodeFailure::vanished: return "vanished";
    case DecodeFailure::cancelled: return "cancelled";
    }
    // Reached only by a value outside the enumerators, such as a bad cast.
    return "?";
}

}  // namespace glimra
