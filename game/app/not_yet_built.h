#pragma once
// Stand-ins until the player profiles and the location views land: the
// parts of them the game frame reaches, with the least behaviour that lets the frame run.
// Each goes when the real one comes.
#include <cstdint>

namespace nl {
class Scene;
}

// One player profile; the six live in one table for the whole run.
struct PlayerRecord {
    char16_t name[13] = {};
    char scene[12] = {};
    char location[16] = {};
    uint8_t finished = 0;
    uint8_t changed = 1;
    int32_t difficulty = 0;  // 0 not chosen, 1 easy, 2 hard
};

constexpr int32_t kDifficultyNone = 0;
constexpr int32_t kDifficultyEasy = 1;
constexpr int32_t kDifficultyHard = 2;

// Whether the inventory panel shows over the scene's current view; with no scene or no
// view it does.
bool PanelShowsOverView(nl::Scene* scene);
