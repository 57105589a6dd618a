// The scripts' hold on the current scene's actors.
#include <cstring>

#include "engine/core/vector_math.h"
#include "game/app/game_globals.h"
#include "game/app/script_functions.h"
#include "game/script/script_events.h"
#include "game/script/script_system.h"
#include "game/world/actor.h"
#include "game/world/location.h"
#include "content/minigames/mini_game.h"
#include "game/world/scene.h"

namespace {

// Script angles come in degrees and are divided by this: 90 / 57.29578 is about 1.5708 radians.
constexpr float kDegreesPerRadian = 57.29578f;

// Null has two causes: without a current scene the lookup ends silently, while a name the scene
// lacks is reported under the caller's operation. Callers only need to test for null.
CActor* actorNamed(const char* operation, const char* name) {
    nl::Scene* scene = scriptfn::scene();
    if (!scene) return nullptr;
    CActor* actor = scene->findActor(name);
    if (!actor) scriptfn::reportMissing(operation, name);
    return actor;
}

// The rotation replaces whatever turned or scaled the actor; only its place stays.
void setRotation(CActor* actor, const Mat4& rotation) {
    Mat4 world = rotation;
    // Elements 12 to 14 hold the position, the same three that LuaActorSetPosition writes.
    for (int i = 12; i < 15; ++i) world.m[i] = actor->world.m[i];
    actor->world = world;
    actor->update(0.0f);
}

// Shared body of the Y and Z calls, which differ only in the matrix function passed in. The angle
// is absolute, because setRotation discards the old turn: two calls with 90 leave the actor at 90,
// not 180. A turn about Z likewise drops an earlier one about Y.
int rotate(lua_State* state, const char* operation, Mat4 (*rotation)(float)) {
    ScriptCallArgs args(state);
    const char* name = nullptr;
    float degrees = 0.0f;
    if (!args.countIs(2) || !args.text(1, &name) || !args.number(2, &degrees)) return 0;
    if (CActor* actor = actorNamed(operation, name)) setRotation(actor, rotation(degrees / kDegreesPerRadian));
    return 0;
}

}  // namespace

int CScriptSystem::LuaActorPlayAnimation(lua_State* state) {
    ScriptCallArgs args(state);
    const char* name = nullptr;
    const char* animation = nullptr;
    if (!args.countBetween(2, 4) || !args.text(1, &name) || !args.text(2, &animation)) return 0;
    // Loop and blend count only when they are flags; anything else keeps the default.
    bool loop = false, blend = true;
    if (!args.flag(3, &loop)) loop = false;
    if (!args.flag(4, &blend)) blend = true;
    // Not checked here: actorNamed returns null without a scene, so past the actor test below this
    // pointer is valid.
    nl::Scene* scene = scriptfn::scene();
    CActor* actor = actorNamed("CScriptSystem::LuaActorPlayAnimation", name);
    if (!actor) return 0;
    bool played = false;
    // "idle" and "talk" are reserved words that pick from a set of the actor; other text is taken
    // as the name of one animation.
    if (std::strcmp(animation, "idle") == 0) played = actor->playRandom(CActor::kIdleSet, loop, blend);
    else if (std::strcmp(animation, "talk") == 0) played = actor->playRandom(CActor::kTalkSet, loop, blend);
    else played = actor->playAnimation(animation, loop, blend);
    if (!played) {
        scriptfn::reportMissing("CScriptSystem::LuaActorPlayAnimation", animation);
        return 0;
    }
    actor->update(0.0f);
    // The event carries the actor's current animation name, not the script's word, so a call with
    // "idle" can tell the handler which track was picked. In scene01 the handler is named
    // scene01_OnAnimationStart.
    if (const char* track = actor->currentAnimationName()) {
        ScriptArg arg = ScriptArg::String(track);
        RaiseViewEvent("%s_OnAnimationStart", scene->name.c_str(), &arg, 1, 128);
    }
    return 0;
}

int CScriptSystem::LuaActorVisible(lua_State* state) {
    ScriptCallArgs args(state);
    const char* name = nullptr;
    bool flag = false;
    nl::Location* view = scriptfn::view();
    if (!args.countIs(2) || !args.text(1, &name) || !args.flag(2, &flag) || !view) return 0;
    // The lookup serves only to report a missing actor. The change itself goes through the view by
    // name, while LuaActorIsVisible reads the flag on the actor.
    if (!actorNamed("CScriptSystem::LuaActorVisible", name)) return 0;
    view->setActorVisible(name, flag);
    return 0;
}

int CScriptSystem::LuaActorIsVisible(lua_State* state) {
    ScriptCallArgs args(state);
    const char* name = nullptr;
    if (!args.countIs(1) || !args.text(1, &name)) return 0;
    CActor* actor = actorNamed("CScriptSystem::LuaActorIsVisible", name);
    // A missing actor gives the script no value at all, which is distinct from a false for a
    // hidden one.
    return actor ? ScriptCallArgs::returnFlag(state, actor->visible != 0) : 0;
}

int CScriptSystem::LuaActorSetPosition(lua_State* state) {
    ScriptCallArgs args(state);
    const char* name = nullptr;
    float x = 0.0f, y = 0.0f, z = 0.0f;
    if (!args.countIs(4) || !args.text(1, &name) || !args.number(2, &x) || !args.number(3, &y) ||
        !args.number(4, &z))
        return 0;
    CActor* actor = actorNamed("CScriptSystem::LuaActorSetPosition", name);
    if (!actor) return 0;
    // Writing just the position elements keeps the actor's rotation and scale.
    actor->world.m[12] = x;
    actor->world.m[13] = y;
    actor->world.m[14] = z;
    // The events of this settling update are not the scripts' to hear.
    actor->update(0.0f);
    return 0;
}

int CScriptSystem::LuaActorSetRotationY(lua_State* state) {
    return rotate(state, "CScriptSystem::LuaActorSetRotationY", &Mat4RotationY);
}

int CScriptSystem::LuaActorSetRotationZ(lua_State* state) {
    return rotate(state, "CScriptSystem::LuaActorSetRotationZ", &Mat4RotationZ);
}
