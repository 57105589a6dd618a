// The scripts' hold on what the player sees in the current view: hidden and active
// objects, overlay sprites and documents, particle emitters.
#include <cstdint>
#include <cstring>

#include "engine/core/scalar_math.h"
#include "engine/particles/particle_emitter.h"
#include "engine/scene3d/camera.h"
#include "engine/video/sprite.h"
#include "game/app/game_globals.h"
#include "game/app/script_functions.h"
#include "game/script/script_events.h"
#include "game/script/script_system.h"
#include "game/ui/inventory.h"
#include "game/ui/inventory_item_view.h"
#include "game/ui/inventory_presenter.h"
#include "game/world/location.h"
#include "content/minigames/mini_game.h"
#include "game/world/scene.h"

namespace {

using scriptfn::reportMissing;

// The three lookups below share one rule: without a current view they return null silently, and
// only a name that the view does not hold is reported, under the script function given as the
// operation. Callers therefore just stop on null.
HiddenObject* hiddenObjectNamed(const char* operation, const char* name) {
    nl::Location* view = scriptfn::view();
    if (!view) return nullptr;
    HiddenObject* object = view->findHiddenObject(name);
    if (!object) reportMissing(operation, name);
    return object;
}

// Searches the open close-up when there is one, so an object of the location behind it is reported
// as missing until the close-up is closed.
ActiveObject* activeObjectNamed(const char* operation, const char* name) {
    nl::Location* view = scriptfn::view();
    if (!view) return nullptr;
    ActiveObject* object = view->findActiveObject(name);
    if (!object) reportMissing(operation, name);
    return object;
}

EffectSprite* spriteNamed(const char* operation, const char* name) {
    nl::Location* view = scriptfn::view();
    if (!view) return nullptr;
    EffectSprite* sprite = view->findSprite(name);
    if (!sprite) reportMissing(operation, name);
    return sprite;
}

// (object name, flag) calls: the object, or null for a wrong call or a missing object.
template <typename Find>
auto namedWithFlag(const ScriptCallArgs& args, const char* operation, Find find, bool* flag)
    -> decltype(find(operation, "")) {
    const char* name = nullptr;
    // Count and kinds are checked before the lookup, so a wrong call returns null without a
    // report. The flag is meaningful only when an object comes back.
    if (!args.countIs(2) || !args.text(1, &name) || !args.flag(2, flag)) return nullptr;
    return find(operation, name);
}

// The result has the finder's own pointer type, so the same helper serves hidden and active
// objects and null fits both.
template <typename Find>
auto named(const ScriptCallArgs& args, const char* operation, Find find) -> decltype(find(operation, "")) {
    const char* name = nullptr;
    if (!args.countIs(1) || !args.text(1, &name)) return nullptr;
    return find(operation, name);
}

// Pushes x before y, so a script receives them in that order, and returns 2, the number of results
// for Lua. The values travel as floats, exact for whole numbers up to 16777216 and rounded beyond
// that.
int pushPoint(lua_State* state, int32_t x, int32_t y) {
    ScriptCallArgs::returnNumber(state, static_cast<float>(x));
    return 1 + ScriptCallArgs::returnNumber(state, static_cast<float>(y));
}

// A location file may place an object at the edge of the int32 range; the centre is summed
// wide and saturates there.
int32_t centreOf(int32_t start, int32_t extent) {
    // Half the extent is rounded towards zero: start 100 with extent 51 gives 125. Start
    // 2147483640 with extent 100 would be 2147483690 and is held at 2147483647.
    return SaturatedInt32(int64_t{start} + extent / 2);
}

int32_t centreX(const HiddenObject& object) {
    return centreOf(object.sprite.x, object.sprite.width);
}

int32_t centreY(const HiddenObject& object) {
    return centreOf(object.sprite.y, object.sprite.height);
}

// The four effect calls share one shape: sprite, duration, then for pulses a loop flag and
// an optional amplitude (0.0 when missing or not a number).
int startSpriteEffect(lua_State* state, const char* operation, uint32_t mode, bool pulse) {
    ScriptCallArgs args(state);
    const char* name = nullptr;
    float duration = 0.0f, amplitude = 0.0f;
    bool loop = false;
    // Pulses take three or more values because the amplitude is optional; appearing and
    // disappearing take exactly two.
    if (pulse ? !args.countAtLeast(3) : !args.countIs(2)) return 0;
    if (!args.text(1, &name) || !args.number(2, &duration)) return 0;
    if (pulse && !args.flag(3, &loop)) return 0;
    if (pulse && !args.number(4, &amplitude)) amplitude = 0.0f;
    // The script gives the duration before the loop flag, startEffect takes them the other way
    // round. For the two plain effects the loop stays false and the amplitude 0.0.
    if (EffectSprite* sprite = spriteNamed(operation, name)) sprite->startEffect(mode, loop, duration, amplitude);
    return 0;
}

// (sprite, two numbers) calls.
EffectSprite* spriteWithPair(const ScriptCallArgs& args, const char* operation, float* a, float* b) {
    // A failed call may already have filled one of the outputs, so callers use them only when a
    // sprite is returned.
    const char* name = nullptr;
    if (!args.countIs(3) || !args.text(1, &name) || !args.number(2, a) || !args.number(3, b)) return nullptr;
    return spriteNamed(operation, name);
}

// A document and then the scene's "dark" one start the same half-second effect.
int startDocumentEffect(lua_State* state, const char* operation, uint32_t mode) {
    ScriptCallArgs args(state);
    const char* name = nullptr;
    nl::Scene* scene = scriptfn::scene();
    if (!args.countIs(1) || !args.text(1, &name) || !scene) return 0;
    // Documents are looked up in the scene and not in the current view, so the same document is
    // found from a location and from a close-up.
    EffectSprite* document = scene->findOverlayDocument(name);
    // Checked before the "dark" sprite is touched, so a misspelt name cannot darken the screen
    // with no document on it.
    if (!document) {
        reportMissing(operation, name);
        return 0;
    }
    document->startEffect(mode, false, 0.5f, 0.0f);
    // A scene without a "dark" sprite is allowed: the document plays its effect alone and nothing
    // is reported.
    if (EffectSprite* dark = scene->findOverlayDocument("dark")) dark->startEffect(mode, false, 0.5f, 0.0f);
    return 0;
}

// Pairs the word a script uses with the cursor kind stored in an active object.
struct CursorName {
    const char* name;
    uint32_t kind;
};

// The wait cursor is the game's own, never the scripts'.
constexpr CursorName kScriptCursors[] = {
    {"normal", kCursorNormal}, {"look", kCursorLook}, {"gear", kCursorGear},
    {"walk", kCursorWalk},     {"talk", kCursorTalk},
};

}  // namespace

// --- Hidden objects ---

int CScriptSystem::LuaHiddenObjectVisible(lua_State* state) {
    ScriptCallArgs args(state);
    bool flag = false;
    if (HiddenObject* object = namedWithFlag(args, "CScriptSystem::LuaHiddenObjectVisible", hiddenObjectNamed, &flag))
        object->setVisible(flag);
    return 0;
}

int CScriptSystem::LuaHiddenObjectLock(lua_State* state) {
    ScriptCallArgs args(state);
    bool flag = false;
    if (HiddenObject* object = namedWithFlag(args, "CScriptSystem::LuaHiddenObjectLock", hiddenObjectNamed, &flag))
        object->setLocked(flag);
    return 0;
}

// Takes the object as a player's find would: the inventory is brought up to date, the object is
// taken, and then either a flight to the panel starts or the find event is raised directly.
int CScriptSystem::LuaHiddenObjectFind(lua_State* state) {
    ScriptCallArgs args(state);
    HiddenObject* object = named(args, "CScriptSystem::LuaHiddenObjectFind", hiddenObjectNamed);
    // A hidden or locked object refuses to be taken: it stays where it is, so the find is
    // neither counted nor flown.
    if (!object || !object->canBeTaken()) return 0;
    // Fetched before the panel update and used for the event at the end; the generation check
    // between them keeps it from being used after a scene switch.
    nl::Location* view = scriptfn::view();
    CInventory* inventory = scriptfn::inventory();
    if (inventory) {
        // Slots are found by alias, not by the object's name, so several differently named objects
        // can count towards one item.
        InventorySlot* slot = inventory->findSlot(object->alias.c_str());
        // An autoadd object puts its item into the inventory if it has no slot yet; an existing
        // slot is left as it is. Other objects only count towards a slot that already exists, and
        // without one the object is taken with no change to the inventory.
        if (object->autoadd) {
            if (!slot) inventory->addItem(object->alias.c_str());
        } else if (slot) {
            // One more found and one fewer wanted: count 2 and needed 1 become 3 and 0, and a
            // further find gives 4 and 0.
            ++slot->count;
            // A task already complete stays complete: needed never goes below 0.
            if (slot->needed > 0) --slot->needed;
            // The slot was changed directly and not through an inventory method, so the change has
            // to be marked by hand.
            inventory->dirty = true;
        }
    }
    // Done after the counting and before the panel update, so a script run by an event of that
    // update finds both the counts and the object in their new state.
    object->take();

    // The object, the view and the slots may all be gone after a switch, so the generation is
    // noted just before the update that can cause one.
    const uint32_t generation = GameGlobals::sceneGeneration;
    nl::InventoryPresenter* panel = GameGlobals::inventoryPresenter;
    // The panel's update may land another flight, whose event may switch the scene.
    if (panel) panel->update(0.0f);
    if (GameGlobals::sceneGeneration != generation || !inventory) return 0;
    // Looked up again and not reused: an autoadd object may have had no slot before, and the panel
    // update may have run scripts that changed the slots.
    const InventorySlot* slot = inventory->findSlot(object->alias.c_str());
    if (!slot) return 0;
    if (InventoryItemView* itemView = panel ? panel->findSlotView(slot->item) : nullptr) {
        // The flight starts at the object's centre, the same point LuaHiddenObjectGetPosition
        // gives to scripts.
        itemView->startFlight(centreX(*object), centreY(*object));
        return 0;
    }
    // No view to fly (every panel view in use): the find is told to the scripts at once,
    // as a landing would have told it.
    ScriptArg item = ScriptArg::String(object->alias.c_str());
    // The event is named after the view, so one called "kitchen" raises "kitchen_objectFind", with
    // the object's alias as its one argument.
    RaiseViewEvent("%s_objectFind", view->getName(), &item, 1, 64);
    return 0;
}

int CScriptSystem::LuaHiddenObjectIsVisible(lua_State* state) {
    ScriptCallArgs args(state);
    HiddenObject* object = named(args, "CScriptSystem::LuaHiddenObjectIsVisible", hiddenObjectNamed);
    // An object that is no longer idle gives no value at all, so a script can tell nil, not there
    // to be asked about, from false, present but hidden. The lock and position queries below keep
    // the same rule.
    if (!object || object->state != HiddenObject::kIdle) return 0;
    return ScriptCallArgs::returnFlag(state, object->visible != 0);
}

int CScriptSystem::LuaHiddenObjectIsLocked(lua_State* state) {
    ScriptCallArgs args(state);
    HiddenObject* object = named(args, "CScriptSystem::LuaHiddenObjectIsLocked", hiddenObjectNamed);
    if (!object || object->state != HiddenObject::kIdle) return 0;
    return ScriptCallArgs::returnFlag(state, object->locked != 0);
}

int CScriptSystem::LuaHiddenObjectGetPosition(lua_State* state) {
    ScriptCallArgs args(state);
    HiddenObject* object = named(args, "CScriptSystem::LuaHiddenObjectGetPosition", hiddenObjectNamed);
    if (!object || object->state != HiddenObject::kIdle) return 0;
    return pushPoint(state, centreX(*object), centreY(*object));
}

int CScriptSystem::LuaHiddenObjectsByAliasCount(lua_State* state) {
    ScriptCallArgs args(state);
    const char* alias = nullptr;
    nl::Location* view = scriptfn::view();
    if (!args.countIs(1) || !args.text(1, &alias) || !view) return 0;
    // The count covers the current view only, the same objects that
    // LuaHiddenObjectsGetNameByAliasIndex picks from by index.
    return ScriptCallArgs::returnNumber(state, static_cast<float>(view->countHiddenObjectsByAlias(alias)));
}

int CScriptSystem::LuaHiddenObjectsGetNameByAliasIndex(lua_State* state) {
    ScriptCallArgs args(state);
    const char* alias = nullptr;
    int index = 0;
    nl::Location* view = scriptfn::view();
    if (!args.countIs(2) || !args.text(1, &alias) || !args.integer(2, &index) || !view) return 0;
    const HiddenObject* object = view->findHiddenObjectByAlias(alias, index);
    // An index that matches no object returns nothing and reports nothing, so a script may walk
    // the indices until it gets nil.
    return object ? ScriptCallArgs::returnText(state, object->name.c_str()) : 0;
}

// Tells whether the named location, which need not be the current one, still holds something the
// player can find for an open item.
int CScriptSystem::LuaHiddenObjectsIsActiveOnLocation(lua_State* state) {
    ScriptCallArgs args(state);
    const char* locationName = nullptr;
    nl::Scene* scene = scriptfn::scene();
    if (!args.countIs(1) || !args.text(1, &locationName) || !scene) return 0;
    const nl::Location* location = scene->findLocation(locationName);
    const CInventory* inventory = scriptfn::inventory();
    // An unknown location is answered with false and is not reported, unlike the lookups by name
    // in the current view.
    if (!location || !inventory) return ScriptCallArgs::returnFlag(state, false);
    for (const InventorySlot& slot : inventory->slots) {
        // A slot with nothing left to find cannot make a location active. One whose item index
        // lies outside the item table has no name to compare and is passed over.
        if (slot.needed == 0 || slot.item < 0 || static_cast<size_t>(slot.item) >= inventory->itemRows.size()) continue;
        // The item's name is what objects carry as their alias; this is the only link between a
        // slot and the objects that fill it.
        const char* item = inventory->itemRows[static_cast<size_t>(slot.item)].name.c_str();
        for (const HiddenObject* object : location->hiddenObjects) {
            if (!object->alias.equals(item)) continue;
            // A matching object counts only while it is idle, unlocked and visible. One such
            // object settles the answer, so the search ends there.
            if (object->state == HiddenObject::kIdle && !object->locked && object->visible)
                return ScriptCallArgs::returnFlag(state, true);
        }
    }
    return ScriptCallArgs::returnFlag(state, false);
}

// --- Active objects ---

int CScriptSystem::LuaActiveObjectActivate(lua_State* state) {
    ScriptCallArgs args(state);
    bool flag = false;
    ActiveObject* object = namedWithFlag(args, "CScriptSystem::LuaActiveObjectActivate", activeObjectNamed, &flag);
    if (!object) return 0;
    object->enabled = flag ? 1 : 0;
    // Switching off also ends a highlight in progress, so a disabled object does not stay lit.
    // Switching on starts none.
    if (!flag) object->stopHighlight();
    return 0;
}

int CScriptSystem::LuaActiveObjectGetPosition(lua_State* state) {
    ScriptCallArgs args(state);
    ActiveObject* object = named(args, "CScriptSystem::LuaActiveObjectGetPosition", activeObjectNamed);
    if (!object) return 0;
    // Summed wide: the edges may sit at the ends of the int32 range, and the middle of two
    // int32 values always fits.
    const PixelRect& r = object->rectangle;
    // Edges 10 and 15 give 12, as the half is dropped.
    return pushPoint(state, static_cast<int32_t>((int64_t{r.left} + r.right) / 2),
                     static_cast<int32_t>((int64_t{r.top} + r.bottom) / 2));
}

int CScriptSystem::LuaActiveObjectSetCursorType(lua_State* state) {
    ScriptCallArgs args(state);
    const char* name = nullptr;
    const char* kind = nullptr;
    if (!args.countIs(2) || !args.text(1, &name) || !args.text(2, &kind)) return 0;
    ActiveObject* object = activeObjectNamed("CScriptSystem::LuaActiveObjectSetCursorType", name);
    if (!object) return 0;
    // The comparison is exact: "gear" sets kCursorGear, while "Gear" matches no row. A word
    // outside the table leaves the object's cursor as it was, without a report.
    for (const CursorName& cursor : kScriptCursors)
        if (std::strcmp(cursor.name, kind) == 0) object->cursorKind = cursor.kind;
    return 0;
}

// --- Overlay sprites and documents ---

int CScriptSystem::LuaOverlaySpriteAppear(lua_State* state) {
    // The four effect functions differ only in the mode they pass and in the last flag, which says
    // whether the loop and amplitude values are read.
    return startSpriteEffect(state, "CScriptSystem::LuaOverlaySpriteAppear", EffectSprite::kAppear, false);
}

int CScriptSystem::LuaOverlaySpriteDisappear(lua_State* state) {
    return startSpriteEffect(state, "CScriptSystem::LuaOverlaySpriteDisappear", EffectSprite::kDisappear, false);
}

int CScriptSystem::LuaOverlaySpritePulse(lua_State* state) {
    return startSpriteEffect(state, "CScriptSystem::LuaOverlaySpritePulse", EffectSprite::kPulse, true);
}

int CScriptSystem::LuaOverlaySpriteBackPulse(lua_State* state) {
    return startSpriteEffect(state, "CScriptSystem::LuaOverlaySpriteBackPulse", EffectSprite::kBackPulse, true);
}

int CScriptSystem::LuaOverlaySpriteSetFrameIndex(lua_State* state) {
    ScriptCallArgs args(state);
    const char* name = nullptr;
    int index = 0;
    if (!args.countIs(2) || !args.text(1, &name) || !args.integer(2, &index)) return 0;
    EffectSprite* sprite = spriteNamed("CScriptSystem::LuaOverlaySpriteSetFrameIndex", name);
    // Without an atlas there is no frame count to check the index against, so the sprite is left
    // alone.
    if (!sprite || !sprite->atlas) return 0;
    // The offset counts from the sprite's own frame, so a negative one steps back. An index
    // that shows no frame of the atlas changes nothing: the sprite keeping its frame but
    // storing the offset would show every later index one frame off.
    const uint32_t offset = static_cast<uint32_t>(index);
    // Taking off the stored offset gives the sprite's own frame, and unsigned wrapping carries
    // negative steps. With frame 7, offset 3 and 8 frames the own frame is 4: index 2 gives 6 and
    // index -1 gives 3, while index -5 wraps to 4294967295 and is refused.
    if (sprite->frame - sprite->frameOffset + offset >= sprite->atlas->frameCount()) return 0;
    sprite->setFrameOffset(offset);
    return 0;
}

int CScriptSystem::LuaOverlaySpriteSetHotPoint(lua_State* state) {
    ScriptCallArgs args(state);
    const char* name = nullptr;
    int x = 0, y = 0;
    if (!args.countIs(3) || !args.text(1, &name) || !args.integer(2, &x) || !args.integer(3, &y)) return 0;
    if (EffectSprite* sprite = spriteNamed("CScriptSystem::LuaOverlaySpriteSetHotPoint", name)) {
        // The script's hot point is the sprite's pivot, kept in whole numbers; fractions cannot be
        // set through this call.
        sprite->pivotX = x;
        sprite->pivotY = y;
    }
    return 0;
}

int CScriptSystem::LuaOverlaySpriteSetScale(lua_State* state) {
    ScriptCallArgs args(state);
    float sx = 0.0f, sy = 0.0f;
    if (EffectSprite* sprite = spriteWithPair(args, "CScriptSystem::LuaOverlaySpriteSetScale", &sx, &sy)) {
        // Both factors are replaced, not multiplied into the old ones, so repeating the call does
        // not grow the sprite further.
        sprite->scaleX = sx;
        sprite->scaleY = sy;
    }
    return 0;
}

int CScriptSystem::LuaOverlaySpriteSetScrollSpeed(lua_State* state) {
    ScriptCallArgs args(state);
    float u = 0.0f, v = 0.0f;
    if (EffectSprite* sprite = spriteWithPair(args, "CScriptSystem::LuaOverlaySpriteSetScrollSpeed", &u, &v)) {
        sprite->uSpeed = u;
        sprite->vSpeed = v;
    }
    return 0;
}

int CScriptSystem::LuaOverlaySpriteSetColor(lua_State* state) {
    ScriptCallArgs args(state);
    const char* name = nullptr;
    int r = 0, g = 0, b = 0;
    if (!args.countIs(4) || !args.text(1, &name) || !args.integer(2, &r) || !args.integer(3, &g) ||
        !args.integer(4, &b))
        return 0;
    if (EffectSprite* sprite = spriteNamed("CScriptSystem::LuaOverlaySpriteSetColor", name)) {
        // Only the low eight bits of each value are kept, with no clamping: 300 becomes 44, 256
        // becomes 0 and -1 becomes 255.
        const auto low = [](int v) { return static_cast<uint32_t>(v) & 0xFFu; };
        // Packed as alpha, red, green, blue: (255, 128, 0) gives 0xFFFF8000. Alpha is set to full
        // each time, so any transparency held in the old colour is lost.
        sprite->colour = 0xFF000000u | low(r) << 16 | low(g) << 8 | low(b);
    }
    return 0;
}

int CScriptSystem::LuaOverlayDocumentAppear(lua_State* state) {
    return startDocumentEffect(state, "CScriptSystem::LuaOverlayDocumentAppear", EffectSprite::kAppear);
}

int CScriptSystem::LuaOverlayDocumentDisappear(lua_State* state) {
    return startDocumentEffect(state, "CScriptSystem::LuaOverlayDocumentDisappear", EffectSprite::kDisappear);
}

// --- Particle emitters ---

int CScriptSystem::LuaParticleEmmiterStart(lua_State* state) {
    ScriptCallArgs args(state);
    const char* fileName = nullptr;
    bool on = false;
    nl::Location* view = scriptfn::view();
    if (!args.countBetween(2, 3) || !args.text(1, &fileName) || !args.flag(2, &on) || !view) return 0;
    // The emitter is known by its file name within the current view, so a script for another
    // location cannot reach it.
    CParticleEmitter* emitter = view->findParticleEmitter(fileName);
    if (!emitter) {
        reportMissing("CScriptSystem::LuaParticleEmmiterStart", fileName);
        return 0;
    }
    emitter->setActive(on);
    // A third value that is not a positive number only leaves the switch.
    int steps = 0;
    if (!args.integer(3, &steps)) steps = 0;
    // Runs the emitter ahead by whole steps before it is next drawn: a third value of 50 makes 50
    // updates of 1.0 within this call. The switch is set first, so these steps already run in the
    // new state, on or off.
    for (int i = 0; i < steps; ++i) emitter->update(1.0f, GlobalCamera);
    return 0;
}

int CScriptSystem::LuaParticleEmmiterAttache(lua_State* state) {
    ScriptCallArgs args(state);
    const char* fileName = nullptr;
    const char* actorName = nullptr;
    int bone = 0;
    nl::Scene* scene = scriptfn::scene();
    nl::Location* view = scriptfn::view();
    if (!args.countAtLeast(3) || !args.text(1, &fileName) || !args.text(2, &actorName) || !args.integer(3, &bone) ||
        !view)
        return 0;
    // Emitter and actor are both checked before anything is attached, so a report names exactly
    // the one that is missing and a failed call changes nothing.
    if (!view->findParticleEmitter(fileName)) {
        reportMissing("CScriptSystem::LuaParticleEmmiterAttache", fileName);
        return 0;
    }
    // The scene needs no check of its own: view() gives a view only when there is a current scene,
    // and the view was tested above.
    if (!scene->findActor(actorName)) {
        reportMissing("CScriptSystem::LuaParticleEmmiterAttache", actorName);
        return 0;
    }
    view->attachParticleEmitter(fileName, actorName, static_cast<uint32_t>(bone));
    return 0;
}
