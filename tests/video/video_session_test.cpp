#include "video/video_session.h"

#include <gtest/gtest.h>

namespace glimra {
namespace {

class FakePlayer : public VideoPlayer {
public:
    bool isPlaying() const override { return playing; }
    void play() override { playing = true, log += "play "; }
    void pause() override { playing = false, log += "pause "; }
    void seek(double seconds) override { log += "seek" + std::to_string(int(seconds)) + " "; }
    void unload() override { log += "unload "; }
    bool playing = false;
    std::string log;
};

struct Fixture {
    Fixture() {
        auto owned = std::make_unique<FakePlayer>();
        player = owned.get();
        session = std::make_unique<VideoSession>("/v.mp4", std::move(owned));
    }
    FakePlayer* player;
    std::unique_ptr<VideoSession> session;
};

using Hold = VideoSession::Hold;

TEST(VideoSession, HoldsPauseAndOnlyAPlayingVideoPlaysOnAfterTheLastRelease) {
    Fixture f;
    f.session->play();
    f.session->setHold(Hold::inactive, true);
    EXPECT_FALSE(f.player->playing);
    EXPECT_TRUE(f.session->heldWhilePlaying());
    f.session->setHold(Hold::slideshowPaused, true);
    f.session->setHold(Hold::inactive, false);
    EXPECT_FALSE(f.player->playing);  // one hold left
    f.session->setHold(Hold::slideshowPaused, false);
    EXPECT_TRUE(f.player->playing);
    EXPECT_FALSE(f.session->heldWhilePlaying());

    // A paused video stays paused; releasing an absent hold does nothing.
    f.player->pause();
    f.session->setHold(Hold::inactive, true);
    f.session->setHold(Hold::inactive, false);
    f.session->setHold(Hold::slideshowPaused, false);
    EXPECT_FALSE(f.player->playing);
}

TEST(VideoSession, PlayWhileHeldWaitsForTheReleaseAndAfterTheEndStartsOver) {
    Fixture f;
    f.session->setHold(Hold::inactive, true);
    f.session->play();
    EXPECT_FALSE(f.player->playing);
    f.session->setHold(Hold::inactive, false);
    EXPECT_TRUE(f.player->playing);

    int finished = 0;
    f.session->onFinished = [&finished] { finished += 1; };
    f.player->pause();
    f.session->playerReachedEnd();
    EXPECT_EQ(finished, 1);
    f.player->log.clear();
    f.session->play();
    EXPECT_EQ(f.player->log, "seek0 play ");
}

TEST(VideoSession, TeardownLeavesAnEmptyShell) {
    Fixture f;
    int finished = 0;
    f.session->onFinished = [&finished] { finished += 1; };
    f.session->play();
    f.session->teardown();
    EXPECT_FALSE(f.player->playing);
    EXPECT_NE(f.player->log.find("unload"), std::string::npos);
    f.session->playerReachedEnd();
    f.session->play();
    EXPECT_FALSE(f.player->playing);
    EXPECT_EQ(finished, 0);
}

}  // namespace
}  // namespace glimra
