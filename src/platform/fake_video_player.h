#pragma once
// A player that only records what it is told and reports what the test says:
// the stand-in for mpv in unit tests of the session and the model.

#include <QString>
#include <QStringList>

#include "platform/video_player.h"

namespace glimra {

class FakeVideoPlayer final : public VideoPlayer {
public:
    explicit FakeVideoPlayer(bool playing = false) : playing(playing) {}

    bool isPlaying() const override { return playing && !unloaded; }
    void play() override {
        record(QStringLiteral("play"));
        if (!unloaded) setPlaying(true);
    }
    void pause() override {
        record(QStringLiteral("pause"));
        setPlaying(false);
    }
    void seek(double seconds) override {
        record(QStringLiteral("seek %1").arg(seconds));
        at = seconds;
    }
    bool isMuted() const override { return muted; }
    void setMuted(bool m) override {
        record(m ? QStringLiteral("mute") : QStringLiteral("unmute"));
        muted = m;
    }
    void setVolume(double gain) override {
        record(QStringLiteral("volume %1").arg(gain));
        volume = gain;
    }
    std::optional<double> position() const override { return at; }
    DecodeFailure failure() const override { return failureReason; }
    void unload() override {
        record(QStringLiteral("unload"));
        playing = false;
        unloaded = true;
        if (drawsImages) emit pictureChanged();
    }

    VideoPicture picture() const override {
        return drawsImages && !unloaded ? VideoPicture::image : VideoPicture::none;
    }
    std::optional<QSize> displaySize() const override { return shownSize; }
    void setImageSize(QSize size) override { imageSize = size; }
    QImage currentImage() override { return image; }

    // What the real player would report by itself.
    void finish() {
        setPlaying(false);
        emit reachedEnd();
    }
    void fail(DecodeFailure reason = DecodeFailure::corrupt) {
        failureReason = reason;
        setPlaying(false);
        emit failed();
    }
    // A decoded frame of the given size as shown, drawn as an image.
    void showFrame(const QImage& frame, QSize displaySize) {
        if (shownSize != displaySize) {
            shownSize = displaySize;
            emit displaySizeChanged();
        }
        image = frame;
        emit frameReady();
    }

    bool playing;
    bool muted = false;
    double volume = 1.0;
    std::optional<double> at;
    bool unloaded = false;
    DecodeFailure failureReason = DecodeFailure::corrupt;
    // Frames come as images (a player with a view) or not at all.
    bool drawsImages = false;
    std::optional<QSize> shownSize;
    QSize imageSize;
    QImage image;
    // Every call in order: "play", "pause", "seek 0", "mute", "volume 0.5", "unload".
    QStringList log;

private:
    void record(const QString& entry) { log.append(entry); }
    void setPlaying(bool on) {
        if (playing == on) return;
        playing = on;
        emit playingChanged(on);
    }
};

}  // namespace glimra
