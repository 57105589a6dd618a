#pragma once
// The token cross: eight clicks slide the four tokens onto their places.
#include <gtest/gtest.h>

#include "tests/fixtures/story_player.h"

namespace playthrough {

// From the moment the scripts start "minigame15" until the scene has let it go, solved.
::testing::AssertionResult SolveMiniGame15(fixtures::StoryPlayer& player);

}  // namespace playthrough
