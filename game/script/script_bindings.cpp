#include "game/script/script_bindings.h"

#include "game/script/script_system.h"

// In the order the scripts' reference lists them; each game area adds its rows here.
const ScriptBinding kScriptBindings[] = {
    {"Log", &CScriptSystem::LuaLog},
    {"DelayedCall", &CScriptSystem::LuaDelayedCall},
    {nullptr, nullptr},
};
