#include <gtest/gtest.h>

#include "engine/platform/mouse.h"
#include "game/app/cgame_app.h"
#include "game/app/game_globals.h"
#include "game/ui/dialog_system.h"
#include "game/ui/game_cursor.h"
#include "game/ui/game_menu.h"
#include "game/ui/hint_display.h"
#include "game/ui/inventory_presenter.h"
#include "game/ui/menu_system.h"
#include "tests/fixtures/game_data_folder.h"
#include "tests/fixtures/game_driver.h"

namespace mouse = zephra::input::mouse;

namespace {

// A step the binary fractions add up exactly, so the penalty's times are met on the dot.
constexpr float kStep = 1.0f / 32.0f;

class MisclickPenaltyTest : public ::testing::Test {
protected:
    void SetUp() override {
        game = std::make_unique<fixtures::GameDriver>(data.path(), fixtures::GameDriver::Options::recording());
        ASSERT_TRUE(game->ok());
        game->tick();
    }

    // The pointer at (500, 400), seen by the game.
    void pointerAt(int x, int y) {
        game->moveTo(x, y);
        game->tick(kStep);
        ASSERT_EQ(mouse::getPosition().x, x);
        ASSERT_EQ(mouse::getPosition().y, y);
    }

    fixtures::GameDataFolder data;
    std::unique_ptr<fixtures::GameDriver> game;
};

// Eight misses are forgiven; the ninth shakes the pointer for three seconds on a circle of
// 45 pixels at 16 radians a second, moved by the change of the offset from frame to frame.
TEST_F(MisclickPenaltyTest, TheNinthMissShakesThePointerInGame) {
    CGameApp::StartScene("scene00", nullptr);
    pointerAt(500, 400);
    for (int i = 0; i < 8; ++i) CGameApp::AddMisclickPenalty();
    EXPECT_EQ(GameGlobals::misclickCounter, 8);
    game->ticks(4, kStep);
    EXPECT_EQ(mouse::getPosition().x, 500);
    EXPECT_EQ(mouse::getPosition().y, 400);

    CGameApp::AddMisclickPenalty();
    EXPECT_EQ(GameGlobals::misclickCounter, 0);
    EXPECT_EQ(GameGlobals::misclickPenaltyTimer, 3.0f);
    ShakeOffset first = CGameApp::GetPenaltyShakeOffset();
    EXPECT_EQ(first.x, -34);
    EXPECT_EQ(first.y, -28);

    struct Row {
        int frame;   // frames since the penalty
        int dx, dy;  // the pointer's offset from where the player left it
    };
    const Row rows[] = {
        {1, 18, -13}, {2, 39, -16}, {3, 60, -8}, {10, -3, 52}, {40, 46, -15}, {95, 55, 67},
        // Three seconds are over: the pointer stays where the last shake left it.
        {96, 55, 67}, {120, 55, 67},
    };
    int frame = 0;
    for (const Row& row : rows) {
        for (; frame < row.frame; ++frame) game->tick(kStep);
        EXPECT_EQ(mouse::getPosition().x, 500 + row.dx) << row.frame;
        EXPECT_EQ(mouse::getPosition().y, 400 + row.dy) << row.frame;
        EXPECT_EQ(GameGlobals::cursor->position().x, 500 + row.dx) << row.frame;
    }
}

TEST_F(MisclickPenaltyTest, InTheMenuTheTimerRunsDownWithoutAShake) {
    pointerAt(500, 400);
    ASSERT_EQ(GameGlobals::state, GameState::MainMenu);
    for (int i = 0; i < 9; ++i) CGameApp::AddMisclickPenalty();
    game->ticks(10, kStep);
    EXPECT_EQ(GameGlobals::misclickPenaltyTimer, 3.0f - 10 * kStep);
    EXPECT_EQ(mouse::getPosition().x, 500);
    EXPECT_EQ(mouse::getPosition().y, 400);
}

TEST_F(MisclickPenaltyTest, AHitStartsTheCountAgain) {
    for (int i = 0; i < 5; ++i) CGameApp::AddMisclickPenalty();
    CGameApp::ResetMisclicks();
    for (int i = 0; i < 8; ++i) CGameApp::AddMisclickPenalty();
    EXPECT_EQ(GameGlobals::misclickCounter, 8);
    EXPECT_LE(GameGlobals::misclickPenaltyTimer, 0.0f);
}

// The game's cursor shows only while the pointer is inside the client area.
TEST_F(MisclickPenaltyTest, TheCursorHidesOutsideTheClientArea) {
    struct Row {
        int x, y;
        bool visible;
    };
    const Row rows[] = {{0, 0, true}, {1023, 767, true}, {512, 384, true}, {1024, 300, false},
                        {300, 768, false}, {-1, 300, false}, {300, -1, false}};
    for (const Row& row : rows) {
        game->moveTo(row.x, row.y);
        game->ticks(2, kStep);
        EXPECT_EQ(GameGlobals::cursor->visible, row.visible) << row.x << "," << row.y;
        if (row.visible) {
            EXPECT_EQ(GameGlobals::cursor->position().x, row.x);
            EXPECT_EQ(GameGlobals::cursor->position().y, row.y);
        }
    }
}

}  // namespace
