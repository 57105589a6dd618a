#pragma once
#include <lua.hpp>

// One row of the game's functions for the scripts: a global of that name calls the
// function. A row whose name or function is missing ends a table.
struct ScriptBinding {
    const char* name;
    lua_CFunction function;
};

// Rows looked at in one table, its end row included.
constexpr int kScriptBindingRowLimit = 75;

// The game's table, ended by an empty row, lives with the game application, which sees
// every layer its functions reach; the application hands it over before
// `CScriptSystem::Init`. Until then Init registers the script system's own rows only.
void SetScriptBindings(const ScriptBinding* rows);
const ScriptBinding* ScriptBindings();
