// A run ended while a found item still flies to the panel: by SIGTERM, by SIGINT, or by the
// window's close button and the yes of its question (which holds the flight where it is).
// The find is saved either way, and the game resumed on that folder has it.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "game/app/game_globals.h"
#include "game/app/player_record.h"
#include "game/ui/inventory_presenter.h"
#include "game/world/hidden_object.h"
#include "game/world/location.h"
#include "game/world/scene.h"
#include "tests/fixtures/story_player.h"
#include "tests/playthrough/play_state.h"

namespace {

using fixtures::StoryPlayer;
using playthrough::Carried;

struct RunEnd {
    const char* what;
    int signal;  // 0: the close button and yes
};

bool taken(const char* object) {
    const nl::Scene* scene = GameGlobals::currentScene;
    const nl::Location* location = scene ? scene->currentLocation() : nullptr;
    const HiddenObject* o = location ? location->findHiddenObject(object) : nullptr;
    return o && o->state != HiddenObject::kIdle;
}

TEST(EndOfRun, AFindStillFlyingToThePanelIsSavedWhateverEndsTheRun) {
    const RunEnd ends[] = {{"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}, {"the close button and yes", 0}};
    for (const RunEnd& end : ends) {
        SCOPED_TRACE(end.what);
        const std::string home = StoryPlayer::partSaveHome(std::string("end-of-run-") + std::to_string(end.signal),
                                                           kDifficultyEasy, "scene01");
        ASSERT_FALSE(home.empty());
        {
            StoryPlayer player(home);
            ASSERT_TRUE(player.continueInto("scene01", "loc01"));
            ASSERT_TRUE(player.clickThroughDialog());  // the guide's greeting
            ASSERT_TRUE(player.clickHiddenObject("lamp"));
            ASSERT_TRUE(GameGlobals::inventoryPresenter->isItemArriving()) << "the lamp has landed already";
            if (end.signal) ASSERT_TRUE(player.endBySignal(end.signal));
            else ASSERT_TRUE(player.quit());
        }
        StoryPlayer player(home);
        ASSERT_TRUE(player.continueInto("scene01", "loc01"));
        EXPECT_EQ(Carried("lamp"), 1);
        EXPECT_TRUE(taken("lamp"));
    }
}

}  // namespace
