// The script functions over a real location, the real inventory model and panel, and a
// real actor: what each call does to the objects, and the order of a location switch.
#include <lua.hpp>

#include <cmath>
#include <cstdio>

#include "engine/particles/particle_emitter.h"
#include "engine/scene3d/mesh_instance.h"
#include "engine/scene3d/skeleton.h"
#include "game/ui/inventory_item_view.h"
#include "tests/game/script_functions_fixture.h"

namespace scripttest {
namespace {

// After startScene() the room is the current view and the event log is empty, so the events seen
// here come from the script call alone. Both close-up windows are forced visible first, so that
// finding them hidden shows the switch did it.
TEST_F(ScriptFunctionsTest, StartLocationStopsTheOldViewHidesTheCloseUpsAndStartsTheNew) {
    startScene();
    GameGlobals::closeUpWindow->setVisible(true);
    GameGlobals::miniCloseUpWindow->setVisible(true);
    run("StartLocation('hall')");
    // The whole list is compared, so the order counts and an extra event fails the test as well:
    // the room hears its stop before the hall hears its start.
    EXPECT_EQ(game->events(), (std::vector<std::string>{"room_stop", "hall_start"}));
    EXPECT_FALSE(GameGlobals::closeUpWindow->visible);
    EXPECT_FALSE(GameGlobals::miniCloseUpWindow->visible);
    // eval() gives the number of values the expression returned, a colon, then the values joined
    // by commas. "1:hall" is one value, and "0:" in later tests means that nothing was returned,
    // which differs from returning nil.
    EXPECT_EQ(eval("GetCurrentLocation()"), "1:hall");
    EXPECT_EQ(scene->dirty, 1);

    // A name the scene lacks still stops the view, and leaves it current.
    game->clearEvents();
    // The log was cleared, so this is the event of the failed switch alone. The hall is stopped
    // but no start follows, and a caller that mistypes a location is left with a stopped view that
    // still counts as current.
    run("StartLocation('attic')");
    EXPECT_EQ(game->events(), (std::vector<std::string>{"hall_stop"}));
    EXPECT_EQ(eval("GetCurrentLocation()"), "1:hall");
}

// Passing false to startScene() leaves the scene with no location started, so the first
// StartLocation has no view to stop and only the start event is raised.
TEST_F(ScriptFunctionsTest, TheFirstLocationOfASceneStartsWithoutAStop) {
    startScene(false);
    run("StartLocation('room')");
    EXPECT_EQ(game->events(), (std::vector<std::string>{"room_start"}));
}

// While a close-up is open it is the view, and both location queries name it rather than the
// location behind it. Opening it raises only its own start, with no stop for the room.
TEST_F(ScriptFunctionsTest, AnOpenCloseUpStaysTheViewAcrossALocationSwitch) {
    startScene();
    run("OpenCloseUp('hall')");
    EXPECT_EQ(game->events(), (std::vector<std::string>{"hall_start"}));
    EXPECT_EQ(eval("GetCurrentLocation()"), "1:hall");
    EXPECT_EQ(eval("GameGetCurrentLocation()"), "1:hall");
    game->clearEvents();
    run("StartLocation('room')");
    // The stop and the start both go to the hall, because the open close-up is the view before and
    // after the switch. The room gets neither event, although it is the location that was asked
    // for.
    EXPECT_EQ(game->events(), (std::vector<std::string>{"hall_stop", "hall_start"}));
    EXPECT_EQ(eval("GetCurrentLocation()"), "1:hall");
    // Only once the close-up is hidden does the location behind it show through as the current
    // one.
    run("HideCloseUp()");
    EXPECT_EQ(eval("GetCurrentLocation()"), "1:room");
}

TEST_F(ScriptFunctionsTest, InventoryFunctionsOverTheModel) {
    // Each row gives a description, the script to run first, the expressions to evaluate and the
    // expected eval() text. Task indexes skip items that are merely held: with a cup held and coin
    // and key wanted, index 0 is the coin. Indexes may be numeric strings, and a fraction is cut,
    // so 1.9 reads index 1.
    const ScriptCase cases[] = {
        {"the last one removed takes the slot", "InventoryAddItem('cup') InventoryRemoveItem('cup')",
         "InventoryItemCountIn('cup'), InventoryIsItemIn('cup')", "2:0,false"},
        {"one of three removed leaves two",
         "InventoryAddItem('cup') InventoryAddItem('cup') InventoryAddItem('cup') InventoryRemoveItem('cup')",
         "InventoryItemCountIn('cup'), InventoryIsItemIn('cup')", "2:2,true"},
        {"removing all takes the slot", "InventoryAddItem('cup') InventoryAddItem('cup') InventoryRemoveItemAll('cup')",
         "InventoryItemCountIn('cup')", "1:0"},
        {"an item not in the table is not added", "InventoryAddItem('anvil')", "InventoryItemCountIn('anvil')", "1:0"},
        {"a task twice wants two", "InventoryAddTask('coin') InventoryAddTask('coin')",
         "InventoryGetTasksCount(), InventoryItemCountIn('coin')", "2:1,0"},
        {"a task not in the table makes none", "InventoryAddTask('anvil')", "InventoryGetTasksCount()", "1:0"},
        {"tasks by index in slot order", "InventoryAddItem('cup') InventoryAddTask('coin') InventoryAddTask('key')",
         "InventoryGetTaskByIndex(0), InventoryGetTaskByIndex(1), InventoryGetTaskByIndex('1')", "3:coin,key,key"},
        {"an index at the task count gives nothing", "InventoryAddTask('coin') InventoryAddTask('key')",
         "InventoryGetTaskByIndex(2)", "0:"},
        {"a negative index gives nothing", "InventoryAddTask('coin')", "InventoryGetTaskByIndex(-1)", "0:"},
        {"a cut index", "InventoryAddTask('coin') InventoryAddTask('key')", "InventoryGetTaskByIndex(1.9)", "1:key"},
    };
    expectEach(cases);
}

// The model's own rule leaves dirty alone for a count or needed changed in place; the
// script functions that make such changes mark it, so the profile stores them.
TEST_F(ScriptFunctionsTest, CountAndNeededChangesMarkTheModelChanged) {
    // The first four calls meet a cup slot that already exists, so they change its count or needed
    // without making or removing a slot. The last changes the dream pieces instead of a slot.
    const char* const calls[] = {"InventoryAddItem('cup')", "InventoryRemoveItem('cup')",
                                 "InventoryAddTask('cup')", "HiddenObjectFind('cup')",
                                 "InventoryAddDreamPeace('a', {}, 5)"};
    for (const char* call : calls) {
        SCOPED_TRACE(call);
        startScene();
        // Two cups are held so that removing one still leaves a slot with one in it. With a single
        // cup the slot itself would go, which is a different kind of change from the one tested
        // here.
        run("InventoryAddItem('cup') InventoryAddItem('cup')");
        // The setup has itself changed the model, so the mark is cleared to make sure that the
        // call under test is what sets it again.
        inventory()->dirty = false;
        run(call);
        EXPECT_TRUE(inventory()->dirty);
        restart();
    }
}

// One call is one dream piece, however many values it has; every text or number among them
// names an item that flies into the next holder, first value first. A table is skipped,
// and an item the inventory lacks has nothing to fly.
TEST_F(ScriptFunctionsTest, DreamPiecesCountOnceAndFlyEveryTextValue) {
    startScene();
    run("InventoryAddItem('cup') InventoryAddItem('7')");
    panel()->update(0.0f);
    inventory()->dirty = false;
    run("InventoryAddDreamPeace('cup', {}, 7, 'anvil')");
    EXPECT_EQ(inventory()->dreamPieces, 1u);
    EXPECT_TRUE(inventory()->dirty);
    const DreamPieceHolder& holder = panel()->dreamHolders[0];
    ASSERT_EQ(holder.flights.count(), 2);
    EXPECT_EQ(holder.flights[0].view->item, static_cast<int32_t>(inventory()->findItem("cup")));
    EXPECT_EQ(holder.flights[1].view->item, static_cast<int32_t>(inventory()->findItem("7")));
    EXPECT_EQ(panel()->dreamHolders[1].flights.count(), 0);
    run("InventoryAddDreamPeace('cup')");
    EXPECT_EQ(inventory()->dreamPieces, 2u);
    EXPECT_EQ(panel()->dreamHolders[1].flights.count(), 1) << "the next piece flies to the next holder";
}

struct FindCase {
    const char* what;
    const char* before;  // script run first
    const char* object;
    std::pair<int, int> slotAfter;  // {count, needed} of the object's item; {-1, -1}: none
    bool flies;
    uint32_t stateAfter = HiddenObject::kTaken;
};

TEST_F(ScriptFunctionsTest, HiddenObjectFindTakesForTheModelAndFliesTheIcon) {
    const FindCase cases[] = {
        {"a wanted object", "InventoryAddTask('cup') InventoryAddTask('cup')", "cup", {1, 1}, true},
        {"a held object no longer wanted keeps needed at 0", "InventoryAddItem('cup')", "cup", {2, 0}, true},
        {"an object without a slot changes no model", "", "cup", {-1, -1}, false},
        {"an auto-add object gets a slot", "", "key_a", {1, 0}, true},
        {"an auto-add object with a slot changes nothing", "InventoryAddItem('key')", "key_a", {1, 0}, true},
        // An object that refuses to be taken stays where it is: nothing is counted or flown.
        {"a locked wanted object", "InventoryAddTask('cup') HiddenObjectLock('cup', true)", "cup", {0, 1}, false,
         HiddenObject::kIdle},
        {"a hidden wanted object", "InventoryAddTask('cup') HiddenObjectVisible('cup', false)", "cup", {0, 1}, false,
         HiddenObject::kIdle},
        {"a locked auto-add object", "HiddenObjectLock('key_a', true)", "key_a", {-1, -1}, false, HiddenObject::kIdle},
    };
    for (const FindCase& c : cases) {
        SCOPED_TRACE(c.what);
        startScene();
        ASSERT_TRUE(run(c.before));
        panel()->update(0.0f);
        game->clearEvents();
        run(std::string("HiddenObjectFind('") + c.object + "')");
        const HiddenObject* object = room->findHiddenObject(c.object);
        EXPECT_EQ(object->state, c.stateAfter);
        const std::string item = object->alias.c_str();
        EXPECT_EQ(slotOf(item.c_str()), c.slotAfter);
        const InventorySlot* slot = inventory()->findSlot(item.c_str());
        const InventoryItemView* view = slot ? panel()->findSlotView(slot->item) : nullptr;
        EXPECT_EQ(view && view->isFlying(), c.flies);
        // A second find of an object already fading, or still refusing, changes nothing more.
        run(std::string("HiddenObjectFind('") + c.object + "')");
        EXPECT_EQ(slotOf(item.c_str()), c.slotAfter);
        EXPECT_EQ(view && view->isFlying(), c.flies);
        if (c.stateAfter == HiddenObject::kIdle) {
            EXPECT_EQ(game->events(), std::vector<std::string>{}) << "no find told";
        }
        restart();
    }
}

// The model counts a found item at once, but the scripts are told it is in only when its icon has
// landed. A script that must wait for the landing should therefore ask InventoryIsItemIn and not
// the count.
TEST_F(ScriptFunctionsTest, AnItemStillFlyingIsNotYetIn) {
    startScene();
    run("InventoryAddTask('cup')");
    panel()->update(0.0f);
    run("HiddenObjectFind('cup')");
    // The count is already 1 while the icon is on its way, and the second value is still false.
    EXPECT_EQ(eval("InventoryItemCountIn('cup'), InventoryIsItemIn('cup')"), "2:1,false");
    const InventoryItemView* view = panel()->findSlotView(inventory()->findSlot("cup")->item);
    ASSERT_NE(view, nullptr);
    // The loop stops after 200 ticks, so a flight that never lands fails the check below instead
    // of hanging the test run.
    for (int i = 0; i < 200 && view->isFlying(); ++i) game->tick();
    EXPECT_FALSE(view->isFlying());
    EXPECT_EQ(eval("InventoryIsItemIn('cup')"), "1:true");
    // The reported position is that of the item's view on the panel, read after the landing so
    // that it no longer moves between the two reads.
    EXPECT_EQ(eval("InventoryGetItemPosition('cup')"),
              "2:" + std::to_string(view->x()) + "," + std::to_string(view->y()));
    // The coin has no slot here, so the call returns no values at all rather than a pair of zeros.
    EXPECT_EQ(eval("InventoryGetItemPosition('coin')"), "0:");
}

// With every one of the panel's views in use (one still shrinking away), the found item
// has none to fly: the find is told to the scripts at once.
TEST_F(ScriptFunctionsTest, AFindWithoutAViewOnThePanelIsToldAtOnce) {
    startScene();
    std::string fill;
    // Twenty-four different items are added, one slot each, to take up the panel's views.
    for (int i = 0; i < 24; ++i) fill += "InventoryAddItem('item" + std::to_string(i) + "') ";
    run(fill);
    panel()->update(0.0f);
    // Removing item0 frees its slot but not yet its view, and no panel update runs before the
    // find. The cup's new slot therefore has no view to receive.
    run("InventoryRemoveItemAll('item0') InventoryAddTask('cup')");
    game->clearEvents();
    run("HiddenObjectFind('cup')");
    // The model is changed as in any other find, from {0, 1} to {1, 0}; only the flight is
    // missing.
    EXPECT_EQ(slotOf("cup"), std::make_pair(1, 0));
    EXPECT_EQ(panel()->findSlotView(inventory()->findSlot("cup")->item), nullptr);
    // No tick runs between the find and this check, so the event must have been raised inside the
    // call itself. Its name starts with the view's name.
    EXPECT_EQ(game->events(), (std::vector<std::string>{"room_objectFind cup"}));
}

// The queries answer for objects still in the view. A taken object gives no values, which the
// select('#', ...) sum shows: each call passes on zero results, so the total is 0. Counting by
// alias works differently and still includes the taken key_a, so key gives 2.
TEST_F(ScriptFunctionsTest, HiddenAndActiveObjectsInTheView) {
    // The rows hold only if each starts from a new scene, as the first hides the cup and the
    // second expects it visible. A location counts as active when a wanted item has an object
    // there that can be found: with key_a locked and key_b hidden, neither of the two keys can be,
    // so the answer is false.
    const ScriptCase cases[] = {
        {"hidden", "HiddenObjectVisible('cup', false)", "HiddenObjectIsVisible('cup'), HiddenObjectIsLocked('cup')",
         "2:false,false"},
        {"locked", "HiddenObjectLock('cup', true)", "HiddenObjectIsVisible('cup'), HiddenObjectIsLocked('cup')",
         "2:true,true"},
        {"the centre of the frame", "", "HiddenObjectGetPosition('cup')", "2:110,205"},
        {"a taken object answers nothing", "InventoryAddTask('cup') HiddenObjectFind('cup')",
         "select('#', HiddenObjectIsVisible('cup')) + select('#', HiddenObjectIsLocked('cup')) + "
         "select('#', HiddenObjectGetPosition('cup'))",
         "1:0"},
        {"counted by alias in any state", "HiddenObjectFind('key_a')",
         "HiddenObjectsByAliasCount('key'), HiddenObjectsByAliasCount('cup'), HiddenObjectsByAliasCount('x')",
         "3:2,1,0"},
        {"named by alias and index", "",
         "HiddenObjectsGetNameByAliasIndex('key', 0), HiddenObjectsGetNameByAliasIndex('key', '1')",
         "2:key_a,key_b"},
        {"an index past the last", "", "HiddenObjectsGetNameByAliasIndex('key', 2)", "0:"},
        {"a task findable here", "InventoryAddTask('key')", "HiddenObjectsIsActiveOnLocation('room')", "1:true"},
        {"a task whose objects are locked", "InventoryAddTask('key') HiddenObjectLock('key_a', true) "
                                            "HiddenObjectVisible('key_b', false)",
         "HiddenObjectsIsActiveOnLocation('room')", "1:false"},
        {"held items are no tasks", "InventoryAddItem('cup')", "HiddenObjectsIsActiveOnLocation('room')", "1:false"},
        {"a location the scene lacks", "InventoryAddTask('cup')", "HiddenObjectsIsActiveOnLocation('attic')",
         "1:false"},
        {"the centre of a rectangle", "", "ActiveObjectGetPosition('window')", "2:650,50"},
    };
    expectEach(cases);
}

// A location file may place objects at the ends of the int32 range and the scripts may pass
// any integer: answers are worked out wide and never wrap. Numbers reach the scripts as
// floats, so the centres read as the floats nearest them.
TEST_F(ScriptFunctionsTest, PositionsAndIndicesAtTheEndsOfTheIntRange) {
    startScene();
    room->findActiveObject("window")->rectangle = PixelRect{INT32_MAX - 200, INT32_MIN, INT32_MAX, INT32_MIN + 200};
    room->findHiddenObject("cup")->setPosition(INT32_MAX - 5, INT32_MIN);
    const ScriptCase cases[] = {
        {"the centre of a rectangle at both edges", "", "ActiveObjectGetPosition('window')",
         "2:2147483520,-2147483520"},
        {"the centre of a frame at both edges", "", "HiddenObjectGetPosition('cup')", "2:2147483648,-2147483648"},
        {"an index below the int range", "", "HiddenObjectsGetNameByAliasIndex('key', -2147483649)", "0:"},
        {"the lowest int", "", "HiddenObjectsGetNameByAliasIndex('key', -2147483648)", "0:"},
        {"an index above the int range", "", "HiddenObjectsGetNameByAliasIndex('key', 1e12)", "0:"},
    };
    for (const ScriptCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(eval(c.probe), c.expected);
    }
}

TEST_F(ScriptFunctionsTest, ActiveObjectsAreSwitchedAndGivenCursors) {
    startScene();
    ActiveObject* window = room->findActiveObject("window");
    run("ActiveObjectActivate('window', true)");
    EXPECT_EQ(window->enabled, 1);
    // The highlight is set by hand so that switching the object off has something to clear.
    // Without this the last check would pass even if the highlight were never touched.
    window->setHighlight(true);
    ASSERT_TRUE(window->isHighlighted());
    run("ActiveObjectActivate('window', false)");
    EXPECT_EQ(window->enabled, 0);
    EXPECT_FALSE(window->isHighlighted());

    // Names are compared with their case: after 'Look' the cursor is the gear, after 'look' it is
    // kCursorLook. The rows run in turn on the same object.
    const std::pair<const char*, uint32_t> kinds[] = {
        {"talk", kCursorTalk}, {"wait", kCursorTalk}, {"normal", kCursorNormal}, {"gear", kCursorGear},
        {"Look", kCursorGear}, {"look", kCursorLook}, {"walk", kCursorWalk},
    };
    for (const auto& [name, kind] : kinds) {
        run(std::string("ActiveObjectSetCursorType('window', '") + name + "')");
        EXPECT_EQ(window->cursorKind, kind) << name;
    }
}

TEST_F(ScriptFunctionsTest, OverlaySpriteEffectsReadBackFromTheSprite) {
    startScene();
    EffectSprite* door = room->findSprite("door");
    ASSERT_NE(door, nullptr);
    struct Row {
        const char* script;
        uint32_t mode;
        bool loop;
        float duration, amplitude;
    };
    const Row rows[] = {
        {"OverlaySpriteAppear('door', 2)", EffectSprite::kAppear, false, 2.0f, 0.0f},
        {"OverlaySpriteDisappear('door', '1.5')", EffectSprite::kDisappear, false, 1.5f, 0.0f},
        {"OverlaySpritePulse('door', 1, true, 0.25)", EffectSprite::kPulse, true, 1.0f, 0.25f},
        {"OverlaySpriteBackPulse('door', 3, false, 'x')", EffectSprite::kBackPulse, false, 3.0f, 0.0f},
        {"OverlaySpritePulse('door', 4, true)", EffectSprite::kPulse, true, 4.0f, 0.0f},
    };
    for (const Row& row : rows) {
        run(row.script);
        EXPECT_EQ(door->effectMode, row.mode) << row.script;
        EXPECT_EQ(door->effectLoop != 0, row.loop) << row.script;
        // The sprite keeps twice the duration, and steps the new effect by a millisecond.
        EXPECT_FLOAT_EQ(door->effectDuration, 2.0f * row.duration + 0.001f) << row.script;
        EXPECT_FLOAT_EQ(door->amplitude, row.amplitude) << row.script;
    }
    run("OverlaySpritePulse('door', 9, nil)");
    EXPECT_FLOAT_EQ(door->effectDuration, 8.001f);

    // Colour, hot point, scale, scroll speeds and frame, after each call in turn; the door
    // starts on frame 2 of the four. The colour's alpha is the running effect's to change.
    const auto looks = [door] {
        char text[160];
        std::snprintf(text, sizeof text, "%06X %d,%d %g,%g %g,%g %u", door->colour & 0xFFFFFFu, door->pivotX, door->pivotY,
                      door->scaleX, door->scaleY, door->uSpeed, door->vSpeed, door->frame);
        return std::string(text);
    };
    const std::pair<const char*, const char*> setters[] = {
        {"OverlaySpriteSetColor('door', 300, 0, 2.9)", "2C0002 0,0 1,1 0,0 2"},
        {"OverlaySpriteSetColor('door', -1, 256, 0)", "FF0000 0,0 1,1 0,0 2"},
        {"OverlaySpriteSetHotPoint('door', 3.7, -4.2)", "FF0000 3,-4 1,1 0,0 2"},
        {"OverlaySpriteSetScale('door', 2, 0.5)", "FF0000 3,-4 2,0.5 0,0 2"},
        {"OverlaySpriteSetScrollSpeed('door', 0.25, '1')", "FF0000 3,-4 2,0.5 0.25,1 2"},
        {"OverlaySpriteSetFrameIndex('door', 1)", "FF0000 3,-4 2,0.5 0.25,1 3"},
        // The offset counts from the sprite's own frame, back as well as on.
        {"OverlaySpriteSetFrameIndex('door', -1)", "FF0000 3,-4 2,0.5 0.25,1 1"},
        {"OverlaySpriteSetFrameIndex('door', 40)", "FF0000 3,-4 2,0.5 0.25,1 1"},
        {"OverlaySpriteSetFrameIndex('door', -3)", "FF0000 3,-4 2,0.5 0.25,1 1"},
        // An index that showed nothing left no offset behind: the next counts from frame 2.
        {"OverlaySpriteSetFrameIndex('door', 1)", "FF0000 3,-4 2,0.5 0.25,1 3"},
        {"OverlaySpriteSetFrameIndex('door', 0)", "FF0000 3,-4 2,0.5 0.25,1 2"},
    };
    for (const auto& [script, expected] : setters) {
        run(script);
        EXPECT_EQ(looks(), expected) << script;
    }
    run("OverlaySpriteSetColor('door', 1, 2, 3)");
    EXPECT_EQ(door->colour, 0xFF010203u);
}

// The optional third argument says how far to run the emitter ahead. With 0, or with text that is
// no number, it is switched on with no live particles, and they appear only as it is updated.
TEST_F(ScriptFunctionsTest, EmittersAreSwitchedAndRunAhead) {
    startScene();
    CParticleEmitter* spark = room->findParticleEmitter("spark.emt");
    ASSERT_NE(spark, nullptr);
    run("ParticleEmmiterStart('spark.emt', true, 0)");
    EXPECT_TRUE(spark->active());
    EXPECT_EQ(spark->liveCount(), 0u);
    run("ParticleEmmiterStart('spark.emt', false)");
    EXPECT_FALSE(spark->active());
    run("ParticleEmmiterStart('spark.emt', true, 'x')");
    EXPECT_TRUE(spark->active());
    EXPECT_EQ(spark->liveCount(), 0u);
    // Run ahead, the emitter shows particles before its first frame.
    run("ParticleEmmiterStart('spark.emt', true, 3)");
    EXPECT_GT(spark->liveCount(), 0u);
}

// A name the view, the scene or the sounds lack is reported with the serving operation,
// the name and the scene, and nothing else happens.
TEST_F(ScriptFunctionsTest, MissingNamesAreReported) {
    startScene();
    // Each row pairs a call with its report, made of operation, name and scene joined by bars.
    // When two names are passed, the one that is missing is reported: spark.emt exists, so the
    // attach row names maya. The sound row ends with an empty scene part.
    const char* const rows[][2] = {
        {"HiddenObjectFind('mug')", "CScriptSystem::LuaHiddenObjectFind|mug|scene00"},
        {"HiddenObjectIsVisible('mug')", "CScriptSystem::LuaHiddenObjectIsVisible|mug|scene00"},
        {"ActiveObjectActivate('gate', true)", "CScriptSystem::LuaActiveObjectActivate|gate|scene00"},
        {"OverlaySpriteAppear('glass', 1)", "CScriptSystem::LuaOverlaySpriteAppear|glass|scene00"},
        {"OverlaySpriteSetColor('glass', 1, 2, 3)", "CScriptSystem::LuaOverlaySpriteSetColor|glass|scene00"},
        {"OverlayDocumentAppear('letter')", "CScriptSystem::LuaOverlayDocumentAppear|letter|scene00"},
        {"OverlayDocumentDisappear('letter')", "CScriptSystem::LuaOverlayDocumentDisappear|letter|scene00"},
        {"ParticleEmmiterStart('smoke.emt', true)", "CScriptSystem::LuaParticleEmmiterStart|smoke.emt|scene00"},
        {"ParticleEmmiterAttache('spark.emt', 'maya', 0)", "CScriptSystem::LuaParticleEmmiterAttache|maya|scene00"},
        {"ActorVisible('maya', true)", "CScriptSystem::LuaActorVisible|maya|scene00"},
        {"ActorSetPosition('maya', 0, 0, 0)", "CScriptSystem::LuaActorSetPosition|maya|scene00"},
        {"SoundStop('none.wav')", "CScriptSystem::LuaSoundStop|none.wav|"},
    };
    for (const auto& [call, report] : rows) {
        // Reports pile up across calls, so they are cleared to keep one row from passing on the
        // report of another.
        reports().clear();
        // The call returns no values and raises no script error, so a script with a wrong name
        // carries on with its next statement.
        EXPECT_EQ(eval(call), "0:") << call;
        // This has to be an assert, because calling back() on an empty list is undefined.
        ASSERT_FALSE(reports().empty()) << call;
        EXPECT_EQ(reports().back(), report) << call;
    }
}

TEST_F(ScriptFunctionsTest, ActorsArePlacedTurnedAndAnimated) {
    startScene();
    run("ActorSetPosition('guide', 1, 2, '3')");
    // Elements 12 to 14 of the world matrix hold the translation. The third coordinate was passed
    // as the string '3' and is taken as a number.
    EXPECT_EQ(guide->world.m[12], 1.0f);
    EXPECT_EQ(guide->world.m[13], 2.0f);
    EXPECT_EQ(guide->world.m[14], 3.0f);

    run("ActorSetRotationY('guide', 90)");
    // The script gives degrees and the matrix helper wants radians: 57.29578 is 180 divided by pi,
    // so 90 becomes about 1.5708.
    const Mat4 turnedY = Mat4RotationY(90.0f / 57.29578f);
    // The first twelve elements hold the rotation and must match a plain turn about y. The
    // translation after them must survive the turn, which the next checks confirm.
    for (int i = 0; i < 12; ++i) EXPECT_NEAR(guide->world.m[i], turnedY.m[i], 1e-6f) << i;
    EXPECT_EQ(guide->world.m[12], 1.0f);
    EXPECT_EQ(guide->world.m[14], 3.0f);
    // A turn about z replaces the turn about y.
    run("ActorSetRotationZ('guide', 90)");
    const Mat4 turnedZ = Mat4RotationZ(90.0f / 57.29578f);
    for (int i = 0; i < 12; ++i) EXPECT_NEAR(guide->world.m[i], turnedZ.m[i], 1e-6f) << i;
    EXPECT_EQ(guide->world.m[13], 2.0f);

    guide->visible = 0;
    EXPECT_EQ(eval("ActorIsVisible('guide')"), "1:false");

    game->clearEvents();
    // The event carries the file that was started, not the name the script used: 'idle' starts
    // idle_a.mea. Without a loop argument the animation plays once.
    run("ActorPlayAnimation('guide', 'idle')");
    EXPECT_EQ(game->events(), (std::vector<std::string>{"scene00_OnAnimationStart idle_a.mea"}));
    EXPECT_FALSE(guide->player()->looping());
    game->clearEvents();
    run("ActorPlayAnimation('guide', 'wave', true, 1)");
    EXPECT_EQ(game->events(), (std::vector<std::string>{"scene00_OnAnimationStart wave.mea"}));
    EXPECT_TRUE(guide->player()->looping());

    reports().clear();
    game->clearEvents();
    run("ActorPlayAnimation('guide', 'jump') ActorSetPosition('maya', 0, 0, 0)");
    EXPECT_EQ(game->events(), std::vector<std::string>{});
    // The two failing calls leave three reports between them, with the one for maya last. This
    // also shows that the script ran on past the unknown animation, which raised no start event.
    EXPECT_EQ(reports().size(), 3u);
    EXPECT_EQ(reports().back(), "CScriptSystem::LuaActorSetPosition|maya|scene00");
}

// The dream catcher shows and plays its coming clip once from its beginning, without a
// cross-fade, also when it has come before.
TEST_F(ScriptFunctionsTest, TheDreamCatcherComes) {
    const std::string clip = meshtool::buildMea(meshtool::armBendClip(11, 10.0f, 1.0f));
    files->add("dream_catsher_small_come.mea", clip);
    files->add("dream_catsher_small_idle.mea", clip);
    fixtures::ActorFileSpec spec;
    spec.meshInstance = "arm.msi";
    spec.clips = {{"dream_catsher_small_idle.mea", {}, {}}, {"dream_catsher_small_come.mea", {}, {}}};
    files->add("catcher.act", fixtures::actorFileBytes(spec));
    startScene();
    // The scene owns its dream catcher (an actor of its own, not one of its actors).
    CActor* catcher = CActor::loadFromFile("catcher.act", "catcher", nullptr);
    ASSERT_NE(catcher, nullptr);
    delete scene->dreamCatcher;
    scene->dreamCatcher = catcher;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        catcher->visible = 0;
        ASSERT_TRUE(catcher->playAnimation("dream_catsher_small_idle.mea", true, false));
        catcher->update(0.3f);
        run("ShowDreamCatcher()");
        EXPECT_EQ(catcher->visible, 1);
        EXPECT_STREQ(catcher->currentAnimationName(), "dream_catsher_small_come.mea");
        ASSERT_NE(catcher->player(), nullptr);
        EXPECT_EQ(catcher->player()->time(), 0.0f) << "from its beginning";
        EXPECT_FALSE(catcher->player()->looping());
        EXPECT_EQ(catcher->player()->blendDuration(), 0.0f) << "no cross-fade";
        catcher->update(0.5f);
    }
}

// A script that answers a view's event by leaving the scene takes what followed with it.
TEST_F(ScriptFunctionsTest, AnEventThatLeavesTheSceneEndsTheCallThatRaisedIt) {
    struct Row {
        const char* answer;
        const char* call;
        std::vector<std::string> events;
    };
    const Row rows[] = {
        {"function room_stop() FinishGame() end", "StartLocation('hall')", {"room_stop"}},
        {"function room_stop() StartScene('scene01') end", "StartLocation('hall')",
         {"room_stop", "scene01_init", "scene01_start"}},
        {"function hall_start() FinishGame() end", "OpenCloseUp('hall')", {"hall_start"}},
        {"function scene00_OnAnimationStart() StartScene('scene02') end", "ActorPlayAnimation('guide', 'talk')",
         {"scene00_OnAnimationStart talk_a.mea", "scene02_init", "scene02_start"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.call);
        startScene();
        ASSERT_TRUE(run(row.answer));
        game->clearEvents();
        // Cutting the call short is not a script error, so the run must still succeed.
        EXPECT_TRUE(run(row.call));
        EXPECT_EQ(game->events(), row.events);
        restart();
    }
}

// An emitter tied to a bone of the guide stands where that bone is in the world after the
// view's next update, and goes on following it when the guide moves; a bone the guide's
// skeleton lacks leaves the emitter where it stood.
TEST_F(ScriptFunctionsTest, AnAttachedEmitterFollowsTheGuidesBone) {
    struct Row {
        const char* attach;
        bool follows;
        // The bone expected to be followed, read only when follows is true; the other rows leave
        // it at 0.
        uint32_t bone;
    };
    // The bone index may be a numeric string, and extra arguments are ignored. Index 2 is past the
    // guide's last bone, -1 is before the first, and a missing index ties the emitter to nothing
    // rather than to bone 0.
    const Row rows[] = {
        {"ParticleEmmiterAttache('spark.emt', 'guide', 1)", true, 1},
        {"ParticleEmmiterAttache('spark.emt', 'guide', '0', 'more')", true, 0},
        {"ParticleEmmiterAttache('spark.emt', 'guide', 2)", false, 0},
        {"ParticleEmmiterAttache('spark.emt', 'guide', -1)", false, 0},
        {"ParticleEmmiterAttache('spark.emt', 'guide')", false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.attach);
        startScene();
        CParticleEmitter* spark = room->findParticleEmitter("spark.emt");
        ASSERT_NE(spark, nullptr);
        ASSERT_NE(guide->meshInstance(), nullptr);
        Skeleton* skeleton = guide->meshInstance()->skeleton();
        ASSERT_NE(skeleton, nullptr);
        // The position is taken before the attach call, so that a row that should not follow can
        // be compared with it exactly.
        const Vec3 before = spark->position();
        ASSERT_TRUE(run(row.attach));
        // Two places are tried because one would not tell an emitter that follows from one that
        // was merely moved once.
        for (const char* place : {"ActorSetPosition('guide', 10, 20, 30)", "ActorSetPosition('guide', -4, 0, 7)"}) {
            SCOPED_TRACE(place);
            ASSERT_TRUE(run(place));
            // Moving the guide does not move the emitter by itself. The tick runs the view's
            // update, which carries the emitter to the bone.
            game->tick();
            if (!row.follows) {
                EXPECT_EQ(spark->position().x, before.x);
                EXPECT_EQ(spark->position().y, before.y);
                EXPECT_EQ(spark->position().z, before.z);
                continue;
            }
            // The bone's own place in the actor, carried by the actor's world matrix: the
            // forearm starts one unit along x from the upper arm.
            const Mat4& local = skeleton->bone(row.bone).world;
            // Row 3 of the bone's matrix is its translation within the actor, and the world matrix
            // takes it from there into the scene.
            const Vec3 expected =
                Vec3TransformCoord(Vec3{local(3, 0), local(3, 1), local(3, 2)}, guide->world);
            EXPECT_NEAR(spark->position().x, expected.x, 1e-4f);
            EXPECT_NEAR(spark->position().y, expected.y, 1e-4f);
            EXPECT_NEAR(spark->position().z, expected.z, 1e-4f);
            // This check does not rely on the bone matrix used above. With the guide at x = 10,
            // bone 1 puts the emitter at 11 and bone 0 puts it at 10; at x = -4 they give -3 and
            // -4.
            EXPECT_NEAR(spark->position().x - guide->world.m[12], row.bone == 1 ? 1.0f : 0.0f, 1e-4f);
        }
        restart();
    }
}

// The guide's visibility belongs to the view it is set in: the room and the hall each keep
// their own byte, and an open close-up takes the call rather than the location behind it.
TEST_F(ScriptFunctionsTest, ActorVisibleSetsTheGuideInTheViewOnly) {
    struct Row {
        const char* script;
        // The expected visibility byte of the guide in each view once the script has run.
        uint8_t inRoom, inHall;
    };
    // Both bytes start at 0, as the rows that touch only one view show. In the fourth row the room
    // is set, left, and cleared on return, while the hall keeps its 1. In the last row nil does
    // not count as false, so the byte stays at 1.
    const Row rows[] = {
        {"ActorVisible('guide', true)", 1, 0},
        {"ActorVisible('guide', true) StartLocation('hall')", 1, 0},
        {"StartLocation('hall') ActorVisible('guide', true)", 0, 1},
        {"ActorVisible('guide', true) StartLocation('hall') ActorVisible('guide', true) StartLocation('room') "
         "ActorVisible('guide', false)",
         0, 1},
        {"OpenCloseUp('hall') ActorVisible('guide', true)", 0, 1},
        {"OpenCloseUp('hall') ActorVisible('guide', true) HideCloseUp() ActorVisible('guide', true) "
         "ActorVisible('guide', 1)",
         1, 1},
        {"ActorVisible('guide', true) ActorVisible('guide', nil)", 1, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.script);
        startScene();
        // The views' visibility bytes are indexed by the actor's place in the scene's list. The
        // assert below stops the test if the guide is not found, before a negative index could be
        // used.
        const int slot = scene->actorIndex(guide);
        ASSERT_GE(slot, 0);
        ASSERT_TRUE(run(row.script));
        EXPECT_EQ(room->actorVisible[slot], row.inRoom);
        EXPECT_EQ(hall->actorVisible[slot], row.inHall);
        // The view's byte, not the actor's own flag.
        EXPECT_EQ(eval("ActorIsVisible('guide')"), guide->visible ? "1:true" : "1:false");
        restart();
    }
}

}  // namespace
}  // namespace scripttest
