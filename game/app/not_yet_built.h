#pragma once
// Stand-ins until the location views land: the
// parts of them the game frame reaches, with the least behaviour that lets the frame run.
// Each goes when the real one comes.
#include <cstdint>

#include "game/app/player_record.h"

namespace nl {
class Scene;
}

// Whether the inventory panel shows over the scene's current view; with no scene or no
// view it does.
bool PanelShowsOverView(nl::Scene* scene);
