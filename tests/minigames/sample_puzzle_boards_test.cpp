// The sample data of the seven puzzle boards: every atlas has the frames its game draws,
// the light zones and the paint's regions and pots are laid out so that each can be hit
// alone, the tune game's window has its button, the tunes differ, and each game starts
// and draws on the sample data with its description.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "content/minigames/mini_game04.h"
#include "content/minigames/mini_game05.h"
#include "content/minigames/mini_game06.h"
#include "content/minigames/mini_game08.h"
#include "content/minigames/mini_game09.h"
#include "content/minigames/mini_game11.h"
#include "content/minigames/mini_game12.h"
#include "engine/gui/gui_window.h"
#include "engine/gui/image_ctrl.h"
#include "engine/video/texture_atlas.h"
#include "game/app/game_globals.h"
#include "game/ui/game_localizer.h"
#include "tests/fixtures/fixture_files.h"
#include "tests/fixtures/game_driver.h"

namespace {

using zephra::video::TextureAtlas;
const std::string kData = NL_SAMPLE_DATA;

class SamplePuzzleBoards : public ::testing::Test {
protected:
    void SetUp() override {
        // One pak stands for the whole data set. It is looked for before the driver is made, so
        // that missing data is reported as such and not as a driver failure.
        ASSERT_TRUE(std::filesystem::exists(kData + "/interface.pak")) << "the sample data is not built";
        driver = std::make_unique<fixtures::GameDriver>(kData);
        ASSERT_TRUE(driver->ok());
    }
    std::unique_ptr<fixtures::GameDriver> driver;
};

// A rectangle by its left top corner and its size. The right and bottom limits x + w and y + h lie
// just outside it.
struct Box {
    int32_t x, y, w, h;
};

// The comparisons are strict, so boxes that merely touch do not overlap: with x 0, w 10 beside x
// 10, the test 10 < 0 + 10 fails.
bool overlap(const Box& a, const Box& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

TEST_F(SamplePuzzleBoards, EveryAtlasHasItsGamesFrames) {
    const struct {
        const char* name;
        uint32_t frames;
    } rows[] = {{"minigame04", 27}, {"minigame05", 4},  {"minigame06", 3},  {"minigame08", 18},
                {"minigame09", 12}, {"minigame11", 38}, {"minigame12", 32}, {"minigame05_action", 4}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        std::unique_ptr<TextureAtlas> atlas(TextureAtlas::load(r.name));
        ASSERT_NE(atlas, nullptr);
        EXPECT_EQ(atlas->frameCount(), r.frames);
    }
}

TEST_F(SamplePuzzleBoards, ZonesRegionsAndPotsCanEachBeHitAlone) {
    std::unique_ptr<TextureAtlas> lights(TextureAtlas::load("minigame11"));
    ASSERT_NE(lights, nullptr);
    // The limit is strict: a frame 44 wide passes, one 45 wide does not.
    for (uint32_t f = 3; f <= 8; ++f) EXPECT_LT(lights->frame(f).width(), 45) << f;

    std::unique_ptr<TextureAtlas> paint(TextureAtlas::load("minigame12"));
    ASSERT_NE(paint, nullptr);
    std::vector<Box> boxes;
    // A region at x 10 with a frame 20 wide is hit from 10 to 30 inclusive, which is 21 columns;
    // Box leaves out its right limit, so it needs w 21.
    for (const auto& r : nl::MiniGame12::kRegionTable)
        boxes.push_back({r.x, r.y, paint->frame(r.frame).width() + 1, paint->frame(r.frame).height() + 1});
    // The pots join the regions in one list, so the pairs below also set pots against regions. A
    // reported index past the last region is a pot.
    for (const auto& p : nl::MiniGame12::kPotTable)
        boxes.push_back({p.x, p.y, paint->frame(p.frame).width() + 1, paint->frame(p.frame).height() + 1});
    // Hits include the right and bottom edges, hence the extra pixel.
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size(); ++j) EXPECT_FALSE(overlap(boxes[i], boxes[j])) << i << " " << j;
}

TEST_F(SamplePuzzleBoards, TheTuneWindowHasItsButtonAndTheTunesDiffer) {
    CGuiWindow window("minigame05.wnd");
    EXPECT_NE(dynamic_cast<CImageBtnCtrl*>(window.findControl("action")), nullptr);
    std::string tunes[3];
    for (int i = 0; i < 3; ++i) {
        // The files are numbered from 1: "1_0.ogg" to "3_0.ogg".
        const std::string path = kData + "/" + std::to_string(i + 1) + "_0.ogg";
        ASSERT_TRUE(fixtures::fileExists(path)) << path;
        tunes[i] = fixtures::readFile(path);
        // An Ogg stream starts with the letters "OggS". A file shorter than four bytes compares as
        // different and fails here too.
        EXPECT_EQ(tunes[i].compare(0, 4, "OggS"), 0);
    }
    EXPECT_NE(tunes[0], tunes[1]);
    EXPECT_NE(tunes[1], tunes[2]);
}

TEST_F(SamplePuzzleBoards, EachGameStartsAndDrawsWithItsDescription) {
    // The test makes no such window itself; it has to be there once SetUp has made the driver.
    ASSERT_NE(GameGlobals::miniGameWindow, nullptr);
    nl::MiniGame04 g04;
    nl::MiniGame05 g05;
    nl::MiniGame06 g06;
    nl::MiniGame08 g08;
    nl::MiniGame09 g09;
    nl::MiniGame11 g11;
    nl::MiniGame12 g12;
    // The seven games exist side by side, but each goes from load to unload before the next one is
    // loaded.
    for (nl::MiniGame* g : std::initializer_list<nl::MiniGame*>{&g04, &g05, &g06, &g08, &g09, &g11, &g12}) {
        SCOPED_TRACE(g->name.c_str());
        // The key comes from the game's own name, so a renamed game needs a renamed text as well.
        const std::string key = std::string(g->name.c_str()) + "_description";
        const std::u16string text = CGameLocalizer::Localize(key.c_str());
        EXPECT_FALSE(text.empty());
        // A text equal to its own key counts as missing. Copying char by char into char16_t is
        // enough for an ASCII key.
        EXPECT_NE(text, std::u16string(key.begin(), key.end()));
        g->load();
        g->start();
        EXPECT_FALSE(g->finished);
        // Five steps of 0.02 give 0.1 s without any input, after which the game must not count as
        // won.
        for (int i = 0; i < 5; ++i) g->update(0.02f);
        g->render();
        EXPECT_EQ(g->won, 0);
        g->finish();
        g->unload();
    }
    // Read after unload(), so the width has to survive it.
    EXPECT_GT(g06.surfaceWidth, 0);
}

}  // namespace
