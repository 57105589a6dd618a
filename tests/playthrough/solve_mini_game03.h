#pragma once
// The picture of ten pieces: every piece dragged onto its place with the mouse.
#include <gtest/gtest.h>

#include "tests/fixtures/story_player.h"

namespace playthrough {

// From the moment the scripts start "minigame03" until the scene has let it go, solved.
::testing::AssertionResult SolveMiniGame03(fixtures::StoryPlayer& player);

}  // namespace playthrough
