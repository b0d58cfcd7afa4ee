#pragma once
// Draws an mpv player's frames into images on a thread of its own, through
// mpv's software renderer: scaling a 4K frame takes longer than the main thread
// can spare. It draws only when mpv says a new frame is due (its update
// callback) or when the view asks for another size, never on a timer. The
// newest frame waits in one slot for the view; a frame the view never took is
// counted as dropped. The thread starts with the first size a view asks for and
// ends with the renderer; the render context stays the caller's.

#include <QImage>
#include <QSize>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

struct mpv_render_context;

namespace glimra {

class MpvImageRenderer {
public:
    // `frameReady` runs on the render thread after each new frame; it must only post.
    MpvImageRenderer(mpv_render_context* context, std::function<void()> frameReady);
    // Stops and joins the thread; the context's update callback is removed.
    ~MpvImageRenderer();
    MpvImageRenderer(const MpvImageRenderer&) = delete;
    MpvImageRenderer& operator=(const MpvImageRenderer&) = delete;

    // The size in pixels to draw at; an empty size draws nothing. The current
    // frame is drawn again at a new size, so a paused video follows the window.
    void setSize(QSize size);
    // The newest frame drawn, the same one until a newer arrives; null before the first.
    QImage takeNewest();

    // Frames drawn, and frames drawn but replaced before the view took them.
    quint64 framesDrawn() const { return m_drawn.load(); }
    quint64 framesReplaced() const { return m_replaced.load(); }

private:
    void run();
    QImage& bufferFor(QSize size);
    void wake();

    mpv_render_context* m_context;
    std::function<void()> m_frameReady;

    std::mutex m_mutex;
    std::condition_variable m_wakeUp;
    bool m_quit = false;
    bool m_updatePending = false;
    bool m_sizeChanged = false;
    QSize m_size;
    // The newest frame, and whether the view has taken it.
    QImage m_newest;
    bool m_newestTaken = true;

    // Render thread only: images that are drawn into once the view lets go of them.
    std::vector<QImage> m_pool;
    QImage m_spare;
    std::atomic<quint64> m_drawn{0};
    std::atomic<quint64> m_replaced{0};
    std::thread m_thread;
};

}  // namespace glimra
