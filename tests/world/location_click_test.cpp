// A left press on a location gives exactly one script event, chosen by what lies under the
// pointer and what the cursor holds; the hover of its active objects.
#include <gtest/gtest.h>

#include "game/ui/inventory.h"
#include "game/world/location.h"
#include "tests/world/frame_test_support.h"

namespace {

using worldtest::FrameTest;
using worldtest::joined;

// Frames of "objects": 0 is 40 x 30, 1 is 20 x 10.
//   cup       [100, 140] x [100, 130], wanted          cup_twin [110, 150] x [110, 140], wanted
//   coin      [300, 320] x [100, 110], autoadd, no slot
//   spoon     [400, 420] x [100, 110], held with needed 0, over the chest
//   chest     [380, 460] x [90, 140] gear     picture [600, 700] x [100, 200] look
//   lever     [800, 850] x [100, 150], never enabled
constexpr const char* kHall = R"(<location name="hall" script="room.lua">
  <textureatlas file="objects">
    <hiddenobject name="cup" frameindex="0" position="100 100" depth="0.5"/>
    <hiddenobject name="cup_twin" alias="cup" frameindex="0" position="110 110" depth="0.5"/>
    <hiddenobject name="coin" frameindex="1" position="300 100" depth="0.5" autoadd="1"/>
    <hiddenobject name="spoon" frameindex="1" position="400 100" depth="0.5"/>
    <active_object name="chest" rectangle="380 90 460 140" cursor_type="gear">
      <highlight frameindex="1" position="380 90" depth="0.3"/>
    </active_object>
    <active_object name="picture" rectangle="600 100 700 200" cursor_type="look">
      <highlight frameindex="1" position="600 100" depth="0.3"/>
    </active_object>
    <active_object name="lever" rectangle="800 100 850 150">
      <highlight frameindex="1" position="800 100" depth="0.3"/>
    </active_object>
  </textureatlas>
</location>)";

// Loads a hall of hidden and active objects into a scene, places the game cursor, queues mouse
// presses and steps the location, then compares what came out. Results are read from shared state:
// the Lua events list filled by the recorder script, the mouse queue, the misclick counter and the
// item on the cursor. A press that no hidden or active object accepts ends as a scene click. Since
// all of this outlives a single step, the tables reset it or build on it row by row.
class LocationClickTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        hall = new nl::Location("hall", &scene);
        scene.addLocation(hall);
        ASSERT_TRUE(load(*hall, kHall));
        // Active objects come out of the file disabled, so the two that must react are switched on
        // here; the lever stays off to serve as the disabled one.
        hall->findActiveObject("chest")->enabled = 1;
        hall->findActiveObject("picture")->enabled = 1;
        // The order matters: cup becomes row 0 and spoon row 1, the numbers the slots below use.
        // The key gets a row but no slot, and the coin gets neither.
        for (const char* row : {"cup", "spoon", "key"}) {
            InventoryItemRow r;
            r.name.assign(row);
            inventory.itemRows.push_back(r);
        }
        inventory.slots.add(InventorySlot{0, 0, 2});  // cup: two still wanted
        inventory.slots.add(InventorySlot{1, 1, 0});  // spoon: held, no longer wanted
        GameGlobals::inventory = &inventory;
        // Drops whatever loading recorded, so that a test sees its own events alone.
        clearEvents();
    }
    worldtest::TestScene scene{"scene07"};
    nl::Location* hall = nullptr;
    CInventory inventory;
};

// A press that reaches an object sets the misclick counter to 0, while a scene click leaves it at
// 5 and passes the position and the held item's name, or nil. At (410, 105) the spoon is hit
// first, but its slot wants 0 more and it has no autoadd, so the chest around it, [380, 460] x
// [90, 140], gets the click. With the input lock on, the press even stays in the queue.
TEST_F(LocationClickTest, EachPressGivesOneEventByWhatIsUnderThePointer) {
    struct Case {
        const char* what;
        int x, y;
        const char* held;  // item on the cursor; "" none
        bool arriving;     // a found item still flies to the panel
        bool locked;       // the scene's input lock
        const char* event;  // "" none
        int pressesLeft;
        int misclicksAfter;  // from 5 before the press
        const char* heldAfter;
    };
    const Case cases[] = {
        {"a wanted object", 105, 105, "", false, false, "hall_hiddenObjectClick(cup)", 0, 0, ""},
        {"two overlapping: the first in file order only", 120, 120, "", false, false, "hall_hiddenObjectClick(cup)", 0,
         0, ""},
        {"an autoadd object without a slot", 310, 105, "", false, false, "hall_hiddenObjectClick(coin)", 0, 0, ""},
        {"a needed-0 object without autoadd lets the press through", 410, 105, "", false, false,
         "hall_activeObjectClick(chest)", 0, 0, ""},
        {"an item over an active object is used and dropped", 440, 130, "key", false, false,
         "hall_inventoryItemUse(key,chest)", 0, 0, ""},
        {"an item over a look object stays held", 650, 150, "key", false, false, "hall_activeObjectClick(picture)", 0,
         0, "key"},
        {"an item over nothing is dropped", 500, 500, "key", false, false, "hall_sceneClick(500,500,key)", 0, 5, ""},
        {"an item held: hidden objects take no click", 105, 105, "key", false, false, "hall_sceneClick(105,105,key)", 0,
         5, ""},
        {"nothing held over nothing", 500, 500, "", false, false, "hall_sceneClick(500,500,nil)", 0, 5, ""},
        {"a disabled active object", 820, 120, "", false, false, "hall_sceneClick(820,120,nil)", 0, 5, ""},
        {"an item still flying: no active object", 440, 130, "", true, false, "hall_sceneClick(440,130,nil)", 0, 5, ""},
        {"the input lock: no click step runs", 105, 105, "", false, true, "", 1, 5, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearEvents();
        zephra::input::mouse::reset();
        GameGlobals::misclickCounter = 5;
        // This has to come before sendFlyingItem(): hold() clears the panel first and would take
        // the flying view away with it.
        hold(c.held);
        if (c.arriving) sendFlyingItem();
        scene.setInputLock(c.locked);
        pointAt(c.x, c.y);
        press();
        // The zero time step keeps animations out of the result; what is recorded comes from the
        // queued press.
        hall->update(0.0f);
        EXPECT_EQ(joined(events()), c.event);
        EXPECT_EQ(zephra::input::mouse::eventCount(), c.pressesLeft);
        EXPECT_EQ(GameGlobals::misclickCounter, c.misclicksAfter);
        EXPECT_STREQ(heldName(), c.heldAfter);
        // The recorder logs the click but takes nothing, so the objects stay idle and the next row
        // finds the hall unchanged.
        for (HiddenObject* o : hall->hiddenObjects) EXPECT_EQ(o->state, HiddenObject::kIdle) << "the script takes it";
    }
}

TEST_F(LocationClickTest, NoPressNoEventAndOtherButtonsStay) {
    pointAt(105, 105);
    // Each of these two events differs from press() in one argument, and both must still be queued
    // after the update.
    zephra::input::mouse::pushEvent(0, kMouseLeftUp);
    zephra::input::mouse::pushEvent(1, kMouseLeftDown);
    hall->update(0.0f);
    EXPECT_TRUE(events().empty());
    EXPECT_EQ(zephra::input::mouse::eventCount(), 2);
}

TEST_F(LocationClickTest, ATakenObjectIsNoLongerClickedAndTheTwinBelowIs) {
    hall->findHiddenObject("cup")->take();
    // (120, 120) lies in both cups. The table above gets "cup" here because it comes first in the
    // file; once taken, it no longer hides the twin.
    pointAt(120, 120);
    press();
    hall->update(0.0f);
    EXPECT_EQ(joined(events()), "hall_hiddenObjectClick(cup_twin)");
}

TEST_F(LocationClickTest, AtMostOneActiveObjectIsHoveredAndOnlyWhileEnabled) {
    // A second enabled object under the same point as the chest.
    ActiveObject* picture = hall->findActiveObject("picture");
    // Both now share one rectangle, so file order alone decides, and the chest comes first.
    picture->rectangle = PixelRect{380, 90, 460, 140};
    struct Step {
        const char* what;
        int x, y;
        bool arriving;
        bool chest, picture, lever;
    };
    // The rows build on one another. In the fourth the pointer has left, yet the chest stays
    // highlighted from the third, because a flying item freezes the hover; the fifth row then lets
    // it fade.
    const Step steps[] = {
        {"over both: only the first in file order", 400, 100, false, true, false, false},
        {"away: the highlight fades out", 10, 10, false, false, false, false},
        {"back over them", 400, 100, false, true, false, false},
        {"an item flies: no hover changes", 10, 10, true, true, false, false},
        {"over the disabled lever", 820, 120, false, false, false, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        panel->clear();
        if (s.arriving) sendFlyingItem();
        pointAt(s.x, s.y);
        // A step of 1.0 is long enough for a highlight to appear or fade out completely within one
        // call.
        hall->updateActiveObjects(1.0f);
        EXPECT_EQ(hall->findActiveObject("chest")->isHighlighted(), s.chest);
        EXPECT_EQ(picture->isHighlighted(), s.picture);
        EXPECT_EQ(hall->findActiveObject("lever")->isHighlighted(), s.lever);
        // The flying item is tested first because the chest is still highlighted in that row,
        // although no active object may be found.
        EXPECT_EQ(hall->activeObjectAt(static_cast<float>(s.x), static_cast<float>(s.y)),
                  s.arriving ? nullptr : (s.chest ? hall->findActiveObject("chest") : nullptr));
    }
}

TEST_F(LocationClickTest, StartRaisesItsEventAndSettlesTheHighlights) {
    // The pointer is put on the chest before start(), which must show that highlight fully (alpha
    // 255) without any update, and leave the picture's at 0.
    pointAt(400, 100);
    hall->start();
    EXPECT_EQ(joined(events()), "hall_start()");
    EffectSprite* highlight = hall->findActiveObject("chest")->highlight;
    EXPECT_EQ(highlight->colour >> 24, 255u) << "the appear effect ran to its end";
    EXPECT_EQ(hall->findActiveObject("picture")->highlight->colour >> 24, 0u);
}

TEST_F(LocationClickTest, AClickThatSwitchesTheSceneEndsTheFrameThere) {
    // The answer unloads the location under the click, as a scene switch does.
    run("function hall_hiddenObjectClick(name) events[#events + 1] = 'took ' .. name; switch_scene() end");
    // Registering after the Lua function is defined works because Lua looks up a global when the
    // call runs, not when the function is compiled.
    lua_register(CScriptSystem::State(), "switch_scene", [](lua_State*) -> int {
        // The new generation number and the cleared current scene are all that signals the switch;
        // the hall object itself stays alive, owned by the scene.
        ++GameGlobals::sceneGeneration;
        GameGlobals::currentScene = nullptr;
        return 0;
    });
    scene.setInputLock(false);
    pointAt(105, 105);
    // Two presses are queued: the first one switches the scene, and the second must then be left
    // in the queue, which is why one event remains.
    press();
    press();
    hall->update(0.0f);
    EXPECT_EQ(joined(events()), "took cup") << "the second press is not handled by a switched-away scene";
    EXPECT_EQ(zephra::input::mouse::eventCount(), 1);
}

}  // namespace
