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
