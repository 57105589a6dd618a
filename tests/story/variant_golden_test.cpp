// Each view with an effect of its own, started on the sample data through the game and drawn
// by the real device after a fixed run, compared with its golden picture
// (NL_UPDATE_GOLDEN=1 writes them anew).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "game/app/cgame_app.h"
#include "game/app/game_globals.h"
#include "game/world/location.h"
#include "game/world/scene.h"
#include "tests/fixtures/game_driver.h"
#include "tests/render/golden_png.h"

namespace {

const std::string kData = NL_SAMPLE_DATA;

struct VariantCase {
    const char* scene;
    const char* view;
};

class VariantGoldenTest : public ::testing::TestWithParam<VariantCase> {};

TEST_P(VariantGoldenTest, TheViewAfterHalfASecond) {
    ASSERT_TRUE(std::filesystem::exists(kData + "/scene00.lua")) << "the sample data is not built";
    fixtures::GameDriver game(kData);
    ASSERT_TRUE(game.ok()) << "no OpenGL device";
    // The emitters' pre-run at load and the noise draw from the shared generator: the same
    // numbers every run.
    setRandomSeed(7u);
    // The story greets some views with a voiced line, and a voiced line lasts until its voice
    // has played on the mixer's clock, not the game's: without it the picture is the view's
    // alone, at the same game time every run.
    ASSERT_TRUE(game.runScript("StartDialog = function() end"));
    CGameApp::StartScene(GetParam().scene, nullptr);
    nl::Scene* scene = GameGlobals::currentScene;
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(scene->startLocation(GetParam().view));
    scene->currentLocation()->start();
    setRandomSeed(11u);
    game.ticks(25);
    int width = 0, height = 0;
    const std::vector<uint32_t> pixels = game.readBack(&width, &height);
    ASSERT_EQ(width, 1024);
    ASSERT_EQ(height, 768);
    // Every fourth pixel keeps the golden small and still shows sprites a few pixels off.
    GoldenImage picture;
    picture.width = 256;
    picture.height = 192;
    for (int y = 0; y < 192; ++y)
        for (int x = 0; x < 256; ++x)
            picture.pixels.push_back(pixels[static_cast<size_t>(y * 4 + 1) * 1024 + x * 4 + 1] & 0xFFFFFFu);
    EXPECT_EQ(CompareWithGolden(picture, std::string("story_") + GetParam().view, 8), "");
}

INSTANTIATE_TEST_SUITE_P(Story, VariantGoldenTest,
                         ::testing::Values(VariantCase{"scene01", "loc01"}, VariantCase{"scene01", "loc02"},
                                           VariantCase{"scene02", "loc04"}, VariantCase{"scene03", "loc07"},
                                           VariantCase{"scene04", "loc10"}, VariantCase{"scene04", "loc12"},
                                           VariantCase{"scene06", "loc16"}),
                         [](const ::testing::TestParamInfo<VariantCase>& info) { return std::string(info.param.view); });

}  // namespace
