// A profile saved by another version of the story names a scene or a location this one
// lacks. Play reports it and starts the scene at its first location, or the story at its
// first scene; a file whose profile can't resume its scene is kept before it is saved over.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <string>
#include <vector>

#include "game/app/game_globals.h"
#include "game/world/location.h"
#include "game/world/scene.h"
#include "tests/fixtures/story_player.h"
#include "tests/saves/save_test_support.h"

namespace {

using fixtures::StoryPlayer;

struct OtherStoryCase {
    const char* scene;
    const char* location;
    const char* report;
    const char* startsIn;
    const char* startsAt;
    bool fileKept;
};

TEST(OtherStory, AProfileOfAnUnknownSceneOrLocationStartsWhereTheStoryCan) {
    const OtherStoryCase cases[] = {
        {"scene09", "loc44", "CGameApp::StartGame scene09", "scene00", "loc00", true},
        {"scene01", "loc99", "CGameApp::StartGame scene01 loc99", "scene01", "loc01", false},
        {"scene01", "loc01_closeup", "CGameApp::StartGame scene01 loc01_closeup", "scene01", "loc01", false},
    };
    for (const OtherStoryCase& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " " + c.location);
        fixtures::TempDir home;
        const std::string file = savetest::oneProfile(u"Maya", c.scene, c.location);
        ASSERT_TRUE(savetest::putSaveFile(home.path(), file));
        StoryPlayer player(home.path());
        ASSERT_TRUE(player.ok());
        ASSERT_TRUE(player.skipLogos());
        ASSERT_TRUE(player.continueProfile(u"Maya"));
        ASSERT_TRUE(player.waitForScene(c.startsIn));
        ASSERT_TRUE(player.waitForLocation(c.startsAt));
        const std::vector<std::string>& reports = player.allReports();
        EXPECT_NE(std::find(reports.begin(), reports.end(), c.report), reports.end());
        player.driver().ticks(2);
        const std::string kept = savetest::savePath(home.path()) + ".unknown-scene";
        EXPECT_EQ(fixtures::fileExists(kept), c.fileKept);
        if (c.fileKept) {
            EXPECT_EQ(fixtures::readFile(kept), file);
        }
        // The profile now continues where it was started.
        const std::string saved = fixtures::readFile(savetest::savePath(home.path()));
        EXPECT_EQ(savetest::recordIn(saved, 0).substr(27, 8), std::string(c.startsIn).substr(0, 7) + '\0');
        // The first scene may be asking its own question: the session's end needs none.
        ASSERT_TRUE(player.endBySignal(SIGTERM));
    }
}

}  // namespace
