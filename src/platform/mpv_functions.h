#pragma once
// libmpv's functions, opened on first use (see shared_library.h), for the
// player and the renderers that draw its picture.

#include <mpv/client.h>
#include <mpv/render.h>
#include <mpv/render_gl.h>

#include "platform/shared_library.h"

namespace glimra {

#define GLIMRA_MPV_FUNCTIONS(F)                                                                                 \
    F(mpv_create) F(mpv_initialize) F(mpv_set_option_string) F(mpv_observe_property) F(mpv_set_wakeup_callback)   \
    F(mpv_command_async) F(mpv_wait_event) F(mpv_set_property_async) F(mpv_get_property)                         \
    F(mpv_get_property_string) F(mpv_set_property_string) F(mpv_hook_add) F(mpv_hook_continue) F(mpv_free)       \
    F(mpv_terminate_destroy) F(mpv_render_context_create)                                                        \
    F(mpv_render_context_set_update_callback) F(mpv_render_context_update) F(mpv_render_context_render)          \
    F(mpv_render_context_free)

GLIMRA_FUNCTION_TABLE(MpvFunctions, GLIMRA_MPV_FUNCTIONS);

// libmpv on first use; null when it cannot be loaded (every player then fails).
const MpvFunctions* mpv();

}  // namespace glimra
