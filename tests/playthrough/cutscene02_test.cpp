// cutscene02 from a profile prepared at it: watched to its end, every line shown in turn in
// its view with its speaker's avatar; and skipped at its first line. Both lead into the hall
// of spirits (scene02).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/app/game_globals.h"
#include "game/app/player_record.h"
#include "game/ui/game_localizer.h"
#include "game/world/scene.h"
#include "tests/fixtures/story_player.h"
#include "tests/playthrough/cut_scene_lines.h"

namespace {

using fixtures::StoryPlayer;
using playthrough::CutSceneLine;

class CutScene02Playthrough : public ::testing::Test {
protected:
    void SetUp() override {
        // The save home is named after the running test, so the two tests do not share a profile.
        player = std::make_unique<StoryPlayer>(StoryPlayer::partSaveHome(::testing::UnitTest::GetInstance()->current_test_info()->name(), kDifficultyEasy, "cutscene02"));
        ASSERT_TRUE(player->continueInto("cutscene02", "cutscene2"));
    }
    void TearDown() override {
        // TearDown also runs after a SetUp that failed, when there may be no player to ask.
        if (!player) return;
        EXPECT_TRUE(player->endedCleanly());
    }
    std::unique_ptr<StoryPlayer> player;
};

TEST_F(CutScene02Playthrough, WatchedEveryLineInTurnThenScene02) {
    const std::vector<std::string> keys = {"cutscene02_maya_bed", "cutscene02_viktor_loom", "cutscene02_guide_tunnel",
                                           "cutscene02_maya_follow", "cutscene02_viktor_call"};
    // The text given for a key that does not exist. A listed key with this same text is absent
    // from the table, and is named here instead of turning up later as an unexplained "?" line.
    const std::u16string missing = CGameLocalizer::Localize("cutscene02_no_such_line");
    for (const std::string& key : keys)
        ASSERT_NE(std::u16string(CGameLocalizer::Localize(key.c_str())), missing) << key << " is in the text table";
    std::vector<CutSceneLine> seen;
    ASSERT_TRUE(playthrough::WatchCutSceneLines(*player, keys, &seen));
    // Each entry is view, key and avatar, the avatar empty when none stands beside the line. The
    // comparison covers order and number too: a line left out, shown twice with another between,
    // or matching none of the keys fails it.
    EXPECT_EQ(seen, (std::vector<CutSceneLine>{{"cutscene2", "cutscene02_maya_bed", ""},
                                               {"cutscene2", "cutscene02_viktor_loom", "viktor"},
                                               {"cutscene2", "cutscene02_guide_tunnel", ""},
                                               {"cutscene_tunnel", "cutscene02_maya_follow", ""},
                                               {"cutscene_tunnel", "cutscene02_viktor_call", "viktor"}}));
    // The watch ends as soon as the scene changes, whichever scene comes; this settles that it is
    // the right one.
    ASSERT_TRUE(player->waitForScene("scene02"));
}

TEST_F(CutScene02Playthrough, SkippedAtItsFirstLineThenScene02) {
    // No frames are run between entering the scene and skipping, so the skip has to work from the
    // very start.
    ASSERT_TRUE(player->skipCutScene());
    ASSERT_TRUE(player->waitForScene("scene02"));
}

}  // namespace
