// The loom's gate (scene06) played from a profile saved at its start with the six dream
// pieces given before it: the loose thread, the star and the moonstone found, Maya's word on
// the thread heard out before the guide's on the finds, the hint, the moonstone on the amulet
// and the amulet turned upright, the dream piece beyond the holders, the medallion grown
// about its middle and the guide's farewell that starts the last cut-scene; on the way the
// panel's menu button opens the in-game menu and its close button shuts it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/app/game_globals.h"
#include "game/app/player_record.h"
#include "engine/gui/ctrl.h"
#include "game/ui/game_menu.h"
#include "game/ui/hint_display.h"
#include "game/ui/inventory.h"
#include "game/ui/inventory_presenter.h"
#include "game/world/actor.h"
#include "game/world/location.h"
#include "game/world/scene.h"
#include "tests/fixtures/story_player.h"
#include "tests/playthrough/solve_mini_game13.h"
#include "tests/playthrough/solve_mini_game_input.h"

namespace {

using fixtures::StoryPlayer;

TEST(Scene06Playthrough, TheLoomsGateFromTheFindsToTheTalisman) {
    StoryPlayer player(StoryPlayer::partSaveHome("scene06", kDifficultyHard, "scene06", 6));
    ASSERT_TRUE(player.continueInto("scene06", "loc16"));
    ASSERT_TRUE(player.clickThroughDialog());
    CInventory* inventory = GameGlobals::inventory;
    ASSERT_NE(inventory, nullptr);
    EXPECT_EQ(inventory->itemRowCount(), 16u) << "the lake's item table, shown again";
    nl::Location* gate = GameGlobals::currentScene->currentLocation();
    EffectSprite* medallion = gate->findSprite("medalion");
    ASSERT_NE(medallion, nullptr);
    EXPECT_EQ(medallion->colour >> 24, 0u) << "the medallion waits for the amulet";
    EXPECT_EQ(medallion->pivotX, 48) << "it grows about its middle";
    EXPECT_EQ(medallion->pivotY, 48);

    // The panel's menu button opens the in-game menu over the gate; its close button goes on.
    nl::GameMenu* menu = GameGlobals::gameMenu;
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(player.clickControl(GameGlobals::inventoryPresenter, "btn_menu"));
    ASSERT_TRUE(menu->visible);
    EXPECT_TRUE(player.textsDrawn(menu));
    const CCtrl* toTheMainMenu = menu->findControl("btn_mainmenu");
    ASSERT_NE(toTheMainMenu, nullptr);
    EXPECT_FALSE(toTheMainMenu->isHidden() || toTheMainMenu->isDisabled()) << "the way back to the main menu";
    ASSERT_TRUE(player.clickControl(menu, "btn_close"));
    EXPECT_FALSE(menu->visible);

    // The thread lands first and Maya speaks of it; the last find lands while she does, and
    // the guide's word on the finds waits until she is done.
    const size_t before = player.driver().eventCount();
    ASSERT_TRUE(player.clickHiddenObject("thread"));
    ASSERT_TRUE(player.clickHiddenObject("star"));
    ASSERT_TRUE(player.clickHiddenObject("moonstone"));
    ASSERT_TRUE(player.clickThroughDialog()) << "the guide names the amulet";
    std::vector<std::string> stops;
    for (const std::string& event : player.driver().eventsSince(before))
        if (event.rfind("loc16_dialogStop", 0) == 0) stops.push_back(event);
    EXPECT_EQ(stops, (std::vector<std::string>{"loc16_dialogStop scene06_thread_1", "loc16_dialogStop scene06_found_1"}));
    player.savePicture(StoryPlayer::picturePath("scene06.png"));

    // The hint is full once the finds are in, and points at the amulet.
    EXPECT_GE(inventory->hintTimer, 1.0f);
    ASSERT_TRUE(player.clickControl(GameGlobals::inventoryPresenter, "btn_hint"));
    EXPECT_TRUE(GameGlobals::hintDisplay && GameGlobals::hintDisplay->isRunning());

    // The moonstone wakes the amulet; turned upright it earns the talisman.
    ASSERT_TRUE(player.useItem("moonstone", "amulet"));
    ASSERT_TRUE(playthrough::SolveMiniGame13(player.driver()));
    nl::Scene* scene = GameGlobals::currentScene;
    ASSERT_NE(scene->dreamCatcher, nullptr);
    EXPECT_TRUE(scene->dreamCatcher->visible);
    EXPECT_EQ(inventory->dreamPieces, 7u);
    for (const DreamPieceHolder& holder : GameGlobals::inventoryPresenter->dreamHolders)
        EXPECT_EQ(holder.flights.count(), 0) << "the holders are full";
    InventorySlot* talisman = inventory->findSlot("talisman");
    ASSERT_NE(talisman, nullptr);
    EXPECT_EQ(talisman->count, 1);

    // The medallion grows out of the amulet; once grown the guide sends Maya home.
    ASSERT_TRUE(player.waitForDialog(8.0f));
    EXPECT_NEAR(medallion->scaleX, 1.0f, 0.05f) << "grown to its size, no further";
    ASSERT_TRUE(player.clickThroughDialog());
    ASSERT_TRUE(player.waitForScene("cutscene06"));
    EXPECT_TRUE(player.endedCleanly());
}

}  // namespace
