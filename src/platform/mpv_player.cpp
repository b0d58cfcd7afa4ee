#include "platform/mpv_player.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QMetaObject>
#include <QThreadPool>

#include "platform/mpv_functions.h"
#include "platform/mpv_image_renderer.h"
#include "platform/opengl_availability.h"
#include "platform/video_asset.h"

#include <cmath>
#include <cstring>
#include <mutex>

namespace glimra {

namespace {

// mpv's volume that leaves the file's own level unchanged.
constexpr double kMpvFullVolume = 100.0;

// Property observations and replies told apart by their user data.
enum : uint64_t {
    kObserveTimePos = 1,
    kObserveEofReached,
    kSeekReply,
    kObserveOutputWidth,
    kObserveOutputHeight,
    kObserveVideoTrack,
    kPreloadedHook,
};

// Times the video track is selected again after a new render context, when mpv
// drops it a moment after the context changed.
constexpr int kVideoReselects = 2;
constexpr qint64 kQuarterTurn = 90;
constexpr qint64 kFullTurn = 360;

std::atomic<int> g_liveInstances{0};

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
    // A turned track is turned upright by a filter of ours (prepareVideoTrack),
    // never by the renderer.
    {"video-rotate", "no"},
    // A session is created paused, seeks land exactly, and the end pauses on the
    // last frame instead of unloading the file.
    {"idle", "yes"},
    {"pause", "yes"},
    {"keep-open", "yes"},
    {"hr-seek", "yes"},
    {"loop-file", "no"},
    {"volume-max", "100"},
};

// With a view: the view gives the picture's own aspect as the size to draw at,
// so mpv adds no bars of its own, and a frame is drawn when it is due instead of
// mpv blocking the drawing thread until then.
const char* const kPictureOptions[][2] = {
    {"keepaspect", "no"},
    {"video-timing-offset", "0"},
};

// The filter that turns a track recorded with this clockwise rotation upright;
// null for an upright one. Rounded to quarter turns, as the poster frame is.
const char* uprightFilter(qint64 degrees) {
    const qint64 turns = ((degrees + kQuarterTurn / 2) / kQuarterTurn) % (kFullTurn / kQuarterTurn);
    switch (turns) {
        case 1: return "lavfi=[transpose=clock]";
        case 2: return "lavfi=[hflip,vflip]";
        case 3: return "lavfi=[transpose=cclock]";
        default: return nullptr;
    }
}

// A frame notice from mpv's threads, sent on to the main thread; one waits at a time.
void postFrameReady(MpvPlayer* player, std::atomic<bool>& pending) {
    if (pending.exchange(true)) return;
    QMetaObject::invokeMethod(
        player,
        [player, &pending] {
            pending = false;
            emit player->frameReady();
        },
        Qt::QueuedConnection);
}

}  // namespace

double mpvVolumeForGain(double gain) {
    if (!(gain > 0)) return 0;
    if (gain >= 1) return kMpvFullVolume;
    return kMpvFullVolume * std::cbrt(gain);
}

int MpvPlayer::liveInstances() { return g_liveInstances.load(); }

void MpvPlayer::prepare() {
    static std::once_flag once;
    std::call_once(once, [] {
        // A player made meanwhile waits for this opening instead of starting another.
        QThreadPool::globalInstance()->start([] { mpv(); });
        // The OpenGL probe loads the graphics driver, which only the GUI thread
        // may do: after this turn of the event loop, before the player is made.
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, [] { hardwareOpenGLAvailable(); }, Qt::QueuedConnection);
    });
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
    if (!m_file.isOpen()) {
        m_failure = m_file.openFailure();
        return;
    }
    if (!mpv()) return;
    mpv_handle* handle = mpv()->mpv_create();
    if (!handle) return;
    g_liveInstances += 1;
    m_handle = handle;

    bool ok = true;
    for (const auto& option : kFixedOptions) ok = ok && mpv()->mpv_set_option_string(handle, option[0], option[1]) >= 0;
    ok = ok && mpv()->mpv_set_option_string(handle, "vo", options.renderFrames ? "libmpv" : "null") >= 0;
    if (options.renderFrames)
        for (const auto& option : kPictureOptions)
            ok = ok && mpv()->mpv_set_option_string(handle, option[0], option[1]) >= 0;
    if (!options.audioOutput.isEmpty())
        ok = ok && mpv()->mpv_set_option_string(handle, "ao", options.audioOutput.toUtf8().constData()) >= 0;
    m_maxFramePixels = options.maxFramePixels;
    if (m_maxFramePixels > 0) {
        // Also for frames larger than the track says: the decoder refuses them.
        const qint64 limit = m_maxFramePixels + m_maxFramePixels / kVideoDecoderLimitRoom;
        ok = ok && mpv()->mpv_set_option_string(handle, "vd-lavc-o",
                                                ("max_pixels=" + QByteArray::number(limit)).constData()) >= 0;
    }
    ok = ok && mpv()->mpv_initialize(handle) >= 0;
    // Runs once the file is open, before its video is decoded.
    ok = ok && mpv()->mpv_hook_add(handle, kPreloadedHook, "on_preloaded", 0) >= 0;
    // mpv sets up its video output only with a render context in place.
    if (ok && options.renderFrames) {
        ok = makeImageContext();
        m_wantsGL = (options.renderer == Renderer::openGL && openGLAvailable()) ||
                    (options.renderer == Renderer::automatic && hardwareOpenGLAvailable());
    }
    const struct {
        uint64_t id;
        const char* name;
        mpv_format format;
    } observed[] = {
        {kObserveTimePos, "time-pos", MPV_FORMAT_DOUBLE},
        {kObserveEofReached, "eof-reached", MPV_FORMAT_FLAG},
        {kObserveOutputWidth, "video-out-params/dw", MPV_FORMAT_INT64},
        {kObserveOutputHeight, "video-out-params/dh", MPV_FORMAT_INT64},
        {kObserveVideoTrack, "vid", MPV_FORMAT_STRING},
    };
    for (const auto& o : observed) ok = ok && mpv()->mpv_observe_property(handle, o.id, o.name, o.format) >= 0;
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
            const quint64 id = event.reply_userdata;
            if (id == kObserveTimePos) {
                if (property->format == MPV_FORMAT_DOUBLE && m_pendingSeeks == 0) {
                    const double seconds = *static_cast<const double*>(property->data);
                    if (std::isfinite(seconds)) m_position = seconds;
                }
            } else if (id == kObserveEofReached) {
                const bool atEnd =
                    property->format == MPV_FORMAT_FLAG && *static_cast<const int*>(property->data) != 0;
                const bool arrived = atEnd && !m_atEnd;
                m_atEnd = atEnd;
                if (arrived) {
                    // mpv pauses by itself on the last frame.
                    setPlayingState(false);
                    if (m_handle) emit reachedEnd();
                }
            } else if (id == kObserveOutputWidth || id == kObserveOutputHeight) {
                std::optional<qint64> value;
                if (property->format == MPV_FORMAT_INT64) value = *static_cast<const int64_t*>(property->data);
                handleVideoOutput(id, value);
            } else if (id == kObserveVideoTrack && property->format == MPV_FORMAT_STRING) {
                const QByteArray track(*static_cast<const char* const*>(property->data));
                if (track != "no") {
                    m_videoTrack = track;
                } else if (m_render && m_reselectsLeft > 0) {
                    // The old context's end took the track away after the new one came.
                    m_reselectsLeft -= 1;
                    selectVideoAgain();
                }
            }
            break;
        }
        case MPV_EVENT_HOOK:
            if (event.reply_userdata == kPreloadedHook)
                prepareVideoTrack(static_cast<const mpv_event_hook*>(event.data)->id);
            break;
        case MPV_EVENT_COMMAND_REPLY:
            if (event.reply_userdata == kSeekReply && m_pendingSeeks > 0) m_pendingSeeks -= 1;
            break;
        case MPV_EVENT_END_FILE: {
            const auto* end = static_cast<const mpv_event_end_file*>(event.data);
            if (end->reason == MPV_END_FILE_REASON_ERROR && m_outputSwitching && !m_reloadedForSwitch && m_handle) {
                // A file without sound has nothing left to play while its video
                // output changes, and mpv ends it: it is opened again where it stood.
                m_reloadedForSwitch = true;
                reloadAtPosition();
            } else if (end->reason == MPV_END_FILE_REASON_ERROR) {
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

// The size stays when the output goes (a new render context, the end): the
// picture is the same file's. Frames arrive upright (prepareVideoTrack).
void MpvPlayer::handleVideoOutput(quint64 which, std::optional<qint64> value) {
    if (!value) return;
    if (which == kObserveOutputWidth) m_outputWidth = *value;
    if (which == kObserveOutputHeight) m_outputHeight = *value;
    if (m_outputWidth <= 0 || m_outputHeight <= 0) return;
    m_reselectsLeft = 0;  // the video is back
    m_outputSwitching = false;
    const QSize size{int(m_outputWidth), int(m_outputHeight)};
    if (m_displaySize == size) return;
    m_displaySize = size;
    emit displaySizeChanged();
}

void MpvPlayer::setPlayingState(bool playing) {
    if (m_playing == playing) return;
    m_playing = playing;
    emit playingChanged(playing);
}

// The first video track, the one the poster frame is taken from, is the one
// played: larger than the bound it fails; turned, it is filtered upright.
void MpvPlayer::prepareVideoTrack(uint64_t hook) {
    const auto number = [this](const QByteArray& name) -> std::optional<qint64> {
        int64_t value = 0;
        if (mpv()->mpv_get_property(m_handle, name.constData(), MPV_FORMAT_INT64, &value) < 0) return std::nullopt;
        return value;
    };
    const auto text = [this](const QByteArray& name) {
        char* value = mpv()->mpv_get_property_string(m_handle, name.constData());
        const QByteArray copy(value);
        mpv()->mpv_free(value);
        return copy;
    };
    const qint64 tracks = number("track-list/count").value_or(0);
    for (qint64 i = 0; i < tracks; ++i) {
        const QByteArray track = "track-list/" + QByteArray::number(i) + '/';
        if (text(track + "type") != "video" || text(track + "albumart") == "yes") continue;
        const qint64 width = number(track + "demux-w").value_or(0);
        const qint64 height = number(track + "demux-h").value_or(0);
        if (m_maxFramePixels > 0 && width * height > m_maxFramePixels) {
            // Nothing of it is decoded; the instance ends with its hook.
            reportFailure(DecodeFailure::tooLarge);
            return;
        }
        if (const std::optional<qint64> id = number(track + "id"))
            mpv()->mpv_set_property_string(m_handle, "vid", QByteArray::number(*id).constData());
        const char* filter = uprightFilter(number(track + "demux-rotation").value_or(0));
        mpv()->mpv_set_property_string(m_handle, "vf", filter ? filter : "");
        break;
    }
    mpv()->mpv_hook_continue(m_handle, hook);
}

void MpvPlayer::reportFailure(DecodeFailure reason) {
    if (m_failed) return;
    m_failed = true;
    m_failure = reason;
    // Nothing more can play: the instance and its threads end now.
    shutDown();
    setPlayingState(false);
    emit pictureChanged();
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
    // No signal after this but the picture's end: the listener is the one letting go.
    m_playing = false;
    const bool hadPicture = picture() != VideoPicture::none;
    shutDown();
    if (hadPicture) emit pictureChanged();
}

VideoPicture MpvPlayer::picture() const {
    if (!m_handle || !m_render) return VideoPicture::none;
    return m_glSurface ? VideoPicture::openGL : VideoPicture::image;
}

void MpvPlayer::setImageSize(QSize size) {
    m_imageSize = size;
    if (m_images) m_images->setSize(size);
}

QImage MpvPlayer::currentImage() {
    if (m_images) {
        QImage newest = m_images->takeNewest();
        if (!newest.isNull()) m_lastImage = std::move(newest);
    }
    return m_lastImage;
}

quint64 MpvPlayer::framesDrawn() const {
    return m_earlierFramesDrawn + m_glFramesDrawn + (m_images ? m_images->framesDrawn() : 0);
}

quint64 MpvPlayer::framesReplaced() const {
    return m_earlierFramesReplaced + (m_images ? m_images->framesReplaced() : 0);
}

bool MpvPlayer::makeImageContext() {
    char apiType[] = MPV_RENDER_API_TYPE_SW;
    mpv_render_param params[] = {{MPV_RENDER_PARAM_API_TYPE, apiType}, {MPV_RENDER_PARAM_INVALID, nullptr}};
    if (mpv()->mpv_render_context_create(&m_render, m_handle, params) < 0) {
        m_render = nullptr;
        return false;
    }
    m_images = std::make_unique<MpvImageRenderer>(m_render, [this] { postFrameReady(this, m_framePending); });
    m_images->setSize(m_imageSize);
    return true;
}

// mpv drops the video output with the context. The image renderer's thread ends
// first; an OpenGL context is freed with the caller's surface current.
void MpvPlayer::freeContext() {
    if (m_images) {
        m_earlierFramesDrawn += m_images->framesDrawn();
        m_earlierFramesReplaced += m_images->framesReplaced();
        m_images.reset();
    }
    if (!m_render) return;
    mpv()->mpv_render_context_set_update_callback(m_render, nullptr, nullptr);
    mpv()->mpv_render_context_free(m_render);
    m_render = nullptr;
}

void MpvPlayer::startOutputSwitch() {
    m_outputSwitching = true;
    m_reloadedForSwitch = false;
    m_reselectsLeft = kVideoReselects;
    selectVideoAgain();
}

void MpvPlayer::reloadAtPosition() {
    const QByteArray file = m_file.descriptorPath();
    const QByteArray start = "start=" + QByteArray::number(m_position.value_or(0.0), 'f', 6);
    const char* command[] = {"loadfile", file.constData(), "replace", start.constData(), nullptr};
    mpv()->mpv_command_async(m_handle, 0, command);
}

void MpvPlayer::selectVideoAgain() {
    if (!m_handle || m_videoTrack.isEmpty()) return;
    const char* track = m_videoTrack.constData();
    mpv()->mpv_set_property_async(m_handle, 0, "vid", MPV_FORMAT_STRING, &track);
}

bool MpvPlayer::attachGLSurface(VideoGLSurface* surface) {
    if (!surface || !m_handle || !m_wantsGL || m_glSurface) return false;
    freeContext();
    mpv_opengl_init_params init{[](void* context, const char* name) {
                                    return static_cast<VideoGLSurface*>(context)->procAddress(name);
                                },
                                surface};
    char apiType[] = MPV_RENDER_API_TYPE_OPENGL;
    mpv_render_param params[] = {{MPV_RENDER_PARAM_API_TYPE, apiType},
                                 {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &init},
                                 {MPV_RENDER_PARAM_INVALID, nullptr}};
    const bool made = mpv()->mpv_render_context_create(&m_render, m_handle, params) >= 0;
    if (made) {
        mpv()->mpv_render_context_set_update_callback(
            m_render,
            [](void* data) {
                auto* player = static_cast<MpvPlayer*>(data);
                postFrameReady(player, player->m_framePending);
            },
            this);
        m_glSurface = surface;
        m_glHasFrame = false;
    } else {
        // Images it stays, for this player and its later views.
        m_render = nullptr;
        m_wantsGL = false;
        makeImageContext();
    }
    startOutputSwitch();
    emit pictureChanged();
    return made;
}

void MpvPlayer::detachGLSurface(VideoGLSurface* surface) {
    if (!surface || surface != m_glSurface) return;
    freeContext();
    m_glSurface = nullptr;
    m_glHasFrame = false;
    if (!m_handle) return;
    makeImageContext();
    startOutputSwitch();
    emit pictureChanged();
}

bool MpvPlayer::renderOpenGL(unsigned framebuffer, QSize size) {
    if (!m_glSurface || !m_render || size.isEmpty()) return false;
    if (mpv()->mpv_render_context_update(m_render) & MPV_RENDER_UPDATE_FRAME) {
        m_glHasFrame = true;
        m_glFramesDrawn += 1;
    }
    if (!m_glHasFrame) return false;
    mpv_opengl_fbo target{int(framebuffer), size.width(), size.height(), 0};
    // A framebuffer's rows run from the bottom up.
    int flip = 1;
    mpv_render_param params[] = {{MPV_RENDER_PARAM_OPENGL_FBO, &target},
                                 {MPV_RENDER_PARAM_FLIP_Y, &flip},
                                 {MPV_RENDER_PARAM_INVALID, nullptr}};
    return mpv()->mpv_render_context_render(m_render, params) >= 0;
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
    // After these return no callback runs or starts: each is removed under the
    // lock its calls take.
    mpv()->mpv_set_wakeup_callback(m_handle, nullptr, nullptr);
    if (m_glSurface) {
        m_glSurface->makeCurrent();
        freeContext();
        m_glSurface->doneCurrent();
        m_glSurface = nullptr;
    } else {
        freeContext();
    }
    mpv()->mpv_terminate_destroy(m_handle);
    m_handle = nullptr;
    g_liveInstances -= 1;
    m_file = RegularFile();
}

}  // namespace glimra
