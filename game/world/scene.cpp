/*
 * Owns one scene's locations, mini-games, actors and quests, advances and draws them each frame,
 * and reports what happens to the scripts. loadCommon fills the objects before start hands control
 * to the scripts. A frame's update goes either to the running mini-game or through actors,
 * close-up and location, ending with the choice of cursor. Nearly any script event may switch the
 * scene in the middle of a call, so code that goes on afterwards takes
 * GameGlobals::sceneGeneration beforehand and returns at once when it has changed. Quests and
 * found objects can be read out and put back by index, which makes list order significant.
 */
#include "game/world/scene.h"

#include <cstring>

#include "engine/scene3d/camera.h"
#include "engine/scene3d/mesh_instance.h"
#include "engine/video/device.h"
#include "engine/video/render_pass.h"
#include "engine/gui/gui_window.h"
#include "game/app/game_globals.h"
#include "game/script/script_events.h"
#include "game/ui/dialog_system.h"
#include "game/ui/game_cursor.h"
#include "game/ui/inventory.h"
#include "game/ui/inventory_presenter.h"
#include "game/world/actor.h"
#include "game/world/close_up.h"
#include "game/world/location.h"
#include "content/minigames/mini_game.h"

namespace nl {

namespace {

constexpr const char* kDreamCatcherFile = "dream_catcher_small.act";
constexpr const char* kDreamCatcherIdle = "dream_catsher_small_idle.mea";
constexpr const char* kDreamCatcherCome = "dream_catsher_small_come.mea";
constexpr size_t kActorEventNameSize = 128;

// Reads only the global counter, so it can be asked even when the scene that raised the event is
// gone. The generation must be taken before the event: taken afterwards, it would already include
// the switch.
bool sceneSwitchedSince(uint32_t generation) {
    return GameGlobals::sceneGeneration != generation;
}

bool isWalking(uint32_t state) {
    return state == kActorRun || state == kActorWalk;
}

// The events an actor reports go to the scene's script first, then to the view's; the
// view is read after the scene's call, which may have changed it.
bool raiseSceneThenView(Scene& scene, const char* format, const ScriptArg* args, int count) {
    // With a scene "hotel" showing a view "hall", "%s_animationEnd" is raised as
    // "hotel_animationEnd", then "hall_animationEnd". A false result tells the caller to return
    // without touching the scene again.
    const uint32_t generation = GameGlobals::sceneGeneration;
    RaiseViewEvent(format, scene.name.c_str(), args, count, kActorEventNameSize);
    if (sceneSwitchedSince(generation)) return false;
    if (Location* view = scene.currentView()) {
        RaiseViewEvent(format, view->getName(), args, count, kActorEventNameSize);
        if (sceneSwitchedSince(generation)) return false;
    }
    return true;
}

void showWindow(CGuiWindow* window, bool shown) {
    if (!window) return;
    window->setVisible(shown);
    window->update(0.0f);
}

void setCursorKind(uint32_t kind) {
    if (Cursor* cursor = GameGlobals::cursor) cursor->setKind(kind);
}

// Both coordinates start at 0, so the point is defined even if the call leaves them unwritten.
POINT cursorPoint() {
    int32_t x = 0, y = 0;
    PanelCursorPosition(&x, &y);
    return POINT{x, y};
}

void setCursorPoint(POINT point) {
    if (Cursor* cursor = GameGlobals::cursor) cursor->setPosition(point);
}

CActor* currentSceneSpeaker(const char* alias) {
    const Scene* scene = GameGlobals::currentScene;
    return scene ? scene->findVisibleActorByAlias(alias) : nullptr;
}

// Looks up the current scene at each call instead of remembering the one that installed it, so the
// callback holds no pointer to a particular scene.
const char* currentViewName() {
    Scene* scene = GameGlobals::currentScene;
    Location* view = scene ? scene->currentView() : nullptr;
    return view ? view->getName() : nullptr;
}

}  // namespace

Scene::Scene(const char* sceneName) {
    name.assignTruncated(sceneName ? sceneName : "", 31);
    SetCurrentViewNameSource(&currentViewName);
    SetSpeakerActorSource(&currentSceneSpeaker);
}

// Unloading comes first because it calls into the mini-games and locations, which must still exist
// then.
Scene::~Scene() {
    // The base's own unload: a derived class's has run in its own destructor.
    Scene::unload();
    for (int i = miniGames.count() - 1; i >= 0; --i) delete miniGames[i];
    miniGames.clear();
    for (int i = locations.count() - 1; i >= 0; --i) delete locations[i];
    locations.clear();
    quests.clear();
}

// Takes ownership whatever the result: a location that does not fit is deleted, so the caller must
// not use the pointer after false. addMiniGame and addActor keep the same rule.
bool Scene::addLocation(Location* location) {
    if (!location) return false;
    if (locations.add(location)) return true;
    delete location;
    return false;
}

bool Scene::addMiniGame(MiniGame* game) {
    if (!game) return false;
    if (miniGames.add(game)) return true;
    delete game;
    return false;
}

bool Scene::addActor(CActor* actor) {
    if (!actor) return false;
    if (actors.add(actor)) return true;
    delete actor;
    return false;
}

// Borrows currentLocation_ while loading and puts the previous value back at the end. Until then
// it stays on the last location of the list, which is what the mini-games see in their load.
void Scene::loadCommon() {
    Location* remembered = currentLocation_;
    currentCloseUp_ = nullptr;
    // Location variants read their files in onLoad and look for themselves as current.
    for (Location* location : locations) {
        currentLocation_ = location;
        location->onLoad();
    }
    for (MiniGame* game : miniGames) game->load();
    // Deleting the previous one first lets loadCommon run again without leaking an actor.
    delete dreamCatcher;
    dreamCatcher = CActor::loadFromFile(kDreamCatcherFile, "dream_catcher", nullptr);
    currentLocation_ = remembered;
}

// Location and mini-game objects and the quests outlive this; only their destructor or owner
// removes them. Actors are deleted outright, so a later loadCommon does not bring them back.
void Scene::unload() {
    delete dreamCatcher;
    dreamCatcher = nullptr;
    // Dialogue stops while the actors still exist, since its speakers are looked up among them.
    StopRunningDialogue();
    for (MiniGame* game : miniGames) game->unload();
    currentMiniGame = nullptr;
    miniGameState = 0;
    for (Location* location : locations) location->unload();
    for (int i = actors.count() - 1; i >= 0; --i) delete actors[i];
    actors.clear();
    if (InventoryPresenter* panel = GameGlobals::inventoryPresenter) panel->releaseSceneData();
    if (CInventory* inventory = GameGlobals::inventory) inventory->itemRows.clear();
}

// Does not select a location itself: the name is only passed to the script as the argument of
// "<scene>_start", after "<scene>_init" has run.
void Scene::start(const char* locationName) {
    currentCloseUp_ = nullptr;
    currentMiniGame = nullptr;
    miniGameState = 0;
    if (dreamCatcher) dreamCatcher->visible = 0;
    const uint32_t generation = GameGlobals::sceneGeneration;
    RaiseViewEvent("%s_init", name.c_str(), nullptr, 0);
    // The second event needs name, which may not be read once the first has switched the scene.
    if (sceneSwitchedSince(generation)) return;
    if (locationName) {
        ScriptArg arg = ScriptArg::String(locationName);
        RaiseViewEvent("%s_start", name.c_str(), &arg, 1);
    } else {
        RaiseViewEvent("%s_start", name.c_str(), nullptr, 0);
    }
}

// Ignored while another mini-game is current; an unknown name changes nothing.
void Scene::startMiniGame(const char* gameName) {
    if (currentMiniGame || !gameName) return;
    for (MiniGame* game : miniGames) {
        if (!game->name.equals(gameName)) continue;
        currentMiniGame = game;
        setMiniGameState(1);
        setCursorKind(kCursorNormal);
        return;
    }
}

// State 1 starts the current game and 0 ends it; other values are merely stored, and update then
// advances neither the game nor the scene.
void Scene::setMiniGameState(uint32_t state) {
    if (state == 1) {
        if (currentMiniGame) currentMiniGame->start();
    } else if (state == 0) {
        MiniGame* game = currentMiniGame;
        // Cleared before finish, whose script event may switch the scene under it.
        currentMiniGame = nullptr;
        miniGameState = 0;
        // A game that ended by itself arrives here already finished, so finish is not run a second
        // time for it. No member is read after the call.
        if (game && !game->finished) game->finish();
        return;
    }
    miniGameState = state;
}

void Scene::update(float dt) {
    const uint32_t generation = GameGlobals::sceneGeneration;
    if (miniGameState == 1) {
        if (MiniGame* game = currentMiniGame) {
            game->update(dt);
            if (sceneSwitchedSince(generation)) return;
            // The game's own update may have ended it or put another in its place; only a game
            // that is still current is closed here.
            if (currentMiniGame == game && game->finished) setMiniGameState(0);
            if (sceneSwitchedSince(generation)) return;
        }
        setCursorKind(kCursorNormal);
        return;
    }
    if (miniGameState != 0) return;

    updateActors(dt);
    if (sceneSwitchedSince(generation)) return;
    if (Location* closeUp = currentCloseUp_) {
        closeUp->update(dt);
        if (sceneSwitchedSince(generation)) return;
        if (Location* location = currentLocation_) {
            // The location below an open close-up sees the pointer off the screen, so
            // nothing of it is hovered; its clicks find the press used by the close-up.
            const POINT pointer = cursorPoint();
            setCursorPoint(POINT{1024, 768});
            location->update(dt);
            // Restored before the scene check, because the pointer is global and would otherwise
            // stay off the screen for the next scene.
            setCursorPoint(pointer);
            if (sceneSwitchedSince(generation)) return;
        }
    } else if (Location* location = currentLocation_) {
        location->update(dt);
        if (sceneSwitchedSince(generation)) return;
    }

    // A running dialogue is exempt from the wait cursor, so the objects under the pointer still
    // decide the kind.
    if (isBusy() && !IsDialogueRunning()) {
        setCursorKind(kCursorWait);
        return;
    }
    // Asked again here, since the updates above may have opened or closed a close-up.
    Location* view = currentView();
    const POINT pointer = cursorPoint();
    ActiveObject* under = view ? view->activeObjectAt(static_cast<float>(pointer.x), static_cast<float>(pointer.y))
                               : nullptr;
    setCursorKind(under ? under->cursorKind : kCursorNormal);
}

void Scene::updateActors(float dt) {
    // Every raised event returns here when it switched the scene: the actors are gone then.
    for (int i = 0; i < actors.count(); ++i) {
        CActor* actor = actors[i];
        const uint32_t before = actor->state;
        // The events live in the actor: copied out, since a raised event may delete it.
        AnimationEvent events[AnimationPlayer::kEventCapacity];
        FixedString<64> trackNames[AnimationPlayer::kEventCapacity];
        int eventCount = 0;
        for (const AnimationEvent& e : actor->update(dt)) {
            if (eventCount == AnimationPlayer::kEventCapacity) break;
            // Copying an AnimationEvent copies only the pointer to its track name, so the text
            // gets its own buffer; a null name becomes empty.
            trackNames[eventCount].assign(e.trackName ? e.trackName : "");
            events[eventCount++] = e;
        }
        FixedString<32> actorName(actor->name.c_str());
        for (int k = 0; k < eventCount; ++k) {
            const AnimationEvent& e = events[k];
            ScriptArg args[3] = {ScriptArg::String(actorName.c_str()), ScriptArg::String(trackNames[k].c_str()),
                                 ScriptArg::Number(static_cast<float>(e.value))};
            bool going = true;
            // An end event carries actor and track names, a tag adds its value as a third
            // argument; other kinds raise nothing.
            if (e.kind == AnimationEvent::kEnd) going = raiseSceneThenView(*this, "%s_animationEnd", args, 2);
            else if (e.kind == AnimationEvent::kTag) going = raiseSceneThenView(*this, "%s_animationTag", args, 3);
            if (!going) return;
        }
        // Going from run to walk is not a stop, as both count as walking. The comparison comes
        // after the animation events, so a stop made by their scripts is reported in the same
        // frame.
        if (isWalking(before) && !isWalking(actor->state)) {
            const Vec3 at{actor->world(3, 0), actor->world(3, 1), actor->world(3, 2)};
            ScriptArg args[4] = {ScriptArg::String(actorName.c_str()), ScriptArg::Number(at.x), ScriptArg::Number(at.y),
                                 ScriptArg::Number(at.z)};
            if (!raiseSceneThenView(*this, "%s_actorStopWalk", args, 4)) return;
        }
    }
    if (dreamCatcher && dreamCatcher->visible) {
        // Back to its idle loop after any event; an actor without that clip stays as it is.
        if (!dreamCatcher->update(dt).empty()) dreamCatcher->playAnimation(kDreamCatcherIdle, true, true);
    }
}

void Scene::showDreamCatcher() {
    if (!dreamCatcher) return;
    dreamCatcher->visible = 1;
    dreamCatcher->playAnimation(kDreamCatcherCome, false, false);
}

void Scene::render() {
    if (currentLocation_) currentLocation_->render();
    if (currentCloseUp_) currentCloseUp_->render();
    renderObjects();
    if (currentMiniGame) currentMiniGame->render();
}

// Draws in a pass of its own: depth is cleared so that nothing drawn earlier can hide the actor,
// and the global camera and ambient colour are replaced. Both must stay replaced until
// renderObjects has drawn the queue.
void Scene::renderDreamCatcher() {
    if (GameGlobals::currentScene != this || !dreamCatcher || !dreamCatcher->visible) return;
    if (zephra::video::IDevice* device = zephra::video::CurrentDevice)
        device->clear(zephra::video::kClearDepth, 0, 1.0f, 0);
    const PerspectiveCamera saved = GlobalCamera;
    // The camera looks along z from -3.59336, so planes at 2 and 5 keep roughly z -1.59 to 1.41 in
    // view.
    GlobalCamera.nearPlane = 2.0f;
    GlobalCamera.farPlane = 5.0f;
    GlobalCamera.position = Vec3{-0.0595535f, -0.810243f, -3.59336f};
    GlobalCamera.target = Vec3{-0.0595535f, -0.810243f, -1.36616f};
    GlobalCamera.fov = 0.6024178f;
    GlobalCamera.update();
    uint32_t* ambient = GetAmbientColour();
    const uint32_t savedAmbient = *ambient;
    *ambient = 0xFFFFFFFFu;
    if (CMeshInstance* mesh = dreamCatcher->meshInstance()) {
        RenderQueueEntry item;
        item.object = mesh;
        RenderQueue::add(item);
    }
    renderObjects();
    *ambient = savedAmbient;
    GlobalCamera = saved;
}

CActor* Scene::findActor(const char* actorName) const {
    if (!actorName) return nullptr;
    for (CActor* actor : actors)
        if (actor->name.equals(actorName)) return actor;
    return nullptr;
}

// Hidden actors are skipped, so several may share an alias as long as the wanted one is visible;
// among visible ones the first in the list wins.
CActor* Scene::findVisibleActorByAlias(const char* alias) const {
    if (!alias) return nullptr;
    for (CActor* actor : actors)
        if (actor->visible && actor->alias.equals(alias)) return actor;
    return nullptr;
}

CActor* Scene::actorAt(int index) const {
    return index >= 0 && index < actors.count() ? actors[index] : nullptr;
}

int Scene::actorIndex(const CActor* actor) const {
    for (int i = 0; i < actors.count(); ++i)
        if (actors[i] == actor) return i;
    return -1;
}

Location* Scene::findLocation(const char* locationName) const {
    if (!locationName) return nullptr;
    for (Location* location : locations)
        if (location->name.equals(locationName)) return location;
    return nullptr;
}

// Changes only which location is current: an open close-up stays open, and an unknown name leaves
// everything as it was.
bool Scene::startLocation(const char* locationName) {
    Location* location = findLocation(locationName);
    if (!location) return false;
    currentLocation_ = location;
    dirty = 1;
    return true;
}

bool Scene::openCloseUp(const char* locationName) {
    Location* location = findLocation(locationName);
    if (!location) return false;
    CGuiWindow* window =
        dynamic_cast<CloseUPMini*>(location) ? GameGlobals::miniCloseUpWindow : GameGlobals::closeUpWindow;
    showWindow(window, true);
    currentCloseUp_ = location;
    return true;
}

void Scene::closeCloseUp() {
    // The pointer is kept for the event, but currentCloseUp_ is cleared before raising it, so a
    // script that opens another close-up in response does not have it overwritten. The event goes
    // to the location below, with the closed one's name as argument.
    Location* closed = currentCloseUp_;
    showWindow(GameGlobals::closeUpWindow, false);
    showWindow(GameGlobals::miniCloseUpWindow, false);
    currentCloseUp_ = nullptr;
    if (closed && currentLocation_) {
        ScriptArg arg = ScriptArg::String(closed->getName());
        RaiseViewEvent("%s_closeUpClose", currentLocation_->getName(), &arg, 1);
    }
}

EffectSprite* Scene::findOverlayDocument(const char*) const {
    // Nothing ever adds a document: every lookup finds none.
    return nullptr;
}

// Two names that agree in their first 31 characters are therefore the same quest.
QuestEntry* Scene::findQuest(const char* questName) {
    if (!questName) return nullptr;
    // Compared as registered: a longer name was cut to 31 characters there.
    FixedString<32> cut;
    cut.assignTruncated(questName, 31);
    for (QuestEntry& quest : quests)
        if (quest.name.equals(cut.c_str())) return &quest;
    return nullptr;
}

const QuestEntry* Scene::findQuest(const char* questName) const {
    return const_cast<Scene*>(this)->findQuest(questName);
}

// A duplicate or a full list is silently ignored. An unregistered quest later reads as false, and
// setting it does nothing.
void Scene::registerQuest(const char* questName) {
    if (!questName || findQuest(questName) || quests.full()) return;
    QuestEntry entry;
    entry.name.assignTruncated(questName, 31);
    quests.add(entry);
}

bool Scene::getQuestState(const char* questName) const {
    const QuestEntry* quest = findQuest(questName);
    return quest && quest->state;
}

void Scene::setQuestState(const char* questName, bool state) {
    QuestEntry* quest = findQuest(questName);
    // Setting the state it already has leaves dirty untouched.
    if (!quest || (quest->state != 0) == state) return;
    quest->state = state ? 1 : 0;
    dirty = 1;
}

bool Scene::getQuestStateAt(int index) const {
    return index >= 0 && index < quests.count() && quests[index].state;
}

void Scene::setQuestStateAt(int index, bool state) {
    if (index < 0 || index >= quests.count()) return;
    // Goes through the name so that the change is marked dirty by the same rule.
    setQuestState(quests[index].name.c_str(), state);
}

// Mask l belongs to location l and bit i to its hidden object i: idle, taken, idle, gone gives
// bits 1 and 3, a mask of 10. Reordering either list changes what stored masks mean. Masks beyond
// the last location are 0.
void Scene::getFoundObjectBits(uint32_t masks[kFoundMaskCount]) const {
    if (!masks) return;
    for (int l = 0; l < kFoundMaskCount; ++l) {
        uint32_t mask = 0;
        if (l < locations.count()) {
            const Location& location = *locations[l];
            for (int i = 0; i < location.hiddenObjects.count() && i < kMaxFoundBits; ++i) {
                const uint32_t state = location.hiddenObjects[i]->state;
                if (state == HiddenObject::kTaken || state == HiddenObject::kGone) mask |= 1u << i;
            }
        }
        masks[l] = mask;
    }
}

// The inverse of getFoundObjectBits, except that a taken object comes back as gone. Clear bits
// reset objects to idle, so a mask of 10 leaves objects 1 and 3 gone and the others idle.
void Scene::applyFoundObjectBits(const uint32_t* masks) {
    if (!masks) return;
    for (int l = 0; l < locations.count() && l < kFoundMaskCount; ++l) {
        Location& location = *locations[l];
        for (int i = 0; i < location.hiddenObjects.count() && i < kMaxFoundBits; ++i) {
            HiddenObject& object = *location.hiddenObjects[i];
            object.state = (masks[l] >> i) & 1u ? HiddenObject::kGone : HiddenObject::kIdle;
            // A minute of fade completes any fade at once.
            object.update(60.0f);
        }
    }
}

}  // namespace nl
