/*
 * Loads libmpv's function table once and shares it with every caller.
 */
#include "platform/mpv_functions.h"

#include "platform/runtime_libraries.h"

namespace glimra {

const MpvFunctions* mpv() {
    // Concurrent first callers wait for one load; a null result is kept, never retried.
    static const MpvFunctions* const functions =
        loadFunctions<MpvFunctions>({runtimelibraries::kMpv}, "videos cannot play");
    return functions;
}

}  // namespace glimra
