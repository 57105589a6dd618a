// The amulet's cut-scene (cutscene05) from a profile saved at it: once watched line by line
// with its avatars, once skipped; both go on to the lake (scene05).
#include <gtest/gtest.h>

#include <string>

#include "engine/video/sprite.h"
#include "game/app/game_globals.h"
#include "game/app/player_record.h"
#include "game/world/cut_scene_angle.h"
#include "game/world/scene.h"
#include "tests/fixtures/story_player.h"

namespace {

using fixtures::StoryPlayer;

// The cut-scene view showing now, or null.
nl::CutSceneAngle* CurrentAngle() {
    nl::Scene* scene = GameGlobals::currentScene;
    return scene ? dynamic_cast<nl::CutSceneAngle*>(scene->currentLocation()) : nullptr;
}

std::string AvatarName() {
    nl::CutSceneAngle* angle = CurrentAngle();
    return angle && angle->currentAvatar ? angle->currentAvatar->name.c_str() : "";
}

class CutScene05Playthrough : public ::testing::Test {
protected:
    void SetUp() override {
        player = std::make_unique<StoryPlayer>(StoryPlayer::partSaveHome(
            ::testing::UnitTest::GetInstance()->current_test_info()->name(), kDifficultyEasy, "cutscene05"));
        ASSERT_TRUE(player->continueInto("cutscene05"));
    }
    std::unique_ptr<StoryPlayer> player;
};

TEST_F(CutScene05Playthrough, WatchedLineByLineToTheLake) {
    // Eric's line beside his avatar, Maya's across the whole width, then Victor's.
    ASSERT_TRUE(player->tickUntil([] { return CurrentAngle() && AvatarName() == "eric"; }, 5.0f));
    EXPECT_STREQ(CurrentAngle()->getName(), "cutscene5");
    ASSERT_TRUE(player->tickUntil([] { return AvatarName().empty(); }, 10.0f)) << "Maya's line";
    ASSERT_TRUE(player->tickUntil([] { return CurrentAngle() && AvatarName() == "viktor"; }, 20.0f));
    EXPECT_STREQ(CurrentAngle()->getName(), "cutscene5_2");
    ASSERT_TRUE(player->tickUntil([] { return CurrentAngle() && std::string(CurrentAngle()->getName()) == "cutscene_tunnel"; },
                                  20.0f));
    ASSERT_TRUE(player->watchCutScene());
    ASSERT_TRUE(player->waitForScene("scene05"));
    EXPECT_TRUE(player->endedCleanly());
}

TEST_F(CutScene05Playthrough, SkippedStraightToTheLake) {
    player->driver().ticks(25);
    ASSERT_TRUE(player->skipCutScene());
    ASSERT_TRUE(player->waitForScene("scene05"));
    EXPECT_TRUE(player->endedCleanly());
}

}  // namespace
