#pragma once
// The steps every story scene and cut-scene loads through, over its own tables: the
// script, the actors, the item table with its atlas, and the location files.
#include <span>

namespace nl {

class Scene;

struct ActorRow {
    const char* file;
    const char* name;
    const char* alias;  // null: none
};

// Each step leaves out what fails to load; the scene still loads.
void RunSceneScript(const char* scriptFile);
void LoadSceneActors(Scene& scene, std::span<const ActorRow> rows);
// Into the inventory model and the panel, and the atlas of the same name as the panel's.
void LoadSceneItemTable(const char* tableName);
// Each named view of the scene reads the file of its name followed by ".xml".
void LoadViewFiles(Scene& scene, std::span<const char* const> viewNames);

}  // namespace nl
