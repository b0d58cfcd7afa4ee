/*
 * Runs the Exiv2 settings through call_once, so concurrent callers wait until the first has
 * finished.
 */
#include "platform/exiv2_setup.h"

#include <exiv2/exiv2.hpp>

#include <mutex>

namespace glimra {
namespace {

std::mutex g_xmpMutex;

// Exiv2 passes back as data the mutex pointer given to initialize.
void lockXmp(void* data, bool lock) {
    auto* mutex = static_cast<std::mutex*>(data);
    if (lock)
        mutex->lock();
    else
        mutex->unlock();
}

}  // namespace

void prepareExiv2() {
    static std::once_flag once;
    std::call_once(once, [] {
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        Exiv2::XmpParser::initialize(&lockXmp, &g_xmpMutex);
        Exiv2::enableBMFF(true);
    });
}

}  // namespace glimra
