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
class CScriptSystem {
public:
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

private:
    static bool runChunk(const char* text, const char* chunkName, const char* operation);

    static inline lua_State* state_ = nullptr;
    static inline DelayedCallQueue queue_;
};
