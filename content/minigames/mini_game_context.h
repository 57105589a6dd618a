#pragma once
// What a mini-game reads of the running game around it: the current scene and the view
// the player looks at, the playing profile's difficulty and the game cursor. Each answer
// is taken fresh on every call, because a script event may switch the scene under a game.
#include <cstdint>

#include "port/win32/windows.h"

// The current scene's name; null without a current scene.
const char* MiniGameSceneName();
// The scene's open close-up, else its current location; null without either.
const char* MiniGameViewName();
// The current player's difficulty value; -1 without a current player.
int32_t MiniGamePlayerDifficulty();
// The game cursor's position in pixels of the 1024 x 768 layout.
POINT MiniGameCursorPosition();
