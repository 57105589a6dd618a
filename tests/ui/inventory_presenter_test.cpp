// The inventory panel following its model: the row's layout and scrolling, icons that come
// and go, picking an item up from real mouse messages, the found-item flight and its event,
// the hint meter, and a scene switch answered from inside the panel's walk.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/gui/image_ctrl.h"
#include "game/world/location.h"
#include "tests/ui/panel_fixture.h"

using paneltest::PanelTest;
namespace mouse = zephra::input::mouse;

namespace {

// Tests take the first few in this order, so a name's place here is also its place in the row.
const char* const kNames[] = {"apple", "key",   "coin",  "lamp",  "item4",  "item5",  "item6",
                              "item7", "item8", "item9", "item10", "item11", "item12", "item13"};

// Icons sit on this line (the "bottom" control 640 pixels down plus 82).
constexpr int32_t kRowY = 722;

}  // namespace

TEST_F(PanelTest, RowLayoutCentresWhatFitsAndScrollsWhatDoesNot) {
    struct Case {
        const char* what;
        int items;
        float hovered;  // presence of the first icon
        int32_t presetOffset;  // set before the frame while already scrolling; 0 for none
        int32_t width, firstX, offset;
        bool scrolling;
    };
    // Icons are 70 wide. Ten give 700, and 547 - 350 puts the first at 197. When the row scrolls,
    // the first icon stands at 149 less the offset: eleven give (770 - 791) / 2 = -10 after
    // cutting, so 159. The offset is kept between -35 and 770 - 756 = 14.
    const Case cases[] = {
        {"ten fit, centred on 547", 10, 1.0f, 0, 700, 197, 0, false},
        {"a hovered icon takes no more than its slot", 10, 1.1f, 0, 700, 197, 0, false},
        {"eleven scroll, starting at (770 - 791) / 2", 11, 1.0f, 0, 770, 149 + 10, -10, true},
        {"an offset far left is held at -35", 11, 1.0f, -100, 770, 149 + 35, -35, true},
        {"an offset far right is held at W - 756", 11, 1.0f, 100, 770, 149 - 14, 14, true},
        {"one icon", 1, 1.0f, 0, 70, 512, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        panel->clear();
        model->clear();
        model->loadItemTable("items_inv_items");
        for (int i = 0; i < c.items; ++i) give(kNames[i]);
        // A frame of no length creates the entries from the model without letting them grow.
        frame(0.0f);
        // The width follows from the presences, so they are set to full here instead of waiting
        // for the icons to grow. A presence above 1 must not widen the row.
        for (PanelItemEntry& e : panel->entries) e.presence = 1.0f;
        panel->entries[0].presence = c.hovered;
        if (c.presetOffset) {
            // The row has to be scrolling already when the offset is set, because the start of
            // scrolling chooses an offset of its own.
            frame(0.0f);
            panel->scrollOffset = c.presetOffset;
        }
        frame(0.0f);
        EXPECT_EQ(panel->rowWidth(), c.width);
        EXPECT_EQ(panel->scrolling, c.scrolling);
        EXPECT_EQ(panel->scrollOffset, c.offset);
        EXPECT_EQ(panel->entries[0].view->x(), c.firstX);
        EXPECT_EQ(panel->entries[0].view->y(), kRowY);
        if (c.items > 1) {
            EXPECT_EQ(panel->entries[1].view->x(), c.firstX + 70);
        }
    }
}

// The row's anchor comes from the window file; one far beyond the screen, up to the edge of
// the int range, is held 2^30 pixels from the corner, where the row and its labels are laid
// out as anywhere else instead of wrapping round to the other side.
TEST_F(PanelTest, AnAnchorAtTheEdgeOfTheRangeHoldsTheRowThere) {
    CCtrl* bottom = panel->findControl("bottom");
    ASSERT_NE(bottom, nullptr);
    for (int i = 0; i < 11; ++i) give(kNames[i]);
    frames(3.0f);  // every icon grown in: 770 wide, scrolling from (770 - 791) / 2 = -10
    // 1024 x 2097151.875 is the largest float below 2^31.
    struct Row {
        float x, y;
        int32_t firstX, y0;
    } rows[] = {
        {2097151.875f, 1.0e30f, (1 << 30) + 149 + 10, (1 << 30) + 82},
        {-1.0e30f, -2796202.5f, -(1 << 30) + 149 + 10, -(1 << 30) + 82},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.x);
        bottom->x = r.x;
        bottom->y = r.y;
        panel->scrolling = false;
        frame(0.0f);
        ASSERT_TRUE(panel->scrolling);
        for (int i = 0; i < panel->entries.count(); ++i) {
            EXPECT_EQ(panel->entries[i].view->x(), r.firstX + 70 * i) << i;
            EXPECT_EQ(panel->entries[i].view->y(), r.y0) << i;
        }
    }
}

TEST_F(PanelTest, ScrollButtonsTakeInputAndFadeInOnlyWhileScrolling) {
    CImageBtnCtrl* left = dynamic_cast<CImageBtnCtrl*>(panel->findControl("btn_scroll_left"));
    ASSERT_NE(left, nullptr);
    // With an empty row the button is invisible and lets input through to what lies beneath.
    EXPECT_TRUE(left->flags & kCtrlInputTransparent);
    EXPECT_EQ(left->colour, 0x00FFFFFFu);
    for (int i = 0; i < 11; ++i) give(kNames[i]);
    // Each icon starts 0.3 after the one before and presence grows by 2 a second, so the eleventh
    // goes from -3 to 1 in 2 s.
    frames(2.5f);  // the last icon has grown in
    EXPECT_TRUE(panel->scrolling);
    EXPECT_FALSE(left->flags & kCtrlInputTransparent);
    EXPECT_GT(left->colour >> 24, 0u);
    frames(1.0f);
    EXPECT_EQ(left->colour, 0xFFFFFFFFu);
    EXPECT_EQ(left->hoverColour, 0xFFFFFFFFu);
}

TEST_F(PanelTest, IconsFoundInOneFrameAppearOneAfterAnother) {
    give("apple");
    give("key");
    give("coin");
    frame(0.0f);
    ASSERT_EQ(panel->entries.count(), 3);
    // A presence below zero is a delay: the icon does not begin to show until it has risen past
    // zero.
    EXPECT_FLOAT_EQ(panel->entries[0].presence, 0.0f);
    EXPECT_FLOAT_EQ(panel->entries[1].presence, -0.3f);
    EXPECT_FLOAT_EQ(panel->entries[2].presence, -0.6f);
    // Growth is 2 a second, so 0.2 s adds 0.4 to each, waiting or not: -0.6 becomes -0.2. The
    // further second would bring 1.8 and is held at 1.
    frame(0.2f);
    EXPECT_FLOAT_EQ(panel->entries[0].presence, 0.4f);
    EXPECT_NEAR(panel->entries[2].presence, -0.2f, 1e-6f);
    frames(1.0f);
    for (const PanelItemEntry& e : panel->entries) EXPECT_FLOAT_EQ(e.presence, 1.0f);
}

TEST_F(PanelTest, ARemovedItemShrinksAwayAndIsDroppedFromTheCursorAtOnce) {
    give("apple");
    give("key");
    frames(1.0f);
    InventoryItemView* apple = panel->findSlotView(0);
    ASSERT_NE(apple, nullptr);
    cursor->heldItem = apple;
    ASSERT_TRUE(model->removeSlot("apple"));
    frame(0.1f);
    // The cursor lets go on the first frame after the removal, although the view lives on while it
    // shrinks.
    EXPECT_EQ(cursor->heldItem, nullptr);
    ASSERT_EQ(panel->entries.count(), 2);
    EXPECT_TRUE(panel->entries[0].stale);
    // Shrinking runs at 3 a second: 1 falls to 0.7 after 0.1 s and to 0.1 after another 0.2 s.
    EXPECT_NEAR(panel->entries[0].presence, 0.7f, 1e-6f);
    frame(0.2f);
    EXPECT_EQ(panel->entries.count(), 2) << "still shrinking at 0.1";
    frame(0.2f);
    // One more frame without time, so that an entry which has run out is surely dropped.
    frame(0.0f);
    ASSERT_EQ(panel->entries.count(), 1);
    EXPECT_EQ(panel->findSlotView(0), nullptr);
    // Views are found by the item's slot number and not by place in the row: the key keeps number
    // 1 after the apple has gone.
    EXPECT_NE(panel->findSlotView(1), nullptr);
}

// Clicks as the game's frame takes them: the panel first, then the location under it, whose
// click step turns a left press into a script event and drops the held item. A real click's
// press and release come in frames of their own, and every click here is tried both so
// and with both in one frame.
TEST_F(PanelTest, PickingUpAndPuttingBackFromMouseMessages) {
    ASSERT_TRUE(CScriptSystem::RunBuffer(
        "function room_sceneClick(x, y, item) events[#events + 1] = 'sceneClick ' .. tostring(item) end"));
    nl::Location room("room", nullptr);
    auto gameFrame = [&] {
        panel->update(0.02f);
        room.update(0.02f);
        mouse::endFrame(0.02f);
    };
    auto click = [&](int32_t x, int32_t y, bool oneFrame) {
        pointAt(x, y);
        message(WM_LBUTTONDOWN);
        if (!oneFrame) gameFrame();
        message(WM_LBUTTONUP);
        gameFrame();
    };
    give("apple");
    frames(1.0f);
    InventoryItemView* apple = panel->findSlotView(0);
    ASSERT_NE(apple, nullptr);
    ASSERT_EQ(apple->x(), 512);

    for (bool oneFrame : {false, true}) {
        SCOPED_TRACE(oneFrame ? "press and release in one frame" : "a frame each");
        cursor->heldItem = nullptr;
        GameGlobals::misclickCounter = 5;
        ASSERT_TRUE(CScriptSystem::RunBuffer("events = {}"));
        click(512, kRowY, oneFrame);
        EXPECT_EQ(cursor->heldItem, apple);
        EXPECT_EQ(GameGlobals::misclickCounter, 0);
        click(512, kRowY, oneFrame);
        EXPECT_EQ(cursor->heldItem, nullptr) << "the second click puts it back";
        EXPECT_TRUE(events().empty()) << "no click on the icon reaches the location";

        click(512, kRowY, oneFrame);
        ASSERT_EQ(cursor->heldItem, apple);
        pointAt(300, 300);
        message(WM_RBUTTONUP);
        panel->update(0.02f);
        EXPECT_EQ(cursor->heldItem, nullptr) << "a right click anywhere drops it";
        EXPECT_FALSE(mouse::hasEvent(kMouseRightUp));
        mouse::endFrame(0.02f);

        click(512, kRowY, oneFrame);
        click(300, 300, oneFrame);
        EXPECT_EQ(events(), std::vector<std::string>{"sceneClick apple"}) << "a click off the panel is the location's";
        EXPECT_EQ(cursor->heldItem, nullptr);
    }
}

TEST_F(PanelTest, AnItemThatIsOnlyWantedCannotBePicked) {
    // None owned and one needed: the icon is in the row, but there is nothing to hold.
    give("key", 0, 1);
    frames(1.0f);
    clickAt(512, kRowY);
    panel->update(0.02f);
    EXPECT_EQ(cursor->heldItem, nullptr);
    // A refused click is not used up.
    EXPECT_TRUE(mouse::hasEvent(kMouseLeftUp));
    mouse::endFrame(0.02f);
}

TEST_F(PanelTest, NoItemIsPickedWhileTheInputIsLocked) {
    give("apple");
    frames(1.0f);
    panel->lockInput(true);
    // The lock reaches the buttons as well as the icons, and unlocking below must enable them
    // again.
    EXPECT_TRUE(panel->findControl("btn_goals")->flags & kCtrlDisabled);
    clickAt(512, kRowY);
    frame();
    EXPECT_EQ(cursor->heldItem, nullptr);
    panel->lockInput(false);
    EXPECT_FALSE(panel->findControl("btn_goals")->flags & kCtrlDisabled);
}

TEST_F(PanelTest, PressesNearTheLeftOrnamentAreTakenAsNoMiss) {
    struct Case {
        int32_t x, y;
        bool taken;
    };
    // The ornament takes presses up to 38 pixels from (56, 690): 38 to the right is in, 39 to the
    // right or 39 up is out.
    const Case cases[] = {{56, 690, true}, {56 + 38, 690, true}, {56 + 39, 690, false}, {56, 690 - 39, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        GameGlobals::misclickCounter = 3;
        pointAt(c.x, c.y);
        message(WM_LBUTTONDOWN);
        panel->update(0.02f);
        EXPECT_EQ(!mouse::hasEvent(kMouseLeftDown), c.taken);
        // A press that is taken clears the counter, and one that is not leaves it at 3 for others
        // to judge.
        EXPECT_EQ(GameGlobals::misclickCounter, c.taken ? 0 : 3);
        // The button is released again so that the next case starts with a fresh press.
        message(WM_LBUTTONUP);
        mouse::endFrame(0.02f);
    }
}

// The panel acts on the left release; the press before it is the panel's own wherever it
// lands on the panel picture or a button, so it never goes on to the location as a click on
// the scene. A press above the panel stays for the location; no miss is forgiven either way.
TEST_F(PanelTest, APressOnThePanelPictureOrAButtonIsThePanelsOwn) {
    struct Case {
        const char* what;
        int32_t x, y;
        bool taken;
    };
    const Case cases[] = {
        {"the panel's left end", 113, 688, true},   {"the empty middle", 300, 760, true},
        {"the panel's right end", 911, 767, true},  {"the goals button", 935, 708, true},
        {"above the panel", 300, 686, false},       {"beside it, below the buttons", 950, 760, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameGlobals::misclickCounter = 3;
        pointAt(c.x, c.y);
        frame();
        message(WM_LBUTTONDOWN);
        panel->update(0.02f);
        EXPECT_EQ(!mouse::hasEvent(kMouseLeftDown), c.taken);
        EXPECT_EQ(GameGlobals::misclickCounter, 3);
        message(WM_LBUTTONUP);
        mouse::endFrame(0.02f);
        frame();
    }
}

TEST_F(PanelTest, TheHintMeterShowsTheChargeInEightSteps) {
    struct Case {
        float timer;
        uint32_t first, second, alpha;
        bool hintEnabled;
    };
    // The charge times 8 gives the step, and its fraction the alpha of the next frame laid over
    // it. 0.5625 x 8 = 4.5 shows frame 11 + 4 = 15 with 16 at trunc(0.5 x 255) = 127; 0.99 x 8 =
    // 7.92 shows 18 with 19 at 234. At full charge both are 19, and only then is the button
    // enabled.
    const Case cases[] = {
        {0.0f, 11, 12, 0, false},   {0.5f, 15, 16, 0, false},  {0.5625f, 15, 16, 127, false},
        {0.99f, 18, 19, 234, false}, {1.0f, 19, 19, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timer);
        model->hintTimer = c.timer;
        // No time passes, so the charge stays as it was set.
        frame(0.0f);
        EXPECT_EQ(panel->hintMeter.first.sprite.frame, c.first);
        EXPECT_EQ(panel->hintMeter.second.sprite.frame, c.second);
        EXPECT_EQ(panel->hintMeter.second.sprite.colour >> 24, c.alpha);
        EXPECT_EQ(!(panel->findControl("btn_hint")->flags & kCtrlDisabled), c.hintEnabled);
    }
    panel->lockInput(true);
    frame(0.0f);
    EXPECT_TRUE(panel->findControl("btn_hint")->flags & kCtrlDisabled) << "locked, even when full";
}

TEST_F(PanelTest, TheHintButtonCallsTheScripts) {
    panel->onButton("btn_hint");
    EXPECT_EQ(events(), std::vector<std::string>{"onHelpClick"});
}

TEST_F(PanelTest, AFoundItemFliesInShowingOneLessAndRaisesItsEventOnceAtTheEnd) {
    give("apple", 2);
    frames(1.0f);
    InventoryItemView* view = panel->findSlotView(0);
    ASSERT_NE(view, nullptr);
    model->findSlot("apple")->count = 3;  // what the find does before the flight starts
    // The view first takes over the new count of 3; startFlight then takes one off what it shows,
    // which gives "2/3".
    panel->update(0.0f);
    view->startFlight(200, 300);
    EXPECT_TRUE(panel->isItemArriving());
    EXPECT_EQ(view->count, 2);
    EXPECT_EQ(view->total, 3);
    EXPECT_EQ(paneltest::labelText(view->ratioLabel), u"2/3");
    // Cleared after the start, so that what marks the panel later can only be the landing.
    panel->dirty = false;

    frames(0.5f);
    EXPECT_EQ(view->count, 2) << "one less while it flies";
    EXPECT_FLOAT_EQ(view->labelFade, 1.0f) << "the ratio has faded in";
    EXPECT_TRUE(events().empty());
    EXPECT_FALSE(panel->dirty);

    // The flight takes a second: at 0.96 s it is still under way, and the next 0.1 s ends it.
    frames(0.46f);
    EXPECT_TRUE(events().empty());
    frames(0.1f);
    EXPECT_FALSE(panel->isItemArriving());
    // The event and the change mark come with the landing, not with the start.
    EXPECT_EQ(events(), std::vector<std::string>{"objectFind apple"});
    EXPECT_TRUE(panel->dirty);
    // The full count appears with the next frame, when the view follows the model again.
    frame();
    EXPECT_EQ(view->count, 3);
    EXPECT_EQ(paneltest::labelText(view->countLabel), u"3");
    frames(1.0f);
    EXPECT_FLOAT_EQ(view->labelFade, 0.0f) << "back to the plain count";
    // The event is not raised again in the frames after the landing.
    EXPECT_EQ(events().size(), 1u);
}

TEST_F(PanelTest, AFlightWhoseSlotMovesLateStillEndsOnTheSlot) {
    give("apple");
    frames(1.0f);
    InventoryItemView* view = panel->findSlotView(0);
    view->startFlight(900, 100);
    frames(0.8f);
    give("key");  // the row re-centres: the apple's slot moves left
    // At 0.96 s the icon is still in the air, so it has to head for where the slot is now and not
    // where it was at the start.
    frames(0.16f);
    EXPECT_TRUE(view->isFlying());
    frames(0.06f);
    EXPECT_FALSE(view->isFlying());
    EXPECT_EQ(view->flyingIcon.sprite.x, view->x());
    EXPECT_EQ(view->flyingIcon.sprite.y, view->y());
    // Only the direction is checked, because the new icon is still growing in and the row has not
    // settled.
    EXPECT_LT(view->x(), 512);
}

TEST_F(PanelTest, NoEventWithoutAView) {
    give("apple");
    frames(1.0f);
    // Without a current scene there is no one to receive the event, and the landing must pass
    // quietly.
    GameGlobals::currentScene = nullptr;
    panel->findSlotView(0)->startFlight(0, 0);
    frames(1.1f);
    EXPECT_TRUE(events().empty());
}

namespace {

// Stands in for StartScene answering the event: the scene's unload clears the panel.
int switchScene(lua_State*) {
    // This runs inside the panel's own update, through the landing's event, and frees the views
    // that update is walking over.
    GameGlobals::inventoryPresenter->clear();
    ++GameGlobals::sceneGeneration;
    return 0;
}

}  // namespace

TEST_F(PanelTest, AnEventAnsweredWithASceneSwitchStopsThePanelsWalk) {
    lua_register(CScriptSystem::State(), "SwitchScene", &switchScene);
    // The handler notes the name before it switches, so the list shows how many landings got
    // through.
    ASSERT_TRUE(CScriptSystem::RunBuffer(
        "function room_objectFind(name) events[#events + 1] = name; SwitchScene() end\n"));
    give("apple");
    give("key");
    give("coin");
    frames(1.0f);
    cursor->heldItem = panel->findSlotView(1);
    // The three flights start together and would land in the same update. The first landing clears
    // the panel, so the other two must not be touched or announced.
    for (int32_t item : {0, 1, 2}) panel->findSlotView(item)->startFlight(100, 100);
    frames(1.1f);
    EXPECT_EQ(events(), std::vector<std::string>{"apple"}) << "the walk stopped at the first landing";
    // Only the panel was cleared and not the model, so the later frames create the three entries
    // anew.
    EXPECT_EQ(panel->entries.count(), 3) << "the next frame follows the model again";
    EXPECT_EQ(cursor->heldItem, nullptr) << "the cleared view left the cursor";
}

TEST_F(PanelTest, ClearingDropsTheHeldViewFromTheCursor) {
    give("apple");
    give("key");
    frames(1.0f);
    cursor->heldItem = panel->findSlotView(1);
    panel->clear();
    EXPECT_EQ(cursor->heldItem, nullptr);
    EXPECT_EQ(panel->entries.count(), 0);
}

TEST_F(PanelTest, TheGlobalsReleaseFreesThePanelWithItsViewsAndFlights) {
    give("apple");
    give("key");
    frames(1.0f);
    model->dreamPieces = 1;
    // Adds a view owned by a holder, so the release has both kinds to free.
    panel->addDreamPiece("apple");
    EXPECT_EQ(panel->refCount(), 1) << "views hold no reference: no cycle through them";
    cursor->heldItem = panel->findSlotView(0);
    // Under LeakSanitizer: the one release frees the views, the holders' views and the panel.
    panel->release();
    // The test gave up the fixture's reference, so the pointer must not be used or released again.
    panel = nullptr;
    EXPECT_EQ(cursor->heldItem, nullptr);
}

TEST_F(PanelTest, DreamPiecesFlyIntoTheNextHolder) {
    give("apple");
    frames(1.0f);
    struct Case {
        uint32_t pieces;
        int holder;  // -1: nothing added
    };
    // The count already includes the new piece, so piece n flies to holder n - 1. Zero and four
    // have no holder among the three.
    const Case cases[] = {{0, -1}, {1, 0}, {2, 1}, {3, 2}, {4, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pieces);
        model->dreamPieces = c.pieces;
        panel->addDreamPiece("apple");
        for (int h = 0; h < 3; ++h) EXPECT_EQ(panel->dreamHolders[h].flights.count(), h == c.holder ? 1 : 0) << h;
        if (c.holder >= 0) {
            const DreamPieceFlight& f = panel->dreamHolders[c.holder].flights[0];
            EXPECT_EQ(f.startX, 512) << "from the item's slot";
            EXPECT_EQ(f.startY, kRowY);
        }
        // Emptied after each case, so that a holder's count tells of this piece alone.
        for (DreamPieceHolder& h : panel->dreamHolders) h.clearFlights();
    }
    model->dreamPieces = 1;
    // A flight needs a slot to start from, so an item without one, or a null name, adds nothing
    // even though a holder is due.
    panel->addDreamPiece("lamp");  // no slot in the model
    panel->addDreamPiece(nullptr);
    EXPECT_EQ(panel->dreamHolders[0].flights.count(), 0);
}

TEST_F(PanelTest, AFullHolderKeepsNothingOfAFurtherPiece) {
    give("apple");
    frames(1.0f);
    model->dreamPieces = 1;
    // Under LeakSanitizer: the views of the refused pieces are deleted.
    for (int i = 0; i < DreamPieceHolder::kMaxFlights + 3; ++i) panel->addDreamPiece("apple");
    // The count stops at the limit although three more pieces were sent.
    EXPECT_EQ(panel->dreamHolders[0].flights.count(), DreamPieceHolder::kMaxFlights);
}

TEST_F(PanelTest, APieceWeavesIntoItsHolderLeavingSparksThatFade) {
    give("apple");
    frames(1.0f);
    model->dreamPieces = 1;
    panel->addDreamPiece("apple");
    panel->addDreamPiece("apple");  // a second piece waves an eighth of a turn later
    frame(0.0f);  // the holder is filled by the synchronisation
    DreamPieceHolder& holder = panel->dreamHolders[0];
    ASSERT_TRUE(holder.filled);
    ASSERT_EQ(holder.flights.count(), 2);
    // From the slot (512, 722) straight towards the holder (925, 707) over 1.25 s, with a
    // wave of two turns across the path, 35 pixels high at the start and shrinking to
    // nothing: with s the share of the flight left, y adds sin(phase + 4 pi s) x 35 s.
    // Steps of 1/51.2 s land on whole shares: s = 7/8, where the first wave is at its
    // lowest, then s = 5/8, at its highest.
    const float step = 0.01953125f;
    struct Sample {
        float seconds;
        int32_t x, firstY, secondY;
    } samples[] = {{0.15625f, 563, 689, 698}, {0.3125f, 666, 738, 731}};
    for (const Sample& s : samples) {
        SCOPED_TRACE(s.seconds);
        frames(s.seconds, step);
        EXPECT_EQ(holder.flights[0].view->x(), s.x);
        EXPECT_EQ(holder.flights[0].view->y(), s.firstY);
        EXPECT_EQ(holder.flights[1].view->x(), s.x);
        EXPECT_EQ(holder.flights[1].view->y(), s.secondY);
    }
    frames(0.15625f, step);
    const DreamPieceFlight& f = holder.flights[0];
    EXPECT_FLOAT_EQ(f.scale, 0.5f);
    // Half-way, where the wave crosses the path.
    EXPECT_EQ(f.view->x(), (512 + 925) / 2);
    EXPECT_EQ(f.view->y(), (722 + 707) / 2);
    EXPECT_GT(holder.sparks.count(), 20);
    frames(0.7f);
    EXPECT_EQ(holder.flights.count(), 0);
    frames(1.1f);
    EXPECT_EQ(holder.sparks.count(), 0);
    EXPECT_NEAR(holder.glowA.sprite.rotation, -holder.glowB.sprite.rotation, 1e-6f);
}

TEST_F(PanelTest, HoldingAScrollButtonScrollsTheRowWithinItsLimits) {
    for (int i = 0; i < 12; ++i) give(kNames[i]);  // 840 wide: the offset is kept in -35 .. 84
    frames(3.0f);
    ASSERT_TRUE(panel->scrolling);
    // Read from the panel, since the offset scrolling starts with depends on the width: here (840
    // - 791) / 2, cut to 24.
    const int32_t start = panel->scrollOffset;
    struct Case {
        const char* what;
        int32_t x;
        float seconds;
        int32_t offset;
    };
    // Each held frame moves the offset by 140 x 0.02 = 2.8, cut to 2 pixels.
    const Case cases[] = {
        {"right for 0.2 s", 890, 0.2f, start + 10 * 2},
        {"right until the end", 890, 2.0f, 84},
        {"left until the start", 125, 3.0f, -35},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pointAt(c.x, 720);
        message(WM_LBUTTONDOWN);
        frame();  // the button takes the press; the row moves from the next frame on
        frames(c.seconds);
        message(WM_LBUTTONUP);
        frame();
        frame(0.0f);  // the layout holds the offset in its limits
        EXPECT_EQ(panel->scrollOffset, c.offset);
        EXPECT_EQ(panel->entries[0].view->x(), 149 - c.offset);
    }
}
