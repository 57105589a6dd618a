// What a location does while it is on screen: its update steps, the hover of its active
// objects, the two click steps that turn a left press into one script event, and its draw.
#include <cstring>

#include "engine/particles/particle_emitter.h"
#include "engine/platform/mouse.h"
#include "engine/scene3d/mesh_instance.h"
#include "engine/scene3d/skeleton.h"
#include "game/app/game_globals.h"
#include "game/script/script_events.h"
#include "game/ui/game_cursor.h"
#include "game/ui/inventory.h"
#include "game/ui/inventory_item_view.h"
#include "game/ui/inventory_presenter.h"
#include "game/world/actor.h"
#include "game/world/location.h"
#include "game/world/scene.h"

namespace nl {

namespace {

constexpr size_t kClickEventNameSize = 128;

// Save sceneGeneration before raising an event and ask here afterwards. On true the location
// itself may be gone, so the caller must return without touching a member.
bool sceneSwitchedSince(uint32_t generation) {
    return GameGlobals::sceneGeneration != generation;
}

// A task item the story still wants: its row has a slot with a needed count above 0.
bool isWanted(const char* alias) {
    const CInventory* inventory = GameGlobals::inventory;
    if (!inventory) return false;
    // An answer at or past the row count names no row, and the alias counts as not wanted.
    const uint32_t row = inventory->findItem(alias);
    if (row >= inventory->itemRowCount()) return false;
    for (const InventorySlot& slot : inventory->slots)
        if (slot.item == static_cast<int32_t>(row) && slot.needed > 0) return true;
    return false;
}

POINT cursorPoint() {
    int32_t x = 0, y = 0;
    PanelCursorPosition(&x, &y);
    return POINT{x, y};
}

// The held item's row name in the panel's item table; null when nothing is held.
const char* heldItemName() {
    const nl::Cursor* cursor = GameGlobals::cursor;
    return cursor && cursor->heldItem ? cursor->heldItem->itemName() : nullptr;
}

void dropHeldItem() {
    if (nl::Cursor* cursor = GameGlobals::cursor) cursor->heldItem = nullptr;
}

bool isItemArriving() {
    const nl::InventoryPresenter* panel = GameGlobals::inventoryPresenter;
    return panel && panel->isItemArriving();
}

// "fx/smoke.ptc" gives "smoke.ptc", and a name without a slash comes back whole. A backslash is
// not taken as a separator.
const char* leafName(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

}  // namespace

// Both the start event and the clicks handled in update() can switch the scene. One generation
// taken before them serves both checks.
void Location::start() {
    const uint32_t generation = GameGlobals::sceneGeneration;
    RaiseViewEvent("%s_start", getName(), nullptr, 0);
    if (sceneSwitchedSince(generation)) return;
    update(0.0f);
    if (sceneSwitchedSince(generation)) return;
    // Ten seconds bring every highlight effect to its end state.
    updateActiveObjects(10.0f);
}

// The animation steps come first and the clicks last, since a click's script may unload the
// location. Hidden objects get the press before active ones; when one takes it, the event is
// consumed and handleClick finds nothing.
void Location::update(float dt) {
    updateHiddenObjects(dt);
    updateActiveObjects(dt);
    updateParticles(dt, GlobalCamera);
    updateSprites(dt);
    // A busy owner stops the clicks only: effects, hover and particles have already been stepped.
    if (isInputBlocked()) return;
    const uint32_t generation = GameGlobals::sceneGeneration;
    handleHiddenObjectClick();
    if (sceneSwitchedSince(generation)) return;
    handleClick();
}

void Location::updateHiddenObjects(float dt) {
    for (HiddenObject* object : hiddenObjects) object->update(dt);
}

// At most one object is hovered: the first enabled one in list order that is hit. If two overlap,
// the later one is told false and loses its highlight. While an item is flying to the panel the
// hover stays as it was, but the effects still run.
void Location::updateActiveObjects(float dt) {
    const POINT pointer = cursorPoint();
    if (!isItemArriving()) {
        bool taken = false;
        for (ActiveObject* object : activeObjects) {
            if (!object->enabled) continue;
            const bool hovered = !taken && object->hit(static_cast<float>(pointer.x), static_cast<float>(pointer.y));
            taken = taken || hovered;
            if (object->isHighlighted() != hovered) object->setHighlight(hovered);
        }
    }
    for (ActiveObject* object : activeObjects) object->update(dt);
}

void Location::updateParticles(float dt, const Camera& view) {
    for (LocationEmitter& entry : emitters) {
        // The bone number is tested at each step. When a test fails, the emitter keeps its last
        // position and is still updated.
        if (entry.actor && entry.skeleton && entry.bone < entry.skeleton->boneCount()) {
            const Mat4& bone = entry.skeleton->bone(entry.bone).world;
            // Row 3 of the bone matrix is its position within the actor, and the actor's matrix
            // takes it into the world. A bone at (0, 2, 0) of an unrotated actor standing at (5,
            // 0, 0) puts the emitter at (5, 2, 0).
            entry.emitter->setPosition(Vec3TransformCoord(Vec3{bone(3, 0), bone(3, 1), bone(3, 2)}, entry.actor->world));
        }
        entry.emitter->update(dt, view);
    }
}

void Location::updateSprites(float dt) {
    for (EffectSprite* sprite : sprites) sprite->update(dt);
}

bool Location::isInputBlocked() const {
    return owner && owner->isBusy();
}

// Picks by the same rule as the hover, first enabled hit in list order, so a click goes to the
// object that lights up. Scene::update asks here too, for the cursor kind.
ActiveObject* Location::activeObjectAt(float x, float y) const {
    if (isItemArriving()) return nullptr;
    for (ActiveObject* object : activeObjects)
        if (object->enabled && object->hit(x, y)) return object;
    return nullptr;
}

void Location::handleHiddenObjectClick() {
    if (heldItemName() || !zephra::input::mouse::hasEvent(kMouseLeftDown)) return;
    const POINT pointer = cursorPoint();
    for (HiddenObject* object : hiddenObjects) {
        if (object->state != HiddenObject::kIdle) continue;
        // An object marked `autoadd` can be clicked whatever the inventory wants. An unwanted one
        // is passed over, so it does not shield another object at the same spot.
        if (!object->autoadd && !isWanted(object->alias.c_str())) continue;
        if (!object->hit(static_cast<float>(pointer.x), static_cast<float>(pointer.y))) continue;
        const FixedString<32> objectName(object->name.c_str());
        ScriptArg arg = ScriptArg::String(objectName.c_str());
        RaiseViewEvent("%s_hiddenObjectClick", getName(), &arg, 1, kClickEventNameSize);
        // From here on only globals are touched, and the loop is left at once, because the event
        // may have deleted this location and its objects.
        zephra::input::mouse::consumeEvent(kMouseLeftDown);
        GameGlobals::misclickCounter = 0;
        return;
    }
}

void Location::handleClick() {
    if (!zephra::input::mouse::hasEvent(kMouseLeftDown)) return;
    // Consumed before any event is raised, so the same press cannot be handled again by whatever
    // the script brings up.
    zephra::input::mouse::consumeEvent(kMouseLeftDown);
    const POINT pointer = cursorPoint();
    const ActiveObject* clicked = activeObjectAt(static_cast<float>(pointer.x), static_cast<float>(pointer.y));
    // Copies: the answer to the event may unload the location and the panel's table.
    FixedString<32> itemName;
    const bool holding = heldItemName() != nullptr;
    if (holding) itemName.assign(heldItemName());
    if (clicked) {
        const FixedString<32> objectName(clicked->name.c_str());
        // A held item is used on every kind of object but a look one: over a gear object it raises
        // inventoryItemUse and is dropped, over a look object it raises activeObjectClick.
        if (holding && clicked->cursorKind != kCursorLook) {
            ScriptArg args[2] = {ScriptArg::String(itemName.c_str()), ScriptArg::String(objectName.c_str())};
            RaiseViewEvent("%s_inventoryItemUse", getName(), args, 2, kClickEventNameSize);
            dropHeldItem();
        } else {
            // An item held over a look object stays on the cursor.
            ScriptArg arg = ScriptArg::String(objectName.c_str());
            RaiseViewEvent("%s_activeObjectClick", getName(), &arg, 1, kClickEventNameSize);
        }
        GameGlobals::misclickCounter = 0;
        return;
    }
    // The scripts count wrong clicks themselves: the counter is left alone here.
    ScriptArg args[3] = {ScriptArg::Number(static_cast<float>(pointer.x)), ScriptArg::Number(static_cast<float>(pointer.y)),
                         holding ? ScriptArg::String(itemName.c_str()) : ScriptArg{}};
    RaiseViewEvent("%s_sceneClick", getName(), args, 3, kClickEventNameSize);
    dropHeldItem();
}

void Location::render() {
    GlobalCamera.assign(camera);
    GlobalCamera.fov = camera.fov;
    GlobalCamera.controller = camera.controller;
    GlobalCamera.update();

    // Lighting is worked out once, and each queued actor and emitter gets a copy of this entry
    // with its own object put in.
    RenderQueueEntry lit;
    applyLighting(lit);
    if (owner) {
        for (int i = 0; i < kActorSlots; ++i) {
            CActor* actor = owner->actorAt(i);
            // Two flags must agree: the actor's own, and this location's flag for the slot, which
            // setActorVisible changes.
            if (!actor || !actor->visible || !actorVisible[i] || !actor->meshInstance()) continue;
            RenderQueueEntry item = lit;
            item.object = actor->meshInstance();
            RenderQueue::add(item);
        }
    }
    DepthSortedDrawList& list = DepthList();
    // A taken object is still drawn, so that it can fade; only a gone one is left out.
    for (HiddenObject* object : hiddenObjects)
        if (object->visible && object->state != HiddenObject::kGone) list.add(&object->sprite, object->depth);
    for (EffectSprite* sprite : sprites) list.add(sprite, sprite->depth);
    // Highlights are hidden while input is blocked. The top byte of the colour is its alpha:
    // 0x00FFFFFF is skipped and 0x01FFFFFF is drawn.
    if (!isInputBlocked()) {
        for (ActiveObject* object : activeObjects)
            if (object->highlight && (object->highlight->colour >> 24) > 0)
                list.add(object->highlight, object->highlight->depth);
    }
    for (LocationEmitter& entry : emitters) {
        RenderQueueEntry item = lit;
        item.object = entry.emitter;
        RenderQueue::add(item);
    }
    renderObjects();
}

void Location::setActorVisible(const char* actorName, bool flag) {
    if (!owner) return;
    CActor* actor = owner->findActor(actorName);
    // An unknown name gives a null actor, which the owner's list never holds, so the index is -1
    // and the method returns before using the pointer.
    const int slot = owner->actorIndex(actor);
    if (slot < 0 || slot >= kActorSlots) return;
    actorVisible[slot] = flag ? 1 : 0;
    if (flag) actor->update(0.0f);
}

// False means only that there is no owner; a file name that matches nothing still gives true.
// Every emitter with that name is changed, not just the first. A null actor name detaches them,
// while an unknown actor or a bone out of range leaves them as they were.
bool Location::attachParticleEmitter(const char* fileName, const char* actorName, uint32_t boneIndex) {
    if (!owner) return false;
    if (!fileName) return true;
    CActor* actor = actorName ? owner->findActor(actorName) : nullptr;
    Skeleton* skeleton = actor && actor->meshInstance() ? actor->meshInstance()->skeleton() : nullptr;
    for (LocationEmitter& entry : emitters) {
        // Only the last part of the emitter's path is compared, so a `fileName` that itself
        // contains a slash matches nothing.
        if (std::strcmp(leafName(entry.emitter->getFileName()), fileName) != 0) continue;
        if (!actorName) {
            entry.actor = nullptr;
            entry.skeleton = nullptr;
            entry.bone = 0;
        } else if (skeleton && boneIndex < skeleton->boneCount()) {
            entry.actor = actor;
            entry.skeleton = skeleton;
            entry.bone = boneIndex;
        }
    }
    return true;
}

}  // namespace nl
