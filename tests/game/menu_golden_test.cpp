// Golden pictures of the menus through the real device, stored at a quarter of their size:
// the title over its backdrop and pictures, the player list with three players, the
// new-player dialog with a name half typed, the in-game menu.
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <string>

#include "engine/core/random.h"
#include "game/app/cgame_app.h"
#include "game/app/game_globals.h"
#include "game/ui/game_menu.h"
#include "game/ui/menu_pages.h"
#include "game/ui/menu_system.h"
#include "tests/fixtures/game_driver.h"
#include "tests/game/menu_fixture.h"
#include "tests/render/golden_png.h"

namespace {

class MenuGoldenTest : public ::testing::Test {
protected:
    void SetUp() override {
        menutest::writeMenuData(data, true);
        // The pictures' places and turns are drawn from the shared sequence.
        setRandomSeed(11);
        game = std::make_unique<fixtures::GameDriver>(data.path());
        ASSERT_TRUE(game->ok());
        game->tick();
        menutest::namePlayers({u"anna", u"ben", u"cleo"});
        CGameApp::SetCurrentPlayer(1);
        // Out of the way of the buttons, so none shows its hover colour.
        game->moveTo(1000, 740);
        game->ticks(60);  // the first picture has faded in
    }

    void click(menutest::Point p) {
        game->moveTo(p.x, p.y);
        game->tick();
        game->press();
        game->release();
        game->tick();
        game->moveTo(1000, 740);
        game->tick();
    }

    std::string compare(const char* name) {
        game->tick();
        int width = 0, height = 0;
        std::vector<uint32_t> pixels = game->readBack(&width, &height);
        if (width != 1024 || height != 768) return "no picture";
        GoldenImage picture;
        picture.width = width / 4;
        picture.height = height / 4;
        for (int y = 0; y < height; y += 4)
            for (int x = 0; x < width; x += 4)
                picture.pixels.push_back(pixels[static_cast<size_t>(y) * width + x] & 0xFFFFFFu);
        return CompareWithGolden(picture, name, 8);
    }

    fixtures::GameDataFolder data;
    std::unique_ptr<fixtures::GameDriver> game;
};

TEST_F(MenuGoldenTest, TitlePage) {
    GameGlobals::menuSystem->titlePage->setVisible(false);
    GameGlobals::menuSystem->titlePage->setVisible(true);
    EXPECT_EQ(compare("menu_title"), "");
}

TEST_F(MenuGoldenTest, PlayersPageWithThreePlayers) {
    click(menutest::kChangePlayer);
    EXPECT_EQ(compare("menu_players"), "");
}

TEST_F(MenuGoldenTest, NewPlayerDialogMidTyping) {
    click(menutest::kChangePlayer);
    click(menutest::kNewUser);
    game->text("dor");
    game->tick();
    EXPECT_EQ(compare("menu_new_player"), "");
}

TEST_F(MenuGoldenTest, InGameMenu) {
    CGameApp::StartScene("scene02", nullptr);
    game->tick();
    game->key(SDLK_ESCAPE);
    game->ticks(2);
    ASSERT_TRUE(GameGlobals::gameMenu->visible);
    EXPECT_EQ(compare("game_menu"), "");
}

}  // namespace
