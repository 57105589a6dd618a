// Each view with an effect of its own, started on the sample data through the game, its effect
// brought on as the story brings it, and drawn by the real device after a fixed run, compared
// with its golden picture (NL_UPDATE_GOLDEN=1 writes them anew). Each picture shows its
// effect: the smoke, the steam, the sand, the spirits' pulse, the fog, the noise, the rain
// and the growing medallion with its turning glow; without the effect it differs.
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
    const char* golden;
    const char* scene;
    const char* view;
    // The story's own calls that bring the effect on, run once the view has started; empty
    // when the view shows it from its start.
    const char* effect;
    int frames;
};

void PrintTo(const VariantCase& c, std::ostream* out) { *out << c.golden; }

class VariantGoldenTest : public ::testing::TestWithParam<VariantCase> {};

TEST_P(VariantGoldenTest, TheViewShowsItsEffect) {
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
    ASSERT_TRUE(game.runScript(GetParam().effect));
    setRandomSeed(11u);
    game.ticks(GetParam().frames);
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
    EXPECT_EQ(CompareWithGolden(picture, std::string("story_") + GetParam().golden, 8), "");
}

INSTANTIATE_TEST_SUITE_P(
    Story, VariantGoldenTest,
    ::testing::Values(VariantCase{"loc01", "scene01", "loc01", "", 25},
                      // The cafe's click opens the close-up over the town.
                      VariantCase{"loc01_closeup", "scene01", "loc01", "OpenCloseUp('loc01_closeup')", 25},
                      VariantCase{"loc02", "scene01", "loc02", "", 25},
                      // A quarter into the spirits' clip, their pulse half way up.
                      VariantCase{"loc04", "scene02", "loc04", "", 12},
                      VariantCase{"loc07", "scene03", "loc07", "", 25},
                      VariantCase{"loc10", "scene04", "loc10", "", 25},
                      VariantCase{"loc12", "scene04", "loc12", "", 25},
                      // The turning game's win grows the medallion; the picture is taken on
                      // the way, three quarters grown.
                      VariantCase{"loc16", "scene06", "loc16", "loc16_growMedallion()", 175}),
    [](const ::testing::TestParamInfo<VariantCase>& info) { return std::string(info.param.golden); });

}  // namespace
