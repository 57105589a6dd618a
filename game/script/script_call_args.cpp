/*
 * Checks and converts the values on a Lua stack for the game's functions, and pushes their results
 * back. Each reader first asks the matching kind test, which in turn checks the index against the
 * count taken at construction. Results pushed later therefore never pass for arguments.
 */
#include "game/script/script_call_args.h"

#include <cmath>
#include <climits>

bool ScriptCallArgs::isText(int index) const {
    return present(index) && lua_isstring(state_, index);
}

bool ScriptCallArgs::isNumber(int index) const {
    return present(index) && lua_isnumber(state_, index);
}

bool ScriptCallArgs::isFlag(int index) const {
    // The type is compared exactly because lua_toboolean accepts any value and would read the
    // number 0 as true.
    return present(index) && lua_type(state_, index) == LUA_TBOOLEAN;
}

bool ScriptCallArgs::text(int index, const char** out) const {
    if (!isText(index)) return false;
    // A number is converted in its stack slot, the scripts' own number-to-text rule.
    *out = lua_tostring(state_, index);
    return *out != nullptr;
}

bool ScriptCallArgs::number(int index, float* out) const {
    if (!isNumber(index)) return false;
    *out = static_cast<float>(lua_tonumber(state_, index));
    return true;
}

bool ScriptCallArgs::integer(int index, int* out) const {
    if (!isNumber(index)) return false;
    // Drops the fraction toward zero: -2.7 gives -2. NaN and the limits are handled before the
    // cast, whose result would be undefined for them.
    double v = std::trunc(lua_tonumber(state_, index));
    if (std::isnan(v)) *out = 0;
    else if (v >= static_cast<double>(INT_MAX)) *out = INT_MAX;
    else if (v <= static_cast<double>(INT_MIN)) *out = INT_MIN;
    else *out = static_cast<int>(v);
    return true;
}

bool ScriptCallArgs::flag(int index, bool* out) const {
    if (!isFlag(index)) return false;
    *out = lua_toboolean(state_, index) != 0;
    return true;
}

int ScriptCallArgs::returnText(lua_State* state, const char* text) {
    // Null pushes nothing, so the count is 0.
    if (!text) return 0;
    // Lua keeps its own copy, so the caller's text may change afterwards.
    lua_pushstring(state, text);
    return 1;
}

int ScriptCallArgs::returnNumber(lua_State* state, float number) {
    lua_pushnumber(state, static_cast<lua_Number>(number));
    return 1;
}

int ScriptCallArgs::returnFlag(lua_State* state, bool flag) {
    lua_pushboolean(state, flag ? 1 : 0);
    return 1;
}
