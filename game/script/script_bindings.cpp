#include "game/script/script_bindings.h"

#include "game/script/script_system.h"

namespace {

// What a state offers the scripts without the game application: the script system's own
// functions, the first rows of the game's table.
const ScriptBinding kScriptSystemRows[] = {
    {"Log", &CScriptSystem::LuaLog},
    {"DelayedCall", &CScriptSystem::LuaDelayedCall},
    {nullptr, nullptr},
};

const ScriptBinding* g_rows = kScriptSystemRows;

}  // namespace

void SetScriptBindings(const ScriptBinding* rows) {
    g_rows = rows ? rows : kScriptSystemRows;
}

const ScriptBinding* ScriptBindings() {
    return g_rows;
}
