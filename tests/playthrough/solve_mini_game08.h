#pragma once
// The card booth's memory cards (mini-game 08) won pair by pair.
#include <gtest/gtest.h>

#include "tests/fixtures/story_player.h"

namespace playthrough {

// Waits for the running game, lets the preview run out, turns every pair and makes the
// closing click.
::testing::AssertionResult SolveMiniGame08(fixtures::StoryPlayer& player);

}  // namespace playthrough
