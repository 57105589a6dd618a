// cutscene03 from a profile prepared at it: watched to its end, every line shown in turn in
// its view with the right avatar; and skipped at its first line. Both end with scene03.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/gui/gui_window.h"
#include "engine/gui/text_ctrl.h"
#include "game/app/game_globals.h"
#include "game/app/player_record.h"
#include "game/ui/game_localizer.h"
#include "game/world/cut_scene_angle.h"
#include "game/world/scene.h"
#include "tests/fixtures/story_player.h"

namespace {

using fixtures::StoryPlayer;

struct Line {
    std::string view, key, avatar;
    bool operator==(const Line&) const = default;
};

void PrintTo(const Line& line, std::ostream* out) {
    *out << line.view << " " << line.key << " [" << line.avatar << "]";
}

// The line the current cut-scene view shows now, by the key whose text it shows.
Line shownLine(const std::vector<std::string>& keys) {
    nl::Scene* scene = GameGlobals::currentScene;
    auto* view = scene ? dynamic_cast<nl::CutSceneAngle*>(scene->currentView()) : nullptr;
    if (!view || !view->window) return {};
    const CCtrl* frame = view->window->findControl("dialog_frame");
    auto* text = dynamic_cast<const CTextCtrl*>(view->window->findControl("text"));
    if (!frame || frame->isHidden() || !text || !text->getText()) return {};
    for (const std::string& key : keys)
        if (std::u16string(text->getText()) == CGameLocalizer::Localize(key.c_str()))
            return Line{view->getName(), key, view->currentAvatar ? view->currentAvatar->name.c_str() : ""};
    return Line{view->getName(), "?", ""};
}

class CutScene03Playthrough : public ::testing::Test {
protected:
    void SetUp() override {
        home = StoryPlayer::freshSaveHome(::testing::UnitTest::GetInstance()->current_test_info()->name());
        ASSERT_TRUE(StoryPlayer::prepareProfile(home, u"Maya", kDifficultyHard, "cutscene03"));
        player = std::make_unique<StoryPlayer>(home);
        ASSERT_TRUE(player->ok());
        ASSERT_TRUE(player->skipLogos());
        ASSERT_TRUE(player->continueProfile(u"Maya"));
        ASSERT_TRUE(player->waitForScene("cutscene03"));
        ASSERT_TRUE(player->waitForLocation("cutscene3"));
    }
    void TearDown() override {
        if (!player) return;
        EXPECT_EQ(player->reports(), std::vector<std::string>{});
        EXPECT_EQ(player->standardError(), "");
    }
    std::string home;
    std::unique_ptr<StoryPlayer> player;
};

TEST_F(CutScene03Playthrough, WatchedEveryLineInTurnThenScene03) {
    const std::vector<std::string> keys = {"cutscene03_viktor_1", "cutscene03_maya_1", "cutscene03_tunnel_1",
                                           "cutscene03_viktor_2", "cutscene03_maya_2"};
    std::vector<Line> seen;
    const uint32_t generation = GameGlobals::sceneGeneration;
    ASSERT_TRUE(player->tickUntil(
        [&] {
            if (GameGlobals::sceneGeneration != generation) return true;
            const Line line = shownLine(keys);
            if (!line.view.empty() && (seen.empty() || !(seen.back() == line))) seen.push_back(line);
            return false;
        },
        60.0f));
    EXPECT_EQ(seen, (std::vector<Line>{{"cutscene3", "cutscene03_viktor_1", "viktor"},
                                       {"cutscene3", "cutscene03_maya_1", ""},
                                       {"cutscene_tunnel", "cutscene03_tunnel_1", ""},
                                       {"cutscene_tunnel", "cutscene03_viktor_2", "viktor"},
                                       {"cutscene_tunnel", "cutscene03_maya_2", ""}}));
    ASSERT_TRUE(player->waitForScene("scene03"));
}

TEST_F(CutScene03Playthrough, SkippedAtItsFirstLineThenScene03) {
    ASSERT_TRUE(player->skipCutScene());
    ASSERT_TRUE(player->waitForScene("scene03"));
}

}  // namespace
