// cutscene04, Maya meets Eric, from a profile prepared at it: watched to its end, every line
// shown in its view and Eric's lines beside his avatar, Eric turning to Maya as he first
// speaks; and skipped with its button. Both runs end with scene04 starting.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/gui/gui_window.h"
#include "engine/gui/text_ctrl.h"
#include "game/app/game_globals.h"
#include "game/app/player_record.h"
#include "game/world/cut_scene_angle.h"
#include "game/world/scene.h"
#include "game/world/actor.h"
#include "tests/fixtures/story_player.h"
#include "tests/playthrough/screen_checks.h"

namespace {

using fixtures::StoryPlayer;

// The line its view shows now, with the view's name and whether an avatar stands beside it.
struct Shown {
    std::string view;
    std::u16string text;
    // Only whether an avatar is there, not whose it is.
    bool avatar;
    // std::set needs an order to store these. It compares the same three fields as the equality
    // below, so two entries count as one only when view, text and avatar all agree.
    bool operator<(const Shown& o) const { return std::tie(view, text, avatar) < std::tie(o.view, o.text, o.avatar); }
    bool operator==(const Shown& o) const { return std::tie(view, text, avatar) == std::tie(o.view, o.text, o.avatar); }
};

// False when no cut-scene view is current, its window or controls are missing, the frame is hidden
// or the text is empty. The output is written only on success, so callers must check the result
// before using it.
bool ShownNow(Shown* out) {
    nl::Scene* scene = GameGlobals::currentScene;
    auto* view = scene ? dynamic_cast<nl::CutSceneAngle*>(scene->currentView()) : nullptr;
    // The window is tested before it is searched, as a view may have none yet.
    auto* text = view && view->window ? dynamic_cast<CTextCtrl*>(view->window->findControl("text")) : nullptr;
    CCtrl* frame = view && view->window ? view->window->findControl("dialog_frame") : nullptr;
    if (!text || !frame || frame->isHidden() || !text->getText() || !*text->getText()) return false;
    *out = {view->getName(), text->getText(), view->currentAvatar != nullptr};
    return true;
}

class CutScene04Playthrough : public ::testing::Test {
protected:
    // Each test passes its own home name, which keeps their saved profiles apart.
    void start(const std::string& homeName) {
        player = std::make_unique<StoryPlayer>(StoryPlayer::partSaveHome(homeName, kDifficultyEasy, "cutscene04"));
        ASSERT_TRUE(player->continueInto("cutscene04"));
    }
    std::unique_ptr<StoryPlayer> player;
};

TEST_F(CutScene04Playthrough, WatchedLineByLineToScene04) {
    start("cutscene04_watched");
    std::set<Shown> seen;
    // Eric as he stands before his first line and as he speaks it, turned to Maya, with the
    // screen points his arm's middle had and has.
    playthrough::Screen unturned, turned;
    fixtures::ScreenPoint armBefore, armAfter;
    float ericFacing = 0.0f;
    ASSERT_TRUE(player->tickUntil(
        [&] {
            Shown now;
            if (ShownNow(&now)) {
                seen.insert(now);
                CActor* eric = GameGlobals::currentScene->findActor("eric");
                if (now.text == u"Maya: Who is there behind the lights?" && unturned.empty()) {
                    unturned = playthrough::Capture(*player);
                    armBefore = playthrough::Projected(Vec3TransformCoord(Vec3{1.0f, 0, 0}, eric->world));
                }
                if (now.avatar && turned.empty()) {
                    turned = playthrough::Capture(*player);
                    armAfter = playthrough::Projected(Vec3TransformCoord(Vec3{1.0f, 0, 0}, eric->world));
                    ericFacing = eric->world.m[0];
                }
            }
            return GameGlobals::currentScene && std::string(GameGlobals::currentScene->name.c_str()) != "cutscene04";
        },
        60.0f));
    ASSERT_FALSE(unturned.empty() || turned.empty());
    EXPECT_NEAR(ericFacing, -1.0f, 1e-5f) << "Eric turned half round, to Maya";
    EXPECT_LT(armAfter.x, armBefore.x);
    EXPECT_GT(playthrough::ChangedAround(unturned, turned, armBefore, 4), 0) << "his arm still points away";
    EXPECT_GT(playthrough::ChangedAround(unturned, turned, armAfter, 4), 0) << "his arm does not point at Maya";
    ASSERT_TRUE(player->waitForScene("scene04"));
    const std::set<Shown> expected = {
        {"cutscene4", u"Past the forest the dream tunnel hums with colours.", false},
        {"cutscene4", u"Maya: Who is there behind the lights?", false},
        {"cutscene4", u"Eric: I'm Eric. I got lost here at the fair.", true},
        {"cutscene4", u"Maya: Have you seen a little boy? My brother.", false},
        {"cutscene4", u"Eric: He ran to the fairground. I'll show you.", true},
        {"cutscene4_2", u"Eric's amulet glows like the loom's thread.", false},
        {"cutscene4_2", u"Eric: It keeps me from fading. Come on!", true},
        {"cutscene_tunnel", u"Together they step into the dream tunnel.", false},
    };
    EXPECT_EQ(seen, expected);
    EXPECT_TRUE(player->endedCleanly());
}

TEST_F(CutScene04Playthrough, SkippedToScene04) {
    start("cutscene04_skipped");
    // Waits up to ten seconds for the first line, so that the skip happens while the cut-scene is
    // already talking.
    ASSERT_TRUE(player->tickUntil([] { Shown now; return ShownNow(&now); }, 10.0f));
    ASSERT_TRUE(player->skipCutScene());
    ASSERT_TRUE(player->waitForScene("scene04"));
    EXPECT_TRUE(player->endedCleanly());
}

}  // namespace
