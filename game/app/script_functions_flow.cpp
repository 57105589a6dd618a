// The scripts' game flow: scenes, locations and close-ups, quests, tutorials, input lock,
// misclicks, dialogue, hints and sound.
#include "engine/core/report_error.h"
#include "engine/gui/gui_window.h"
#include "engine/sound/sound_instance.h"
#include "engine/sound/sound_manager.h"
#include "game/app/cgame_app.h"
#include "game/app/game_globals.h"
#include "game/app/script_functions.h"
#include "game/script/script_events.h"
#include "game/script/script_system.h"
#include "game/ui/dialog_system.h"
#include "game/ui/hint_display.h"
#include "game/ui/inventory.h"
#include "game/world/location.h"
#include "content/minigames/mini_game.h"
#include "game/world/scene.h"

#include <cmath>
#include <cstdint>

namespace scriptfn {

// Read afresh on each call. A caller that runs script code in between must not go on with the
// pointer it got earlier without comparing it, or the scene generation, again.
nl::Scene* scene() {
    return GameGlobals::currentScene;
}

nl::Location* view() {
    return GameGlobals::currentScene ? GameGlobals::currentScene->currentView() : nullptr;
}

CInventory* inventory() {
    return GameGlobals::inventory;
}

// The scene's name is taken at the moment of the report. Without a current scene null is passed in
// its place, so a report can also be made from the main menu.
void reportMissing(const char* operation, const char* name) {
    nl::Scene* current = scene();
    ReportError(operation, name, current ? current->name.c_str() : nullptr);
}

// The hint is ended by handing its display one very long time step, so it reaches its end by its
// ordinary update and not by a separate way of stopping.
void endRunningHint() {
    if (GameGlobals::hintDisplay) GameGlobals::hintDisplay->update(9999.9f);
}

}  // namespace scriptfn

namespace {

using scriptfn::endRunningHint;

constexpr size_t kLongEventCapacity = 128;

// The update with no elapsed time lets the window take up its new state within this call instead
// of at the next frame. A window that does not exist is skipped, so callers need no check.
void showAndSettle(CGuiWindow* window, bool flag) {
    if (!window) return;
    window->setVisible(flag);
    window->update(0.0f);
}

// A view's start may run scripts that switch the scene; what follows belongs to the old one.
bool startView(nl::Scene* scene) {
    // Both values are compared because the pointer alone misses a restart of the same scene. With
    // generation 7 before the start, a script calling StartScene counts 8 at the unload and 9 at
    // the new start; currentScene may be the same pointer again, but 9 differs from 7 and the
    // answer is false.
    const uint32_t generation = GameGlobals::sceneGeneration;
    // A scene without a view has nothing to start, and that counts as success: the result is false
    // only when the scene was switched.
    if (nl::Location* view = scene->currentView()) view->start();
    return GameGlobals::sceneGeneration == generation && GameGlobals::currentScene == scene;
}

// The success of the read is dropped on purpose: the starting 0 stands for a value that is missing
// or of the wrong kind, so one bad coordinate does not refuse the whole call.
int32_t integerOrZero(const ScriptCallArgs& args, int index) {
    int value = 0;
    args.integer(index, &value);
    return value;
}

}  // namespace

int CScriptSystem::LuaStartScene(lua_State* state) {
    ScriptCallArgs args(state);
    const char* sceneName = nullptr;
    if (!args.countAtLeast(1) || !args.text(1, &sceneName)) return 0;
    const char* locationName = nullptr;
    // A second value that is not text starts the scene without a location.
    if (!args.text(2, &locationName)) locationName = nullptr;
    // The switch is complete when this returns: the old scene is unloaded and the new one loaded
    // and started. The calling script may belong to the old scene, so nothing of it is touched
    // afterwards.
    CGameApp::StartScene(sceneName, locationName);
    return 0;
}

int CScriptSystem::LuaFinishGame(lua_State* state) {
    ScriptCallArgs args(state);
    if (!args.countIs(0)) return 0;
    // Leads through GoToMainMenu, so the scene whose script made this call is already unloaded on
    // return.
    CGameApp::FinishGame();
    return 0;
}

// The order matters: the old view hears its stop event while it is still current, then the
// close-up windows go, then the new location is entered and started, and last a running hint is
// ended.
int CScriptSystem::LuaStartLocation(lua_State* state) {
    ScriptCallArgs args(state);
    const char* locationName = nullptr;
    nl::Scene* scene = scriptfn::scene();
    if (!args.countIs(1) || !args.text(1, &locationName) || !scene) return 0;
    // Taken before the stop event, since that event is the first point at which a script may
    // replace the scene.
    const uint32_t generation = GameGlobals::sceneGeneration;
    if (nl::Location* view = scene->currentView()) {
        RaiseViewEvent("%s_stop", view->getName(), nullptr, 0, kLongEventCapacity);
        // If the stop script switched, the local scene pointer means the unloaded scene, and
        // starting a location in it would disturb the one now running.
        if (GameGlobals::sceneGeneration != generation || GameGlobals::currentScene != scene) return 0;
    }
    // Hidden before the new view starts, because its start script may show closeUpWindow again
    // through LuaInterfaceCloseUpShow; hiding it afterwards would undo that.
    showAndSettle(GameGlobals::closeUpWindow, false);
    showAndSettle(GameGlobals::miniCloseUpWindow, false);
    // When startLocation returns false no view is started, but the hint is still ended below. Only
    // a scene switch during the start leaves early, so a hint belonging to the new scene is not
    // cut short.
    if (scene->startLocation(locationName) && !startView(scene)) return 0;
    endRunningHint();
    return 0;
}

// While a close-up is open its name is the answer, not that of the location behind it. Without a
// view no value is returned, which a Lua assignment receives as nil.
int CScriptSystem::LuaGetCurrentLocation(lua_State* state) {
    ScriptCallArgs args(state);
    nl::Location* view = scriptfn::view();
    if (!args.countIs(0) || !view) return 0;
    return ScriptCallArgs::returnText(state, view->getName());
}

// A second script name for the same query. The arguments are still on the Lua stack, so the called
// function checks them itself.
int CScriptSystem::LuaGameGetCurrentLocation(lua_State* state) {
    return LuaGetCurrentLocation(state);
}

int CScriptSystem::LuaGetCurrentScene(lua_State* state) {
    ScriptCallArgs args(state);
    nl::Scene* scene = scriptfn::scene();
    if (!args.countIs(0) || !scene) return 0;
    // StartScene sets the current scene before loading and starting it, so scripts run by that
    // start already get the new name.
    return ScriptCallArgs::returnText(state, scene->name.c_str());
}

int CScriptSystem::LuaOpenCloseUp(lua_State* state) {
    ScriptCallArgs args(state);
    const char* closeUpName = nullptr;
    nl::Scene* scene = scriptfn::scene();
    if (!args.countIs(1) || !args.text(1, &closeUpName) || !scene) return 0;
    // As with a location, a refused close-up starts nothing and still ends the hint. No stop event
    // is raised here for the view being covered.
    if (scene->openCloseUp(closeUpName) && !startView(scene)) return 0;
    endRunningHint();
    return 0;
}

int CScriptSystem::LuaHideCloseUp(lua_State* state) {
    ScriptCallArgs args(state);
    nl::Scene* scene = scriptfn::scene();
    if (!args.countIs(0) || !scene) return 0;
    const uint32_t generation = GameGlobals::sceneGeneration;
    scene->closeCloseUp();
    // The generation alone is enough here: a scene was current at the start, so both StartScene
    // and GoToMainMenu raise the count when they unload it.
    if (GameGlobals::sceneGeneration != generation) return 0;
    endRunningHint();
    return 0;
}

int CScriptSystem::LuaInterfaceCloseUpShow(lua_State* state) {
    ScriptCallArgs args(state);
    bool flag = false;
    if (!args.countIs(1) || !args.flag(1, &flag)) return 0;
    // Changes the window only. It does not ask the scene to open or close a close-up; that is the
    // work of LuaOpenCloseUp and LuaHideCloseUp.
    showAndSettle(GameGlobals::closeUpWindow, flag);
    return 0;
}

int CScriptSystem::LuaStartMiniGame(lua_State* state) {
    ScriptCallArgs args(state);
    const char* gameName = nullptr;
    nl::Scene* scene = scriptfn::scene();
    if (!args.countIs(1) || !args.text(1, &gameName) || !scene) return 0;
    const uint32_t generation = GameGlobals::sceneGeneration;
    scene->startMiniGame(gameName);
    // A switch made while the mini-game started leaves the hint display to the new scene.
    if (GameGlobals::sceneGeneration != generation) return 0;
    endRunningHint();
    return 0;
}

int CScriptSystem::LuaLockInput(lua_State* state) {
    ScriptCallArgs args(state);
    bool flag = false;
    if (!args.countIs(1) || !args.flag(1, &flag)) return 0;
    CGameApp::LockInput(flag);
    return 0;
}

int CScriptSystem::LuaIncrementPinaltie(lua_State* state) {
    ScriptCallArgs args(state);
    if (!args.countIs(0)) return 0;
    CGameApp::AddMisclickPenalty();
    return 0;
}

int CScriptSystem::LuaQuestRegister(lua_State* state) {
    ScriptCallArgs args(state);
    const char* quest = nullptr;
    nl::Scene* scene = scriptfn::scene();
    if (!args.countIs(1) || !args.text(1, &quest) || !scene) return 0;
    scene->registerQuest(quest);
    return 0;
}

int CScriptSystem::LuaQuestSetState(lua_State* state) {
    ScriptCallArgs args(state);
    const char* quest = nullptr;
    bool flag = false;
    nl::Scene* scene = scriptfn::scene();
    if (!args.countIs(2) || !args.text(1, &quest) || !args.flag(2, &flag) || !scene) return 0;
    scene->setQuestState(quest, flag);
    return 0;
}

int CScriptSystem::LuaQuestGetState(lua_State* state) {
    ScriptCallArgs args(state);
    const char* quest = nullptr;
    nl::Scene* scene = scriptfn::scene();
    if (!args.countIs(1) || !args.text(1, &quest) || !scene) return 0;
    // Without a scene the function has already returned no value; a Lua condition takes that nil
    // as false, the same as a quest whose state is false.
    return ScriptCallArgs::returnFlag(state, scene->getQuestState(quest));
}

int CScriptSystem::LuaTutorialShow(lua_State* state) {
    ScriptCallArgs args(state);
    const char* key = nullptr;
    nl::Scene* scene = scriptfn::scene();
    // Three to six values show the tutorial with its anchor alone; the arrow needs all of values 4
    // to 7, so with five values the last two are ignored.
    if (!args.countAtLeast(3) || !args.text(1, &key) || !scene) return 0;
    // The points are read as integers; a value that is not a number counts as 0.
    const Vec2 anchor{static_cast<float>(integerOrZero(args, 2)), static_cast<float>(integerOrZero(args, 3))};
    if (!args.countAtLeast(7)) {
        scene->showTutorial(key, &anchor, nullptr, nullptr);
        return 0;
    }
    const int32_t x1 = integerOrZero(args, 4), y1 = integerOrZero(args, 5);
    const int32_t x2 = integerOrZero(args, 6), y2 = integerOrZero(args, 7);
    const Vec2 start{static_cast<float>(x1), static_cast<float>(y1)};
    // Taken wide: the scripts may pass points at both ends of the int range.
    const float dx = static_cast<float>(int64_t{x2} - x1), dy = static_cast<float>(int64_t{y2} - y1);
    // The arrow gets a start point and a unit direction. From (100, 200) to (400, 600) the
    // differences are 300 and 400, the length is 500 and the direction is (0.6, 0.8).
    const float length = std::sqrt(dx * dx + dy * dy);
    // Two equal points give no direction to divide by: the arrow keeps a zero one.
    const Vec2 direction = length > 0.0f ? Vec2{dx / length, dy / length} : Vec2{0.0f, 0.0f};
    scene->showTutorial(key, &anchor, &start, &direction);
    return 0;
}

int CScriptSystem::LuaTutorialHide(lua_State* state) {
    ScriptCallArgs args(state);
    nl::Scene* scene = scriptfn::scene();
    if (!args.countIs(0) || !scene) return 0;
    scene->hideTutorial();
    return 0;
}

int CScriptSystem::LuaStartDialog(lua_State* state) {
    ScriptCallArgs args(state);
    const char* line = nullptr;
    if (!args.countIs(1) || !args.text(1, &line) || !GameGlobals::dialogSystem) return 0;
    GameGlobals::dialogSystem->startLine(line);
    return 0;
}

int CScriptSystem::LuaIsDialogActive(lua_State* state) {
    ScriptCallArgs args(state);
    if (!args.countIs(0)) return 0;
    // A missing dialogue system answers false rather than nothing, so a script waiting for a line
    // to end does not wait for one that LuaStartDialog could not start.
    return ScriptCallArgs::returnFlag(state, GameGlobals::dialogSystem && GameGlobals::dialogSystem->isActive());
}

int CScriptSystem::LuaHintShow(lua_State* state) {
    ScriptCallArgs args(state);
    int x = 0, y = 0;
    // With three values, or five and more, the call is still accepted and the hint uses the first
    // point only.
    if (!args.countAtLeast(2) || !args.integer(1, &x) || !args.integer(2, &y)) return 0;
    HintDisplay* hints = GameGlobals::hintDisplay;
    if (!hints) return 0;
    int x2 = 0, y2 = 0;
    // The second point counts only when exactly four values came and both are numbers.
    const bool twoPoints = args.countIs(4) && args.integer(3, &x2) && args.integer(4, &y2);
    // A local, so the pointer handed to show is good only for the length of that call.
    const POINT second{x2, y2};
    hints->show(POINT{x, y}, twoPoints ? &second : nullptr);
    return 0;
}

int CScriptSystem::LuaHintGlassShow(lua_State* state) {
    ScriptCallArgs args(state);
    int x = 0, y = 0;
    // Exactly two numbers are accepted, unlike in LuaHintShow, where further values are tolerated.
    if (!args.countIs(2) || !args.integer(1, &x) || !args.integer(2, &y) || !GameGlobals::hintDisplay) return 0;
    GameGlobals::hintDisplay->showGlass(POINT{x, y});
    return 0;
}

int CScriptSystem::LuaHintWalkShow(lua_State* state) {
    ScriptCallArgs args(state);
    int x = 0, y = 0;
    if (!args.countIs(2) || !args.integer(1, &x) || !args.integer(2, &y) || !GameGlobals::hintDisplay) return 0;
    GameGlobals::hintDisplay->showWalk(POINT{x, y});
    return 0;
}

int CScriptSystem::LuaHintTimerReset(lua_State* state) {
    ScriptCallArgs args(state);
    if (!args.countIs(0) || !scriptfn::inventory()) return 0;
    // Written straight into the inventory: 0.0 here, 1.0 in LuaHintTimerFull. Before there is an
    // inventory both calls do nothing.
    scriptfn::inventory()->hintTimer = 0.0f;
    return 0;
}

int CScriptSystem::LuaHintTimerFull(lua_State* state) {
    ScriptCallArgs args(state);
    if (!args.countIs(0) || !scriptfn::inventory()) return 0;
    scriptfn::inventory()->hintTimer = 1.0f;
    return 0;
}

namespace {

// The sound of that file, found or loaded; reported under the operation when there is none.
CSound* soundNamed(const char* operation, const char* fileName) {
    // A missing sound manager is treated like a missing file, so it is reported as well. This
    // report carries no scene name, unlike those made through reportMissing.
    CSound* sound = GameGlobals::soundManager ? GameGlobals::soundManager->GetSound(fileName) : nullptr;
    if (!sound) ReportError(operation, fileName);
    return sound;
}

}  // namespace

int CScriptSystem::LuaSoundPlay(lua_State* state) {
    ScriptCallArgs args(state);
    const char* fileName = nullptr;
    // The values for a call that gives only a file name: volume 1.0, centred, played once.
    float volume = 1.0f, pan = 0.0f;
    bool loop = false;
    if (!args.countBetween(1, 4) || !args.text(1, &fileName)) return 0;
    // Given values must be of their kinds; the call is checked whole before anything loads.
    if (args.countAtLeast(2) && !args.number(2, &volume)) return 0;
    if (args.countAtLeast(3) && !args.number(3, &pan)) return 0;
    if (args.countAtLeast(4) && !args.flag(4, &loop)) return 0;
    // The script's order is file, volume, pan, loop, while Play takes the loop flag first and the
    // pan last.
    if (CSound* sound = soundNamed("CScriptSystem::LuaSoundPlay", fileName)) sound->Play(loop, volume, 0.0f, pan);
    return 0;
}

int CScriptSystem::LuaMusicPlay(lua_State* state) {
    ScriptCallArgs args(state);
    const char* fileName = nullptr;
    float volume = 1.0f;
    bool loop = false;
    // There is no pan for music, so the loop flag is the third value here and the fourth in
    // LuaSoundPlay.
    if (!args.countBetween(1, 3) || !args.text(1, &fileName)) return 0;
    if (args.countAtLeast(2) && !args.number(2, &volume)) return 0;
    if (args.countAtLeast(3) && !args.flag(3, &loop)) return 0;
    CSound* sound = soundNamed("CScriptSystem::LuaMusicPlay", fileName);
    if (!sound) return 0;
    // Marked and its volume applied under the sound lock, so no mixer pass sees one without the other.
    if (CSoundInstance* instance = sound->Play(loop, volume, 0.0f, 0.0f)) instance->SetMusic();
    return 0;
}

int CScriptSystem::LuaSoundStop(lua_State* state) {
    ScriptCallArgs args(state);
    const char* fileName = nullptr;
    if (!args.countIs(1) || !args.text(1, &fileName)) return 0;
    // The lookup is the same as for playing: stopping a file that is not loaded yet loads it
    // first, and one that cannot be had is reported.
    if (CSound* sound = soundNamed("CScriptSystem::LuaSoundStop", fileName)) sound->StopAll();
    return 0;
}
