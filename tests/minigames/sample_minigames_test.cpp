// The sample data holds what each mini-game loads: its atlas with every frame the game
// names, "minigame_win" with its three frames, "win.ogg", the tile board's window with its
// controls of the kinds the game takes, and a description for every game.
#include <memory>

#include "content/minigames/mini_game02.h"
#include "content/minigames/not_yet_built.h"
#include "engine/filesystem/file.h"
#include "engine/gui/gui_window.h"
#include "engine/gui/image_ctrl.h"
#include "engine/gui/text_ctrl.h"
#include "engine/video/texture_atlas.h"
#include "game/ui/game_localizer.h"
#include "tests/fixtures/gl_test_window.h"
#include "tests/fixtures/sample_data_files.h"
#include "tests/render/render_fixture.h"

namespace {

const std::string kData = NL_SAMPLE_DATA;

class SampleMiniGamesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gl.ok()) << "no OpenGL device";
        ASSERT_TRUE(fixtures::SampleDataFiles::built(kData)) << "the sample data is not built";
        files = std::make_unique<fixtures::SampleDataFiles>(kData);
    }
    fixtures::GlTestWindow gl;
    ReaderSetup readers;
    std::unique_ptr<fixtures::SampleDataFiles> files;
};

TEST_F(SampleMiniGamesTest, EveryGameFindsItsFramesAndItsDescription) {
    struct Row {
        const char* atlas;
        uint32_t frames;
    } rows[] = {{"minigame_win", 3}, {"minigame03", 12}, {"minigame07", 14}, {"minigame14", 15},
                {"minigame15", 6},   {"minigame10", 12}, {"minigame02_parts", 26}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.atlas);
        std::unique_ptr<zephra::video::TextureAtlas> atlas(zephra::video::TextureAtlas::load(r.atlas));
        ASSERT_NE(atlas, nullptr);
        EXPECT_EQ(atlas->frameCount(), r.frames);
    }
    EXPECT_NE(zephra::filesystem::openFile("win.ogg"), nullptr);
    ASSERT_TRUE(CGameLocalizer::Initialize());
    for (const char* key : {"minigame02_description", "minigame03_description", "minigame07_description",
                            "minigame10_description", "minigame14_description", "minigame15_description"}) {
        EXPECT_NE(std::u16string(CGameLocalizer::Localize(key)), u"< NOT LOCALIZED >") << key;
    }
    CGameLocalizer::Shutdown();
}

TEST_F(SampleMiniGamesTest, TheTileBoardWindowHoldsItsTilesButtonsAndFrame) {
    CGuiWindow window("minigame02.wnd");
    for (int i = 1; i <= 16; ++i)
        EXPECT_NE(dynamic_cast<CTextCtrl*>(window.findControl(std::to_string(i).c_str())), nullptr) << i;
    for (const char* b : {"up", "right", "down", "left", "rot_cw", "rot_ccw"})
        EXPECT_NE(dynamic_cast<CImageBtnCtrl*>(window.findControl(b)), nullptr) << b;
    EXPECT_NE(dynamic_cast<CImageCtrl*>(window.findControl("frame")), nullptr);
    EXPECT_NE(window.findControl("background"), nullptr);
}

}  // namespace
