// Parts of the world that come with later work: the location's frame, drawing and clicks
// and actors. Until then a location steps its objects and draws nothing.
#include "engine/particles/particle_emitter.h"
#include "game/script/script_events.h"
#include "game/world/location.h"

namespace nl {

void Location::start() {
    RaiseViewEvent("%s_start", getName(), nullptr, 0);
    update(0.0f);
}

void Location::update(float dt) {
    for (HiddenObject* o : hiddenObjects) o->update(dt);
    for (ActiveObject* o : activeObjects) o->update(dt);
    for (EffectSprite* s : sprites) s->update(dt);
}

void Location::render() {}

void Location::setActorVisible(const char*, bool) {}

bool Location::attachParticleEmitter(const char*, const char*, uint32_t) {
    return false;
}

}  // namespace nl

#include "game/world/not_yet_built.h"

#include "game/script/script_events.h"
#include "game/script/script_system.h"
#include "game/world/actor.h"

namespace nl {

Scene::Scene(const char* sceneName) : name(sceneName) {}

Scene::~Scene() = default;

void Scene::start(const char* locationName) {
    FixedString<64> event;
    event.format("%s_init", name.c_str());
    CScriptSystem::Call(event.c_str(), nullptr, 0);
    event.format("%s_start", name.c_str());
    if (locationName) CScriptSystem::CallStr(event.c_str(), locationName);
    else CScriptSystem::Call(event.c_str(), nullptr, 0);
}

}  // namespace nl

namespace nl {

void Scene::showDreamCatcher() {
    if (!dreamCatcher) return;
    dreamCatcher->visible = 1;
    dreamCatcher->playAnimation("dream_catsher_small_come.mea", false, false);
}

bool Scene::addLocation(Location* location) {
    if (!location || locations.full()) return false;
    locations.add(location);
    return true;
}

bool Scene::addActor(CActor* actor) {
    if (!actor || actors.full()) return false;
    actors.add(actor);
    return true;
}

Location* Scene::findLocation(const char* locationName) const {
    if (!locationName) return nullptr;
    for (Location* location : locations)
        if (location->name.equals(locationName)) return location;
    return nullptr;
}

CActor* Scene::findActor(const char* actorName) const {
    if (!actorName) return nullptr;
    for (CActor* actor : actors)
        if (actor->name.equals(actorName)) return actor;
    return nullptr;
}

bool Scene::startLocation(const char* locationName) {
    Location* location = findLocation(locationName);
    if (!location) return false;
    currentLocation = location;
    dirty = 1;
    return true;
}

bool Scene::openCloseUp(const char* locationName) {
    Location* location = findLocation(locationName);
    if (!location) return false;
    currentCloseUp = location;
    return true;
}

void Scene::registerQuest(const char* questName) {
    if (!questName || quests.full()) return;
    for (const QuestEntry& quest : quests)
        if (quest.name.equals(questName)) return;
    QuestEntry entry;
    entry.name.assignTruncated(questName, 31);
    quests.add(entry);
}

bool Scene::getQuestState(const char* questName) const {
    if (!questName) return false;
    for (const QuestEntry& quest : quests)
        if (quest.name.equals(questName)) return quest.state != 0;
    return false;
}

void Scene::setQuestState(const char* questName, bool state) {
    if (!questName) return;
    for (QuestEntry& quest : quests) {
        if (!quest.name.equals(questName)) continue;
        if ((quest.state != 0) == state) return;
        quest.state = state ? 1 : 0;
        dirty = 1;
        return;
    }
}

}  // namespace nl
