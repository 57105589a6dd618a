#pragma once
// The spirits' gauge: the lit target clicked until the gauge is full.
#include <gtest/gtest.h>

#include "tests/fixtures/story_player.h"

namespace playthrough {

// From the moment the scripts start "minigame04" until the scene has let it go, solved.
::testing::AssertionResult SolveMiniGame04(fixtures::StoryPlayer& player);

}  // namespace playthrough
