#pragma once
// The chest's hex lock (mini-game 09) won with its twelve-move solution.
#include <gtest/gtest.h>

#include "tests/fixtures/story_player.h"

namespace playthrough {

// Waits for the running game, clicks the solution and makes the closing click.
::testing::AssertionResult SolveMiniGame09(fixtures::StoryPlayer& player);

}  // namespace playthrough
