#pragma once
#include <lua.hpp>

// The values a script passed to one of the game's functions, read by the kinds those
// functions accept. Values are numbered from 1, as the scripts pass them. Nothing here
// raises a script error: a wrong call is silent and the function returns nothing.
//
//   text:   a string, or a number turned into its text form
//   number: a number, or a string that reads as a number
//   flag:   a boolean only (nil, 0 or 1 are not flags)
class ScriptCallArgs {
public:
    explicit ScriptCallArgs(lua_State* state) : state_(state), count_(lua_gettop(state)) {}

    int count() const { return count_; }
    bool countIs(int n) const { return count_ == n; }
    bool countAtLeast(int n) const { return count_ >= n; }
    bool countBetween(int low, int high) const { return count_ >= low && count_ <= high; }

    bool isText(int index) const;
    bool isNumber(int index) const;
    bool isFlag(int index) const;

    // Each gives false and leaves out alone when the value is missing or of another kind.
    // A text stays valid while the function runs.
    bool text(int index, const char** out) const;
    bool number(int index, float* out) const;
    // A number truncated toward zero; values beyond the int range are clamped, NaN gives 0.
    bool integer(int index, int* out) const;
    bool flag(int index, bool* out) const;

    // Results handed back to the scripts; each returns the number of values pushed.
    static int returnNothing() { return 0; }
    static int returnText(lua_State* state, const char* text);
    static int returnNumber(lua_State* state, float number);
    static int returnFlag(lua_State* state, bool flag);

private:
    bool present(int index) const { return index >= 1 && index <= count_; }

    lua_State* state_;
    int count_;
};
