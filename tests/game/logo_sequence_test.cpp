#include <gtest/gtest.h>

#include "game/app/cgame_app.h"
#include "game/app/game_globals.h"
#include "tests/fixtures/game_data_folder.h"
#include "tests/fixtures/game_driver.h"

namespace {

TEST(LogoSequence, WithoutALogoFolderTheMenuComesAtTheFirstFrame) {
    fixtures::GameDataFolder data;
    fixtures::GameDriver game(data.path());
    ASSERT_TRUE(game.ok());
    EXPECT_EQ(GameGlobals::state, GameState::Logos);
    EXPECT_EQ(GameGlobals::logoCount, 0);
    game.tick();
    EXPECT_EQ(GameGlobals::state, GameState::MainMenu);
}

}  // namespace
