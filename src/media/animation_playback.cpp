#include "media/animation_playback.h"

#include <QPointer>
#include <QThreadPool>

#include <algorithm>

#include "media/media_info.h"
#include "platform/background_work.h"
#include "platform/worker_pools.h"

namespace glimra {

namespace {

// Animations decode on threads of their own: a frame that is late shows.
constexpr int kDecodeThreads = 2;
// Frames decoded ahead of the one shown: enough to ride out a slow frame or the
// start of the next pass, few enough to keep memory to a few frames.
constexpr std::size_t kFramesAhead = 2;
// Frames keep to the file's timeline, so timer and decoding delays do not add
// up over a long animation; a frame later than this starts the timeline afresh
// instead of hurrying the ones after it.
constexpr double kMaxLag = 0.5;

}  // namespace

double framePlaybackDelay(const FrameDelays& delays) {
    if (delays.delayTime && *delays.delayTime > 0) return *delays.delayTime;
    return kDefaultFrameDelay;
}

struct AnimationPlayback::Loaded {
    std::shared_ptr<AnimationDecoder> decoder;
    std::optional<AnimationFrame> first;
};

AnimationPlayback::Services AnimationPlayback::Services::standard() {
    Services services;
    services.open = [](const QString& path) { return AnimationDecoder::open(path); };
    static QThreadPool* const pool = newWorkerPool(kDecodeThreads);
    services.pool = pool;
    return services;
}

AnimationPlayback::AnimationPlayback(Services services, QObject* parent)
    : QObject(parent), m_services(std::move(services)) {}

AnimationPlayback::~AnimationPlayback() = default;

// The work runs on the pool and its result comes back on this thread, unless
// the playback is gone by then; without a pool both run here and now.
template <typename Work, typename Done>
void AnimationPlayback::run(Work work, Done done) {
    if (!m_services.pool) {
        done(work());
        return;
    }
    QPointer<AnimationPlayback> self(this);
    m_services.pool->start([self, work = std::move(work), done = std::move(done)]() mutable {
        auto result = work();
        postToMainThread([self, done = std::move(done), result = std::move(result)]() mutable {
            if (self) done(std::move(result));
        });
    });
}

void AnimationPlayback::update(const QString& url, bool playing) {
    if (url != m_url) {
        stop();
        m_url = url;
        if (!url.isEmpty()) load();
    }
    if (playing) {
        start();
    } else {
        pause();
    }
}

void AnimationPlayback::setFrameSize(QSize pixels) { m_size = pixels; }

void AnimationPlayback::stop() {
    m_running = false;
    m_generation += 1;
    m_timer.cancel();
    // Whatever the old file still has on its way is dropped.
    m_load += 1;
    m_decoder.reset();
    m_url.clear();
    m_canvasSize = QSize();
    m_ahead.clear();
    m_decoding = false;
    m_decodedAll = false;
    m_due = false;
    m_passesDone = 0;
    m_failed = false;
    m_frameIndex = 0;
    m_frameDelay = 0;
    if (!m_frame.isNull()) {
        m_frame = QImage();
        emit frameChanged();
    }
}

void AnimationPlayback::start() {
    if (m_running || m_url.isEmpty() || m_failed) return;
    m_running = true;
    m_generation += 1;
    // The frame on screen shows its whole delay again. Before the first frame
    // has come, it starts with it.
    m_frameTime = m_services.clock->uptime();
    if (!m_frame.isNull()) scheduleNext();
}

// The frame on screen stays, and so do the ones decoded after it.
void AnimationPlayback::pause() {
    if (!m_running) return;
    m_running = false;
    m_generation += 1;
    m_timer.cancel();
    m_due = false;
}

void AnimationPlayback::load() {
    const int load = m_load;
    m_decoding = true;
    run(
        [open = m_services.open, path = m_url, size = m_size] {
            Loaded result;
            result.decoder = open ? std::shared_ptr<AnimationDecoder>(open(path)) : nullptr;
            if (result.decoder) result.first = result.decoder->next(size);
            return result;
        },
        [this, load](Loaded result) {
            if (load != m_load) return;
            loaded(std::move(result));
        });
}

void AnimationPlayback::loaded(Loaded result) {
    m_decoding = false;
    if (!result.decoder || !result.first) {
        m_failed = true;
        m_running = false;
        return;
    }
    m_decoder = std::move(result.decoder);
    m_canvasSize = m_decoder->canvasSize();
    m_frameTime = m_services.clock->uptime();
    show(std::move(result.first->image), 0, framePlaybackDelay(result.first->delays));
    if (m_running) scheduleNext();
}

void AnimationPlayback::show(QImage image, int index, double delay) {
    m_frame = std::move(image);
    m_frameIndex = index;
    m_frameDelay = delay;
    emit frameChanged();
}

// The shown frame stays for its delay; the next is decoded meanwhile.
void AnimationPlayback::scheduleNext() {
    if (!m_running) return;
    decodeAhead();
    if (isFinished()) return;
    const int generation = m_generation;
    const double wait = std::max(0.0, m_frameTime + m_frameDelay - m_services.clock->uptime());
    m_timer = m_services.clock->schedule(wait, this, [this, generation] {
        if (generation == m_generation) frameDue();
    });
}

void AnimationPlayback::frameDue() {
    if (m_ahead.empty()) {
        // Late: it shows as soon as it is decoded (unless the last pass is over).
        m_due = !m_decodedAll;
        return;
    }
    Decoded next = std::move(m_ahead.front());
    m_ahead.pop_front();
    if (next.restarted) m_passesDone += 1;
    const double now = m_services.clock->uptime();
    const double due = m_frameTime + m_frameDelay;
    m_frameTime = now - due > kMaxLag ? now : due;
    show(std::move(next.image), next.index, next.delay);
    scheduleNext();
}

void AnimationPlayback::decodeAhead() {
    if (!m_decoder || m_decoding || m_decodedAll || m_ahead.size() >= kFramesAhead) return;
    // A still (or a file that lists one frame) has nothing to play.
    if (m_decoder->frameCount() < 2) {
        m_decodedAll = true;
        return;
    }
    const int plays = m_decoder->plays();
    int passes = m_passesDone;
    for (const Decoded& frame : m_ahead) passes += frame.restarted ? 1 : 0;
    const bool mayStartOver = plays == 0 || passes + 1 < plays;
    const int index = (m_ahead.empty() ? m_frameIndex : m_ahead.back().index) + 1;
    const int load = m_load;
    m_decoding = true;
    run(
        [decoder = m_decoder, size = m_size, index, mayStartOver] {
            std::optional<Decoded> result;
            if (auto frame = decoder->next(size)) {
                result = Decoded{std::move(frame->image), index, framePlaybackDelay(frame->delays), false};
            } else if (mayStartOver && decoder->rewind()) {
                // The end of the file, or a frame cut short: the pass ends there.
                if (auto first = decoder->next(size))
                    result = Decoded{std::move(first->image), 0, framePlaybackDelay(first->delays), true};
            }
            return result;
        },
        [this, load](std::optional<Decoded> result) {
            if (load != m_load) return;
            m_decoding = false;
            if (!result) {
                m_decodedAll = true;
                if (m_ahead.empty()) m_due = false;
                return;
            }
            m_ahead.push_back(std::move(*result));
            if (m_due && m_running) {
                m_due = false;
                frameDue();
            } else {
                decodeAhead();
            }
        });
}

}  // namespace glimra
