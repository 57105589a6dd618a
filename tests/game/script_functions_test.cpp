// The game's functions for the scripts as the scripts see them: the registration, the
// shared argument rules and the inventory functions over the real model.
#include <lua.hpp>

#include <cmath>
#include <sstream>

#include "content/story/story_mini_games.h"
#include "engine/gui/gui_window.h"
#include "engine/gui/image_ctrl.h"
#include "engine/gui/text_ctrl.h"
#include "engine/sound/sound_instance.h"
#include "engine/sound/sound_manager.h"
#include "game/app/script_functions.h"
#include "game/ui/dialog_system.h"
#include "game/ui/hint_display.h"
#include "game/ui/inventory_item_view.h"
#include "game/ui/game_localizer.h"
#include "tests/fixtures/window_file_writer.h"
#include "tests/game/script_functions_fixture.h"

namespace scripttest {
namespace {

// The position of each name is part of the test: it is compared with the binding at the same
// index, and the indices 5, 56, 58 and 64 used below count from this list's zero. The odd
// spellings have to stay, because a script finds a function by exactly this global name. There is
// no closing null entry here, unlike in the binding table.
const char* const kNamesInOrder[] = {
    "Log", "DelayedCall", "StartScene", "FinishGame", "StartLocation", "GetCurrentLocation", "GetCurrentScene",
    "OpenCloseUp", "HideCloseUp", "InventoryAddItem", "InventoryRemoveItem", "InventoryRemoveItemAll",
    "InventoryIsItemIn", "InventoryItemCountIn", "InventoryGetItemPosition", "InventoryAddTask",
    "InventoryGetTasksCount", "InventoryGetTaskByIndex", "InventoryAddGameTask", "InventoryRemoveGameTask",
    "StartDialog", "IsDialogActive", "LockInput", "StartMiniGame", "ActorPlayAnimation", "ActorVisible",
    "ActorIsVisible", "ActorSetPosition", "ActorSetRotationY", "ActorSetRotationZ", "ParticleEmmiterStart",
    "ParticleEmmiterAttache", "OverlaySpriteAppear", "OverlaySpriteDisappear", "OverlaySpritePulse",
    "OverlaySpriteBackPulse", "OverlaySpriteSetFrameIndex", "OverlaySpriteSetHotPoint", "OverlaySpriteSetScale",
    "OverlaySpriteSetScrollSpeed", "OverlaySpriteSetColor", "OverlayDocumentAppear", "OverlayDocumentDisappear",
    "HiddenObjectVisible", "HiddenObjectLock", "HiddenObjectFind", "HiddenObjectIsVisible", "HiddenObjectIsLocked",
    "HiddenObjectGetPosition", "HiddenObjectsByAliasCount", "HiddenObjectsGetNameByAliasIndex",
    "HiddenObjectsIsActiveOnLocation", "ActiveObjectActivate", "ActiveObjectGetPosition",
    "ActiveObjectSetCursorType", "SoundPlay", "SoundStop", "MusicPlay", "MusicStop", "HintShow", "HintGlassShow",
    "HintWalkShow", "HintTimerReset", "HintTimerFull", "GameGetCurrentLocation", "TutorialShow", "TutorialHide",
    "InterfaceCloseUpShow", "IncrementPinaltie", "QuestRegister", "QuestSetState", "QuestGetState",
    "InventoryAddDreamPeace", "ShowDreamCatcher",
};

TEST_F(ScriptFunctionsTest, AllSeventyFourFunctionsAreRegisteredInOrder) {
    // A binding added without its name here, or the reverse, stops the build, so the loop below
    // cannot run past either list.
    static_assert(std::size(kNamesInOrder) == kScriptFunctionCount);
    for (int i = 0; i < kScriptFunctionCount; ++i) {
        ASSERT_NE(kScriptBindings[i].name, nullptr) << i;
        EXPECT_STREQ(kScriptBindings[i].name, kNamesInOrder[i]) << i;
        // Seen from a script, the name has to be a global holding a function. The probe gives one
        // result, hence the leading 1; a name that was not registered would give "1:nil".
        EXPECT_EQ(eval(std::string("type(") + kNamesInOrder[i] + ")"), "1:function") << kNamesInOrder[i];
    }
    // The count leaves out the closing entry, so the element at index kScriptFunctionCount still
    // belongs to the table and must be null in both fields, as the end mark for code that walks
    // it.
    EXPECT_EQ(kScriptBindings[kScriptFunctionCount].name, nullptr);
    EXPECT_EQ(kScriptBindings[kScriptFunctionCount].function, nullptr);
    // Each row gets a closure of its own; the two stops share the C function under them.
    EXPECT_EQ(kScriptBindings[56].function, kScriptBindings[58].function);
    EXPECT_EQ(kScriptBindings[56].function, &CScriptSystem::LuaSoundStop);
    // GetCurrentLocation and GameGetCurrentLocation sound alike but are bound to two different C
    // functions, so a change to one does not reach the other.
    EXPECT_NE(kScriptBindings[5].function, kScriptBindings[64].function);
}

// One call per function that would act, with every value it takes (the most it takes for
// the optional ones). lenient: the values whose wrong kind the function tolerates.
struct FunctionCall {
    const char* name;
    // Pieces of Lua source, not plain values: text carries its own quotes, as in "'key'", and "{}"
    // would be an empty table.
    std::vector<std::string> values;
    // True when surplus values are accepted, so that one value too many is no wrong call for this
    // function.
    bool atLeast = false;
    // Positions count from 1, as script arguments do, not from 0 as the values vector does.
    std::vector<int> lenient = {};
};

// Both sweeps below read this one table: the first bends each row into wrong calls, the second
// makes each call as written. A new script function needs a row here as well as a name above,
// since nothing compares the lengths of the two lists.
const std::vector<FunctionCall>& everyFunction() {
    // The second sweep runs the rows in this order within one scene, so some rely on earlier ones:
    // InventoryAddGameTask('goal') comes before InventoryRemoveGameTask('goal'), and SoundPlay
    // before SoundStop. The names 'known' and 'key' are set up by the tests before they start.
    // Moving a row can turn a call that acts into an idle one.
    static const std::vector<FunctionCall> calls = {
        {"Log", {"'x'"}},
        {"DelayedCall", {"1", "'later'", "1", "2", "3", "4"}, false, {3, 4, 5, 6}},
        {"StartScene", {"'scene01'"}, true},
        {"FinishGame", {}},
        {"StartLocation", {"'hall'"}},
        {"GetCurrentLocation", {}},
        {"GetCurrentScene", {}},
        {"OpenCloseUp", {"'hall'"}},
        {"HideCloseUp", {}},
        {"InventoryAddItem", {"'cup'"}},
        {"InventoryRemoveItem", {"'key'"}},
        {"InventoryRemoveItemAll", {"'key'"}},
        {"InventoryIsItemIn", {"'key'"}},
        {"InventoryItemCountIn", {"'key'"}},
        {"InventoryGetItemPosition", {"'key'"}},
        {"InventoryAddTask", {"'coin'"}},
        {"InventoryGetTasksCount", {}},
        {"InventoryGetTaskByIndex", {"0"}},
        {"InventoryAddGameTask", {"'goal'"}},
        {"InventoryRemoveGameTask", {"'goal'"}},
        {"StartDialog", {"'line'"}},
        {"IsDialogActive", {}},
        {"LockInput", {"true"}},
        {"StartMiniGame", {"'game'"}},
        {"ActorPlayAnimation", {"'guide'", "'wave'", "true", "false"}, false, {3, 4}},
        {"ActorVisible", {"'guide'", "false"}},
        {"ActorIsVisible", {"'guide'"}},
        {"ActorSetPosition", {"'guide'", "1", "2", "3"}},
        {"ActorSetRotationY", {"'guide'", "90"}},
        {"ActorSetRotationZ", {"'guide'", "90"}},
        {"ParticleEmmiterStart", {"'spark.emt'", "true", "2"}, false, {3}},
        {"ParticleEmmiterAttache", {"'spark.emt'", "'guide'", "0"}, true},
        {"OverlaySpriteAppear", {"'door'", "1"}},
        {"OverlaySpriteDisappear", {"'door'", "1"}},
        {"OverlaySpritePulse", {"'door'", "1", "true"}, true},
        {"OverlaySpriteBackPulse", {"'door'", "1", "true"}, true},
        {"OverlaySpriteSetFrameIndex", {"'door'", "1"}},
        {"OverlaySpriteSetHotPoint", {"'door'", "1", "2"}},
        {"OverlaySpriteSetScale", {"'door'", "2", "3"}},
        {"OverlaySpriteSetScrollSpeed", {"'door'", "1", "1"}},
        {"OverlaySpriteSetColor", {"'door'", "1", "2", "3"}},
        {"OverlayDocumentAppear", {"'doc'"}},
        {"OverlayDocumentDisappear", {"'doc'"}},
        {"HiddenObjectVisible", {"'cup'", "false"}},
        {"HiddenObjectLock", {"'cup'", "true"}},
        {"HiddenObjectFind", {"'cup'"}},
        {"HiddenObjectIsVisible", {"'cup'"}},
        {"HiddenObjectIsLocked", {"'cup'"}},
        {"HiddenObjectGetPosition", {"'cup'"}},
        {"HiddenObjectsByAliasCount", {"'key'"}},
        {"HiddenObjectsGetNameByAliasIndex", {"'key'", "0"}},
        {"HiddenObjectsIsActiveOnLocation", {"'room'"}},
        {"ActiveObjectActivate", {"'window'", "true"}},
        {"ActiveObjectGetPosition", {"'window'"}},
        {"ActiveObjectSetCursorType", {"'window'", "'talk'"}},
        {"SoundPlay", {"'a.wav'", "1", "0", "false"}},
        {"SoundStop", {"'a.wav'"}},
        {"MusicPlay", {"'a.wav'", "1", "false"}},
        {"MusicStop", {"'a.wav'"}},
        {"HintShow", {"1", "2"}, true},
        {"HintGlassShow", {"1", "2"}},
        {"HintWalkShow", {"1", "2"}},
        {"HintTimerReset", {}},
        {"HintTimerFull", {}},
        {"GameGetCurrentLocation", {}},
        {"TutorialShow", {"'key'", "1", "2"}, true, {2, 3}},
        {"TutorialHide", {}},
        {"InterfaceCloseUpShow", {"true"}},
        {"IncrementPinaltie", {}},
        {"QuestRegister", {"'quest'"}},
        {"QuestSetState", {"'known'", "true"}},
        {"QuestGetState", {"'known'"}},
        {"InventoryAddDreamPeace", {"'cup'"}, true, {1}},
        {"ShowDreamCatcher", {}},
    };
    return calls;
}

// Joins the pieces into a call as a script would write it: "HintShow" with "1" and "2" becomes
// HintShow(1, 2), and an empty list gives HintShow(), which is how the case without values is
// made.
std::string callText(const char* name, const std::vector<std::string>& values) {
    std::string text = std::string(name) + "(";
    for (size_t i = 0; i < values.size(); ++i) text += (i ? ", " : "") + values[i];
    return text + ")";
}

bool contains(const std::vector<int>& list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Everything a script function could change, in one text.
std::string gameState(const nl::Location& room, const CActor& guide) {
    // The snapshots are compared as whole text, so what is not written here goes unnoticed by the
    // sweeps. A script function with a new kind of effect needs its state added. The room and the
    // guide are passed in because the current view may be another location, while the objects
    // under test stay in the room.
    std::ostringstream out;
    const CInventory& inventory = *GameGlobals::inventory;
    out << "inventory";
    for (const InventorySlot& slot : inventory.slots) out << " " << slot.item << "/" << slot.count << "/" << slot.needed;
    out << " dirty " << inventory.dirty << " dream " << inventory.dreamPieces << " hint " << inventory.hintTimer;
    nl::Scene* scene = GameGlobals::currentScene;
    out << "\nscene " << (scene ? scene->name.c_str() : "none");
    if (scene) {
        // A scene may have no view yet, and there may be no scene at all; both are written as
        // "none" so the snapshot can be taken in either case.
        nl::Location* view = scene->currentView();
        out << " view " << (view ? view->getName() : "none") << " dirty " << int(scene->dirty) << " lock "
            << int(scene->inputLock) << " quests";
        for (const nl::QuestEntry& quest : scene->quests) out << " " << quest.name.c_str() << "=" << int(quest.state);
    }
    out << "\nmisses " << GameGlobals::misclickCounter << " delayed " << CScriptSystem::DelayedCallCount();
    out << " hint " << GameGlobals::hintDisplay->isRunning() << " dialogue " << GameGlobals::dialogSystem->isActive();
    out << " goals " << GameGlobals::inventoryPresenter->goalCount();
    out << " closeup " << (GameGlobals::closeUpWindow && GameGlobals::closeUpWindow->visible);
    for (const HiddenObject* o : room.hiddenObjects)
        out << "\nhidden " << o->name.c_str() << " " << o->state << int(o->visible) << int(o->locked);
    for (const ActiveObject* o : room.activeObjects)
        out << "\nactive " << o->name.c_str() << " " << int(o->enabled) << o->cursorKind;
    for (const EffectSprite* s : room.sprites)
        out << "\nsprite " << s->name.c_str() << " " << s->colour << " " << s->pivotX << "," << s->pivotY << " "
            << s->scaleX << "," << s->scaleY << " " << s->uSpeed << "," << s->vSpeed << " " << s->frameOffset << " "
            << s->effectMode << " " << s->effectTime << " " << s->effectDuration << " " << s->amplitude;
    out << "\nguide " << int(guide.visible) << " " << (guide.currentAnimationName() ? guide.currentAnimationName() : "-");
    // The matrix shows changes of position and rotation. The stream writes six significant digits
    // by default, so a smaller change than that would not show.
    for (float m : guide.world.m) out << " " << m;
    // Asking for the sound loads it when it is not loaded yet, so the line is there from the first
    // snapshot on, with 0 playing, and a later SoundPlay shows as a changed number. The fixture
    // supplies a.wav, so asking adds no report.
    if (CSound* sound = GameGlobals::soundManager->GetSound("a.wav")) out << "\nplaying " << sound->CountPlaying();
    return out.str();
}

// Wrong kinds, no values and too many values: no call acts, returns a value, reports or
// raises an error, and the script goes on to the next.
TEST_F(ScriptFunctionsTest, WrongCallsDoNothingAndRaiseNoError) {
    startScene();
    // Gives the wrong calls something to damage: a quest whose state could flip and two keys that
    // could be removed. Without them a removal that wrongly got through would find nothing and
    // look harmless.
    run("QuestRegister('known') InventoryAddItem('key') InventoryAddItem('key')");
    // With input free at the start, a LockInput call that wrongly acted would show as a changed
    // lock in the snapshot.
    CGameApp::LockInput(false);
    // Setting up may have left events and reports behind. Both lists are emptied after it, so what
    // they hold at the end comes from the sweep alone.
    game->clearEvents();
    reports().clear();
    // One snapshot serves the whole sweep, since no call may change anything. If one does, the
    // calls after it can fail as well, so the first failure names the culprit.
    const std::string before = gameState(*room, *guide);

    std::vector<std::string> wrongCalls;
    for (const FunctionCall& call : everyFunction()) {
        // Builds up to three kinds of wrong call from a row. Log with one value gives three:
        // Log(), Log('x', 'more') and Log({}). DelayedCall gives four, as four of its six values
        // are lenient. FinishGame takes nothing and gives only FinishGame('more').
        if (!call.values.empty()) wrongCalls.push_back(callText(call.name, {}));
        if (!call.atLeast) {
            std::vector<std::string> more = call.values;
            more.push_back("'more'");
            wrongCalls.push_back(callText(call.name, more));
        }
        for (size_t i = 0; i < call.values.size(); ++i) {
            if (contains(call.lenient, static_cast<int>(i + 1))) continue;
            std::vector<std::string> wrong = call.values;
            // A table is the one wrong kind that suits every place: Lua turns numbers into text
            // and numeric text into numbers, so swapping those two would often still make a valid
            // call.
            wrong[i] = "{}";
            wrongCalls.push_back(callText(call.name, wrong));
        }
    }
    // Guards against an empty or shrunken table, with which the loop below would pass without
    // testing much.
    ASSERT_GT(wrongCalls.size(), 200u);
    for (const std::string& call : wrongCalls) {
        // "0:" means the call returned no value at all, which differs from one nil, "1:nil". A Lua
        // error would come back as "error", so this one check covers both the silence and the
        // missing error.
        EXPECT_EQ(eval(call), "0:") << call;
        EXPECT_EQ(gameState(*room, *guide), before) << call;
    }
    EXPECT_EQ(game->events(), std::vector<std::string>{});
    EXPECT_EQ(reports(), std::vector<std::string>{});
}

// The same calls made right do act, so the sweep above is not passing on dead functions.
TEST_F(ScriptFunctionsTest, TheSweepsCallsActWhenMadeRight) {
    startScene();
    run("QuestRegister('known') InventoryAddItem('key') InventoryAddItem('key')");
    // StartScene and FinishGame are left out, so 72 of the 74 rows are called. The bound of 55 at
    // the end allows 17 of them to stay idle, and the idle names are printed when it fails.
    int acted = 0;
    std::vector<std::string> idle;
    for (const FunctionCall& call : everyFunction()) {
        // These two would leave the scene that owns the room and the guide, and the snapshots
        // after them still read both through the references.
        if (std::string(call.name) == "StartScene" || std::string(call.name) == "FinishGame") continue;
        // Taken anew for each call, unlike in the sweep of wrong calls, because here the effects
        // of earlier calls stay and add up.
        const std::string before = gameState(*room, *guide);
        const std::string result = eval(callText(call.name, call.values));
        EXPECT_NE(result, "error") << call.name;
        // A function that only answers a question changes nothing, so a returned value counts as
        // acting too.
        if (result != "0:" || gameState(*room, *guide) != before) ++acted;
        else idle.push_back(call.name);
        // The object calls after a location switch still look at the room.
        scene->closeCloseUp();
        scene->startLocation("room");
    }
    // Log, the dialogue without lines, the mini-game, tutorial, emitter and dream catcher
    // the scene lacks, the documents no scene has and a hint already running change
    // nothing that can be seen here.
    EXPECT_GE(acted, 55) << ::testing::PrintToString(idle);
}

// Writes the first point and whether a second one was given: HintShow(10, 20, 30, 40) reads as
// "10,20 two". The second point's own numbers are not shown, so no rule below checks them.
std::string hintState() {
    const HintDisplay& hint = *GameGlobals::hintDisplay;
    if (!hint.isRunning()) return "no hint";
    return std::to_string(hint.point.x) + "," + std::to_string(hint.point.y) + (hint.glowShown ? " two" : " one");
}

// Gives the number of instances, then volume, loop and kind of the last one, as in "1 0.25 loop
// effect". "no sound" means that it could not be had at all, "silent" that it is there but nothing
// plays.
std::string soundState() {
    CSound* sound = GameGlobals::soundManager->GetSound("a.wav");
    if (!sound) return "no sound";
    // Ended instances have to go before counting, or a stopped sound could still be described as
    // playing. The zero check must follow, because the index count - 1 below needs at least one
    // instance.
    sound->RemoveEnded();
    if (sound->count == 0) return "silent";
    const CSoundInstance* instance = sound->instances[sound->count - 1];
    std::ostringstream out;
    out << sound->count << " " << instance->volume() << (instance->loop() ? " loop" : " once")
        << (instance->music ? " music" : " effect");
    return out.str();
}

// Joins the reports in the order they came, each as operation|first detail|second detail, so a
// rule can expect several at once and their order too.
std::string reportState() {
    std::string out;
    for (const std::string& r : reports()) out += (out.empty() ? "" : "; ") + r;
    return out;
}

struct RuleCase {
    const char* what;
    const char* script;  // run with scene00 current and the room as its view
    // A plain function pointer, so a reader cannot use the fixture's members and has to reach the
    // game through its globals.
    std::string (*read)();
    const char* expected;
};

// Asks with the text "7" although the scripts register the number 7, which is what shows that a
// number is taken as text. It needs a current scene, as does the input lock reader below.
std::string questSeven() {
    return GameGlobals::currentScene->getQuestState("7") ? "set" : "unset";
}

std::string inputLock() {
    return GameGlobals::currentScene->inputLock ? "locked" : "free";
}

// Gives only the scene's name. The start event of the same call is checked in a test of its own
// further down.
std::string sceneAndEvents() {
    return GameGlobals::currentScene ? GameGlobals::currentScene->name.c_str() : "none";
}

std::string dreamPieces() {
    return std::to_string(GameGlobals::inventory->dreamPieces);
}

TEST_F(ScriptFunctionsTest, ArgumentRules) {
    // The HintShow rows together fix one rule: the second point is taken only from exactly four
    // values that are all numbers. Three, five, or four ending in 'x' still show a hint, but with
    // one point, while a single value shows none. In the HintGlassShow row the text '200.9'
    // becomes a number first and is then cut to 200, not rounded to 201.
    const RuleCase cases[] = {
        {"a number is text", "QuestRegister(7) QuestSetState('7', true)", &questSeven, "set"},
        {"nil is no flag", "QuestRegister(7) QuestSetState(7, nil)", &questSeven, "unset"},
        {"a numeric string is a number, cut to an integer", "HintGlassShow('100', '200.9')", &hintState, "100,200 one"},
        {"1 is no flag", "LockInput(1)", &inputLock, "free"},
        {"true is a flag", "LockInput(true)", &inputLock, "locked"},
        {"a hint takes at least two", "HintShow(10)", &hintState, "no hint"},
        {"three numbers: one point", "HintShow(10, 20, 30)", &hintState, "10,20 one"},
        {"four numbers: two points", "HintShow(10, 20, 30, 40)", &hintState, "10,20 two"},
        {"four values, the last no number: one point", "HintShow(10, 20, 30, 'x')", &hintState, "10,20 one"},
        {"five numbers: one point", "HintShow(10, 20, 30, 40, 50)", &hintState, "10,20 one"},
        {"music with a non-flag loop plays nothing", "MusicPlay('a.wav', 1, 1)", &soundState, "silent"},
        {"music alone plays once at full volume", "MusicPlay('a.wav')", &soundState, "1 1 once music"},
        {"a volume given as text", "SoundPlay('a.wav', '0.5')", &soundState, "1 0.5 once effect"},
        {"a looping effect", "SoundPlay('a.wav', 0.25, 0, true)", &soundState, "1 0.25 loop effect"},
        {"a pan of the wrong kind plays nothing", "SoundPlay('a.wav', 1, 'left')", &soundState, "silent"},
        {"stopping stops every instance", "SoundPlay('a.wav') SoundPlay('a.wav') MusicStop('a.wav')", &soundState,
         "silent"},
        {"a sound that is not there is reported", "SoundPlay('none.wav')", &reportState,
         "CSoundManager::GetSound|none.wav|; CScriptSystem::LuaSoundPlay|none.wav|"},
        {"a scene and a table: no location", "StartScene('scene01', {})", &sceneAndEvents, "scene01"},
        {"dream pieces count once for any values", "InventoryAddDreamPeace('cup', {}, 5)", &dreamPieces, "1"},
        {"dream pieces need a value", "InventoryAddDreamPeace()", &dreamPieces, "0"},
    };
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.what);
        startScene();
        // The script itself must run through even when its values are of the wrong kind; a refused
        // value is no script error.
        ASSERT_TRUE(run(c.script));
        EXPECT_EQ(c.read(), c.expected);
        // Hints, sounds, quests and reports would carry over into the next rule, so each one gets
        // a fresh game. The result has to be read before this, since restarting shuts down the
        // game it is read from.
        restart();
    }
}

TEST_F(ScriptFunctionsTest, StartSceneWithATableStartsNoLocation) {
    startScene();
    run("StartScene('scene01', {})");
    // Kept in a variable so that begin and end below belong to the same list. The match is on the
    // whole entry: with a location the event would carry its name after a space, so a plain
    // "scene01_start" shows that the table was not taken for one.
    const std::vector<std::string> events = game->events();
    EXPECT_NE(std::find(events.begin(), events.end(), "scene01_start"), events.end());
}

TEST_F(ScriptFunctionsTest, WithoutASceneTheSceneFunctionsGiveNothing) {
    // The scene is not started here, so the game has no current one. The functions must return no
    // value instead of nil or false, and must not report anything either.
    for (const char* call : {"QuestGetState('q')", "GetCurrentScene()", "GetCurrentLocation()",
                             "GameGetCurrentLocation()", "HiddenObjectIsVisible('cup')",
                             "HiddenObjectsIsActiveOnLocation('room')", "ActorIsVisible('guide')"})
        EXPECT_EQ(eval(call), "0:") << call;
    EXPECT_EQ(reports(), std::vector<std::string>{});
}

// scene00's own tutorial panel and arrow, moved, filled and hidden from the scripts.
TEST_F(ScriptFunctionsTest, TheTutorialCallsMoveFillAndHideTheFirstScenesPanel) {
    struct Row {
        const char* script;
        bool panelHidden;
        // The scripts give pixels and the panel is placed in fractions of 1024 by 768: 256 and 192
        // become 0.25 and 0.25. The value 512.9 must be cut to 512 first, as 0.5 would not be met
        // otherwise. The text 'x' counts as 0, so the panel goes to the left edge instead of the
        // call being refused.
        float panelX, panelY;  // fractions of the screen
        const char* text;      // the key whose localized text the panel shows
        int arrowX, arrowY;
        float arrowRotation;
        uint32_t arrowFlags;
        uint32_t arrowMode;
    };
    // The arrow's angle follows the direction from its first point to its second. From 300,200 to
    // 100,200 that is 200 to the left, an angle of pi, and the sprite is flipped; from 10,20 to
    // 10,90 it is straight down, pi / 2, without a flip.
    const float half = 0.5f, pi = std::atan2(0.0f, -1.0f);
    // TutorialHide changes only the panel's visibility and the arrow's effect: in the 'third' row
    // with points the position, angle and flip stay as the show before left them. The last row
    // makes sure that a hidden panel comes back with the next TutorialShow.
    const Row rows[] = {
        // Without the two points the arrow stays where it was, faded out.
        {"TutorialShow('first', 512, 384)", false, half, half, "first", 0, 0, 0.0f, 0u, EffectSprite::kDisappear},
        {"TutorialShow('first', 512.9, '384', 1, 2, 3)", false, half, half, "first", 0, 0, 0.0f, 0u,
         EffectSprite::kDisappear},
        {"TutorialShow('first', 'x', 384)", false, 0.0f, half, "first", 0, 0, 0.0f, 0u, EffectSprite::kDisappear},
        // The arrow starts at the first point and points to the second, flipped when it points back.
        {"TutorialShow('second', 256, 192, 300.8, 200, 100, 200)", false, 0.25f, 0.25f, "second", 300, 200, pi,
         zephra::video::kSpriteFlipY, EffectSprite::kAppear},
        {"TutorialShow('second', 256, 192, 10, 20, 10, 90)", false, 0.25f, 0.25f, "second", 10, 20, pi / 2, 0u,
         EffectSprite::kAppear},
        // Two equal points give no direction, and no division by zero.
        {"TutorialShow('second', 256, 192, 5, 5, 5, 5)", false, 0.25f, 0.25f, "second", 5, 5, 0.0f, 0u,
         EffectSprite::kAppear},
        {"TutorialShow('third', 512, 384, 40, 50, 0, 50) TutorialHide()", true, half, half, "third", 40, 50, pi,
         zephra::video::kSpriteFlipY, EffectSprite::kDisappear},
        {"TutorialShow('third', 512, 384) TutorialHide() TutorialShow('fourth', 256, 192)", false, 0.25f, 0.25f,
         "fourth", 0, 0, 0.0f, 0u, EffectSprite::kDisappear},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.script);
        // The window file has to be in place before startScene, because the scene's tutorial
        // window is expected to be there right after it. It is written again for each row, since
        // restart drops the registered files.
        fixtures::WindowFileWriter window;
        window.image({"small", "", 0.1f, 0.1f, 0.3f, 0.1f}, {});
        window.text({"small_text", "small", 0.0f, 0.0f, 1.0f, 1.0f}, {});
        files->add("nl_tutorial.wnd", window.bytes());
        startScene();
        auto* tutorial = dynamic_cast<nl::Scene00*>(scene);
        ASSERT_NE(tutorial, nullptr);
        ASSERT_NE(tutorial->tutorialWindow, nullptr);
        ASSERT_NE(tutorial->arrow, nullptr);
        CCtrl* panel = tutorial->tutorialWindow->findControl("small");
        auto* text = dynamic_cast<CTextCtrl*>(tutorial->tutorialWindow->findControl("small_text"));
        ASSERT_NE(panel, nullptr);
        ASSERT_NE(text, nullptr);
        ASSERT_TRUE(run(row.script));
        EXPECT_EQ(panel->isHidden(), row.panelHidden);
        EXPECT_FLOAT_EQ(panel->getAbsolutePosition().x, row.panelX);
        EXPECT_FLOAT_EQ(panel->getAbsolutePosition().y, row.panelY);
        // Both sides become strings so that the characters are compared and not the pointers. The
        // expected text goes through the same lookup, so the test does not depend on the wording
        // in the language data.
        EXPECT_EQ(std::u16string(text->getText()), std::u16string(CGameLocalizer::Localize(row.text)));
        EXPECT_EQ(tutorial->arrow->x, row.arrowX);
        EXPECT_EQ(tutorial->arrow->y, row.arrowY);
        EXPECT_FLOAT_EQ(tutorial->arrow->rotation, row.arrowRotation);
        EXPECT_EQ(tutorial->arrow->flags, row.arrowFlags);
        EXPECT_EQ(tutorial->arrow->effectMode, row.arrowMode);
        restart();
    }
}

// scene00's real mini-game, and a second real one beside it: a start by name makes one
// current, and while it runs no other start takes its place.
TEST_F(ScriptFunctionsTest, StartMiniGameMakesTheNamedGameCurrentUnlessOneRuns) {
    struct Row {
        const char* script;
        // Names must match exactly: 'MiniGame14' starts nothing. A start that finds no game does
        // not block the next one, as the last row shows, whereas a running game does.
        const char* current;  // nullptr: none
    };
    const Row rows[] = {
        {"StartMiniGame('minigame14')", "minigame14"},
        {"StartMiniGame('minigame01')", "minigame01"},
        {"StartMiniGame('minigame14') StartMiniGame('minigame01')", "minigame14"},
        {"StartMiniGame('minigame01') StartMiniGame('minigame14')", "minigame01"},
        {"StartMiniGame('puzzle')", nullptr},
        {"StartMiniGame('MiniGame14')", nullptr},
        {"StartMiniGame('puzzle') StartMiniGame('minigame14')", "minigame14"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.script);
        startScene();
        // Having a mini-game in the scene does not start it; without this check a row could pass
        // with a game that was already current.
        ASSERT_EQ(scene->currentMiniGame, nullptr);
        nl::MiniGame* second = nl::NewMiniGame01();
        ASSERT_TRUE(scene->addMiniGame(second));
        // The game joins a scene that has already started, so the test loads it itself, before the
        // script can start it by name.
        second->load();
        ASSERT_TRUE(run(row.script));
        nl::MiniGame* current = GameGlobals::currentScene->currentMiniGame;
        if (!row.current) {
            EXPECT_EQ(current, nullptr);
            // The scene's state has to agree with its pointer: 0 while no game is current, 1 once
            // one has been started.
            EXPECT_EQ(scene->miniGameState, 0u);
        } else {
            ASSERT_NE(current, nullptr);
            EXPECT_STREQ(current->name.c_str(), row.current);
            EXPECT_EQ(scene->miniGameState, 1u);
        }
        restart();
    }
}

}  // namespace
}  // namespace scripttest
