#pragma once
// The carousel's picture pieces (mini-game 07) won by dragging each piece home.
#include <gtest/gtest.h>

#include "tests/fixtures/story_player.h"

namespace playthrough {

// Waits for the running game, plays it to the win and makes the closing click.
::testing::AssertionResult SolveMiniGame07(fixtures::StoryPlayer& player);

}  // namespace playthrough
