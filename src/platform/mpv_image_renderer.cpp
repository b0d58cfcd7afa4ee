#include "platform/mpv_image_renderer.h"

#include <pthread.h>

#include <utility>

#include "platform/mpv_functions.h"

namespace glimra {

namespace {

// mpv fills the fourth byte with full opacity, so the frames are premultiplied
// as they come and paint on the fast path.
constexpr char kPixelFormat[] = "bgra";
constexpr QImage::Format kImageFormat = QImage::Format_ARGB32_Premultiplied;
// One image being drawn, one waiting in the slot, one the view shows.
constexpr std::size_t kPoolSize = 3;

}  // namespace

MpvImageRenderer::MpvImageRenderer(mpv_render_context* context, std::function<void()> frameReady)
    : m_context(context), m_frameReady(std::move(frameReady)) {
    // On one of mpv's threads: only flags the work.
    mpv()->mpv_render_context_set_update_callback(
        m_context,
        [](void* data) {
            auto* self = static_cast<MpvImageRenderer*>(data);
            {
                const std::lock_guard lock(self->m_mutex);
                self->m_updatePending = true;
            }
            self->m_wakeUp.notify_one();
        },
        this);
}

MpvImageRenderer::~MpvImageRenderer() {
    {
        const std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    m_wakeUp.notify_one();
    if (m_thread.joinable()) m_thread.join();
    // No render call runs any more, so the context may be touched here.
    mpv()->mpv_render_context_set_update_callback(m_context, nullptr, nullptr);
}

void MpvImageRenderer::setSize(QSize size) {
    {
        const std::lock_guard lock(m_mutex);
        if (size == m_size) return;
        m_size = size;
        m_sizeChanged = true;
        if (!m_thread.joinable() && !size.isEmpty()) m_thread = std::thread([this] { run(); });
    }
    m_wakeUp.notify_one();
}

QImage MpvImageRenderer::takeNewest() {
    const std::lock_guard lock(m_mutex);
    m_newestTaken = true;
    return m_newest;
}

void MpvImageRenderer::run() {
    // Named like mpv's own threads: it is part of the player and ends with it.
    pthread_setname_np(pthread_self(), "mpv/draw");
    bool hasFrame = false;
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wakeUp.wait(lock, [this] { return m_quit || ((m_updatePending || m_sizeChanged) && !m_size.isEmpty()); });
        if (m_quit) return;
        const bool update = std::exchange(m_updatePending, false);
        // Before the first frame there is nothing to draw again at a new size.
        const bool redraw = std::exchange(m_sizeChanged, false) && hasFrame;
        const QSize size = m_size;
        lock.unlock();

        bool draw = redraw;
        if (update) draw = (mpv()->mpv_render_context_update(m_context) & MPV_RENDER_UPDATE_FRAME) || draw;
        QImage image;
        if (draw) {
            QImage& buffer = bufferFor(size);
            int pixels[2] = {size.width(), size.height()};
            size_t stride = size_t(buffer.bytesPerLine());
            mpv_render_param params[] = {{MPV_RENDER_PARAM_SW_SIZE, pixels},
                                         {MPV_RENDER_PARAM_SW_FORMAT, const_cast<char*>(kPixelFormat)},
                                         {MPV_RENDER_PARAM_SW_STRIDE, &stride},
                                         {MPV_RENDER_PARAM_SW_POINTER, buffer.bits()},
                                         {MPV_RENDER_PARAM_INVALID, nullptr}};
            // The pool keeps its reference: the buffer is written again once both copies are gone.
            if (!buffer.isNull() && mpv()->mpv_render_context_render(m_context, params) >= 0) image = buffer;
        }

        lock.lock();
        if (image.isNull()) continue;
        hasFrame = true;
        m_drawn += 1;
        if (!m_newestTaken) m_replaced += 1;
        m_newest = std::move(image);
        m_newestTaken = false;
        lock.unlock();
        m_frameReady();
        lock.lock();
    }
}

// An image of the pool that neither the slot nor the view holds any more,
// written through without a copy.
QImage& MpvImageRenderer::bufferFor(QSize size) {
    for (QImage& image : m_pool)
        if (image.size() == size && image.isDetached()) return image;
    for (QImage& image : m_pool)
        if (image.isDetached()) return image = QImage(size, kImageFormat);
    if (m_pool.size() < kPoolSize) return m_pool.emplace_back(size, kImageFormat);
    // Every pooled image is still held: draw into one of its own.
    return m_spare = QImage(size, kImageFormat);
}

}  // namespace glimra
