// The profiles over the game's own running game: a real scene as the current one and the
// real inventory panel, taken by a save and given back by StartGame.
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/video/texture_atlas.h"
#include "game/ui/goal_card.h"
#include "game/ui/inventory_item_view.h"
#include "game/ui/inventory_presenter.h"
#include "game/world/hidden_object.h"
#include "game/world/location.h"
#include "game/world/scene.h"
#include "tests/profiles/profile_test_support.h"

namespace {

using profiletest::ProfileTest;

// Nine locations of three hidden objects each: one more location than a profile keeps.
class RealGameTest : public ProfileTest {
protected:
    // Builds the scene before the globals point at it. The object names repeat from location to
    // location, so an object is told apart by its location and index, as object() does.
    void SetUp() override {
        ProfileTest::SetUp();
        UseRunningGame(nullptr);
        for (int l = 0; l < 9; ++l) {
            auto* location = new nl::Location(("loc_" + std::to_string(l)).c_str(), &scene);
            for (int i = 0; i < 3; ++i) {
                const std::string name = "obj" + std::to_string(i);
                location->hiddenObjects.add(new HiddenObject(atlas, 0, 10, 10, 0.5f, name.c_str(), "", true));
            }
            scene.addLocation(location);
        }
        // The order of registration decides the bit a quest gets in questBits: q_door is bit 0,
        // q_key bit 1 and q_lamp bit 2. The masks 0x5 and 0x6 in the tests below rest on it, so a
        // new quest belongs at the end.
        for (const char* quest : {"q_door", "q_key", "q_lamp"}) scene.registerQuest(quest);
        scene.startLocation("loc_1");
        // The story's scene of that name, so a profile naming it resumes there.
        GameGlobals::scenes[0] = &scene;
        panel = new nl::InventoryPresenter;
        GameGlobals::inventoryPresenter = panel;
    }
    // The globals are emptied before the panel's reference is given up, so none of them is left
    // pointing at it. The scene is a member and outlives this call.
    void TearDown() override {
        GameGlobals::scenes[0] = nullptr;
        GameGlobals::currentScene = nullptr;
        GameGlobals::inventoryPresenter = nullptr;
        panel->release();
        ProfileTest::TearDown();
    }

    // Playing profile 0 from "loc_1" of the scene with nothing found, nothing counting as changed.
    void startPlaying() {
        PlayerRecord& record = CGameApp::GetPlayers()[0];
        ResetPlayerRecord(record);
        std::strcpy(record.scene, "scene03");
        std::strcpy(record.location, "loc_1");
        CGameApp::SetCurrentPlayer(0);
        GameGlobals::state = GameState::InGame;
        GameGlobals::currentScene = &scene;
        CGameApp::StartGame();
        // The flags are cleared after StartGame, not before, so that nothing the restoring marks
        // can pass for a change made by the test.
        for (int i = 0; i < PlayerProfiles::kCount; ++i) CGameApp::GetPlayers()[i].changed = 0;
        inventory->dirty = false;
        scene.dirty = 0;
        panel->dirty = false;
    }

    // Neither index is checked: location runs from 0 to 8 and index from 0 to 2, as SetUp filled
    // them.
    HiddenObject& object(int location, int index) { return *scene.locations[location]->hiddenObjects[index]; }

    // The order of these members matters: the atlas is built from the frame, and the scene,
    // declared after the atlas, is destroyed before it, along with what it holds of objects built
    // on that atlas.
    zephra::video::TextureAtlasFrame frame{0, 0, 8, 8};  // copied by the atlas
    zephra::video::TextureAtlas atlas{nullptr, &frame, 1};
    nl::Scene scene{"scene03"};
    nl::InventoryPresenter* panel = nullptr;  // one reference held here
};

TEST_F(RealGameTest, TheRunningGameIsTakenOnlyFromAnUnlockedSceneWithNothingInFlight) {
    enum Blocker { kNone, kNoScene, kLocked, kFlying };
    enum Changed { kNoRecord, kPlaying, kAnother };  // whose record has a change of its own
    struct Case {
        const char* what;
        Blocker blocker;
        bool questChanged, goalAdded;
        Changed record;
        // What is expected: written means that the save made a file, taken that the scene's place
        // went into the playing record. A file can be written with nothing taken, when a record
        // has a change of its own.
        bool written, taken;
    };
    const Case cases[] = {
        {"a quest changed in the scene", kNone, true, false, kNoRecord, true, true},
        {"a goal card came to the panel", kNone, false, true, kNoRecord, true, true},
        {"nothing changed", kNone, false, false, kNoRecord, false, false},
        {"no scene", kNoScene, true, true, kNoRecord, false, false},
        {"the scene's input locked", kLocked, true, true, kNoRecord, false, false},
        {"a found item still flying", kFlying, true, true, kNoRecord, false, false},
        {"no scene: the playing record's own change is written", kNoScene, true, false, kPlaying, true, false},
        {"locked: another record's own change is written", kLocked, true, false, kAnother, true, false},
        {"flying: another record's own change is written", kFlying, false, true, kAnother, true, false},
        // Its scene may have switched under the lock: the record waits to be written whole.
        {"locked: the playing record waits", kLocked, true, false, kPlaying, false, false},
        {"flying: the playing record waits", kFlying, false, true, kPlaying, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startPlaying();
        // With the old file gone, finding one after the save proves that this case wrote it.
        std::remove(savePath().c_str());
        PlayerRecord& playing = CGameApp::GetPlayers()[0];
        PlayerRecord& another = CGameApp::GetPlayers()[1];
        // The record still says "loc_1", so "loc_4" in it afterwards shows that the scene was
        // taken. The flag is cleared next, or the move itself could count as a change in the
        // "nothing changed" case.
        scene.startLocation("loc_4");
        scene.dirty = 0;
        if (c.questChanged) scene.setQuestState("q_key", true);
        if (c.goalAdded) panel->addGoal("goal_new");
        playing.changed = c.record == kPlaying;
        another.changed = c.record == kAnother;
        if (c.blocker == kNoScene) GameGlobals::currentScene = nullptr;
        if (c.blocker == kLocked) scene.setInputLock(true);
        if (c.blocker == kFlying) {
            // An entry whose view is in flight is what makes the panel count as busy here; the
            // clear() at the end of the loop removes it again.
            PanelItemEntry entry;
            entry.view = new InventoryItemView(panel, nullptr, 0);
            entry.presence = 1.0f;
            panel->entries.add(entry);
            entry.view->startFlight(500, 300);
        }

        CGameApp::SavePlayers();
        EXPECT_EQ(fixtures::fileExists(savePath()), c.written);
        EXPECT_EQ(std::string(playing.location) == "loc_4", c.taken);
        // A change that was not taken must keep its flag, even when another record's change got
        // the file written; otherwise a later save would not know of it.
        EXPECT_EQ(scene.dirty != 0, c.questChanged && !c.taken);
        EXPECT_EQ(panel->dirty, c.goalAdded && !c.taken);

        // Undoes the lock and the flying item, which would block the cases that follow. A missing
        // scene is put back by startPlaying().
        scene.setInputLock(false);
        panel->clear();
    }
}

TEST_F(RealGameTest, ASaveTakesQuestsFoundObjectsAndGoalsFromTheRealSceneAndPanel) {
    startPlaying();
    scene.startLocation("loc_2");
    scene.setQuestState("q_door", true);
    scene.setQuestState("q_lamp", true);
    // Set directly to the final state, while the next object goes through take() and stops at
    // kTaken. The save has to count both as found.
    object(0, 0).state = HiddenObject::kGone;
    object(0, 2).take();  // still fading: found all the same
    ASSERT_EQ(object(0, 2).state, HiddenObject::kTaken);
    object(7, 1).state = HiddenObject::kGone;
    object(8, 0).state = HiddenObject::kGone;  // a ninth location: not kept
    panel->addGoal("goal_old");
    panel->addGoal("goal_new");
    CGameApp::SavePlayers();

    const PlayerRecord& r = CGameApp::GetPlayers()[0];
    EXPECT_STREQ(r.scene, "scene03");
    EXPECT_STREQ(r.location, "loc_2");
    // Bits 0 and 2, for q_door and q_lamp: 1 + 4 = 5.
    EXPECT_EQ(r.questBits[0], 0x5u);
    // One mask per location, one bit per object: objects 0 and 2 of location 0 give 1 + 4 = 5, and
    // object 1 of location 7 gives 2. Comparing the whole array also shows that the ninth location
    // spilled into no other mask.
    const uint32_t masks[PlayerRecord::kFoundMasks] = {0x5u, 0, 0, 0, 0, 0, 0, 0x2u};
    EXPECT_EQ(0, std::memcmp(r.foundMasks, masks, sizeof masks));
    EXPECT_STREQ(r.goals[0], "goal_new");
    EXPECT_STREQ(r.goals[1], "goal_old");
    EXPECT_STREQ(r.goals[2], "");
    EXPECT_EQ(scene.dirty, 0) << "taken: the changed flags are cleared";
    EXPECT_FALSE(panel->dirty);
}

TEST_F(RealGameTest, StartGameRestoresQuestsFoundObjectsAndGoalsIntoTheRealSceneAndPanel) {
    PlayerRecord& p = CGameApp::GetPlayers()[2];
    ResetPlayerRecord(p);
    std::strcpy(p.scene, "scene03");
    std::strcpy(p.location, "loc_1");
    // A record lists its goals newest first, the reverse of the panel's order, so StartGame has to
    // add them from the last to the first.
    std::strcpy(p.goals[0], "goal_new");
    std::strcpy(p.goals[1], "goal_old");
    p.questBits[0] = 0x6u;  // q_key, q_lamp
    p.foundMasks[0] = 0x1u;
    p.foundMasks[7] = 0x6u;
    p.changed = 0;
    CGameApp::SetCurrentPlayer(2);
    GameGlobals::currentScene = &scene;  // as the scripts' StartScene leaves it
    // Locks and a card left from earlier play: StartGame must lift both locks and drop the card,
    // not add the record's goals to it.
    scene.setInputLock(true);
    panel->lockInput(true);
    panel->addGoal("goal_left_over");
    CGameApp::StartGame();

    EXPECT_FALSE(scene.getQuestState("q_door"));
    EXPECT_TRUE(scene.getQuestState("q_key"));
    EXPECT_TRUE(scene.getQuestState("q_lamp"));
    for (int l = 0; l < 9; ++l)
        for (int i = 0; i < 3; ++i) {
            // The same objects as the masks set above: 0x1 is object 0 of location 0, 0x6 is
            // objects 1 and 2 of location 7. They come back as kGone, with no fade to play again.
            const bool found = (l == 0 && i == 0) || (l == 7 && i > 0);
            EXPECT_EQ(object(l, i).state, found ? HiddenObject::kGone : HiddenObject::kIdle) << l << " " << i;
        }
    ASSERT_EQ(panel->goalCount(), 2) << "the cards left over went";
    EXPECT_STREQ(panel->goalAt(0)->key.c_str(), "goal_old");
    EXPECT_STREQ(panel->goalAt(1)->key.c_str(), "goal_new") << "the newest card stays the newest";
    EXPECT_FALSE(panel->inputLocked);
    EXPECT_FALSE(scene.isBusy());

    // Saved and started again, the cards keep their order.
    CGameApp::GetPlayers()[2].changed = 1;
    // The save turns the panel's order round and the start turns it back. If just one of them did
    // so, the two cards would change places here.
    CGameApp::SavePlayers();
    CGameApp::StartGame();
    ASSERT_EQ(panel->goalCount(), 2);
    EXPECT_STREQ(panel->goalAt(1)->key.c_str(), "goal_new");
}

}  // namespace
