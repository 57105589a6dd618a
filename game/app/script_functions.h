#pragma once
// The game's functions for the scripts: the binding table and what its functions share.
// Every function reads its values through `ScriptCallArgs`; a wrong call does nothing and
// returns nothing, and a named thing that is missing is reported with the serving
// operation's name, the name asked for and the current scene's name.
#include "game/script/script_bindings.h"
#include "game/script/script_call_args.h"

namespace nl {
class Scene;
class Location;
}  // namespace nl
class CInventory;

constexpr int kScriptFunctionCount = 74;

// The 74 rows in the scripts' order, then the end row.
extern const ScriptBinding kScriptBindings[];

namespace scriptfn {

// The current scene; null before the first scene and after leaving the game.
nl::Scene* scene();
// The scene's open close-up, else its current location; null without either.
nl::Location* view();
CInventory* inventory();
// ReportError(operation, name, the current scene's name).
void reportMissing(const char* operation, const char* name);
// A hint still turning is ended at once, as when the view changes under it.
void endRunningHint();

}  // namespace scriptfn
