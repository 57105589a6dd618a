// The sample data holds what each mini-game loads: its atlas with every frame the game
// names, "minigame_win" with its three frames, "win.ogg", the tile board's window with its
// controls of the kinds the game takes, and a description for every game.
#include <memory>

#include "content/minigames/mini_game01.h"
#include "content/minigames/mini_game02.h"
#include "content/minigames/mini_game13.h"
#include "engine/filesystem/file.h"
#include "engine/gui/gui_window.h"
#include "engine/gui/image_ctrl.h"
#include "engine/gui/text_ctrl.h"
#include "engine/video/bitmap_font.h"
#include "engine/video/texture_atlas.h"
#include "engine/scene3d/mesh_instance.h"
#include "engine/scene3d/mesh_reader.h"
#include "game/app/game_globals.h"
#include "game/ui/game_localizer.h"
#include "game/world/actor.h"
#include "tests/fixtures/gl_test_window.h"
#include "tests/fixtures/sample_data_files.h"
#include "tests/render/render_fixture.h"

namespace {

const std::string kData = NL_SAMPLE_DATA;

class SampleMiniGamesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gl.ok()) << "no OpenGL device";
        // A fatal failure in SetUp() keeps the test body from running, so no test goes on without
        // its data files; TearDown() is still called.
        ASSERT_TRUE(fixtures::SampleDataFiles::built(kData)) << "the sample data is not built";
        files = std::make_unique<fixtures::SampleDataFiles>(kData);
    }
    // The windows' texts load the sample's fonts into the shared table.
    void TearDown() override { releaseAllFonts(); }
    // Members are destroyed in reverse order after TearDown(), so the window with its device
    // outlives the readers and the files, and the fonts are released while the device still
    // exists.
    fixtures::GlTestWindow gl;
    ReaderSetup readers;
    std::unique_ptr<fixtures::SampleDataFiles> files;
};

TEST_F(SampleMiniGamesTest, EveryGameFindsItsFramesAndItsDescription) {
    struct Row {
        const char* atlas;
        uint32_t frames;
    } rows[] = {{"minigame_win", 3}, {"minigame03", 12}, {"minigame07", 14}, {"minigame14", 15},
                {"minigame15", 6},   {"minigame10", 12}, {"minigame02_parts", 26},
                {"minigame01", 25},  {"minigame13", 10}, {"minigame_arrows", 16}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.atlas);
        // load() hands back a raw pointer that the test must free. The count is compared exactly,
        // so an atlas with a frame too many fails just like one with a frame missing.
        std::unique_ptr<zephra::video::TextureAtlas> atlas(zephra::video::TextureAtlas::load(r.atlas));
        ASSERT_NE(atlas, nullptr);
        EXPECT_EQ(atlas->frameCount(), r.frames);
    }
    EXPECT_NE(zephra::filesystem::openFile("win.ogg"), nullptr);
    ASSERT_TRUE(CGameLocalizer::Initialize());
    for (const char* key : {"minigame01_description", "minigame13_description", "minigame02_description", "minigame03_description", "minigame07_description",
                            "minigame10_description", "minigame14_description", "minigame15_description"}) {
        // A key without a text is recognised by this placeholder. EXPECT rather than ASSERT lets
        // the loop report every missing key and still reach Shutdown().
        EXPECT_NE(std::u16string(CGameLocalizer::Localize(key)), u"< NOT LOCALIZED >") << key;
    }
    CGameLocalizer::Shutdown();
}

TEST_F(SampleMiniGamesTest, TheTileBoardWindowHoldsItsTilesButtonsAndFrame) {
    CGuiWindow window("minigame02.wnd");
    // The tiles are found by the names "1" to "16". A dynamic_cast of null gives null, so a
    // missing control and one of the wrong kind both fail here.
    for (int i = 1; i <= 16; ++i)
        EXPECT_NE(dynamic_cast<CTextCtrl*>(window.findControl(std::to_string(i).c_str())), nullptr) << i;
    for (const char* b : {"up", "right", "down", "left", "rot_cw", "rot_ccw"})
        EXPECT_NE(dynamic_cast<CImageBtnCtrl*>(window.findControl(b)), nullptr) << b;
    EXPECT_NE(dynamic_cast<CImageCtrl*>(window.findControl("frame")), nullptr);
    EXPECT_NE(window.findControl("background"), nullptr);
}

TEST_F(SampleMiniGamesTest, TheTurningGamesFindTheirActorsWithEveryPartAndTheirArrows) {
    struct Row {
        const char* file;
        uint32_t parts;
    } rows[] = {{"dodecahedron.act", 12}, {"dodecahedron_glow.act", 1}, {"loc16_amulet.act", 2}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.file);
        CMshReader meshes;
        MeshReaderTable::add(&meshes);
        std::unique_ptr<CActor> actor(CActor::loadFromFile(r.file, "", nullptr));
        // Taken out of the table before the first ASSERT, which would leave the test at once and
        // let the table keep a pointer to a local reader that is gone.
        MeshReaderTable::remove(&meshes);
        ASSERT_NE(actor, nullptr);
        ASSERT_NE(actor->meshInstance(), nullptr);
        EXPECT_EQ(actor->meshInstance()->partCount(), r.parts);
        for (uint32_t part = 0; part < r.parts; ++part) EXPECT_NE(actor->meshInstance()->material(part), nullptr);
    }
    for (const char* file : {"minigame01.wnd", "minigame13.wnd"}) {
        CGuiWindow window(file);
        for (const char* b : {"up", "down", "left", "right"})
            EXPECT_NE(dynamic_cast<CImageBtnCtrl*>(window.findControl(b)), nullptr) << file << " " << b;
        EXPECT_NE(window.findControl("background"), nullptr) << file;
    }
}

// The turning games drawn once through the real device with the sample actors: the queued
// dodecahedron and glows, and the amulet's parts drawn directly, leave the board
// in other colours than the board without them.
TEST_F(SampleMiniGamesTest, TheTurningGamesDrawTheirObjects) {
    CMshReader meshes;
    MeshReaderTable::add(&meshes);
    GameGlobals::miniGameWindow = new CGuiWindow("minigame.wnd");
    // Draws the game on a freshly cleared black target and returns the board's pixels, so two
    // calls can be compared without traces of the earlier picture.
    auto boardAfterRender = [&](nl::MiniGame& g) {
        zephra::video::IDevice* device = gl.device();
        device->clear(3, 0xFF000000, 1.0f, 0);
        device->beginScene();
        g.render();
        device->endScene();
        gl.readBack();
        std::vector<uint32_t> board;
        // The board covers 640 x 480 pixels from (192, 83). Every second pixel both ways gives 320
        // x 240 = 76800 samples, and the mask drops the top byte so that only colour is compared.
        for (int y = 83; y < 563; y += 2)
            for (int x = 192; x < 832; x += 2) board.push_back(gl.pixel(x, y) & 0xFFFFFF);
        return board;
    };
    {
        // Each game lives in a block of its own, so it is destroyed before the shared window is
        // deleted and the mesh reader leaves the table.
        nl::MiniGame13 g;
        g.load();
        g.start();
        g.helpTimer = 0.0f;  // the help picture lies over the middle of the board
        // 60 updates of 0.02 s make 1.2 s, more than the 0.5 s in which the help fades at two per
        // second.
        for (int i = 0; i < 60; ++i) g.update(0.02f);
        ASSERT_NE(g.amulet, nullptr);
        const std::vector<uint32_t> drawn = boardAfterRender(g);
        // No update runs between the two pictures, so the missing amulet is what makes them
        // differ. render() has to cope with a null amulet for this.
        g.amulet.reset();
        EXPECT_NE(drawn, boardAfterRender(g)) << "the amulet";
    }
    {
        nl::MiniGame01 g;
        g.load();
        g.start();
        g.helpTimer = 0.0f;  // the help picture lies over the middle of the board
        for (int i = 0; i < 60; ++i) g.update(0.02f);
        // Checked before drawing, since a dodecahedron that never loaded would give two equal
        // pictures and look like a failure to draw.
        ASSERT_NE(g.dodecahedron, nullptr);
        const std::vector<uint32_t> drawn = boardAfterRender(g);
        g.dodecahedron.reset();
        EXPECT_NE(drawn, boardAfterRender(g)) << "the dodecahedron";
    }
    delete GameGlobals::miniGameWindow;
    GameGlobals::miniGameWindow = nullptr;
    MeshReaderTable::remove(&meshes);
}

}  // namespace
