// The sample data's panel through the real device: the window, atlases and fonts that the
// tools write, with items in the row (one flying, one wanted once more), a goal card, the
// tooltip, a hint and the cursor carrying an item.
#include <gtest/gtest.h>

#include "engine/video/bitmap_font.h"
#include "game/ui/hint_display.h"
#include "tests/fixtures/fixture_files.h"
#include "tests/fixtures/gl_test_window.h"
#include "tests/render/golden_png.h"
#include "tests/ui/panel_fixture.h"

namespace {

// Each name is both a path under the sample-data folder of the build tree and the key that the
// loaders ask for, so a file that the tools rename has to be renamed here too.
const char* const kSampleFiles[] = {
    "inventory.wnd",
    "nl_interface.dat", "nl_interface.tga", "nl_cursors.dat", "nl_cursors.tga", "particle_star.dat",
    "particle_star.tga", "scene0_inv_items.dat", "scene0_inv_items.tga", "scene0_inv_items.csv",
    "font_arno_pro_italic_26.dat", "font_arno_pro_italic_26.sym", "font_arno_pro_italic_26.tga",
    "font_franklin_gothic_medium_24.dat", "font_franklin_gothic_medium_24.sym", "font_franklin_gothic_medium_24.tga",
    "times_new_roman_36.dat", "times_new_roman_36.sym", "times_new_roman_36.tga",
};

class SamplePanelTest : public ::testing::Test {
protected:
    // The files are registered before the localizer, the model and the panel start loading. A
    // failed ASSERT leaves SetUp early, but gtest still runs TearDown, which therefore has to cope
    // with pointers that are still null.
    void SetUp() override {
        ASSERT_TRUE(window.ok()) << "no OpenGL device";
        const std::string folder = std::string(NL_BINARY_DIR) + "/sample-data/";
        for (const char* name : kSampleFiles) {
            ASSERT_TRUE(fixtures::fileExists(folder + name)) << name;
            files.add(name, fixtures::readFile(folder + name));
        }
        // The strings table is made here instead of being read from the sample data, so the goal
        // card's text depends on this line.
        files.add("strings.csv", fixtures::stringsCsvBytes({{"find_old_key", "Find the old key"}}));
        CGameLocalizer::Initialize();
        model = new CInventory;
        model->loadItemTable("scene0_inv_items");
        GameGlobals::inventory = model;
        cursor = GameGlobals::cursor = new nl::Cursor;
        panel = GameGlobals::inventoryPresenter = new nl::InventoryPresenter;
        panel->loadItemTable("scene0_inv_items");
        panel->setItemAtlas(zephra::video::TextureAtlas::load("scene0_inv_items"));
        window.device()->clear(3, 0xFF303848, 1.0f, 0);
        window.device()->beginScene();
    }
    // The globals are cleared after their objects are gone, so that a later test cannot reach a
    // freed object through them.
    void TearDown() override {
        if (window.ok()) window.device()->endScene();
        if (panel) panel->release();
        delete cursor;
        if (model) model->release();
        GameGlobals::inventoryPresenter = nullptr;
        GameGlobals::cursor = nullptr;
        GameGlobals::inventory = nullptr;
        CGameLocalizer::Shutdown();
        releaseAllFonts();
        zephra::input::mouse::reset();
    }
    void frames(float seconds) {
        // The small tolerance absorbs the rounding that builds up in t, so that 0.7 seconds gives
        // 35 steps and not a 36th.
        for (float t = 0.0f; t < seconds - 1e-4f; t += 0.02f) {
            panel->update(0.02f);
            cursor->update(0.02f);
            zephra::input::mouse::endFrame(0.02f);
        }
    }

    // Members are destroyed in reverse order after TearDown, so the window and its device outlive
    // the registered files and everything that TearDown releases.
    fixtures::GlTestWindow window;
    ReaderSetup readers;
    fixtures::RegisteredFiles files;
    CInventory* model = nullptr;
    nl::Cursor* cursor = nullptr;
    nl::InventoryPresenter* panel = nullptr;
};

}  // namespace

TEST_F(SamplePanelTest, TheFontsHaveTheirGlyphs) {
    for (const char* name : {InventoryItemView::kLabelFont, ItemTooltip::kFont, GoalCard::kFont}) {
        SCOPED_TRACE(name);
        BitmapFont* font = getFont(name);
        ASSERT_NE(font, nullptr);
        // The sample takes in both letter cases, a digit, the slash and one letter outside ASCII,
        // since a font could lack any of these groups.
        for (char16_t c : {u'A', u'z', u'7', u'/', u'\u00C4'}) EXPECT_GE(font->frameOf(c), 0) << int(c);
        EXPECT_GT(font->lineHeight, 20u);
    }
}

TEST_F(SamplePanelTest, PanelWithItemsGoalTooltipHintAndCursor) {
    ASSERT_EQ(model->itemRowCount(), 8u);
    for (const char* key : {"key", "coin", "apple", "lamp"}) model->addItem(key);
    model->findSlot("coin")->count = 3;
    model->findSlot("key")->needed = 1;
    model->hintTimer = 0.6f;
    model->dreamPieces = 1;
    ASSERT_TRUE(panel->addGoal("find_old_key"));
    frames(3.0f);
    model->findSlot("apple")->count = 2;
    // A zero-length update lets the panel take in the new count without moving any animation on.
    panel->update(0.0f);
    panel->findSlotView(2)->startFlight(300, 400);
    cursor->heldItem = panel->findSlotView(3);
    cursor->setKind(3);
    panel->onButton("btn_goals");
    zephra::input::mouse::updatePosition({547, 722});
    cursor->setPosition({547, 722});
    frames(0.7f);
    HintDisplay hint;
    const POINT second{800, 300};
    hint.show({640, 420}, &second);
    // A hundred steps of 0.02 put the hint two seconds into its life, whatever time the panel has
    // run.
    for (int i = 0; i < 100; ++i) hint.update(0.02f);

    // The order of drawing is part of the picture, because blended pixels depend on what is
    // already there.
    panel->render();
    hint.draw();
    cursor->draw();
    EXPECT_EQ(CompareWithGolden(GoldenCrop(window, 0, 0, 1024, 768), "sample_panel", 8), "");
}
