#pragma once
// The platform player behind a video session, as a small interface so the
// session's rules can be tested against a fake (FakeVideoPlayer) and run on mpv
// in the program (MpvPlayer). Main thread only; what the player reports comes
// back through the signals, on the main thread.

#include <QImage>
#include <QObject>
#include <QSize>

#include <optional>

#include "platform/decode_result.h"

namespace glimra {

// How a player's picture reaches a view: images drawn off the main thread, or
// OpenGL drawn straight into a surface the view lends it.
enum class VideoPicture { none, image, openGL };

// An OpenGL surface a view lends the player. The player draws into it only
// inside renderOpenGL, with the context current; it calls these when it must
// set up or release what it made in that context at another time.
class VideoGLSurface {
public:
    virtual void makeCurrent() = 0;
    virtual void doneCurrent() = 0;
    // An OpenGL function of the surface's context, by name.
    virtual void* procAddress(const char* name) = 0;

protected:
    ~VideoGLSurface() = default;
};

class VideoPlayer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~VideoPlayer() override = default;

    // Playing or about to play (the rate is not 0). Follows play() and pause()
    // at once; the player itself only stops at the end of the file or on failure.
    virtual bool isPlaying() const = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    // Exact seek to the position in seconds.
    virtual void seek(double seconds) = 0;
    virtual bool isMuted() const = 0;
    virtual void setMuted(bool muted) = 0;
    // Linear gain, 0 (silent) to 1 (the file's own level).
    virtual void setVolume(double gain) = 0;
    // The playback position in seconds as last reported; none before the file
    // has started.
    virtual std::optional<double> position() const = 0;
    // Drops the file and stops the player for good; it plays nothing afterwards.
    virtual void unload() = 0;
    // Why the file cannot be played, once failed() came: its frames are too
    // large, it cannot be read or is gone, or anything else (corrupt).
    virtual DecodeFailure failure() const { return DecodeFailure::corrupt; }

    // ---- The picture, for the view that shows it.

    // How frames are drawn now; none for a player that draws no frames or has stopped.
    virtual VideoPicture picture() const { return VideoPicture::none; }
    // A view should lend an OpenGL surface (attachGLSurface): the player can
    // draw there, faster than into images.
    virtual bool wantsGLSurface() const { return false; }
    // The picture's size as shown (pixel aspect and rotation applied), in
    // pixels; none until the first frame is decoded, and for a file without video.
    virtual std::optional<QSize> displaySize() const { return std::nullopt; }
    // Images: the size, in pixels, to draw frames at; an empty size draws none.
    virtual void setImageSize(QSize) {}
    // Images: the newest frame, the same until frameReady; null before the first.
    virtual QImage currentImage() { return {}; }
    // OpenGL: the player draws into the surface from now on (its context is
    // current); false when it cannot, and frames stay images.
    virtual bool attachGLSurface(VideoGLSurface*) { return false; }
    // OpenGL: the surface goes (its context is current); frames become images again.
    virtual void detachGLSurface(VideoGLSurface*) {}
    // OpenGL: draws the newest frame into the framebuffer of that size, with the
    // surface's context current; false while there is no frame to draw.
    virtual bool renderOpenGL(unsigned /*framebuffer*/, QSize) { return false; }

signals:
    // The player stopped by itself (end, failure) or started or stopped on request.
    void playingChanged(bool playing);
    // Playback reached the end of the file; the player pauses on the last frame.
    void reachedEnd();
    // The file cannot be opened or played; the player plays nothing any more.
    void failed();
    // A new frame is ready to be shown.
    void frameReady();
    void displaySizeChanged();
    // picture() changed: the view switches between images and OpenGL, or stops.
    void pictureChanged();
};

}  // namespace glimra
