// The scene base: one mini-game at a time, quests, found-object bits, close-ups opened and
// closed, what runs under an open close-up, the cursor kind, and actor events.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "engine/gui/gui_window.h"
#include "engine/scene3d/mesh_collector.h"
#include "engine/particles/particle_emitter.h"
#include "engine/scene3d/mesh_reader.h"
#include "engine/scene3d/camera.h"
#include "engine/scene3d/skeleton.h"
#include "engine/video/render_pass.h"
#include "game/app/game_globals.h"
#include "game/ui/dialog_system.h"
#include "game/ui/inventory.h"
#include "game/world/actor.h"
#include "game/world/close_up.h"
#include "tests/fixtures/recording_device.h"
#include "tests/fixtures/window_file_writer.h"
#include "tests/world/frame_test_support.h"

namespace {

using worldtest::FrameTest;
using worldtest::joined;
using worldtest::TestScene;

// A mini-game that finishes itself after a number of the scene's updates (the base start's own
// first update does not count).
class CountingGame : public nl::MiniGame {
public:
    // The count must be at least 1: update() lowers it first and then compares it with zero, so
    // with 2 the second counted update finishes the game, while a start value of 0 would step
    // straight to -1.
    CountingGame(const char* name, int updatesToFinish)
        : nl::MiniGame(name, false), left(updatesToFinish) {}
    void load() override {}
    void unload() override {}
    // The flag brackets the base start because that start already runs one update. Were it
    // counted, a game made with 1 would be finished before the scene updated it at all.
    void start() override {
        starting = true;
        nl::MiniGame::start();
        starting = false;
        ++starts;
    }
    // Counts finishes asked for from outside. A game that runs out of updates only raises its
    // finished flag and never comes through here, which is how the tests tell the two endings
    // apart.
    void finish() override {
        nl::MiniGame::finish();
        ++finishes;
    }
    void update(float) override {
        if (starting) return;
        ++updates;
        if (--left == 0) finished = true;
    }
    bool starting = false;
    int left;
    int starts = 0, finishes = 0, updates = 0;
};

// A location whose updates are counted, to see what the scene runs.
class CountingLocation : public nl::Location {
public:
    using nl::Location::Location;
    // The pointer is noted before the base update and inside the call, since the scene may show a
    // location another pointer position and put the real one back afterwards.
    void update(float dt) override {
        ++updates;
        pointerSeen = GameGlobals::cursor->position();
        nl::Location::update(dt);
    }
    int updates = 0;
    POINT pointerSeen{0, 0};
};

// Gives each test a scene of its own and makes it the current one, because game code reaches the
// scene through GameGlobals. GoogleTest builds a new fixture per test, so quests, locations and
// actors never carry over.
class SceneTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        GameGlobals::currentScene = &scene;
    }
    // The name is also the prefix of the scene's script events, as in scene07_animationTag.
    TestScene scene{"scene07"};
};

TEST_F(SceneTest, OneMiniGameRunsAtATimeAndIsClearedInTheFrameItFinishes) {
    auto* puzzle = new CountingGame("minigame01", 2);
    auto* other = new CountingGame("minigame02", 1);
    scene.addMiniGame(puzzle);
    scene.addMiniGame(other);
    auto* room = new CountingLocation("room", &scene);
    scene.addLocation(room);
    scene.startLocation("room");
    // The cursor leaves the normal kind here, so finding it normal after the start below is a real
    // change and not the state the test began with.
    cursor->setKind(kCursorGear);

    scene.startMiniGame("nothing_of_that_name");
    EXPECT_EQ(scene.currentMiniGame, nullptr);
    scene.update(0.02f);
    EXPECT_EQ(room->updates, 1) << "an unknown name changes nothing";

    scene.startMiniGame("minigame01");
    EXPECT_EQ(scene.currentMiniGame, puzzle);
    EXPECT_EQ(scene.miniGameState, 1u);
    EXPECT_EQ(puzzle->starts, 1);
    EXPECT_EQ(cursorKind(), static_cast<uint32_t>(kCursorNormal));
    // The refused request is not kept: once minigame01 is cleared, no game is current and the
    // location runs again. That is why minigame02 has to be started a second time further down.
    scene.startMiniGame("minigame02");
    EXPECT_EQ(scene.currentMiniGame, puzzle) << "a second start waits for the first game";
    EXPECT_EQ(other->starts, 0);

    scene.update(0.02f);
    EXPECT_EQ(room->updates, 1) << "nothing else of the scene runs beside the game";
    EXPECT_EQ(scene.currentMiniGame, puzzle);
    // The count goes from 1 to 0, the game marks itself finished and the scene drops it before the
    // update returns. The location still gets no update in this frame, so its count stays at 1.
    scene.update(0.02f);
    EXPECT_EQ(scene.currentMiniGame, nullptr) << "finished in this update: cleared in it";
    EXPECT_EQ(scene.miniGameState, 0u);
    EXPECT_EQ(puzzle->finishes, 0) << "a game that finished itself is not finished again";
    EXPECT_EQ(room->updates, 1);
    scene.update(0.02f);
    EXPECT_EQ(room->updates, 2) << "the next frame runs the location again";

    scene.startMiniGame("minigame02");
    // No update ran since the start, so minigame02 still has its one update left and is not
    // finished by itself. Here the scene has to call finish(), unlike with minigame01.
    scene.setMiniGameState(0);
    EXPECT_EQ(other->finishes, 1) << "stopping a running game finishes it";
    EXPECT_EQ(scene.currentMiniGame, nullptr);
}

TEST_F(SceneTest, QuestsAreRegisteredOnceAndDirtyOnlyOnAChange) {
    // The names run from quest0 to quest64, one more than the 64 places, so only the last one
    // finds no room.
    for (int i = 0; i < 65; ++i) scene.registerQuest(("quest" + std::to_string(i)).c_str());
    EXPECT_EQ(scene.quests.count(), 64);
    EXPECT_EQ(scene.findLocation(nullptr), nullptr);
    // A quest that was not registered is neither stored nor marks the scene dirty. The zero also
    // shows that the registrations before it left the scene unmarked.
    scene.setQuestState("quest64", true);
    EXPECT_FALSE(scene.getQuestState("quest64")) << "the 65th was ignored";
    EXPECT_EQ(scene.dirty, 0);

    struct Step {
        const char* what;
        const char* quest;
        bool state;
        bool after;
        uint8_t dirty;
    };
    const Step steps[] = {
        {"a change", "quest3", true, true, 1},
        {"the same value again", "quest3", true, true, 0},
        {"back", "quest3", false, false, 1},
        {"an unregistered name", "nobody", true, false, 0},
    };
    // Only the dirty mark is reset between steps; the quest state is carried on. The second step
    // is a repeat just because the first left quest3 true, so the order of the rows matters.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        scene.dirty = 0;
        scene.setQuestState(s.quest, s.state);
        EXPECT_EQ(scene.getQuestState(s.quest), s.after);
        EXPECT_EQ(scene.dirty, s.dirty);
    }
    scene.setQuestState("quest5", true);
    scene.registerQuest("quest5");
    EXPECT_TRUE(scene.getQuestState("quest5")) << "registering again keeps the state";
    EXPECT_TRUE(scene.getQuestStateAt(5));
    // Valid indexes are 0 to 63. Writing to 64 is ignored and reading it gives false.
    scene.setQuestStateAt(64, true);
    EXPECT_FALSE(scene.getQuestStateAt(64));
    // Quests keep the order of registration, so index 6 is quest6, and access by index and by name
    // reach the same state.
    scene.setQuestStateAt(6, true);
    EXPECT_TRUE(scene.getQuestState("quest6"));
    // A longer name is kept cut to 31 characters, and set and read by the same cut.
    TestScene fresh{"scene08"};
    const char* longName = "a_quest_name_far_longer_than_thirty_one_characters";
    fresh.registerQuest(longName);
    EXPECT_STREQ(fresh.quests[0].name.c_str(), "a_quest_name_far_longer_than_th");
    fresh.setQuestState(longName, true);
    EXPECT_TRUE(fresh.getQuestState(longName));
    EXPECT_TRUE(fresh.getQuestState("a_quest_name_far_longer_than_th"));
    EXPECT_EQ(fresh.dirty, 1);
    // The duplicate check must compare the cut name too. Compared at full length, the long name
    // would never equal the 31 characters stored and would be added a second time.
    fresh.registerQuest(longName);
    EXPECT_EQ(fresh.quests.count(), 1) << "registered once";
}

TEST_F(SceneTest, FoundBitsRoundTripAndNeverPassTheProfilesEightMasks) {
    // All three rooms load the same objects in the same order. A location's index picks the mask
    // and the object's index picks the bit.
    for (const char* name : {"room_a", "room_b", "room_c"}) {
        auto* location = new nl::Location(name, &scene);
        scene.addLocation(location);
        ASSERT_TRUE(load(*location, fixtures::fullLocationXml()));
    }
    // cup, key_a, key_b in each room.
    scene.locations[0]->hiddenObjects[0]->take();
    // An object set to gone counts as found just like one that was only taken and has not faded
    // yet. In room_b it is the third object, so bit 2 is set and the mask is 0b100.
    scene.locations[1]->hiddenObjects[2]->state = HiddenObject::kGone;
    scene.locations[2]->hiddenObjects[0]->take();
    scene.locations[2]->hiddenObjects[1]->take();
    // One slot more than the masks, all filled with a marker. Slots 3 to 7 must be written as zero
    // although no location stands behind them, and the extra slot must keep the marker, which
    // shows that nothing was written past the eighth.
    uint32_t masks[nl::Scene::kFoundMaskCount + 1];
    for (uint32_t& m : masks) m = 0xDEADBEEF;
    scene.getFoundObjectBits(masks);
    EXPECT_EQ(masks[0], 0b001u);
    EXPECT_EQ(masks[1], 0b100u);
    EXPECT_EQ(masks[2], 0b011u);
    for (int i = 3; i < nl::Scene::kFoundMaskCount; ++i) EXPECT_EQ(masks[i], 0u);
    EXPECT_EQ(masks[nl::Scene::kFoundMaskCount], 0xDEADBEEFu) << "the ninth location has no place in the profile";

    // Everything goes back to idle first, so any object found gone below was set by the masks
    // alone.
    for (nl::Location* l : scene.locations)
        for (HiddenObject* o : l->hiddenObjects) o->state = HiddenObject::kIdle;
    // A set bit puts the object straight into the gone state, with no fade to wait for. For
    // example, mask 0b011 of room_c makes cup and key_a gone and leaves key_b idle.
    scene.applyFoundObjectBits(masks);
    for (int l = 0; l < 3; ++l)
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(scene.locations[l]->hiddenObjects[i]->state,
                      (masks[l] >> i) & 1u ? HiddenObject::kGone : HiddenObject::kIdle)
                << l << " " << i;
    scene.applyFoundObjectBits(nullptr);

    // Nine locations: only eight masks are read.
    for (int i = 3; i < nl::Scene::kMaxLocations; ++i) scene.addLocation(new nl::Location("empty", &scene));
    // Index 8 is the ninth location. It gets real objects, as an empty one could not show whether
    // it was skipped.
    ASSERT_TRUE(load(*scene.locations[8], fixtures::fullLocationXml()));
    uint32_t eight[nl::Scene::kFoundMaskCount] = {};
    // The array has exactly eight elements, so reading a mask for the ninth location would run
    // past its end.
    scene.applyFoundObjectBits(eight);
    scene.locations[8]->hiddenObjects[0]->state = HiddenObject::kGone;
    // The gone object of the ninth location must not turn up in any of the eight masks.
    scene.getFoundObjectBits(eight);
    for (uint32_t m : eight) EXPECT_EQ(m, 0u);
}

// Adds a location, a full-size close-up and a small one, all with the same objects, together with
// the two frame windows they are placed in. The room is started, and no close-up is open when a
// test begins.
class CloseUpSceneTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        fixtures::WindowFileWriter frame;
        frame.image({"frame", "", 0.1f, 0.1f, 0.625f, 0.625f}, {});
        // Both window files hold the same frame, so either kind of close-up gets the same origin,
        // 118 by 99, and the two differ only in their size. The files must be added before the
        // windows are built from them by name.
        files.add("close_up.wnd", frame.bytes());
        files.add("mini_close_up.wnd", frame.bytes());
        closeUpWindow = std::make_unique<CGuiWindow>("close_up.wnd");
        miniWindow = std::make_unique<CGuiWindow>("mini_close_up.wnd");
        GameGlobals::closeUpWindow = closeUpWindow.get();
        GameGlobals::miniCloseUpWindow = miniWindow.get();
        room = new CountingLocation("room", &scene);
        closeUp = new nl::CloseUP("room_closeup", &scene);
        mini = new nl::CloseUPMini("room_mini", &scene);
        scene.addLocation(room);
        scene.addLocation(closeUp);
        scene.addLocation(mini);
        ASSERT_TRUE(load(*room, fixtures::fullLocationXml()));
        ASSERT_TRUE(load(*closeUp, fixtures::fullLocationXml()));
        ASSERT_TRUE(load(*mini, fixtures::fullLocationXml()));
        // The three views share one location file, so their own names are set after loading.
        // Lookups by name and the event prefixes, such as room_closeup_sceneClick, depend on them.
        room->name.assign("room");
        closeUp->name.assign("room_closeup");
        mini->name.assign("room_mini");
        scene.startLocation("room");
        // Drops whatever the start of the location raised, so the tests compare only their own
        // events.
        clearEvents();
    }
    std::unique_ptr<CGuiWindow> closeUpWindow, miniWindow;
    CountingLocation* room = nullptr;
    nl::CloseUP* closeUp = nullptr;
    nl::CloseUPMini* mini = nullptr;
};

TEST_F(CloseUpSceneTest, OpeningShowsTheWindowOfItsKindAndClosingHidesBoth) {
    // An unknown name and a null one are both refused through the return value.
    EXPECT_FALSE(scene.openCloseUp("no_such_view"));
    EXPECT_FALSE(scene.openCloseUp(nullptr));
    ASSERT_TRUE(scene.openCloseUp("room_mini"));
    EXPECT_TRUE(miniWindow->visible);
    EXPECT_FALSE(closeUpWindow->visible);
    EXPECT_EQ(scene.currentView(), mini);
    EXPECT_TRUE(events().empty()) << "opening raises nothing";
    // A second close-up can be opened over the first without closing it. This raises no close
    // event for the small one: the single event checked below names room_closeup only.
    ASSERT_TRUE(scene.openCloseUp("room_closeup"));
    EXPECT_TRUE(closeUpWindow->visible);

    scene.closeCloseUp();
    EXPECT_FALSE(closeUpWindow->visible);
    EXPECT_FALSE(miniWindow->visible);
    EXPECT_EQ(scene.currentView(), room);
    // The event takes its prefix from the location underneath and passes the closed view as its
    // argument.
    EXPECT_EQ(joined(events()), "room_closeUpClose(room_closeup)") << "under the location's name";
    clearEvents();
    scene.closeCloseUp();
    EXPECT_TRUE(events().empty()) << "nothing was open";
}

TEST_F(CloseUpSceneTest, TheLocationUnderACloseUpSeesThePointerOffTheScreenAndNoPress) {
    ASSERT_TRUE(scene.openCloseUp("room_closeup"));
    closeUp->update(0.0f);  // places the objects in the frame
    clearEvents();
    // The room's "drawer" [10, 50] x [20, 50] lies outside the close-up's frame.
    room->findActiveObject("drawer")->enabled = 1;
    // The point lies inside the drawer, which is enabled. If the room saw the real pointer, the
    // drawer would light up and could take the press.
    pointAt(20, 30);
    press();
    scene.update(0.02f);
    EXPECT_EQ(room->updates, 1);
    // 1024 and 768 are one past the last column and row of the screen, so no object placed on the
    // screen can lie under the pointer.
    EXPECT_EQ(room->pointerSeen.x, 1024);
    EXPECT_EQ(room->pointerSeen.y, 768);
    EXPECT_EQ(pointer().x, 20) << "the pointer is put back";
    EXPECT_FALSE(room->findActiveObject("drawer")->isHighlighted());
    // The press goes to the close-up even though the point lies outside its frame, whose corner is
    // at 118, 99. The last argument is nil.
    EXPECT_EQ(joined(events()), "room_closeup_sceneClick(20,30,nil)") << "the close-up used the press";
}

TEST_F(CloseUpSceneTest, ACloseUpFollowsItsFrameControl) {
    ASSERT_TRUE(scene.openCloseUp("room_closeup"));
    CCtrl* frame = closeUpWindow->findControl("frame");
    ASSERT_NE(frame, nullptr);
    closeUp->update(0.0f);
    // trunc(1024 x 0.1) + 16, trunc(768 x 0.1) + 23
    EXPECT_EQ(closeUp->originX, 118);
    EXPECT_EQ(closeUp->originY, 99);

    struct Where {
        int32_t cupX, cupY, doorX, doorY, windowLeft, windowTop, highlightX, highlightY;
    };
    // Returns the positions as plain copies, so the values taken before a move stay comparable
    // with those taken after it. It covers a hidden object, a sprite, an active object's rectangle
    // and its highlight, each of which has to move along.
    auto where = [&] {
        const nl::Location& l = *closeUp;
        const ActiveObject& w = *l.findActiveObject("window");
        return Where{l.findHiddenObject("cup")->sprite.x, l.findHiddenObject("cup")->sprite.y, l.findSprite("door")->x,
                     l.findSprite("door")->y, w.rectangle.left, w.rectangle.top, w.highlight->x, w.highlight->y};
    };
    const Where before = where();
    EXPECT_EQ(before.cupX, 100 + 118);
    EXPECT_EQ(before.windowLeft, 600 + 118);

    frame->x = 0.3f;  // trunc(307.2) + 16 = 323: 205 to the right
    frame->y = 0.05f;  // trunc(38.4) + 23 = 61: 38 up
    // The update moves objects by the change of the origin, not by the whole origin again. The cup
    // goes from 218 to 423, which is 100 + 323; adding the full 323 to its moved place would give
    // 541.
    closeUp->update(0.0f);
    const Where after = where();
    const int dx = 205, dy = -38;
    EXPECT_EQ(after.cupX - before.cupX, dx);
    EXPECT_EQ(after.cupY - before.cupY, dy);
    EXPECT_EQ(after.doorX - before.doorX, dx);
    EXPECT_EQ(after.doorY - before.doorY, dy);
    EXPECT_EQ(after.windowLeft - before.windowLeft, dx);
    EXPECT_EQ(after.windowTop - before.windowTop, dy);
    EXPECT_EQ(after.highlightX - before.highlightX, dx);
    EXPECT_EQ(after.highlightY - before.highlightY, dy);

    // The hit tests follow: "cup" (20 x 10 at 100, 200 in the file) under its new place.
    CInventory inventory;
    InventoryItemRow row;
    row.name.assign("cup");
    inventory.itemRows.push_back(row);
    inventory.slots.add(InventorySlot{0, 0, 1});
    // The inventory is a local of this test, so the global pointer to it is set to null again
    // before the test ends.
    GameGlobals::inventory = &inventory;
    clearEvents();
    // The cup's corner is now at 423, 261, and the pointer goes to 428, 266, five pixels inside it
    // in both directions.
    pointAt(100 + 323 + 5, 200 + 61 + 5);
    press();
    closeUp->update(0.0f);
    EXPECT_EQ(joined(events()), "room_closeup_hiddenObjectClick(cup)") << "under the close-up's own name";
    GameGlobals::inventory = nullptr;

    // The origin returns to zero with the objects it belonged to. Since moves are differences from
    // the last origin, a value left behind would make the first move after another load too short.
    closeUp->unload();
    EXPECT_EQ(closeUp->originX, 0);
    EXPECT_EQ(closeUp->originY, 0);
}

// Positions from the location file may sit at the ends of the int32 range, and a frame far
// off the screen puts the origin there: every move and the clipping rectangle saturate.
TEST_F(CloseUpSceneTest, ACloseUpAtTheEdgesOfTheRangeKeepsItsObjectsThere) {
    fixtures::RecordingDevice device;
    device.install();
    ASSERT_TRUE(scene.openCloseUp("room_closeup"));
    CCtrl* frame = closeUpWindow->findControl("frame");
    closeUp->update(0.0f);
    HiddenObject* cup = closeUp->findHiddenObject("cup");
    // The coming move is 205 right and 38 up. Each coordinate has less room than that, 50 and 20,
    // so plain int32 addition would overflow here.
    cup->setPosition(INT32_MAX - 50, INT32_MIN + 20);
    ActiveObject& window = *closeUp->findActiveObject("window");
    // The right edge already sits at the limit and the left is 10 away, so both end at INT32_MAX.
    // Top and bottom likewise both end at INT32_MIN, leaving a rectangle without area.
    window.rectangle = PixelRect{INT32_MAX - 10, INT32_MIN + 10, INT32_MAX, INT32_MIN + 20};

    frame->x = 0.3f;  // 205 to the right, 38 up
    frame->y = 0.05f;
    closeUp->update(0.0f);
    EXPECT_EQ(cup->sprite.x, INT32_MAX);
    EXPECT_EQ(cup->sprite.y, INT32_MIN);
    EXPECT_EQ(window.rectangle.left, INT32_MAX);
    EXPECT_EQ(window.rectangle.right, INT32_MAX);
    EXPECT_EQ(window.rectangle.top, INT32_MIN);
    EXPECT_EQ(window.rectangle.bottom, INT32_MIN);

    // 1024 x 2097151.875 is the largest float below 2^31; 768 x -3e6 lies below the range.
    frame->x = 2097151.875f;
    // 768 x -3,000,000 is -2,304,000,000, below the int32 minimum of -2,147,483,648. The product
    // is clamped first and the border of 23 added after it, which gives INT32_MIN + 23.
    frame->y = -3.0e6f;
    closeUp->update(0.0f);
    EXPECT_EQ(closeUp->originX, INT32_MAX);
    EXPECT_EQ(closeUp->originY, INT32_MIN + 23);
    EXPECT_EQ(closeUp->findSprite("door")->x, INT32_MAX);
    // On the positive side the product is clamped to INT32_MAX, and adding the border of 23 must
    // not wrap it round to a negative number.
    frame->y = 3.0e6f;
    closeUp->update(0.0f);
    EXPECT_EQ(closeUp->originY, INT32_MAX);
    EXPECT_EQ(closeUp->findSprite("door")->y, INT32_MAX);
    device.clearCalls();
    closeUp->render();
    // The four numbers are the left, top, right and bottom edges. Right and bottom are the origin
    // plus the picture size, 640 and 480, and have to stop at the limit as well.
    EXPECT_EQ(device.count("setViewport 2147483647 2147483647 2147483647 2147483647"), 1);

    // Back on the screen, the origin is exact again.
    frame->x = frame->y = 0.1f;
    // The origin is worked out from the frame control at each update, so no earlier clamping is
    // carried into it.
    closeUp->update(0.0f);
    EXPECT_EQ(closeUp->originX, 118);
    EXPECT_EQ(closeUp->originY, 99);
    // The close-up was drawn on the recording device, so it is unloaded while that device is still
    // installed.
    closeUp->unload();
    device.uninstall();
}

TEST_F(CloseUpSceneTest, ACloseUpWithoutItsFrameKeepsItsObjects) {
    // Without its window the small close-up has no frame to follow, so its origin stays at zero
    // and the cup stays at the 100 given in the file.
    GameGlobals::miniCloseUpWindow = nullptr;
    mini->update(0.0f);
    EXPECT_EQ(mini->originX, 0);
    EXPECT_EQ(mini->findHiddenObject("cup")->sprite.x, 100);
    // The picture size belongs to the kind of close-up and does not depend on a window: 320 wide
    // for the small one, 480 high for the full one.
    EXPECT_EQ(mini->viewSize().width, 320);
    EXPECT_EQ(closeUp->viewSize().height, 480);
}

TEST_F(CloseUpSceneTest, TheCursorKindFollowsThePointerOrWaitsWhileBusy) {
    room->findActiveObject("window")->enabled = 1;  // look, [600, 700] x [10, 90]
    room->findActiveObject("drawer")->enabled = 1;  // gear, [10, 50] x [20, 50]
    struct Case {
        const char* what;
        int x, y;
        bool busy, dialogue;
        uint32_t kind;
    };
    // The busy rows repeat the point over the look window, so only the lock and the dialogue
    // change the result. A lock shows the wait cursor, unless a dialogue is running.
    const Case cases[] = {
        {"over the look window", 650, 50, false, false, kCursorLook},
        {"over the drawer", 20, 30, false, false, kCursorGear},
        {"over nothing", 400, 400, false, false, kCursorNormal},
        {"busy", 650, 50, true, false, kCursorWait},
        {"busy in a dialogue: still following", 650, 50, true, true, kCursorLook},
    };
    // A dialogue runs while the dialogue window shows a line.
    files.add("dialogs.csv", "#id;speaker;text;next\r\nhello;guide;Hello there;\r\n");
    auto dialogue = std::make_unique<nl::DialogSystem>();
    GameGlobals::dialogSystem = dialogue.get();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scene.setInputLock(c.busy);
        // The dialogue is brought to the state the row asks for, in either direction. With the
        // dialogue row last, stop() has nothing to do yet; it keeps the result right if a row is
        // added after it.
        if (c.dialogue) dialogue->startLine("hello");
        else if (dialogue->isActive()) dialogue->stop();
        // Makes sure the row's condition really holds before the cursor is judged by it.
        ASSERT_EQ(IsDialogueRunning(), c.dialogue);
        pointAt(c.x, c.y);
        scene.update(0.02f);
        EXPECT_EQ(cursorKind(), c.kind);
    }
    // The global is cleared before the dialogue system it points to is destroyed at the end of the
    // test.
    GameGlobals::dialogSystem = nullptr;
}

TEST_F(CloseUpSceneTest, ACloseUpDrawsInsideItsViewportOverAClearedDepthBuffer) {
    struct Case {
        nl::CloseUP* view;
        const char* viewport;
    };
    // The numbers are edges, not sizes: 118 + 640 = 758 and 99 + 480 = 579 for the full close-up,
    // 118 + 320 = 438 and 99 + 240 = 339 for the small one.
    const Case cases[] = {
        {closeUp, "setViewport 118 99 758 579"},
        {mini, "setViewport 118 99 438 339"},
    };
    fixtures::RecordingDevice device;
    device.install();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.viewport);
        // Updating is enough to place the view in its frame; the close-up need not be opened for
        // that.
        c.view->update(0.0f);
        device.clearCalls();
        c.view->render();
        std::vector<std::string> frame;
        // Keeps only the calls that begin with setViewport or clear, in their order, so the draw
        // calls between them do not have to be listed.
        for (const std::string& call : device.calls)
            if (call.rfind("setViewport", 0) == 0 || call.rfind("clear", 0) == 0) frame.push_back(call);
        // The order matters: Direct3D clears within the current viewport, so the viewport is set
        // first and the depth outside the frame is kept. Afterwards the full screen is restored
        // for whatever is drawn next.
        EXPECT_EQ(joined(frame), std::string(c.viewport) + " clear 2 00000000 1 0 setViewport 0 0 1024 768")
            << "depth only, colour kept";
        EXPECT_GT(device.count("drawPrimitiveUP"), 0);
    }
    scene.unload();  // the emitters' buffers leave the device they were drawn on
    device.uninstall();
}

TEST_F(CloseUpSceneTest, HighlightsAreNotDrawnWhileInputIsLockedNorGoneObjects) {
    room->findActiveObject("window")->enabled = 1;
    pointAt(650, 50);
    room->start();
    fixtures::RecordingDevice device;
    device.install();
    // Draws the room once and returns the number of its draw calls. Each hidden or dropped picture
    // shows as one call fewer.
    auto draws = [&] {
        device.clearCalls();
        room->render();
        return device.count("drawPrimitiveUP");
    };
    // The reference count includes the highlight of the window under the pointer, which was
    // settled by the start above.
    const int all = draws();
    scene.setInputLock(true);
    EXPECT_EQ(draws(), all - 1) << "the window's highlight";
    scene.setInputLock(false);
    room->findHiddenObject("cup")->take();
    // A taken object is drawn until its fade ends. After 0.25 seconds it is still there, and after
    // 0.75 in all it is gone.
    room->updateHiddenObjects(0.25f);
    EXPECT_EQ(draws(), all) << "still fading";
    room->updateHiddenObjects(0.5f);
    EXPECT_EQ(draws(), all - 1) << "gone";
    room->findHiddenObject("key_a")->setVisible(false);
    // One call is missing for the cup that is gone and one for the invisible key_a.
    EXPECT_EQ(draws(), all - 2);
    scene.unload();
    device.uninstall();
}

// Actors from the arm mesh with a one-second clip, served from memory.
class ActorSceneTest : public SceneTest {
protected:
    // The mesh reader has to be registered before a test loads an actor, since the actor's mesh is
    // read through the table.
    void SetUp() override {
        SceneTest::SetUp();
        MeshReaderTable::add(&reader);
        worldtest::addArmActorFiles(files);
        room = new nl::Location("hall", &scene);
        scene.addLocation(room);
    }
    // The scene gives up its actors first, and only then are the reader and the collected meshes
    // removed. The table holds a pointer to a member of this fixture, so the reader must leave it
    // before the fixture is destroyed.
    void TearDown() override {
        scene.unload();
        MeshReaderTable::remove(&reader);
        CMeshCollector::Clear();
        SceneTest::TearDown();
    }
    CActor* addMaya() {
        CActor* maya = CActor::loadFromFile("maya.act", "maya", nullptr);
        EXPECT_NE(maya, nullptr);
        scene.addActor(maya);
        return maya;
    }
    CMshReader reader;
    nl::Location* room = nullptr;
};

TEST_F(ActorSceneTest, AnimationEventsGoToTheSceneThenTheView) {
    CActor* maya = addMaya();
    ASSERT_TRUE(maya->playAnimation("wave", false, false));
    // The step of 0.35 seconds passes the clip's tag, whose value is 42, but not its end. The clip
    // is one second long.
    scene.updateActors(0.35f);
    EXPECT_EQ(joined(events()), "scene07_animationTag(maya,wave.mea,42)") << "no view: the scene's event only";
    clearEvents();
    scene.startLocation("hall");
    // The clip is now at 1.15 seconds, past its end. The tag lies behind and is not raised again,
    // and the scene hears of the end before the location does.
    scene.updateActors(0.8f);
    EXPECT_EQ(joined(events()), "scene07_animationEnd(maya,wave.mea) hall_animationEnd(maya,wave.mea)");
}

// The dialogue finds its speaker among the current scene's actors through the hook the
// scene sets: the visible actor of the line's speaker alias talks.
TEST_F(ActorSceneTest, ADialogueLineMakesTheCurrentScenesVisibleSpeakerTalk) {
    files.add("chat.mea", meshtool::buildMea(meshtool::armBendClip(11, 10.0f, 1.0f)));
    fixtures::ActorFileSpec spec;
    spec.meshInstance = "arm.msi";
    // The second name ties a clip to what the actor is doing, so the file offers one clip for
    // standing idle and one for talking.
    spec.clips = {{"wave.mea", "idle", 1.0f}, {"chat.mea", "talk", 1.0f}};
    files.add("talker.act", fixtures::actorFileBytes(spec));
    files.add("dialogs.csv", "#id;speaker;text;next\r\nhello;guide;Hello there;\r\n");
    struct Case {
        const char* what;
        bool visible, sceneCurrent;
        uint32_t state;
    };
    const Case cases[] = {
        {"visible in the current scene", true, true, kActorTalk},
        {"hidden", false, true, kActorIdle},
        {"no current scene", true, false, kActorIdle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both actors come from the same file and differ in name and alias, so only the alias can
        // decide which of them talks.
        CActor* other = CActor::loadFromFile("talker.act", "maya", "maya");
        CActor* guide = CActor::loadFromFile("talker.act", "guide_actor", "guide");
        ASSERT_NE(guide, nullptr);
        scene.addActor(other);
        scene.addActor(guide);
        guide->visible = c.visible ? 1 : 0;
        GameGlobals::currentScene = c.sceneCurrent ? &scene : nullptr;
        auto dialogue = std::make_unique<nl::DialogSystem>();
        dialogue->startLine("hello");
        EXPECT_EQ(guide->state, c.state);
        EXPECT_EQ(other->state, static_cast<uint32_t>(kActorIdle)) << "another alias stays";
        // The dialogue goes while the actors still exist. The unload then empties the scene, so
        // the next row does not find the guide of this one.
        dialogue.reset();
        GameGlobals::currentScene = &scene;
        scene.unload();
    }
}

// Lua takes a plain C function, which a lambda can only become without captures, so the actor
// reaches it through this global.
CActor* g_halted = nullptr;

TEST_F(ActorSceneTest, AnActorThatStopsWalkingIsReportedAfterItsEvents) {
    CActor* maya = addMaya();
    ASSERT_TRUE(maya->playAnimation("wave", false, false));
    // A position away from the origin, so the coordinates passed with the stop event can be told
    // from zeros.
    maya->world(3, 0) = 1.5f;
    maya->world(3, 2) = -2.0f;
    scene.startLocation("hall");
    // The answer to the tag stops the walk, as a script that plays another clip does.
    g_halted = maya;
    lua_register(CScriptSystem::State(), "halt_maya", [](lua_State*) -> int {
        g_halted->state = kActorIdle;
        return 0;
    });
    // Replaces the handler of the scene's tag event. It records the tag and then sets the actor
    // idle in the middle of the update, so the scene must compare the state before and after the
    // update to notice the stop.
    run("function scene07_animationTag(a, t, v) events[#events + 1] = 'tag ' .. v; halt_maya() end");
    struct Case {
        const char* what;
        uint32_t before;
        std::string events;
    };
    const std::string stop = "scene07_actorStopWalk(maya,%s) hall_actorStopWalk(maya,%s)";
    const Case cases[] = {
        {"walking", kActorWalk, "tag 42 hall_animationTag(maya,wave.mea,42) " + stop},
        {"running", kActorRun, "tag 42 hall_animationTag(maya,wave.mea,42) " + stop},
        {"talking is no walk", kActorTalk, "tag 42 hall_animationTag(maya,wave.mea,42)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearEvents();
        ASSERT_TRUE(maya->playAnimation("wave", false, false));
        // Set after the clip is started, so this is the state the update begins with whatever
        // playAnimation does to it.
        maya->state = c.before;
        scene.updateActors(0.35f);
        // The position after the update's root motion, as the scripts print numbers.
        char at[96];
        std::snprintf(at, sizeof at, "%.14g,%.14g,%.14g", double(maya->world(3, 0)), double(maya->world(3, 1)),
                      double(maya->world(3, 2)));
        std::string expected = c.events;
        // Puts the position in place of both markers, the scene's and the location's. The loop
        // ends because the inserted numbers contain no marker; the talking row has none and stays
        // as it is.
        for (size_t p; (p = expected.find("%s")) != std::string::npos;) expected.replace(p, 2, at);
        EXPECT_EQ(joined(events()), expected);
    }
}

TEST_F(ActorSceneTest, ActorVisibilityIsPerViewAndEmittersFollowBones) {
    CActor* maya = addMaya();
    ASSERT_TRUE(load(*room, fixtures::fullLocationXml()));
    room->setActorVisible("maya", true);
    EXPECT_EQ(room->actorVisible[0], 1);
    // A name no actor has is ignored.
    room->setActorVisible("nobody", true);
    room->setActorVisible("maya", false);
    EXPECT_EQ(room->actorVisible[0], 0);

    nl::Location orphan("orphan", nullptr);
    EXPECT_FALSE(orphan.attachParticleEmitter("spark.emt", "maya", 0));
    nl::LocationEmitter& entry = room->emitters[0];
    // The result is true although nothing was attached, so it does not tell whether the actor or
    // its bone was found. The entry's actor pointer does.
    EXPECT_TRUE(room->attachParticleEmitter("spark.emt", "maya", 99));
    EXPECT_EQ(entry.actor, nullptr) << "the arm has no bone 99";
    EXPECT_TRUE(room->attachParticleEmitter("spark.emt", "nobody", 0));
    EXPECT_EQ(entry.actor, nullptr);
    EXPECT_TRUE(room->attachParticleEmitter("spark.emt", "maya", 1));
    EXPECT_EQ(entry.actor, maya);
    EXPECT_EQ(entry.bone, 1u);

    maya->world(3, 0) = 10.0f;
    // A step of zero time brings the actor up to date without moving its clip on.
    maya->update(0.0f);
    room->updateParticles(0.0f, GlobalCamera);
    const Mat4& bone = entry.skeleton->bone(1).world;
    // Row 3 of a matrix holds the translation. The bone's matrix is relative to the actor, so its
    // position still has to go through the actor's world matrix.
    const Vec3 expected = Vec3TransformCoord(Vec3{bone(3, 0), bone(3, 1), bone(3, 2)}, maya->world);
    EXPECT_FLOAT_EQ(entry.emitter->position().x, expected.x);
    EXPECT_FLOAT_EQ(entry.emitter->position().y, expected.y);
    EXPECT_GT(entry.emitter->position().x, 9.0f) << "placed by the actor's world matrix";

    // A null actor name detaches the emitter and clears the skeleton as well, so no pointer to the
    // actor's bones stays in the entry.
    EXPECT_TRUE(room->attachParticleEmitter("spark.emt", nullptr, 0));
    EXPECT_EQ(entry.actor, nullptr);
    EXPECT_EQ(entry.skeleton, nullptr);
}

TEST_F(ActorSceneTest, TheDreamCatcherComesAndReturnsToItsIdleLoopWithoutEvents) {
    const std::string clip = meshtool::buildMea(meshtool::armBendClip(11, 10.0f, 1.0f));
    fixtures::ActorFileSpec spec;
    spec.meshInstance = "arm.msi";
    spec.clips = {{"dream_catsher_small_come.mea", {}, {}}, {"dream_catsher_small_idle.mea", {}, {}}};
    files.add("dream_catsher_small_come.mea", clip);
    files.add("dream_catsher_small_idle.mea", clip);
    files.add("dream_catcher_small.act", fixtures::actorFileBytes(spec));
    // Loading the scene creates the dream catcher from its actor file, so the files must be in
    // place before this call. It stays hidden until it is asked for.
    scene.load();
    ASSERT_NE(scene.dreamCatcher, nullptr);
    EXPECT_STREQ(scene.dreamCatcher->name.c_str(), "dream_catcher");
    scene.start(nullptr);
    EXPECT_FALSE(scene.dreamCatcher->visible);
    scene.showDreamCatcher();
    EXPECT_TRUE(scene.dreamCatcher->visible);
    EXPECT_STREQ(scene.dreamCatcher->currentAnimationName(), "dream_catsher_small_come.mea");
    clearEvents();
    // 1.2 seconds run past the one-second arrival clip, and the idle loop takes over within the
    // same update.
    scene.updateActors(1.2f);
    EXPECT_STREQ(scene.dreamCatcher->currentAnimationName(), "dream_catsher_small_idle.mea");
    EXPECT_EQ(scene.dreamCatcher->state, static_cast<uint32_t>(kActorIdle));
    EXPECT_TRUE(events().empty()) << "the dream catcher's clips are no script's business";

    // Drawn over everything with a camera of its own; the game's camera and ambient stay.
    fixtures::RecordingDevice device;
    device.install();
    // Values chosen for the game's camera and ambient light, so that the checks after drawing can
    // show they were put back.
    GlobalCamera.position = Vec3{1.0f, 2.0f, 3.0f};
    GlobalCamera.fov = 1.0f;
    *GetAmbientColour() = 0x00123456u;
    scene.renderDreamCatcher();
    EXPECT_EQ(device.count("clear 2 00000000 1 0"), 1) << "depth only";
    // The shorter text counts every clear whatever its arguments, so together the two checks say
    // that there was exactly one and that it was the depth clear.
    EXPECT_EQ(device.count("clear"), 1);
    EXPECT_FLOAT_EQ(GlobalCamera.position.y, 2.0f);
    EXPECT_FLOAT_EQ(GlobalCamera.fov, 1.0f);
    EXPECT_EQ(*GetAmbientColour(), 0x00123456u);
    device.clearCalls();
    // The two reasons not to draw are tried one at a time: hidden in the current scene, then
    // visible while no scene is current.
    scene.dreamCatcher->visible = 0;
    scene.renderDreamCatcher();
    GameGlobals::currentScene = nullptr;
    scene.dreamCatcher->visible = 1;
    scene.renderDreamCatcher();
    EXPECT_EQ(device.count("clear"), 0) << "hidden, or its scene not the current one: nothing";

    // Unloading also sets the dream catcher pointer to null, and it comes before the device it was
    // drawn on is taken away.
    scene.unload();
    device.uninstall();
    EXPECT_EQ(scene.dreamCatcher, nullptr);
}

}  // namespace
