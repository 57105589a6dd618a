#pragma once
#include <cstdint>

#include "engine/core/fixed_string.h"
#include "game/script/script_arg.h"
#include "game/script/script_bindings.h"

// One pending call of a script function. String arguments are the slot's own copies:
// the slot moves, never copies, so a text is freed exactly once by whoever holds it last.
struct DelayedCallSlot {
    static constexpr int kMaxArgs = 4;

    FixedString<32> functionName;
    int32_t argCount = 0;
    float delay = 0.0f;
    ScriptArg args[kMaxArgs];

    DelayedCallSlot() = default;
    DelayedCallSlot(const DelayedCallSlot&) = delete;
    DelayedCallSlot& operator=(const DelayedCallSlot&) = delete;
    DelayedCallSlot(DelayedCallSlot&& other) noexcept;
    DelayedCallSlot& operator=(DelayedCallSlot&& other) noexcept;
    ~DelayedCallSlot() { clear(); }

    // Appends an argument; a string is copied. False when the slot is full or the copy fails.
    bool addArg(const ScriptArg& arg);
    void clear();
};

// The pending calls at positions 0 to count - 1. Taking an entry out moves the last one
// into its place, so positions follow queueing order only until the first call has run.
struct DelayedCallQueue {
    static constexpr int kCapacity = 32;

    DelayedCallSlot slots[kCapacity];
    int32_t count = 0;

    void clear();
};

// The game's one bridge to its story scripts: a single Lua state for the whole run, the
// script files run in it, the calls of script functions by name and the delayed calls
// the scripts queue for themselves. Main thread only.
//
// Every call from the game into the scripts (an event, a number asked for, a script run) is
// bounded by a count of the instructions it runs: past the bound it is stopped with an
// error, reported with its name, and the game goes on. A script that never returns cannot
// freeze the game.
class CScriptSystem {
public:
    // Instructions between two looks at the count, and the looks one call may take: twenty
    // million instructions, far beyond any event of the story (under ten thousand each).
    static constexpr int kInstructionsPerLook = 1000;
    static constexpr uint32_t kLooksPerCall = 20000;

    static void Init();
    static bool AddScriptFile(const char* fileName);
    static bool RunBuffer(const char* text);

    // Every game event reaches the scripts here. False when no state exists, the global
    // is not a function or the function raised an error; the script stack is always left
    // as it was found. Results are dropped.
    static bool Call(const char* name, const ScriptArg* args, int count);
    static bool CallStr(const char* name, const char* text);
    static bool CallBool(const char* name, bool flag);
    static bool CallStrStr(const char* name, const char* text1, const char* text2);
    static bool CallBoolStr(const char* name, bool flag, const char* text);
    // A call without arguments whose one result is a number (or a text that reads as
    // one); out keeps its value on false.
    static bool CallGetNumber(const char* name, float* out);

    static void UpdateDelayedCalls(float dt);
    static void ClearDelayedCalls();
    static void Close();

    // Registers each row as a global function until an empty row, looking at no more
    // than maxRows rows. False without a state.
    static bool RegisterFunctions(const ScriptBinding* rows, int maxRows);

    static lua_State* State() { return state_; }
    static int DelayedCallCount() { return queue_.count; }
    static const DelayedCallSlot* DelayedCallAt(int position);

    // The functions the scripts call that belong to the script system itself.
    static int LuaLog(lua_State* state);
    static int LuaDelayedCall(lua_State* state);

    // The game's functions for the scripts, in the order of the game's binding table. They
    // reach the scenes, the panel, the dialogue, the hints and the sounds, so they are
    // defined with the game application (game/app/script_functions_*.cpp); `SoundStop` and
    // `MusicStop` share LuaSoundStop.
    static int LuaStartScene(lua_State* state);
    static int LuaFinishGame(lua_State* state);
    static int LuaStartLocation(lua_State* state);
    static int LuaGetCurrentLocation(lua_State* state);
    static int LuaGetCurrentScene(lua_State* state);
    static int LuaOpenCloseUp(lua_State* state);
    static int LuaHideCloseUp(lua_State* state);
    static int LuaInventoryAddItem(lua_State* state);
    static int LuaInventoryRemoveItem(lua_State* state);
    static int LuaInventoryRemoveItemAll(lua_State* state);
    static int LuaInventoryIsItemIn(lua_State* state);
    static int LuaInventoryItemCountIn(lua_State* state);
    static int LuaInventoryGetItemPosition(lua_State* state);
    static int LuaInventoryAddTask(lua_State* state);
    static int LuaInventoryGetTasksCount(lua_State* state);
    static int LuaInventoryGetTaskByIndex(lua_State* state);
    static int LuaInventoryAddGameTask(lua_State* state);
    static int LuaInventoryRemoveGameTask(lua_State* state);
    static int LuaStartDialog(lua_State* state);
    static int LuaIsDialogActive(lua_State* state);
    static int LuaLockInput(lua_State* state);
    static int LuaStartMiniGame(lua_State* state);
    static int LuaActorPlayAnimation(lua_State* state);
    static int LuaActorVisible(lua_State* state);
    static int LuaActorIsVisible(lua_State* state);
    static int LuaActorSetPosition(lua_State* state);
    static int LuaActorSetRotationY(lua_State* state);
    static int LuaActorSetRotationZ(lua_State* state);
    static int LuaParticleEmmiterStart(lua_State* state);
    static int LuaParticleEmmiterAttache(lua_State* state);
    static int LuaOverlaySpriteAppear(lua_State* state);
    static int LuaOverlaySpriteDisappear(lua_State* state);
    static int LuaOverlaySpritePulse(lua_State* state);
    static int LuaOverlaySpriteBackPulse(lua_State* state);
    static int LuaOverlaySpriteSetFrameIndex(lua_State* state);
    static int LuaOverlaySpriteSetHotPoint(lua_State* state);
    static int LuaOverlaySpriteSetScale(lua_State* state);
    static int LuaOverlaySpriteSetScrollSpeed(lua_State* state);
    static int LuaOverlaySpriteSetColor(lua_State* state);
    static int LuaOverlayDocumentAppear(lua_State* state);
    static int LuaOverlayDocumentDisappear(lua_State* state);
    static int LuaHiddenObjectVisible(lua_State* state);
    static int LuaHiddenObjectLock(lua_State* state);
    static int LuaHiddenObjectFind(lua_State* state);
    static int LuaHiddenObjectIsVisible(lua_State* state);
    static int LuaHiddenObjectIsLocked(lua_State* state);
    static int LuaHiddenObjectGetPosition(lua_State* state);
    static int LuaHiddenObjectsByAliasCount(lua_State* state);
    static int LuaHiddenObjectsGetNameByAliasIndex(lua_State* state);
    static int LuaHiddenObjectsIsActiveOnLocation(lua_State* state);
    static int LuaActiveObjectActivate(lua_State* state);
    static int LuaActiveObjectGetPosition(lua_State* state);
    static int LuaActiveObjectSetCursorType(lua_State* state);
    static int LuaSoundPlay(lua_State* state);
    static int LuaSoundStop(lua_State* state);
    static int LuaMusicPlay(lua_State* state);
    static int LuaHintShow(lua_State* state);
    static int LuaHintGlassShow(lua_State* state);
    static int LuaHintWalkShow(lua_State* state);
    static int LuaHintTimerReset(lua_State* state);
    static int LuaHintTimerFull(lua_State* state);
    static int LuaGameGetCurrentLocation(lua_State* state);
    static int LuaTutorialShow(lua_State* state);
    static int LuaTutorialHide(lua_State* state);
    static int LuaInterfaceCloseUpShow(lua_State* state);
    static int LuaIncrementPinaltie(lua_State* state);
    static int LuaQuestRegister(lua_State* state);
    static int LuaQuestSetState(lua_State* state);
    static int LuaQuestGetState(lua_State* state);
    static int LuaInventoryAddDreamPeace(lua_State* state);
    static int LuaShowDreamCatcher(lua_State* state);

private:
    class BoundedCall;

    static bool runChunk(const char* text, const char* chunkName, const char* operation);
    static void countInstructions(lua_State* state, lua_Debug* where);

    static inline lua_State* state_ = nullptr;
    static inline DelayedCallQueue queue_;
    // How deep calls from the game nest (an event whose answer raises another), and the
    // looks at the count the innermost one has taken so far.
    static inline int callDepth_ = 0;
    static inline uint32_t looksTaken_ = 0;
};
