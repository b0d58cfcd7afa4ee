#pragma once
// The platform player behind a video session, as a small interface so the
// session's rules can be tested against a fake.

namespace glimra {

class VideoPlayer {
public:
    virtual ~VideoPlayer() = default;
    // Playing or about to play (the rate is not 0).
    virtual bool isPlaying() const = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void seek(double seconds) = 0;
    // Drops the file; the player plays nothing afterwards.
    virtual void unload() = 0;
};

}  // namespace glimra
