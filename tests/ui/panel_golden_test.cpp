// The panel's pictures through the real device over the OpenGL layer, headless: the row
// with a flying and a silhouetted item, a goal card, the tooltip, a two-point hint at its
// brightest and each cursor kind.
#include <gtest/gtest.h>

#include <cstdlib>

#include "game/ui/hint_display.h"
#include "tests/fixtures/gl_test_window.h"
#include "tests/render/golden_png.h"
#include "tests/ui/panel_fixture.h"

namespace {

class PanelGoldenTest : public paneltest::PanelTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(window.ok()) << "no OpenGL device";
        PanelTest::SetUp();
        window.device()->clear(3, 0xFF000000, 1.0f, 0);
        window.device()->beginScene();
    }
    void TearDown() override {
        if (window.ok()) window.device()->endScene();
        PanelTest::TearDown();
    }
    GoldenImage crop(int x0, int y0, int w, int h) { return GoldenCrop(window, x0, y0, w, h); }

    fixtures::GlTestWindow window;
};

uint32_t channel(uint32_t c, int shift) {
    return (c >> shift) & 0xFF;
}

}  // namespace

TEST_F(PanelGoldenTest, RowWithAFlyingAndASilhouettedItem) {
    give("apple", 2);
    give("key", 1, 1);
    give("coin", 3);
    frames(3.0f);
    model->findSlot("apple")->count = 3;
    panel->update(0.0f);
    panel->findSlotView(0)->startFlight(300, 600);
    frames(0.84f);
    panel->render();
    const GoldenImage picture = crop(100, 600, 840, 168);
    EXPECT_EQ(CompareWithGolden(picture, "panel_row", 8), "");

    // The key is wanted once more than it is held: its icon shows half grey. Had the pass
    // taken the texture's colour, the icon would keep its own.
    const uint32_t icon = paneltest::paletteColour(2) & 0xFFFFFF;
    const uint32_t seen = window.pixel(512, 722) & 0xFFFFFF;
    for (int shift : {16, 8, 0}) {
        const uint32_t expected = (0x9C * 96 + channel(icon, shift) * (255 - 96)) / 255;
        EXPECT_NEAR(static_cast<int>(channel(seen, shift)), static_cast<int>(expected), 3) << shift;
    }
}

TEST_F(PanelGoldenTest, GoalCardAndTooltip) {
    ASSERT_TRUE(panel->addGoal("find_key"));
    give("apple", 2);
    frames(1.0f);
    pointAt(512, 722);
    frame();
    panel->render();
    EXPECT_EQ(CompareWithGolden(crop(380, 125, 264, 40), "goal_card", 8), "");
    EXPECT_EQ(CompareWithGolden(crop(500, 660, 140, 40), "item_tooltip", 8), "");
}

TEST_F(PanelGoldenTest, TwoPointHintAtItsBrightest) {
    HintDisplay hint;
    const POINT second{420, 330};
    hint.show({600, 300}, &second);
    for (int i = 0; i < 100; ++i) hint.update(0.02f);
    hint.draw();
    EXPECT_EQ(CompareWithGolden(crop(340, 220, 340, 160), "two_point_hint", 8), "");
}

TEST_F(PanelGoldenTest, EachCursorKind) {
    for (uint32_t kind = 0; kind <= 5; ++kind) {
        delete cursor;
        cursor = GameGlobals::cursor = new nl::Cursor;
        cursor->setPosition({static_cast<LONG>(20 + kind * 60), 20});
        cursor->setKind(kind);
        cursor->update(0.25f);
        cursor->draw();
    }
    EXPECT_EQ(CompareWithGolden(crop(0, 0, 380, 80), "cursor_kinds", 8), "");
}
