/*
 * Carries out the load steps shared by the scenes, and passes over an inventory, a panel or a view
 * that is not there so that the remaining work still runs.
 */
#include "content/story/scene_loading.h"

#include "engine/core/fixed_string.h"
#include "engine/video/texture_atlas.h"
#include "game/app/game_globals.h"
#include "game/script/script_system.h"
#include "game/ui/inventory.h"
#include "game/ui/inventory_presenter.h"
#include "game/world/actor.h"
#include "game/world/location.h"
#include "game/world/scene.h"

namespace nl {

void RunSceneScript(const char* scriptFile) { CScriptSystem::AddScriptFile(scriptFile); }

void LoadSceneActors(Scene& scene, std::span<const ActorRow> rows) {
    for (const ActorRow& row : rows) scene.addActor(CActor::loadFromFile(row.file, row.name, row.alias));
}

void LoadSceneItemTable(const char* tableName) {
    if (CInventory* inventory = GameGlobals::inventory) inventory->loadItemTable(tableName);
    if (InventoryPresenter* panel = GameGlobals::inventoryPresenter) {
        panel->loadItemTable(tableName);
        panel->setItemAtlas(zephra::video::TextureAtlas::load(tableName));
    }
}

// The views must already be in the scene, since they are found by name: "loc05" reads "loc05.xml".
void LoadViewFiles(Scene& scene, std::span<const char* const> viewNames) {
    for (const char* viewName : viewNames) {
        Location* view = scene.findLocation(viewName);
        if (!view) continue;
        FixedString<64> fileName;
        fileName.format("%s.xml", viewName);
        view->load(fileName.c_str());
    }
}

}  // namespace nl
