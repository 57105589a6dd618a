// The game from its first start on an empty save folder: the logos clicked away, a new
// profile named in the menu, the tutorial in Maya's room played by clicking what a player
// clicks, each of its hints seen on screen, quit half-way through and resumed from the menu,
// and played on to the start of scene01; and the room played after a no to the tutorial,
// when no hint shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/story/tutorial_scenes.h"
#include "engine/gui/dialog_box.h"
#include "engine/gui/image_ctrl.h"
#include "engine/gui/text_ctrl.h"
#include "game/app/game_globals.h"
#include "game/app/player_record.h"
#include "game/ui/dialog_system.h"
#include "game/ui/game_localizer.h"
#include "game/ui/goal_card.h"
#include "game/ui/hint_display.h"
#include "game/ui/inventory.h"
#include "game/ui/inventory_presenter.h"
#include "game/world/hidden_object.h"
#include "game/world/location.h"
#include "game/world/scene.h"
#include "tests/fixtures/story_player.h"
#include "tests/playthrough/screen_checks.h"
#include "tests/playthrough/solve_mini_game14.h"

namespace {

using fixtures::StoryPlayer;

std::vector<std::string> goals() {
    std::vector<std::string> keys;
    const nl::InventoryPresenter* panel = GameGlobals::inventoryPresenter;
    for (int i = 0; panel && i < panel->goalCount(); ++i) keys.emplace_back(panel->goalAt(i)->key.c_str());
    return keys;
}

// Held and still wanted of the item, -1 -1 when it has no slot.
std::pair<int, int> slot(const char* item) {
    const InventorySlot* s = GameGlobals::inventory ? GameGlobals::inventory->findSlot(item) : nullptr;
    return s ? std::pair<int, int>{s->count, s->needed} : std::pair<int, int>{-1, -1};
}

bool quest(const char* name) {
    return GameGlobals::currentScene && GameGlobals::currentScene->getQuestState(name);
}

bool found(const char* object) {
    nl::Location* view = GameGlobals::currentScene ? GameGlobals::currentScene->currentLocation() : nullptr;
    const HiddenObject* o = view ? view->findHiddenObject(object) : nullptr;
    return o && o->state != HiddenObject::kIdle;
}

bool panelSettled() {
    return GameGlobals::inventoryPresenter && !GameGlobals::inventoryPresenter->isItemArriving();
}

const CTextCtrl* tutorialText() {
    auto* scene = dynamic_cast<nl::TutorialScene*>(GameGlobals::currentScene);
    CGuiWindow* window = scene ? scene->tutorialWindow : nullptr;
    const CCtrl* panel = window ? window->findControl("small") : nullptr;
    if (!panel || panel->isHidden()) return nullptr;
    return dynamic_cast<const CTextCtrl*>(window->findControl("small_text"));
}

// The tutorial's panel is on screen with some alpha and a text.
bool tutorialShowing() {
    const CTextCtrl* text = tutorialText();
    return text && (text->colour >> 24) != 0 && text->getText() && text->getText()[0];
}

// Frames until the tutorial's panel has faded in with the hint of that key; then its text is
// seen drawn on screen.
::testing::AssertionResult tutorialHintShown(StoryPlayer& player, const char* key) {
    auto full = [&] {
        const CTextCtrl* text = tutorialText();
        return text && (text->colour >> 24) == 0xFF && text->getText() &&
               std::u16string(text->getText()) == CGameLocalizer::Localize(key);
    };
    if (!player.tickUntil(full, 2.0f)) return ::testing::AssertionFailure() << "the hint " << key << " did not show";
    return player.textsDrawn(dynamic_cast<nl::TutorialScene*>(GameGlobals::currentScene)->tutorialWindow);
}

// No tutorial hint shows in any frame of the next second.
::testing::AssertionResult noTutorialHint(StoryPlayer& player) {
    if (player.tickUntil(tutorialShowing, 1.0f))
        return ::testing::AssertionFailure() << "a tutorial hint shows after a no";
    return ::testing::AssertionSuccess();
}

TEST(OpeningPlaythrough, FirstStartThroughTheTutorialToScene01) {
    const std::string home = StoryPlayer::freshSaveHome("opening");
    {
        StoryPlayer player(home);
        ASSERT_TRUE(player.ok());
        ASSERT_TRUE(player.skipLogos());
        ASSERT_TRUE(player.newProfile(u"Maya", kDifficultyEasy));
        ASSERT_TRUE(player.waitForScene("scene00"));
        ASSERT_TRUE(player.waitForLocation("loc00"));
        // The scene asks whether to show the tutorial: yes.
        ASSERT_TRUE(player.answerMessageBox(true));
        ASSERT_TRUE(player.tickUntil([] { return slot("book").second == 1; }, 2.0f)) << "the tasks are not set";
        EXPECT_TRUE(quest("bQuest00_tutor_mb"));
        EXPECT_TRUE(quest("bQuest00_tutor"));
        EXPECT_EQ(goals(), std::vector<std::string>{"loc00_goal_find"});
        EXPECT_TRUE(tutorialHintShown(player, "loc00_tutor_find"));

        // The meter starts full: the hint button points at the first thing to find.
        ASSERT_TRUE(player.clickControl(GameGlobals::inventoryPresenter, "btn_hint"));
        EXPECT_TRUE(GameGlobals::hintDisplay->isRunning());
        player.driver().ticks(150);

        ASSERT_TRUE(player.clickHiddenObject("loc00_book"));
        ASSERT_TRUE(player.clickHiddenObject("loc00_feather"));
        ASSERT_TRUE(player.clickHiddenObject("loc00_key"));  // not asked for: it goes to the panel by itself
        ASSERT_TRUE(player.tickUntil(panelSettled, 5.0f));
        EXPECT_EQ(slot("key"), (std::pair<int, int>{1, 0}));
        ASSERT_TRUE(player.quit());
        EXPECT_TRUE(player.endedCleanly());
    }

    StoryPlayer player(home);
    ASSERT_TRUE(player.skipLogos());
    ASSERT_TRUE(player.continueProfile(u"Maya"));
    ASSERT_TRUE(player.waitForLocation("loc00"));
    player.driver().ticks(5);
    // The answered question is not asked again; what was found, wanted and set comes back.
    EXPECT_FALSE(GameGlobals::messageBox->visible);
    EXPECT_EQ(slot("book"), (std::pair<int, int>{1, 0}));
    EXPECT_EQ(slot("feather"), (std::pair<int, int>{1, 0}));
    EXPECT_EQ(slot("coin"), (std::pair<int, int>{0, 1}));
    EXPECT_EQ(slot("key"), (std::pair<int, int>{1, 0}));
    EXPECT_EQ(goals(), std::vector<std::string>{"loc00_goal_find"});
    EXPECT_TRUE(quest("bQuest00_tutor"));
    EXPECT_TRUE(quest("bQuest00_setup"));
    EXPECT_FALSE(quest("bQuest00_found"));
    EXPECT_TRUE(found("loc00_book"));
    EXPECT_TRUE(found("loc00_feather"));
    EXPECT_TRUE(found("loc00_key"));
    EXPECT_FALSE(found("loc00_coin"));

    // The last find wakes the guide.
    ASSERT_TRUE(player.clickHiddenObject("loc00_coin"));
    ASSERT_TRUE(player.clickThroughDialog());
    EXPECT_TRUE(quest("bQuest00_found"));
    EXPECT_EQ(goals(), std::vector<std::string>{"loc00_goal_chest"});
    EXPECT_TRUE(tutorialHintShown(player, "loc00_tutor_key"));

    // The key opens the chest, and the loom wakes.
    ASSERT_TRUE(player.useItem("key", "loc00_chest"));
    EXPECT_TRUE(tutorialHintShown(player, "loc00_tutor_loom"));
    EXPECT_TRUE(quest("bQuest00_chest"));
    EXPECT_EQ(slot("key").first, -1);
    EXPECT_EQ(goals(), std::vector<std::string>{"loc00_goal_loom"});

    ASSERT_TRUE(player.clickActiveObject("loc00_loom"));
    ASSERT_TRUE(SolveMiniGame14(player));
    EXPECT_TRUE(playthrough::SoundAskedFor("scene00_piece.ogg")) << "a piece's cue";
    EXPECT_TRUE(quest("bQuest00_loom"));
    EXPECT_EQ(goals(), std::vector<std::string>{});

    // Victor is pulled into the dream; the room's piece goes to the dream catcher.
    ASSERT_TRUE(player.clickThroughDialog());
    EXPECT_TRUE(quest("bQuest00_talked"));
    EXPECT_EQ(GameGlobals::inventory->dreamPieces, 1);
    player.driver().ticks(25);
    EXPECT_TRUE(player.savePicture(StoryPlayer::picturePath("scene00.png")));

    ASSERT_TRUE(player.waitForScene("scene01", 10.0f));
    EXPECT_TRUE(player.endedCleanly());
}

// A no to the tutorial: the room plays the same, its goals and the free first hint of the
// meter included, and none of the tutorial's hints shows where a yes shows them.
TEST(OpeningPlaythrough, NoTutorialHintAfterANo) {
    StoryPlayer player(StoryPlayer::partSaveHome("no_tutorial", kDifficultyEasy, "scene00"));
    ASSERT_TRUE(player.continueInto("scene00", "loc00"));
    ASSERT_TRUE(player.answerMessageBox(false));
    ASSERT_TRUE(player.tickUntil([] { return slot("book").second == 1; }, 2.0f)) << "the tasks are not set";
    EXPECT_TRUE(quest("bQuest00_tutor_mb"));
    EXPECT_FALSE(quest("bQuest00_tutor"));
    EXPECT_EQ(goals(), std::vector<std::string>{"loc00_goal_find"});
    EXPECT_TRUE(noTutorialHint(player));
    for (const char* object : {"loc00_book", "loc00_feather", "loc00_key", "loc00_coin"}) {
        ASSERT_TRUE(player.clickHiddenObject(object));
        ASSERT_TRUE(player.tickUntil(panelSettled, 5.0f));
    }
    ASSERT_TRUE(player.clickThroughDialog());
    EXPECT_EQ(goals(), std::vector<std::string>{"loc00_goal_chest"});
    EXPECT_TRUE(noTutorialHint(player));
    ASSERT_TRUE(player.useItem("key", "loc00_chest"));
    EXPECT_TRUE(quest("bQuest00_chest"));
    EXPECT_TRUE(noTutorialHint(player));
    EXPECT_TRUE(player.endedCleanly());
}

TEST(OpeningPlaythrough, APreparedProfileContinuesAtItsScene) {
    const std::string home = StoryPlayer::freshSaveHome("prepared");
    ASSERT_TRUE(StoryPlayer::prepareProfile(home, u"Victor", kDifficultyHard, "scene01"));
    StoryPlayer player(home);
    ASSERT_TRUE(player.skipLogos());
    ASSERT_TRUE(player.continueProfile(u"Victor"));
    ASSERT_TRUE(player.waitForScene("scene01"));
    EXPECT_EQ(GameGlobals::currentPlayer->difficulty, kDifficultyHard);
    EXPECT_TRUE(player.endedCleanly());
}

// A dialogue the last click started and that is over before the test looks for it (as a
// voiced line can be on a slow machine: it lasts until its voice has played) counts as
// clicked through, and a click that started none does not. The line here has no voice, so it
// ends on the game's clock.
TEST(OpeningPlaythrough, ADialogueOverBeforeItIsLookedForCountsAsClickedThrough) {
    StoryPlayer player(StoryPlayer::partSaveHome("dialogue_over", kDifficultyEasy, "scene01"));
    ASSERT_TRUE(player.continueInto("scene01", "loc01"));
    ASSERT_TRUE(player.clickThroughDialog()) << "the town's greeting";
    player.clickAt(fixtures::ScreenPoint{512, 60});
    EXPECT_FALSE(player.clickThroughDialog(1.0f)) << "no dialogue came of that click";

    player.clickAt(fixtures::ScreenPoint{512, 60});
    ASSERT_TRUE(player.driver().runScript("StartDialog('sample_answer')"));
    ASSERT_TRUE(player.tickUntil([] { return !GameGlobals::dialogSystem->isActive(); }, 60.0f));
    EXPECT_TRUE(player.clickThroughDialog());
}

}  // namespace
