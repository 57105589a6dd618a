#pragma once
#include <lua.hpp>

// One row of the game's functions for the scripts: a global of that name calls the
// function. A row whose name or function is missing ends a table.
struct ScriptBinding {
    const char* name;
    lua_CFunction function;
};

// The game's table, ended by an empty row; CScriptSystem::Init registers it.
extern const ScriptBinding kScriptBindings[];

// Rows looked at in one table, its end row included.
constexpr int kScriptBindingRowLimit = 75;
