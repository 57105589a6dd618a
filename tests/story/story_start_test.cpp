// Every scene and cut-scene of the story started on the sample data through the game's own
// start, as the scripts start them, and run for a while: nothing is reported beyond what the
// game reports on its ordinary paths.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/report_error.h"
#include "game/app/cgame_app.h"
#include "game/app/game_globals.h"
#include "game/world/location.h"
#include "game/world/scene.h"
#include "tests/fixtures/game_driver.h"
#include "tests/fixtures/ordinary_reports.h"

namespace {

const std::string kData = NL_SAMPLE_DATA;

std::vector<std::string>& Reports() {
    static std::vector<std::string> reports;
    return reports;
}

class StoryStartTest : public ::testing::TestWithParam<const char*> {};

TEST_P(StoryStartTest, StartsAndRunsAHundredFramesWithoutAReport) {
    ASSERT_TRUE(std::filesystem::exists(kData + "/scene00.lua")) << "the sample data is not built";
    fixtures::GameDriver game(kData, fixtures::GameDriver::Options::recording());
    ASSERT_TRUE(game.ok());
    Reports().clear();
    SetReportObserver([](const char* operation, const char* detail1, const char* detail2) {
        if (fixtures::OrdinaryReport(operation, detail1)) return;
        Reports().push_back(std::string(operation) + " " + (detail1 ? detail1 : "") + " " + (detail2 ? detail2 : ""));
    });
    CGameApp::StartScene(GetParam(), nullptr);
    ASSERT_NE(GameGlobals::currentScene, nullptr);
    EXPECT_STREQ(GameGlobals::currentScene->name.c_str(), GetParam());
    game.ticks(100);
    nl::Scene* scene = GameGlobals::currentScene;
    EXPECT_STREQ(scene->name.c_str(), GetParam());
    EXPECT_GT(scene->actors.count(), 0);
    // The first view's file is read (its background at least); shown as the scripts will
    // show it, it runs too.
    ASSERT_GT(scene->locations.count(), 0);
    nl::Location* first = scene->locations[0];
    EXPECT_GT(first->sprites.count(), 0) << first->getName();
    ASSERT_TRUE(scene->startLocation(first->getName()));
    first->start();
    game.ticks(100);
    EXPECT_EQ(GameGlobals::currentScene, scene);
    SetReportObserver(nullptr);
    EXPECT_EQ(Reports(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Story, StoryStartTest,
                         ::testing::Values("scene00", "scene01", "cutscene02", "scene02", "cutscene03", "scene03",
                                           "cutscene04", "scene04", "cutscene05", "scene05", "scene06",
                                           "cutscene06"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
