// cutscene03 from a profile prepared at it: watched to its end, every line shown in turn in
// its view with the right avatar; and skipped at its first line. Both end with scene03.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/app/game_globals.h"
#include "game/app/player_record.h"
#include "game/world/scene.h"
#include "tests/fixtures/story_player.h"
#include "tests/playthrough/cut_scene_lines.h"

namespace {

using fixtures::StoryPlayer;
using playthrough::CutSceneLine;

class CutScene03Playthrough : public ::testing::Test {
protected:
    // A failed assertion here keeps the test body from running, so both tests can count on being
    // in the cut-scene's first view.
    void SetUp() override {
        player = std::make_unique<StoryPlayer>(StoryPlayer::partSaveHome(::testing::UnitTest::GetInstance()->current_test_info()->name(), kDifficultyHard, "cutscene03"));
        ASSERT_TRUE(player->continueInto("cutscene03", "cutscene3"));
    }
    void TearDown() override {
        if (!player) return;
        EXPECT_TRUE(player->endedCleanly());
    }
    std::unique_ptr<StoryPlayer> player;
};

TEST_F(CutScene03Playthrough, WatchedEveryLineInTurnThenScene03) {
    // The order of the keys does not matter for the watch, which only looks up the shown text
    // among them; the order of the lines is checked against the list below.
    const std::vector<std::string> keys = {"cutscene03_viktor_1", "cutscene03_maya_1", "cutscene03_tunnel_1",
                                           "cutscene03_viktor_2", "cutscene03_maya_2"};
    std::vector<CutSceneLine> seen;
    // A line stays up for many frames but is kept once, because it is added only when it differs
    // from the one before.
    ASSERT_TRUE(playthrough::WatchCutSceneLines(*player, keys, &seen));
    // The view changes at the third line, and Viktor's avatar has to be there again in the new
    // view. An avatar appearing a frame after its text would add an extra entry and fail.
    EXPECT_EQ(seen, (std::vector<CutSceneLine>{{"cutscene3", "cutscene03_viktor_1", "viktor"},
                                               {"cutscene3", "cutscene03_maya_1", ""},
                                               {"cutscene_tunnel", "cutscene03_tunnel_1", ""},
                                               {"cutscene_tunnel", "cutscene03_viktor_2", "viktor"},
                                               {"cutscene_tunnel", "cutscene03_maya_2", ""}}));
    ASSERT_TRUE(player->waitForScene("scene03"));
}

// Skipping must lead to the same scene as watching, without any of the lines having to be seen.
TEST_F(CutScene03Playthrough, SkippedAtItsFirstLineThenScene03) {
    ASSERT_TRUE(player->skipCutScene());
    ASSERT_TRUE(player->waitForScene("scene03"));
}

}  // namespace
