#include "platform/mpv_player.h"

#include <mpv/client.h>
#include <mpv/render.h>

#include <QByteArray>
#include <QMetaObject>
#include <QThreadPool>

#include "platform/runtime_libraries.h"
#include "platform/shared_library.h"

#include <cmath>
#include <cstring>
#include <mutex>

namespace glimra {

namespace {

// mpv's volume that leaves the file's own level unchanged.
constexpr double kMpvFullVolume = 100.0;

// Property observations and replies told apart by their user data.
enum : uint64_t { kObserveTimePos = 1, kObserveEofReached = 2, kSeekReply = 3 };

std::atomic<int> g_liveInstances{0};

#define GLIMRA_MPV_FUNCTIONS(F)                                                                               \
    F(mpv_create) F(mpv_initialize) F(mpv_set_option_string) F(mpv_observe_property) F(mpv_set_wakeup_callback) \
    F(mpv_command_async) F(mpv_wait_event) F(mpv_set_property_async) F(mpv_get_property)                       \
    F(mpv_terminate_destroy) F(mpv_render_context_create) F(mpv_render_context_set_update_callback)            \
    F(mpv_render_context_update) F(mpv_render_context_render) F(mpv_render_context_free)

GLIMRA_FUNCTION_TABLE(Mpv, GLIMRA_MPV_FUNCTIONS);

// libmpv on first use; null when it cannot be loaded (every player then fails).
const Mpv* mpv() {
    static const Mpv* const functions = loadFunctions<Mpv>({runtimelibraries::kMpv}, "videos cannot play");
    return functions;
}

// Everything mpv could otherwise pick up from outside the one file it is given.
const char* const kFixedOptions[][2] = {
    {"config", "no"},
    {"load-scripts", "no"},
    {"load-stats-overlay", "no"},
    {"load-osd-console", "no"},
    {"load-auto-profiles", "no"},
    {"ytdl", "no"},
    {"input-default-bindings", "no"},
    {"input-vo-keyboard", "no"},
    {"osc", "no"},
    {"osd-level", "0"},
    {"terminal", "no"},
    {"resume-playback", "no"},
    {"save-position-on-quit", "no"},
    {"sub-auto", "no"},
    {"audio-file-auto", "no"},
    {"cover-art-auto", "no"},
    {"audio-display", "no"},
    {"access-references", "no"},
    {"demuxer", "lavf"},
    {"demuxer-lavf-format", "mov"},
    {"demuxer-lavf-o", "protocol_whitelist=file"},
    // A session is created paused, seeks land exactly, and the end pauses on the
    // last frame instead of unloading the file.
    {"idle", "yes"},
    {"pause", "yes"},
    {"keep-open", "yes"},
    {"hr-seek", "yes"},
    {"loop-file", "no"},
    {"volume-max", "100"},
};

}  // namespace

double mpvVolumeForGain(double gain) {
    if (!(gain > 0)) return 0;
    if (gain >= 1) return kMpvFullVolume;
    return kMpvFullVolume * std::cbrt(gain);
}

int MpvPlayer::liveInstances() { return g_liveInstances.load(); }

void MpvPlayer::prepare() {
    static std::once_flag once;
    // A player made meanwhile waits for this opening instead of starting another.
    std::call_once(once, [] { QThreadPool::globalInstance()->start([] { mpv(); }); });
}

MpvPlayer::MpvPlayer(const QString& path, Options options, QObject* parent) : VideoPlayer(parent) {
    start(path, options);
    if (!m_handle) {
        // Reported from the event loop, once the session listens.
        m_failed = true;
        QMetaObject::invokeMethod(
            this, [this] { emit failed(); }, Qt::QueuedConnection);
    }
}

MpvPlayer::~MpvPlayer() { shutDown(); }

void MpvPlayer::start(const QString& path, const Options& options) {
    m_file = RegularFile(path);
    if (!m_file.isOpen() || !mpv()) return;
    mpv_handle* handle = mpv()->mpv_create();
    if (!handle) return;
    g_liveInstances += 1;
    m_handle = handle;

    bool ok = true;
    for (const auto& option : kFixedOptions) ok = ok && mpv()->mpv_set_option_string(handle, option[0], option[1]) >= 0;
    ok = ok && mpv()->mpv_set_option_string(handle, "vo", options.renderFrames ? "libmpv" : "null") >= 0;
    if (!options.audioOutput.isEmpty())
        ok = ok && mpv()->mpv_set_option_string(handle, "ao", options.audioOutput.toUtf8().constData()) >= 0;
    ok = ok && mpv()->mpv_initialize(handle) >= 0;
    if (ok && options.renderFrames) {
        char apiType[] = MPV_RENDER_API_TYPE_SW;
        mpv_render_param params[] = {{MPV_RENDER_PARAM_API_TYPE, apiType}, {MPV_RENDER_PARAM_INVALID, nullptr}};
        ok = mpv()->mpv_render_context_create(&m_render, handle, params) >= 0;
        if (ok) {
            // On one of mpv's threads; one notice waits at a time.
            mpv()->mpv_render_context_set_update_callback(
                m_render,
                [](void* data) {
                    auto* player = static_cast<MpvPlayer*>(data);
                    if (player->m_framePending.exchange(true)) return;
                    QMetaObject::invokeMethod(
                        player, [player] { emit player->frameReady(); }, Qt::QueuedConnection);
                },
                this);
        } else {
            m_render = nullptr;
        }
    }
    ok = ok && mpv()->mpv_observe_property(handle, kObserveTimePos, "time-pos", MPV_FORMAT_DOUBLE) >= 0;
    ok = ok && mpv()->mpv_observe_property(handle, kObserveEofReached, "eof-reached", MPV_FORMAT_FLAG) >= 0;
    if (!ok) {
        shutDown();
        return;
    }
    // On one of mpv's threads; one drain waits at a time.
    mpv()->mpv_set_wakeup_callback(
        handle,
        [](void* data) {
            auto* player = static_cast<MpvPlayer*>(data);
            if (player->m_wakeupPending.exchange(true)) return;
            QMetaObject::invokeMethod(
                player, [player] { player->drainEvents(); }, Qt::QueuedConnection);
        },
        this);
    // The path names the descriptor that was checked to be a regular file.
    const QByteArray file = m_file.descriptorPath();
    const char* command[] = {"loadfile", file.constData(), nullptr};
    if (mpv()->mpv_command_async(handle, 0, command) < 0) {
        shutDown();
        return;
    }
    // Events queued before the callback was set are taken up too.
    m_wakeupPending = true;
    QMetaObject::invokeMethod(
        this, [this] { drainEvents(); }, Qt::QueuedConnection);
}

void MpvPlayer::drainEvents() {
    m_wakeupPending = false;
    while (m_handle) {
        const mpv_event* event = mpv()->mpv_wait_event(m_handle, 0);
        if (event->event_id == MPV_EVENT_NONE) break;
        handleEvent(*event);
    }
}

// Signals go out last in every branch: a listener may unload the player, which
// frees the event.
void MpvPlayer::handleEvent(const mpv_event& event) {
    switch (event.event_id) {
        case MPV_EVENT_PROPERTY_CHANGE: {
            const auto* property = static_cast<const mpv_event_property*>(event.data);
            if (event.reply_userdata == kObserveTimePos) {
                if (property->format == MPV_FORMAT_DOUBLE && m_pendingSeeks == 0) {
                    const double seconds = *static_cast<const double*>(property->data);
                    if (std::isfinite(seconds)) m_position = seconds;
                }
            } else if (event.reply_userdata == kObserveEofReached) {
                const bool atEnd =
                    property->format == MPV_FORMAT_FLAG && *static_cast<const int*>(property->data) != 0;
                const bool arrived = atEnd && !m_atEnd;
                m_atEnd = atEnd;
                if (arrived) {
                    // mpv pauses by itself on the last frame.
                    setPlayingState(false);
                    if (m_handle) emit reachedEnd();
                }
            }
            break;
        }
        case MPV_EVENT_COMMAND_REPLY:
            if (event.reply_userdata == kSeekReply && m_pendingSeeks > 0) m_pendingSeeks -= 1;
            break;
        case MPV_EVENT_END_FILE: {
            const auto* end = static_cast<const mpv_event_end_file*>(event.data);
            if (end->reason == MPV_END_FILE_REASON_ERROR) {
                reportFailure();
            } else if (end->reason == MPV_END_FILE_REASON_EOF && !m_atEnd) {
                m_atEnd = true;
                setPlayingState(false);
                if (m_handle) emit reachedEnd();
            }
            break;
        }
        default:
            break;
    }
}

void MpvPlayer::setPlayingState(bool playing) {
    if (m_playing == playing) return;
    m_playing = playing;
    emit playingChanged(playing);
}

void MpvPlayer::reportFailure() {
    if (m_failed) return;
    m_failed = true;
    // Nothing more can play: the instance and its threads end now.
    shutDown();
    setPlayingState(false);
    emit failed();
}

void MpvPlayer::setFlag(const char* name, bool on) {
    if (!m_handle) return;
    int value = on ? 1 : 0;
    mpv()->mpv_set_property_async(m_handle, 0, name, MPV_FORMAT_FLAG, &value);
}

void MpvPlayer::play() {
    if (!m_handle) return;
    setFlag("pause", false);
    setPlayingState(true);
}

void MpvPlayer::pause() {
    if (!m_handle) return;
    setFlag("pause", true);
    setPlayingState(false);
}

void MpvPlayer::seek(double seconds) {
    if (!m_handle || !std::isfinite(seconds)) return;
    const QByteArray target = QByteArray::number(seconds, 'f', 6);
    const char* command[] = {"seek", target.constData(), "absolute+exact", nullptr};
    if (mpv()->mpv_command_async(m_handle, kSeekReply, command) < 0) return;
    m_pendingSeeks += 1;
    m_position = seconds;
}

void MpvPlayer::setMuted(bool muted) {
    m_muted = muted;
    setFlag("mute", muted);
}

void MpvPlayer::setVolume(double gain) {
    if (!m_handle) return;
    double volume = mpvVolumeForGain(gain);
    mpv()->mpv_set_property_async(m_handle, 0, "volume", MPV_FORMAT_DOUBLE, &volume);
}

void MpvPlayer::unload() {
    // No signal after this: the listener is the one letting go.
    m_playing = false;
    shutDown();
}

QImage MpvPlayer::renderFrame(QSize size) {
    if (!m_render || size.isEmpty()) return {};
    m_framePending = false;
    mpv()->mpv_render_context_update(m_render);
    QImage image(size, QImage::Format_RGBX8888);
    if (image.isNull()) return {};
    int pixels[2] = {size.width(), size.height()};
    char format[] = "rgb0";
    size_t stride = size_t(image.bytesPerLine());
    mpv_render_param params[] = {{MPV_RENDER_PARAM_SW_SIZE, pixels},
                                 {MPV_RENDER_PARAM_SW_FORMAT, format},
                                 {MPV_RENDER_PARAM_SW_STRIDE, &stride},
                                 {MPV_RENDER_PARAM_SW_POINTER, image.bits()},
                                 {MPV_RENDER_PARAM_INVALID, nullptr}};
    if (mpv()->mpv_render_context_render(m_render, params) < 0) return {};
    return image;
}

std::optional<double> MpvPlayer::mpvProperty(const char* name) const {
    if (!m_handle) return std::nullopt;
    double value = 0;
    if (mpv()->mpv_get_property(m_handle, name, MPV_FORMAT_DOUBLE, &value) >= 0) return value;
    int flag = 0;
    if (mpv()->mpv_get_property(m_handle, name, MPV_FORMAT_FLAG, &flag) >= 0) return flag ? 1.0 : 0.0;
    return std::nullopt;
}

void MpvPlayer::shutDown() {
    if (!m_handle) return;
    // After these return no callback runs or starts: both are called under the
    // locks these calls take.
    mpv()->mpv_set_wakeup_callback(m_handle, nullptr, nullptr);
    if (m_render) {
        mpv()->mpv_render_context_set_update_callback(m_render, nullptr, nullptr);
        mpv()->mpv_render_context_free(m_render);
        m_render = nullptr;
    }
    mpv()->mpv_terminate_destroy(m_handle);
    m_handle = nullptr;
    g_liveInstances -= 1;
    m_file = RegularFile();
}

}  // namespace glimra
