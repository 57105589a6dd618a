// The game from its first start on an empty save folder: the logos clicked away, a new
// profile named in the menu, the tutorial scene played to its end.
#include <gtest/gtest.h>

#include "game/app/game_globals.h"
#include "game/app/player_record.h"
#include "game/world/scene.h"
#include "tests/fixtures/story_player.h"

namespace {

using fixtures::StoryPlayer;

TEST(OpeningPlaythrough, FirstStartToTheTutorialScene) {
    const std::string home = StoryPlayer::freshSaveHome("opening");
    {
        StoryPlayer player(home);
        ASSERT_TRUE(player.ok());
        ASSERT_TRUE(player.skipLogos());
        ASSERT_TRUE(player.newProfile(u"Maya", kDifficultyEasy));
        ASSERT_TRUE(player.waitForScene("scene00"));
        ASSERT_TRUE(player.waitForLocation("loc00"));
        ASSERT_TRUE(player.answerMessageBox(true));
        EXPECT_EQ(player.reports(), std::vector<std::string>{});
        EXPECT_EQ(player.standardError(), "");
    }
    StoryPlayer player(home);
    ASSERT_TRUE(player.skipLogos());
    ASSERT_TRUE(player.continueProfile(u"Maya"));
    ASSERT_TRUE(player.waitForLocation("loc00"));
    EXPECT_EQ(player.reports(), std::vector<std::string>{});
    EXPECT_EQ(player.standardError(), "");
}

TEST(OpeningPlaythrough, APreparedProfileContinuesAtItsScene) {
    const std::string home = StoryPlayer::freshSaveHome("prepared");
    ASSERT_TRUE(StoryPlayer::prepareProfile(home, u"Victor", kDifficultyHard, "scene01"));
    StoryPlayer player(home);
    ASSERT_TRUE(player.skipLogos());
    ASSERT_TRUE(player.continueProfile(u"Victor"));
    ASSERT_TRUE(player.waitForScene("scene01"));
    EXPECT_EQ(player.reports(), std::vector<std::string>{});
}

}  // namespace
