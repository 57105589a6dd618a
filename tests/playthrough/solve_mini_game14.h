#pragma once
// Mini-game 14 (the twelve-piece picture on the night loom) won as a player wins it: the help
// dismissed with a click, every piece dragged onto its place on the board with real mouse
// events, then the closing click. Succeeds once the game has finished.
#include <gtest/gtest.h>

namespace fixtures {
class StoryPlayer;
}

::testing::AssertionResult SolveMiniGame14(fixtures::StoryPlayer& player);
