#pragma once
// A video session over the fake player, for the tests of the bar, the volume
// control and the player view: the file's duration and sound are given, and
// the session's time ticks on a manual clock.

#include <QCoreApplication>

#include <memory>
#include <optional>

#include "platform/appearance.h"
#include "platform/fake_video_player.h"
#include "support/manual_clock.h"
#include "support/test_preferences.h"
#include "video/video_session.h"

namespace glimra::test {

struct FakeSession {
    explicit FakeSession(bool muted = false, std::optional<double> duration = 10.0, bool hasAudio = true,
                         bool drawsImages = false) {
        auto owned = std::make_unique<FakeVideoPlayer>();
        player = owned.get();
        player->drawsImages = drawsImages;
        VideoSession::Services services;
        services.clock = &clock;
        services.preferences = &preferences.preferences();
        services.duration = [duration](const QString&) { return duration; };
        services.hasAudio = [hasAudio](const QString&) { return hasAudio; };
        session = std::make_unique<VideoSession>(QStringLiteral("/v.mp4"), muted, std::move(owned), services);
    }
    // The facts are read off the main thread; true once they are published.
    bool factsKnown(std::optional<double> duration) const {
        return !duration || session->duration() == *duration;
    }

    ManualClock clock;
    TestPreferences preferences;
    FakeVideoPlayer* player = nullptr;
    std::unique_ptr<VideoSession> session;
};

// Appearance without motion, so the pill's opacity follows at once.
inline AppearanceTraits stillTraits() {
    AppearanceTraits traits;
    traits.reduceMotion = true;
    return traits;
}

}  // namespace glimra::test
