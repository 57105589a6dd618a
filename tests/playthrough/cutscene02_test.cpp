// The first cut-scene, watched line by line and skipped: both roads lead into the hall of
// spirits.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/report_error.h"
#include "engine/gui/ctrl.h"
#include "engine/gui/gui_window.h"
#include "engine/gui/text_ctrl.h"
#include "game/app/cgame_app.h"
#include "game/app/game_globals.h"
#include "game/ui/game_localizer.h"
#include "game/world/cut_scene_angle.h"
#include "game/world/scene.h"
#include "tests/fixtures/game_driver.h"

namespace {

const std::string kData = NL_SAMPLE_DATA;

std::vector<std::string>& Reports() {
    static std::vector<std::string> reports;
    return reports;
}

class CutScene02Test : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(std::filesystem::exists(kData + "/cutscene02.lua")) << "the sample data is not built";
        game = std::make_unique<fixtures::GameDriver>(kData);
        ASSERT_TRUE(game->ok());
        Reports().clear();
        SetReportObserver([](const char* operation, const char* detail1, const char* detail2) {
            // The find sound is not in the sample data yet.
            if (std::string(operation) == "CSoundManager::GetSound" && detail1 && std::string(detail1) == "take.wav")
                return;
            Reports().push_back(std::string(operation) + " " + (detail1 ? detail1 : "") + " " +
                                (detail2 ? detail2 : ""));
        });
        CGameApp::StartScene("cutscene02", nullptr);
        ASSERT_TRUE(inScene("cutscene02"));
    }
    void TearDown() override {
        SetReportObserver(nullptr);
        game.reset();
    }
    static bool inScene(const char* name) {
        return GameGlobals::currentScene && std::string(GameGlobals::currentScene->name.c_str()) == name;
    }
    static nl::CutSceneAngle* view() {
        return GameGlobals::currentScene ? dynamic_cast<nl::CutSceneAngle*>(GameGlobals::currentScene->currentView())
                                         : nullptr;
    }
    // The line the current view shows, empty while its frame is hidden.
    static std::u16string shownLine() {
        nl::CutSceneAngle* v = view();
        if (!v || !v->window) return u"";
        CCtrl* frame = v->window->findControl("dialog_frame");
        auto* text = dynamic_cast<CTextCtrl*>(v->window->findControl("text"));
        if (!frame || frame->isHidden() || !text || !text->getText()) return u"";
        return text->getText();
    }
    std::unique_ptr<fixtures::GameDriver> game;
};

TEST_F(CutScene02Test, WatchedEveryLineShowsWithItsSpeakerAndTheHallOfSpiritsFollows) {
    struct Line {
        const char* key;
        const char* view;
        bool avatar;
    };
    const Line lines[] = {
        {"cutscene02_maya_bed", "cutscene2", false},       {"cutscene02_viktor_loom", "cutscene2", true},
        {"cutscene02_guide_tunnel", "cutscene2", false},   {"cutscene02_maya_follow", "cutscene_tunnel", false},
        {"cutscene02_viktor_call", "cutscene_tunnel", true},
    };
    for (const Line& line : lines) {
        SCOPED_TRACE(line.key);
        const std::u16string text = CGameLocalizer::Localize(line.key);
        ASSERT_NE(text, CGameLocalizer::Localize("cutscene02_no_such_line")) << "the line is in the text table";
        ASSERT_TRUE([&] {
            for (int i = 0; i < 400 && inScene("cutscene02"); ++i, game->tick()) {
                if (shownLine() == text) return true;
            }
            return false;
        }());
        EXPECT_STREQ(view()->getName(), line.view);
        EXPECT_EQ(view()->currentAvatar != nullptr, line.avatar);
    }
    // The last line goes by itself; a click ends the wait sooner.
    game->click(512, 300);
    for (int i = 0; i < 600 && !inScene("scene02"); ++i) game->tick();
    ASSERT_TRUE(inScene("scene02"));
    game->ticks(20);
    EXPECT_EQ(Reports(), std::vector<std::string>{});
}

TEST_F(CutScene02Test, SkippedFromItsFirstLineTheHallOfSpiritsFollows) {
    game->ticks(10);
    nl::CutSceneAngle* v = view();
    ASSERT_NE(v, nullptr);
    CCtrl* skip = v->window ? v->window->findControl("btn_skipall") : nullptr;
    ASSERT_NE(skip, nullptr);
    ASSERT_FALSE(skip->isHidden());
    const Vec2 at = skip->getAbsolutePosition();
    const int x = static_cast<int>(at.x * 1024) + 20, y = static_cast<int>(at.y * 768) + 10;
    game->moveTo(x, y);
    game->ticks(2);
    game->click(x, y);
    for (int i = 0; i < 20 && !inScene("scene02"); ++i) game->tick();
    ASSERT_TRUE(inScene("scene02"));
    game->ticks(20);
    EXPECT_EQ(Reports(), std::vector<std::string>{});
}

}  // namespace
