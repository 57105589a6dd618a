#include "game/script/script_system.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/report_error.h"
#include "engine/filesystem/bounded_reader.h"
#include "engine/filesystem/file.h"
#include "game/app/game_globals.h"
#include "game/script/script_call_args.h"

namespace {

char* copyText(const char* text) {
    size_t length = std::strlen(text);
    char* copy = static_cast<char*>(std::malloc(length + 1));
    if (copy) std::memcpy(copy, text, length + 1);
    return copy;
}

void pushArg(lua_State* state, const ScriptArg& arg) {
    switch (arg.kind) {
    case ScriptArg::kBoolean: lua_pushboolean(state, arg.value.boolean != 0); break;
    case ScriptArg::kNumber: lua_pushnumber(state, static_cast<lua_Number>(arg.value.number)); break;
    case ScriptArg::kString:
        if (arg.value.text) lua_pushstring(state, arg.value.text);
        else lua_pushnil(state);
        break;
    default: lua_pushnil(state); break;
    }
}

// The full global look-up, run under the caller's protected call: stack is the name,
// then the arguments.
int lookUpAndCall(lua_State* state) {
    lua_getfield(state, LUA_GLOBALSINDEX, lua_tostring(state, 1));
    lua_replace(state, 1);
    lua_call(state, lua_gettop(state) - 1, LUA_MULTRET);
    return lua_gettop(state);
}

// Pushes what a protected call of the global needs before its arguments and returns how
// many values that is beyond the callee. A raw look-up serves the usual case; when it
// finds nothing and the globals carry a metatable, its __index may run script code that
// raises an error, so the look-up itself moves under the protected call.
int pushGlobalCallee(lua_State* state, const char* name) {
    lua_pushstring(state, name);
    lua_rawget(state, LUA_GLOBALSINDEX);
    if (!lua_isnil(state, -1) || !lua_getmetatable(state, LUA_GLOBALSINDEX)) return 0;
    lua_pop(state, 2);
    lua_pushcfunction(state, &lookUpAndCall);
    lua_pushstring(state, name);
    return 1;
}

const char* errorText(lua_State* state) {
    const char* message = lua_tostring(state, -1);
    return message ? message : "(error object is not a string)";
}

}  // namespace

// --- DelayedCallSlot ---

DelayedCallSlot::DelayedCallSlot(DelayedCallSlot&& other) noexcept {
    *this = static_cast<DelayedCallSlot&&>(other);
}

DelayedCallSlot& DelayedCallSlot::operator=(DelayedCallSlot&& other) noexcept {
    if (this == &other) return *this;
    clear();
    functionName.copyFrom(other.functionName);
    argCount = other.argCount;
    delay = other.delay;
    for (int i = 0; i < kMaxArgs; ++i) args[i] = other.args[i];
    // The texts now belong here; the source forgets them without freeing.
    other.argCount = 0;
    for (ScriptArg& arg : other.args) arg = ScriptArg();
    return *this;
}

bool DelayedCallSlot::addArg(const ScriptArg& arg) {
    if (argCount >= kMaxArgs) return false;
    ScriptArg kept = arg;
    if (arg.kind == ScriptArg::kString && arg.value.text) {
        kept.value.text = copyText(arg.value.text);
        if (!kept.value.text) return false;
    }
    args[argCount++] = kept;
    return true;
}

void DelayedCallSlot::clear() {
    for (int i = 0; i < argCount; ++i) {
        if (args[i].kind == ScriptArg::kString) std::free(const_cast<char*>(args[i].value.text));
        args[i] = ScriptArg();
    }
    argCount = 0;
}

void DelayedCallQueue::clear() {
    for (int i = 0; i < count; ++i) slots[i].clear();
    count = 0;
}

// --- CScriptSystem ---

// Bounds the instructions of one call from the game. A call made from inside another (an
// event raised by a function the scripts called) counts its own instructions, and the one
// around it takes up its count again where it was; the hook goes when the outermost ends.
class CScriptSystem::BoundedCall {
public:
    BoundedCall() : outerLooks_(looksTaken_) {
        ++callDepth_;
        looksTaken_ = 0;
        lua_sethook(state_, &CScriptSystem::countInstructions, LUA_MASKCOUNT, kInstructionsPerLook);
    }
    ~BoundedCall() {
        looksTaken_ = outerLooks_;
        if (--callDepth_ == 0) lua_sethook(state_, nullptr, 0, 0);
        else lua_sethook(state_, &CScriptSystem::countInstructions, LUA_MASKCOUNT, kInstructionsPerLook);
    }
    BoundedCall(const BoundedCall&) = delete;
    BoundedCall& operator=(const BoundedCall&) = delete;

private:
    uint32_t outerLooks_;
};

void CScriptSystem::countInstructions(lua_State* state, lua_Debug*) {
    if (++looksTaken_ <= kLooksPerCall) return;
    // From here every instruction raises the error again, so a script that catches it
    // (pcall in a loop) cannot run on: the call ends at its next instruction.
    lua_sethook(state, &CScriptSystem::countInstructions, LUA_MASKCOUNT, 1);
    // Where it stood: inside a hook the running function is level 0, not 1.
    luaL_where(state, 0);
    lua_pushfstring(state, "stopped after %d instructions", kInstructionsPerLook * static_cast<int>(kLooksPerCall));
    lua_concat(state, 2);
    lua_error(state);
}

void CScriptSystem::Init() {
    if (state_) return;
    state_ = luaL_newstate();
    if (!state_) {
        ReportError("CScriptSystem::Init", "luaL_newstate");
        return;
    }
    // The scripts are the game's own data, so they get every standard library.
    luaL_openlibs(state_);
    RegisterFunctions(ScriptBindings(), kScriptBindingRowLimit);
}

bool CScriptSystem::RegisterFunctions(const ScriptBinding* rows, int maxRows) {
    if (!state_ || !rows) return false;
    for (int i = 0; i < maxRows; ++i) {
        if (!rows[i].name || !rows[i].function) break;
        lua_register(state_, rows[i].name, rows[i].function);
    }
    return true;
}

bool CScriptSystem::AddScriptFile(const char* fileName) {
    if (!state_ || !fileName) return false;
    zephra::filesystem::File* file = zephra::filesystem::openFile(fileName);
    if (!file) {
        ReportError("CScriptSystem::AddScriptFile", fileName, "not found");
        return false;
    }
    if (file->size() == 0) {
        ReportError("CScriptSystem::AddScriptFile", fileName, "empty");
        return false;
    }
    std::vector<uint8_t> bytes;
    if (!zephra::filesystem::readWholeFile(file, bytes)) {
        ReportError("CScriptSystem::AddScriptFile", fileName, "read failed");
        return false;
    }
    // The script is the text up to its first NUL.
    bytes.push_back(0);
    std::string chunkName = std::string("@") + fileName;
    return runChunk(reinterpret_cast<const char*>(bytes.data()), chunkName.c_str(), "CScriptSystem::AddScriptFile");
}

bool CScriptSystem::RunBuffer(const char* text) {
    if (!state_ || !text) return false;
    return runChunk(text, text, "CScriptSystem::RunBuffer");
}

bool CScriptSystem::runChunk(const char* text, const char* chunkName, const char* operation) {
    BoundedCall bound;
    int top = lua_gettop(state_);
    if (luaL_loadbuffer(state_, text, std::strlen(text), chunkName) != 0) {
        ReportError(operation, errorText(state_));
        lua_settop(state_, top);
        return false;
    }
    bool ok = lua_pcall(state_, 0, LUA_MULTRET, 0) == 0;
    if (!ok) ReportError(operation, errorText(state_));
    lua_settop(state_, top);
    return ok;
}

bool CScriptSystem::Call(const char* name, const ScriptArg* args, int count) {
    if (!state_ || !name) return false;
    if (!args || count < 0) count = 0;
    int top = lua_gettop(state_);
    if (!lua_checkstack(state_, count + 3)) {
        ReportError("CScriptSystem::Call", name, "stack overflow");
        return false;
    }
    BoundedCall bound;
    int extra = pushGlobalCallee(state_, name);
    for (int i = 0; i < count; ++i) pushArg(state_, args[i]);
    if (lua_pcall(state_, count + extra, 0, 0) != 0) {
        ReportError("CScriptSystem::Call", name, errorText(state_));
        lua_settop(state_, top);
        return false;
    }
    return true;
}

bool CScriptSystem::CallStr(const char* name, const char* text) {
    ScriptArg arg = ScriptArg::String(text);
    return Call(name, &arg, 1);
}

bool CScriptSystem::CallBool(const char* name, bool flag) {
    ScriptArg arg = ScriptArg::Boolean(flag);
    return Call(name, &arg, 1);
}

bool CScriptSystem::CallStrStr(const char* name, const char* text1, const char* text2) {
    ScriptArg args[2] = {ScriptArg::String(text1), ScriptArg::String(text2)};
    return Call(name, args, 2);
}

bool CScriptSystem::CallBoolStr(const char* name, bool flag, const char* text) {
    ScriptArg args[2] = {ScriptArg::Boolean(flag), ScriptArg::String(text)};
    return Call(name, args, 2);
}

bool CScriptSystem::CallGetNumber(const char* name, float* out) {
    if (!state_ || !name) return false;
    BoundedCall bound;
    int top = lua_gettop(state_);
    int extra = pushGlobalCallee(state_, name);
    if (lua_pcall(state_, extra, 1, 0) != 0) {
        ReportError("CScriptSystem::CallGetNumber", name, errorText(state_));
        lua_settop(state_, top);
        return false;
    }
    bool ok = lua_isnumber(state_, -1) != 0;
    if (ok && out) *out = static_cast<float>(lua_tonumber(state_, -1));
    lua_settop(state_, top);
    return ok;
}

void CScriptSystem::UpdateDelayedCalls(float dt) {
    if (!state_) return;
    // Due entries leave the queue before any of them runs, so the calls they make (new
    // delayed calls, a cleared queue) never touch what is being run.
    DelayedCallSlot due[DelayedCallQueue::kCapacity];
    int dueCount = 0;
    for (int i = queue_.count - 1; i >= 0; --i) {
        DelayedCallSlot& slot = queue_.slots[i];
        slot.delay -= dt;
        if (slot.delay > 0.0f) continue;
        due[dueCount++] = static_cast<DelayedCallSlot&&>(slot);
        int last = queue_.count - 1;
        if (i != last) slot = static_cast<DelayedCallSlot&&>(queue_.slots[last]);
        --queue_.count;
    }
    // Collected from the highest position down; they run from the lowest up. A call that
    // switched the scene took the others' scene with it: they are dropped unrun.
    const uint32_t generation = GameGlobals::sceneGeneration;
    for (int k = dueCount - 1; k >= 0 && GameGlobals::sceneGeneration == generation; --k)
        Call(due[k].functionName.c_str(), due[k].args, due[k].argCount);
}

void CScriptSystem::ClearDelayedCalls() {
    queue_.clear();
}

const DelayedCallSlot* CScriptSystem::DelayedCallAt(int position) {
    if (position < 0 || position >= queue_.count) return nullptr;
    return &queue_.slots[position];
}

void CScriptSystem::Close() {
    if (!state_) return;
    lua_close(state_);
    state_ = nullptr;
    // Nothing pending can run without a state; a later Init starts with an empty queue.
    queue_.clear();
}

int CScriptSystem::LuaLog(lua_State* state) {
    ScriptCallArgs args(state);
    const char* text = nullptr;
    if (!args.countIs(1) || !args.text(1, &text)) return ScriptCallArgs::returnNothing();
    ReportError("CScriptSystem::LuaLog", text);
    return ScriptCallArgs::returnNothing();
}

int CScriptSystem::LuaDelayedCall(lua_State* state) {
    ScriptCallArgs args(state);
    float delay = 0.0f;
    const char* name = nullptr;
    if (!args.countBetween(2, 2 + DelayedCallSlot::kMaxArgs)) return 0;
    if (!args.number(1, &delay) || !args.text(2, &name)) return 0;
    if (queue_.count >= DelayedCallQueue::kCapacity) return 0;
    // A name that does not fit the slot is refused: a cut name would call another function.
    if (std::strlen(name) >= sizeof(DelayedCallSlot::functionName.text)) return 0;

    DelayedCallSlot slot;
    slot.functionName.assign(name);
    slot.delay = delay;
    for (int i = 3; i <= args.count(); ++i) {
        float number = 0.0f;
        bool flag = false;
        const char* text = nullptr;
        // A text that reads as a number travels as a number.
        if (args.number(i, &number)) slot.addArg(ScriptArg::Number(number));
        else if (args.flag(i, &flag)) slot.addArg(ScriptArg::Boolean(flag));
        else if (lua_type(state, i) == LUA_TSTRING && args.text(i, &text)) slot.addArg(ScriptArg::String(text));
        // Any other value is skipped and the ones after it close up.
    }
    queue_.slots[queue_.count++] = static_cast<DelayedCallSlot&&>(slot);
    return 0;
}
