#pragma once
// Stand-ins for the scene (`nl::Scene` name, close-up, location), the playing profile
// (`PlayerRecord::difficulty`) while they are not built: tests set them; the running game
// leaves them as constructed (no scene, no player).
#include <cstdint>

#include "content/minigames/mini_game_context.h"
#include "engine/core/fixed_string.h"

struct MiniGameStandIns {
    bool hasScene = false;
    FixedString<32> sceneName;
    FixedString<32> closeUpName;   // empty: no close-up open
    FixedString<32> locationName;  // empty: no current location
    bool hasPlayer = false;
    int32_t difficulty = 0;
};
MiniGameStandIns& TheMiniGameStandIns();
