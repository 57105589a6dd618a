// The texts a player reads, on the sample data as the game draws them: the quit question,
// the delete-player question, the tutorial question, a dialogue line, a cut-scene line and
// the tile board's numbers, each a golden picture of its place on the screen at full size,
// and each text seen drawn inside its own rectangle.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/gui/dialog_box.h"
#include "engine/gui/text_ctrl.h"
#include "game/app/game_globals.h"
#include "game/app/player_record.h"
#include "game/ui/dialog_system.h"
#include "game/ui/game_localizer.h"
#include "game/ui/menu_pages.h"
#include "game/ui/menu_system.h"
#include "game/world/cut_scene_angle.h"
#include "game/world/scene.h"
#include "content/minigames/mini_game02.h"
#include "tests/fixtures/story_player.h"
#include "tests/playthrough/mini_game_input.h"
#include "tests/playthrough/play_state.h"
#include "tests/render/golden_png.h"

namespace {

using fixtures::StoryPlayer;

struct ScreenRect {
    int x, y, width, height;
};

// The message box's panel and the dialogue panel with the avatar standing on it.
constexpr ScreenRect kMessageBox{256, 230, 512, 308};
constexpr ScreenRect kDialoguePanel{0, 488, 1024, 216};
// The mini-games' 640 x 480 board and the description below it.
constexpr ScreenRect kMiniGameBoard{192, 83, 640, 570};

std::string compareWithGolden(StoryPlayer& player, const ScreenRect& r, const char* name) {
    int width = 0, height = 0;
    const std::vector<uint32_t> pixels = player.driver().readBack(&width, &height);
    if (width != 1024 || height != 768) return "no picture";
    GoldenImage image;
    image.width = r.width;
    image.height = r.height;
    for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x) image.pixels.push_back(pixels[static_cast<size_t>(y) * width + x] & 0xFFFFFFu);
    return CompareWithGolden(image, name, 8);
}

std::u16string boxText() {
    const char16_t* text = GameGlobals::messageBox ? GameGlobals::messageBox->getText() : nullptr;
    return text ? text : u"";
}

class TextsOnScreen : public ::testing::Test {
protected:
    // The game on a save folder of the test's own with the given profiles, each at scene00
    // but the last at the scene given; the menus' pictures are placed from a fixed sequence.
    void start(const std::vector<std::u16string>& names, const std::string& scene) {
        const std::string home = StoryPlayer::freshSaveHome(::testing::UnitTest::GetInstance()->current_test_info()->name());
        for (size_t i = 0; i < names.size(); ++i)
            ASSERT_TRUE(StoryPlayer::prepareProfile(home, names[i], kDifficultyEasy, i + 1 == names.size() ? scene : "scene00"));
        setRandomSeed(7);
        player = std::make_unique<StoryPlayer>(home);
        ASSERT_TRUE(player->ok());
        ASSERT_TRUE(player->skipLogos());
    }
    // "Maya" continued at the scene, until its location shows; the pointer away from the
    // panel's buttons. With the sounds held, no voice moves on from the start, so the scene's
    // first line stays in every frame until the test lets the mixer's clock go.
    void playAt(const std::string& scene, const char* location, bool holdSounds = false) {
        start({u"Maya"}, scene);
        if (holdSounds) player->driver().holdSoundClock(true);
        ASSERT_TRUE(player->continueProfile(u"Maya"));
        ASSERT_TRUE(player->waitForLocation(location));
        player->driver().moveTo(1000, 300);
    }
    void TearDown() override {
        if (!player) return;
        EXPECT_TRUE(player->endedCleanly());
    }
    // The question the message box comes up with, drawn (the pointer away from the buttons, so
    // none shows its hover look), then answered no; the whole screen is kept in the build's
    // "playthrough" folder under the picture's name when one is given.
    void expectQuestion(const std::u16string& text, const char* golden, const char* picture = nullptr) {
        player->driver().moveTo(1000, 740);
        ASSERT_TRUE(player->tickUntil([] { return GameGlobals::messageBox->visible; }, 2.0f));
        player->driver().ticks(5);
        EXPECT_EQ(boxText(), text);
        EXPECT_TRUE(player->textsDrawn(GameGlobals::messageBox));
        EXPECT_EQ(compareWithGolden(*player, kMessageBox, golden), "");
        if (picture) {
            EXPECT_TRUE(player->savePicture(StoryPlayer::picturePath(picture)));
        }
        ASSERT_TRUE(player->answerMessageBox(false));
    }

    std::unique_ptr<StoryPlayer> player;
};

TEST_F(TextsOnScreen, TheQuitQuestion) {
    start({u"Maya"}, "scene00");
    player->driver().closeButton();
    expectQuestion(CGameLocalizer::Localize("mb_text_exit"), "sample_quit_question");
}

TEST_F(TextsOnScreen, TheDeletePlayerQuestion) {
    start({u"Victor", u"Maya"}, "scene00");
    MenuSystem* menu = GameGlobals::menuSystem;
    ASSERT_TRUE(player->clickControl(menu->titlePage, "btn_change_player"));
    ASSERT_TRUE(player->tickUntil([&] { return menu->playersPage->visible; }, 5.0f));
    ASSERT_TRUE(player->clickControl(menu->playersPage, "btn_delete_user"));
    expectQuestion(u"Do you really want to delete the player Maya?", "sample_delete_player_question");
}

TEST_F(TextsOnScreen, TheTutorialQuestion) {
    playAt("scene00", "loc00");
    expectQuestion(CGameLocalizer::Localize("tutorial_question"), "sample_tutorial_question",
                   "scene00_question.png");
}

// The guide's greeting in the old town, in the frame that first shows it (its voice held, so
// it cannot end it), in the narrow box that leaves room for the avatar, which is only
// beginning to fade in.
TEST_F(TextsOnScreen, ADialogueLine) {
    playAt("scene01", "loc01", true);
    ASSERT_TRUE(player->tickUntil([] { return IsDialogueRunning(); }, 10.0f));
    const nl::DialogSystem* dialog = GameGlobals::dialogSystem;
    ASSERT_STREQ(dialog->currentLine()->id.get(), "loc01_guide_hello");
    EXPECT_TRUE(player->textsDrawn(dialog));
    EXPECT_EQ(compareWithGolden(*player, kDialoguePanel, "sample_dialogue_line"), "");
    // The whole screen once the avatar has faded in.
    player->driver().ticks(15);
    EXPECT_STREQ(dialog->currentLine()->id.get(), "loc01_guide_hello");
    EXPECT_TRUE(player->savePicture(StoryPlayer::picturePath("scene01_dialogue.png")));
    player->driver().holdSoundClock(false);
    ASSERT_TRUE(player->clickThroughDialog());
}

// cutscene02's first line, in the frame that first shows it: the line sits in the view's
// frame at the bottom of the screen.
TEST_F(TextsOnScreen, ACutSceneLine) {
    playAt("cutscene02", "cutscene2");
    auto shownText = [] {
        auto* view = dynamic_cast<nl::CutSceneAngle*>(GameGlobals::currentScene->currentView());
        const CCtrl* frame = view ? view->window->findControl("dialog_frame") : nullptr;
        return frame && !frame->isHidden() ? dynamic_cast<const CTextCtrl*>(view->window->findControl("text")) : nullptr;
    };
    ASSERT_TRUE(player->tickUntil([&] { return shownText() != nullptr; }, 10.0f));
    EXPECT_EQ(std::u16string(shownText()->getText()), CGameLocalizer::Localize("cutscene02_maya_bed"));
    const Vec2 at = shownText()->getAbsolutePosition();
    EXPECT_EQ(static_cast<int>(at.y * 768), 628);
    auto* view = dynamic_cast<nl::CutSceneAngle*>(GameGlobals::currentScene->currentView());
    EXPECT_TRUE(player->textsDrawn(view->window));
    EXPECT_EQ(compareWithGolden(*player, kDialoguePanel, "sample_cut_scene_line"), "");
    ASSERT_TRUE(player->skipCutScene());
}

// The tile board's numbers once its help has gone, over the board as dealt; its description
// while the help shows is seen drawn first.
TEST_F(TextsOnScreen, TheTileBoardsNumbers) {
    // The greeting closed at once, its voice held till then: a voiced line heard out would end
    // on the mixer's clock, and the frames before the deal would differ from run to run.
    playAt("scene01", "loc01", true);
    ASSERT_TRUE(player->tickUntil([] { return IsDialogueRunning(); }, 10.0f));
    ASSERT_TRUE(player->clickControl(GameGlobals::dialogSystem, "close"));
    ASSERT_FALSE(IsDialogueRunning());
    player->driver().holdSoundClock(false);
    player->driver().moveTo(1000, 300);
    ASSERT_TRUE(player->driver().runScript("StartMiniGame('minigame02')"));
    nl::MiniGame02* game = playthrough::RunningMiniGame<nl::MiniGame02>();
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(playthrough::MiniGameTextsDrawn(*player, game->window.get()));
    EXPECT_EQ(compareWithGolden(*player, kMiniGameBoard, "sample_tile_board_numbers"), "");
}

}  // namespace
