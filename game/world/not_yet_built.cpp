// Parts of the world that come with later work: the location's frame, drawing and clicks
// and actors. Until then a location steps its objects and draws nothing.
#include "engine/particles/particle_emitter.h"
#include "game/world/location.h"

namespace nl {

void Location::start() {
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

#include "game/script/script_system.h"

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
