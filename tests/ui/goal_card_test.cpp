// Goal cards stacked down from y = 135 newest first, their fade, the "btn_goals" stagger,
// and the name tooltip over a resting cursor.
#include <gtest/gtest.h>

#include "engine/gui/gui_media.h"
#include "tests/ui/panel_fixture.h"

using paneltest::PanelTest;

namespace {

// The bounds are only current after a layout, so one is forced first. They are fractions of the
// screen, and 768 turns the top into pixels.
float topOf(const GoalCard* card) {
    card->text->layout();
    return card->text->bounds()[1] * 768.0f;
}

// The alpha the card's glyphs are drawn with, as the last layout left them.
uint32_t drawnAlpha(const GoalCard* card) {
    // Without glyphs there is no vertex to read. No layout is forced here, unlike in topOf, so a
    // fade that never reached the vertices shows up as an old alpha.
    if (card->text->glyphCount() == 0) return 0;
    return reinterpret_cast<const zephra::video::SpriteVertex*>(card->text->vertexBuffer()->data())[0].colour >> 24;
}

std::u16string tooltipText(nl::InventoryPresenter* panel) {
    // A tooltip without a text reads as an empty string, so tests compare both states alike.
    const char16_t* t = gui::getTextText(panel->tooltip.text);
    return t ? std::u16string(t) : std::u16string();
}

}  // namespace

TEST_F(PanelTest, AtMostEightGoalCards) {
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(panel->addGoal(("goal" + std::to_string(i)).c_str())) << i;
    EXPECT_FALSE(panel->addGoal("goal8"));
    EXPECT_FALSE(panel->addGoal(nullptr));
    EXPECT_EQ(panel->goalCount(), 8);
    // The count is one past the last index, so 8 gives null just as -1 does.
    EXPECT_EQ(panel->goalAt(8), nullptr);
    EXPECT_EQ(panel->goalAt(-1), nullptr);
}

TEST_F(PanelTest, RemovingAGoalReStacksTheOthersNewestOnTop) {
    ASSERT_TRUE(panel->addGoal("find_key"));
    ASSERT_TRUE(panel->addGoal("light_lamp"));
    ASSERT_TRUE(panel->addGoal("open_door"));
    // A row is 32 / 1024 * 768 = 24 pixels high. Cards are stored oldest first but stacked newest
    // first, so index 2 lies at 135, index 1 at 159 and index 0 at 183.
    const float line = 32.0f / 1024.0f * 768.0f;
    EXPECT_NEAR(topOf(panel->goalAt(2)), 135.0f, 0.01f);
    EXPECT_NEAR(topOf(panel->goalAt(1)), 135.0f + line, 0.01f);
    EXPECT_NEAR(topOf(panel->goalAt(0)), 135.0f + 2 * line, 0.01f);

    // Cleared after the adds, so that the flag shows which removal set it: a failed one must not.
    panel->dirty = false;
    EXPECT_FALSE(panel->removeGoal("Light_lamp")) << "keys compare exactly";
    EXPECT_FALSE(panel->removeGoal(nullptr));
    EXPECT_FALSE(panel->dirty);
    EXPECT_TRUE(panel->removeGoal("light_lamp"));
    EXPECT_TRUE(panel->dirty);
    ASSERT_EQ(panel->goalCount(), 2);
    EXPECT_STREQ(panel->goalAt(0)->key.c_str(), "find_key");
    EXPECT_STREQ(panel->goalAt(1)->key.c_str(), "open_door");
    EXPECT_NEAR(topOf(panel->goalAt(1)), 135.0f, 0.01f);
    // "find_key" moves up from 183 to 159 into the gap, while "open_door" stays on top.
    EXPECT_NEAR(topOf(panel->goalAt(0)), 135.0f + line, 0.01f);
}

TEST_F(PanelTest, ACardFadesInWithinAQuarterSecondAndOutAtItsEnd) {
    ASSERT_TRUE(panel->addGoal("find_key"));
    GoalCard* card = panel->goalAt(0);
    EXPECT_EQ(paneltest::textAlpha(card->text), 0u) << "sin(pi) at the moment it is added";
    EXPECT_TRUE(card->isShown());
    struct Step {
        float after;  // seconds since the add
        uint32_t low, high;
    };
    // The bands fit an alpha of 255 * min(1, 4 * sin(t)) with t running down from pi. After 0.1 s
    // that is 4 * 0.0998 * 255, about 102; after 3.1 s t is 0.0416 and the alpha about 42.
    const Step steps[] = {{0.1f, 100, 104}, {0.25f, 250, 255}, {0.3f, 255, 255}, {2.9f, 240, 250}, {3.1f, 40, 44}};
    float t = 0.0f;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.after);
        // The table counts from the add, while step takes the time since the last call, hence the
        // difference.
        card->step(s.after - t);
        t = s.after;
        const uint32_t a = paneltest::textAlpha(card->text);
        EXPECT_GE(a, s.low);
        EXPECT_LE(a, s.high);
    }
    // This makes 3.2 seconds in all, just past pi, where the card's time is over.
    card->step(0.1f);
    EXPECT_FALSE(card->isShown());
}

TEST_F(PanelTest, TheGoalsButtonShowsTheCardsAgainNewestFirst) {
    for (const char* key : {"find_key", "light_lamp", "open_door"}) ASSERT_TRUE(panel->addGoal(key));
    frames(4.0f);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(panel->goalAt(i)->isShown());
    panel->onButton("btn_goals");
    EXPECT_FLOAT_EQ(panel->goalAt(2)->showTimer, GoalCard::kShowSeconds);
    // A timer above kShowSeconds is a delay: the card stays hidden until it has run down to that
    // value. Each older card waits 0.15 seconds longer.
    EXPECT_FLOAT_EQ(panel->goalAt(1)->showTimer, GoalCard::kShowSeconds + 0.15f);
    EXPECT_FLOAT_EQ(panel->goalAt(0)->showTimer, GoalCard::kShowSeconds + 0.30f);
    frame(0.1f);
    EXPECT_TRUE(panel->goalAt(2)->isShown());
    // After 0.1 seconds the oldest still has 0.2 seconds to wait.
    EXPECT_FALSE(panel->goalAt(0)->isShown()) << "the oldest waits its turn";
}

TEST_F(PanelTest, CardsAreDrawnWithTheirFadeAlsoWhenRestackedAndShownAgain) {
    ASSERT_TRUE(panel->addGoal("find_key"));
    frames(0.1f);
    // A newer card moves the first one down while it fades in.
    ASSERT_TRUE(panel->addGoal("open_door"));
    EXPECT_EQ(drawnAlpha(panel->goalAt(1)), 0u) << "sin(pi) at the moment it is added";
    frames(0.5f);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(drawnAlpha(panel->goalAt(i)), 255u) << i;
    frames(3.0f);
    // The bound is not zero because the vertices keep the alpha of the last layout, which may lie
    // shortly before the card's end.
    EXPECT_LT(drawnAlpha(panel->goalAt(0)), 40u) << "faded out";
    panel->onButton("btn_goals");
    frames(0.1f);
    EXPECT_GT(drawnAlpha(panel->goalAt(1)), 90u);
    frames(0.5f);
    // 0.6 seconds after the button, the older card has waited 0.15 and faded in for 0.45, which is
    // more than the quarter second it needs.
    for (int i = 0; i < 2; ++i) EXPECT_EQ(drawnAlpha(panel->goalAt(i)), 255u) << i;
}

TEST_F(PanelTest, AGoalKeyLongerThanAProfileKeepsIsShownAndReportedOnce) {
    ::ReportLog log;
    ASSERT_TRUE(panel->addGoal("a_goal_key_of_26_letters_"));
    EXPECT_EQ(panel->goalCount(), 1);
    int reports = 0;
    // The lines are searched for the key, so the wording of the report is left open.
    for (const std::string& line : ::ReportLog::lines())
        if (line.find("a_goal_key_of_26_letters_") != std::string::npos) ++reports;
    EXPECT_EQ(reports, 1);
    ASSERT_TRUE(panel->addGoal("twenty_one_letters_ok"));
    // The second key fits and adds no report, so the log still holds just the first.
    EXPECT_EQ(::ReportLog::lines().size(), 1u);
}

TEST_F(PanelTest, TheTooltipNamesTheItemUnderTheCursor) {
    struct Case {
        const char* item;
        int32_t count, needed;
        std::u16string text;
    };
    // The count picks the form of the name: "apples" for two, "apple" for one. An item that is
    // needed but not yet held is named as well.
    const Case cases[] = {
        {"apple", 2, 0, u"apples"},
        {"apple", 1, 0, u"apple"},
        {"key", 0, 1, u"key"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        model->clear();
        model->loadItemTable("items_inv_items");
        give(c.item, c.count, c.needed);
        // Gives the item's icon time to settle at the place the cursor points to next.
        frames(1.0f);
        pointAt(512, 722);
        frame();
        EXPECT_EQ(tooltipText(panel), c.text);
        EXPECT_EQ(panel->tooltip.leftCap.sprite.colour, 0xFFFFFFFFu);
        EXPECT_EQ(panel->tooltip.x, 512 + 32);
        EXPECT_EQ(panel->tooltip.y, 722 - 40);
    }
    pointAt(300, 300);
    frame();
    EXPECT_EQ(tooltipText(panel), u"");
    EXPECT_EQ(panel->tooltip.leftCap.sprite.colour, 0u) << "hidden away from the icons";
}

// A text equal to the one the tooltip holds changes nothing, also the empty one a hidden
// tooltip holds: an item without a display name shows no empty bubble.
TEST_F(PanelTest, AnEqualTooltipTextChangesNothing) {
    auto colours = [](const ItemTooltip& tip) {
        return std::vector<uint32_t>{tip.leftCap.sprite.colour, tip.middle.sprite.colour, tip.rightCap.sprite.colour};
    };
    ItemTooltip& tip = panel->tooltip;
    const std::vector<uint32_t> hidden(3, 0u), shown(3, 0xFFFFFFFFu);
    ASSERT_EQ(colours(tip), hidden);
    // Emptied before the item is given, so that the icon has no name to offer from the start.
    model->itemRows[0].text[0] = 0;  // "apple" has no name of its own now
    give("apple");
    frames(1.0f);
    pointAt(512, 722);
    frames(0.1f);
    EXPECT_EQ(colours(tip), hidden) << "resting on the nameless apple";

    tip.setText(u"key");
    const int32_t width = tip.middleWidth();
    tip.setText(u"key");
    EXPECT_EQ(colours(tip), shown);
    EXPECT_EQ(tip.middleWidth(), width);
    // Null hides the tooltip and leaves its text empty. The empty string after it is then an equal
    // text and must not bring the bubble back.
    tip.setText(nullptr);
    tip.setText(u"");
    EXPECT_EQ(colours(tip), hidden);
}

TEST_F(PanelTest, TheTooltipStaysOnTheScreenAlsoWhenItsTextGrowsUnderARestingCursor) {
    ItemTooltip& tip = panel->tooltip;
    const int32_t capWidth = tip.rightCap.sprite.width;
    tip.setText(u"ab");
    tip.setPosition(990, 300);
    // The sum is the right end of the bubble: at x 990 it would pass the edge, so it is held at
    // 1024.
    EXPECT_EQ(tip.placedX() + ItemTooltip::kCapReach + tip.middleWidth() + capWidth, 1024);
    tip.setText(u"abcdefghijklmnop");
    // Same coordinates, wider text: the place has to be worked out again although the cursor
    // rests, or the longer bubble would run off the screen.
    tip.setPosition(990, 300);  // the cursor has not moved
    EXPECT_EQ(tip.placedX() + ItemTooltip::kCapReach + tip.middleWidth() + capWidth, 1024);
    EXPECT_EQ(tip.rightCap.sprite.pivotX, -tip.middleWidth());

    tip.setPosition(2, 300);
    // The left cap is drawn its pivot's width to the left of the placed x, so that x can go no
    // lower than the pivot.
    EXPECT_EQ(tip.placedX(), tip.leftCap.sprite.pivotX) << "the left edge held at 0";
    tip.setPosition(300, 300);
    EXPECT_EQ(tip.placedX(), 300);
}
