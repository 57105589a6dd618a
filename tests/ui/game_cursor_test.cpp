// The game cursor: each kind's sequence, pivot and system cursor, the overlay fade, what a
// menu over the game hides, and the held item under the pointer.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/gui/dialog_box.h"
#include "engine/platform/window_system.h"
#include "game/ui/game_windows.h"
#include "tests/fixtures/recording_device.h"
#include "tests/ui/panel_fixture.h"

using paneltest::PanelTest;

namespace {

// Walks the loaded cursor table and gives null for an identifier that is not in it, so it is of
// use only after SetUp has loaded the system cursors.
HCURSOR systemCursor(int identifier) {
    for (int i = 0; i < zephra::windowsystem::cursorCount(); ++i)
        if (zephra::windowsystem::cursorAt(i).identifier == identifier) return zephra::windowsystem::cursorAt(i).cursor;
    return nullptr;
}

std::string playing(const zephra::video::Sprite& s) {
    return s.animation ? std::string(s.animation->name) : std::string();
}

// Owned by the tests: menuWindow hands it to the game, and TearDown deletes it. Null means that no
// menu is open.
CGuiWindow* g_menu = nullptr;
CGuiWindow* menuWindow() {
    return g_menu;
}

class CursorTest : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        zephra::windowsystem::loadCursors();
        zephra::windowsystem::loadSystemCursors();
        // The source is a plain function pointer, so a test puts a menu over the game just by
        // assigning g_menu.
        nl::SetGameMenuWindowSource(&menuWindow);
    }
    void TearDown() override {
        // The source is unhooked before the window is deleted, so the game cannot be handed a
        // freed menu. Deleting null is fine for tests that open none.
        nl::SetGameMenuWindowSource(nullptr);
        delete g_menu;
        g_menu = nullptr;
        // The current cursor is let go before its handle is released with the table.
        SetCursor(nullptr);
        zephra::windowsystem::releaseCursors();
        PanelTest::TearDown();
    }
};

}  // namespace

TEST_F(CursorTest, EachKindPlaysItsSequenceWithItsPivotAndSystemCursor) {
    struct Case {
        uint32_t kind;
        const char* arrow;    // sequence on the arrow
        const char* overlay;  // sequence on the overlay
        int32_t pivotX, pivotY;
        int system;  // 0: none is set
    };
    const Case cases[] = {
        {0, "", "", 0, 0, 0x7F00},          {1, "wait", "", 0, 0, 0x7F8A},      {2, "", "look", -14, -21, 0x7F8B},
        {3, "", "gear", -13, -22, 0x7F89},  {4, "", "walk", -9, -23, 0x7F04},   {5, "", "talk", -20, -30, 0x7F8B},
        {6, "", "", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // A new cursor for each kind keeps a sequence or pivot of the preceding case from passing
        // for this one. The fixture's pointer and the global must name the same object.
        delete cursor;
        cursor = GameGlobals::cursor = new nl::Cursor;
        EXPECT_EQ(cursor->sprite.pivotX, 1);
        cursor->kind = c.kind + 1;  // as the game does to start a kind's sequence again
        cursor->setKind(c.kind);
        EXPECT_EQ(cursor->kind, c.kind);
        EXPECT_EQ(playing(cursor->sprite), c.arrow);
        EXPECT_EQ(playing(cursor->overlay), c.overlay);
        EXPECT_EQ(cursor->overlay.pivotX, c.pivotX);
        EXPECT_EQ(cursor->overlay.pivotY, c.pivotY);

        // Starting from no cursor shows what draw itself sets: for kind 6 the result must still be
        // null.
        SetCursor(nullptr);
        cursor->useSystemCursor = true;
        cursor->draw();
        EXPECT_EQ(GetCursor(), c.system ? systemCursor(c.system) : nullptr);
        // With the flag off, the next draw must bring back the program's cursor, also after kind
        // 6, which set none.
        cursor->useSystemCursor = false;
        cursor->draw();
        EXPECT_EQ(GetCursor(), systemCursor(nl::Cursor::kProgramCursor)) << "the program's own cursor";
    }
}

TEST_F(CursorTest, AMenuOverTheGameShowsTheNormalArrow) {
    g_menu = new CGuiWindow("no_such.wnd");
    g_menu->setVisible(true);
    cursor->kind = 0;
    // Kind 4 has its own system cursor, 0x7F04, so seeing 0x7F00 below proves that the menu
    // overrides it. Hiding the menu brings 0x7F04 back without another setKind: the kind itself is
    // kept.
    cursor->setKind(4);
    cursor->useSystemCursor = true;
    cursor->draw();
    EXPECT_EQ(GetCursor(), systemCursor(0x7F00));
    g_menu->setVisible(false);
    cursor->draw();
    EXPECT_EQ(GetCursor(), systemCursor(0x7F04));
}

TEST_F(CursorTest, TheOverlayFadesInAndOutOverAFifthOfASecond) {
    cursor->setKind(3);
    // Half of the 0.2 s fade: 0.5 x 255 = 127.5, cut to 127 or 0x7F.
    cursor->update(0.1f);
    EXPECT_EQ(cursor->overlay.colour, 0x7FFFFFFFu) << "alpha 127 after 0.1 s";
    // The fade has run 0.3 s by now, longer than it needs, and must be held at 255.
    cursor->update(0.2f);
    EXPECT_EQ(cursor->overlay.colour >> 24, 255u);
    cursor->setKind(0);
    // A quarter of the fade back out: 0.75 x 255 = 191.25, cut to 191.
    cursor->update(0.05f);
    EXPECT_EQ(cursor->overlay.colour >> 24, 191u);
    EXPECT_EQ(playing(cursor->overlay), "gear") << "it keeps its sequence while it fades out";
    cursor->update(0.2f);
    EXPECT_EQ(cursor->overlay.colour >> 24, 0u);
    EXPECT_FLOAT_EQ(cursor->overlayFade, 0.0f);
}

TEST_F(CursorTest, WaitRepeatsForAsLongAsTheKindStaysWait) {
    cursor->setKind(1);
    // Three frames at 15 a second: one round is 0.2 s.
    for (int i = 0; i < 20; ++i) {
        cursor->update(0.05f);
        EXPECT_EQ(playing(cursor->sprite), "wait") << i;
    }
    cursor->setKind(0);
    EXPECT_EQ(playing(cursor->sprite), "wait") << "leaving the kind lets the round play out";
    // Five steps make 0.25 s, more than one round, so the sequence is over wherever the round
    // stood when the kind changed.
    for (int i = 0; i < 5; ++i) cursor->update(0.05f);
    EXPECT_EQ(playing(cursor->sprite), "");
}

TEST_F(CursorTest, TheHeldItemIsDrawnBelowTheHotSpotAtThreeQuartersAndStaysInItsSlot) {
    give("apple");
    // Lets the icon grow in fully, so that its size is settled before it is measured.
    frames(1.0f);
    InventoryItemView* apple = panel->findSlotView(0);
    cursor->heldItem = apple;
    pointAt(300, 200);
    fixtures::RecordingDevice device;
    device.install();
    cursor->draw();
    device.uninstall();
    ASSERT_GE(device.drawn.size(), 1u);
    // The held item has to be the first thing drawn, under the arrow. Vertices 0 and 3 are
    // opposite corners, so their mean is the centre and their difference the size.
    const auto* v = reinterpret_cast<const zephra::video::SpriteVertex*>(device.drawn[0].bytes.data());
    EXPECT_NEAR((v[0].x + v[3].x) / 2.0f, 300.0f, 1.0f);
    EXPECT_NEAR((v[0].y + v[3].y) / 2.0f, 200.0f + 32.0f, 1.0f);
    EXPECT_NEAR(v[3].x - v[0].x, 45.0f, 1.0f);
    // The cursor draws the panel's own view, so its slot position and scale must be the same after
    // the draw as before.
    EXPECT_EQ(apple->x(), 512);
    EXPECT_EQ(apple->y(), 722);
    EXPECT_FLOAT_EQ(apple->icon.sprite.scaleX, 1.0f);

    g_menu = new CGuiWindow("no_such.wnd");
    g_menu->setVisible(true);
    fixtures::RecordingDevice blocked;
    blocked.install();
    cursor->draw();
    blocked.uninstall();
    EXPECT_EQ(blocked.drawn.size(), 1u) << "only the arrow over an open menu";
}

TEST_F(CursorTest, ResetsOfTheSceneNeverLeaveAFreedViewOnTheCursor) {
    give("apple");
    frames(1.0f);
    cursor->heldItem = panel->findSlotView(0);
    // This frees the views, one of which the cursor still points at.
    panel->releaseSceneData();
    EXPECT_EQ(cursor->heldItem, nullptr);
    cursor->draw();  // under AddressSanitizer: no freed view is touched
}
