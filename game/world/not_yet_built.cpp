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

