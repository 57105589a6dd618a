// Glyph lists, the font table and the layout of text objects: groups, markup, wrapping,
// clipping, alignment and what reaches the vertex buffer.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/report_error.h"

#include "engine/video/bitmap_font.h"
#include "engine/video/sprite.h"
#include "engine/video/text_object.h"
#include "tests/render/font_fixture.h"

using zephra::video::SpriteVertex;

namespace {

// Holds what each test needs to load fonts from memory. The destructor body runs before the
// members are destroyed, so the font table is emptied while the registered files and the readers
// still exist. Keep the release there: the table outlives a single test, and a font left in it
// would be found by the next one.
class FontTest : public ::testing::Test {
protected:
    ~FontTest() override { releaseAllFonts(); }
    ReaderSetup readers;
    fixtures::RegisteredFiles files;
};

// Frame i starts at x = 10 * i and is 10 + i wide, so frames differ in width and an average shows
// which of them were used. frameNames gives the name of each frame by index; list holds the
// character groups, separated by spaces.
void addAtlas(fixtures::RegisteredFiles& files, const std::string& name, std::vector<std::string> frameNames,
              const std::u16string& list) {
    fixtures::AtlasFile atlas;
    for (size_t i = 0; i < frameNames.size(); ++i) atlas.frames.push_back({uint16_t(i * 10), 0, uint16_t(10 + i), 16});
    atlas.names = frameNames;
    files.add(name + ".dat", fixtures::writeAtlas(atlas));
    files.add(name + ".sym", fixtures::writeGlyphList(list));
    files.add(name + ".tga", solidTga(64, 16, 0xFFFFFFFF));
}

TEST_F(FontTest, GroupsMapToTheFramesNamedByTheirNumber) {
    // The names run against the frame order so that group number and frame index cannot be
    // confused. Group 0, "ab", looks for the name "0" and finds it at index 1; group 1, "cd",
    // finds "1" at index 0.
    addAtlas(files, "pair", {"1", "0"}, u"ab cd");
    // The caller owns a font from LoadBitmapFont, unlike one from getFont, which stays with the
    // font table.
    std::unique_ptr<BitmapFont> font(LoadBitmapFont("pair"));
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->frameOf(u'a'), 1);
    EXPECT_EQ(font->frameOf(u'b'), 1);
    EXPECT_EQ(font->frameOf(u'c'), 0);
    EXPECT_EQ(font->frameOf(u'd'), 0);
    EXPECT_EQ(font->frameOf(u' '), -1);
    EXPECT_EQ(font->lineHeight, 16u);
    // Widths 11, 11, 10, 10: 3 x 42 / 16.
    EXPECT_EQ(font->averageWidth, 7u);
    EXPECT_STREQ(font->name.c_str(), "pair");
}

TEST_F(FontTest, BrokenGlyphListsAndAtlasesFail) {
    struct Case {
        const char* what;
        std::vector<std::string> names;
        std::u16string list;
    } cases[] = {
        {"more groups than frames", {"0", "1"}, u"a b c"},
        {"no character at all", {"0"}, u"   "},
        {"an empty list", {"0"}, u""},
        {"a frame number beyond the frames", {"0", "7"}, u"a b"},
        {"a frame without a name", {"0", ""}, u"a b"},
        {"a group without a frame", {"0", "0"}, u"a b"},
    };
    int i = 0;
    for (const Case& c : cases) {
        // Each case gets a file name of its own, so no case can pick up the files of the one
        // before.
        std::string name = "bad" + std::to_string(i++);
        addAtlas(files, name, c.names, c.list);
        EXPECT_EQ(LoadBitmapFont(name.c_str()), nullptr) << c.what;
    }
    EXPECT_EQ(getFont("none"), nullptr);
    EXPECT_TRUE(GetFontTable().empty()) << "failures are not cached";
}

TEST_F(FontTest, LongGlyphListsAreReadUpTo511Characters) {
    // 600 characters: the list is cut to 511 and still terminated inside its buffer.
    std::u16string list;
    // The cut keeps indices 0 to 510, and the letters sit at the even ones, which gives 256 groups
    // of one character each.
    for (int i = 0; i < 300; ++i) list += u"a ";
    addAtlas(files, "long", {"0"}, list);
    EXPECT_EQ(LoadBitmapFont("long"), nullptr) << "256 groups on one frame";
    // Without a space the whole list is one group, so a single frame is enough, and the repeated
    // character does no harm.
    std::u16string same(600, u'a');
    addAtlas(files, "same", {"0"}, same);
    std::unique_ptr<BitmapFont> font(LoadBitmapFont("same"));
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->frameOf(u'a'), 0);
}

TEST_F(FontTest, SharedFontsAndTheirRelease) {
    addTestFont(files, "serif");
    BitmapFont* a = getFont("serif");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(getFont("serif"), a);
    // Registering twice must take one slot only, or a single file unload would run the callback
    // twice.
    registerFontUnloadCallback();
    registerFontUnloadCallback();
    int slots = 0;
    for (FileUnloadCallback cb : FileUnloadCallbacks) slots += cb == &onFontFileUnloaded;
    EXPECT_EQ(slots, 1);
    fixtures::MemoryFile other("serif.dat", "");
    onFontFileUnloaded(&other);
    EXPECT_EQ(getFont("serif"), a) << "only glyph lists unload a font";
    fixtures::MemoryFile sym("serif.sym", "");
    // The font is found by the file's name without its extension. The pointer in a is not used
    // after this; the next getFont has to load the font again.
    onFontFileUnloaded(&sym);
    EXPECT_EQ(GetFontTable().find("serif"), nullptr);
    ASSERT_NE(getFont("serif"), nullptr);
    releaseAllFonts();
    EXPECT_TRUE(GetFontTable().empty());
    for (FileUnloadCallback cb : FileUnloadCallbacks) EXPECT_NE(cb, &onFontFileUnloaded);
}

// The report observer is a plain function pointer without a context argument, so the lines are
// kept in a static. They outlive a test, hence the clear() before each use.
std::vector<std::string>& fontReports() {
    static std::vector<std::string> lines;
    return lines;
}

void keepFontReport(const char* operation, const char* detail1, const char* detail2) {
    fontReports().push_back(std::string(operation) + " " + (detail1 ? detail1 : "-") + " " + (detail2 ? detail2 : "-"));
}

// A user that asks for a missing font hears of it once per name, whoever asks after it, and
// again once the table has been emptied; a font that is there says nothing.
TEST_F(FontTest, AMissingFontIsReportedOncePerNameWithItsFirstUser) {
    addTestFont(files, "serif");
    fontReports().clear();
    SetReportObserver(&keepFontReport);
    EXPECT_NE(getFontFor("serif", "menu.wnd"), nullptr);
    EXPECT_EQ(getFontFor("font", "messagebox.wnd"), nullptr);
    EXPECT_EQ(getFontFor("font", "dialog_system.wnd"), nullptr);
    EXPECT_EQ(getFontFor("other", "GoalCard"), nullptr);
    EXPECT_EQ(fontReports(), (std::vector<std::string>{"getFont font messagebox.wnd", "getFont other GoalCard"}));
    // Emptying the table also forgets which names were reported, so "font" is reported again, now
    // with its new user.
    releaseAllFonts();
    EXPECT_EQ(getFontFor("font", "cut_scene.wnd"), nullptr);
    EXPECT_EQ(fontReports().back(), "getFont font cut_scene.wnd");
    EXPECT_EQ(fontReports().size(), 3u);

    // Sixty-four names are remembered; a missing font past them is reported at every request.
    releaseAllFonts();
    fontReports().clear();
    // These requests fill the list of remembered names with 64 reports. "gone0" is among them and
    // adds none, while "late" finds no room and is reported twice: 64 + 0 + 2 = 66.
    for (int i = 0; i < 64; ++i) getFontFor(("gone" + std::to_string(i)).c_str(), "a.wnd");
    getFontFor("gone0", "a.wnd");
    getFontFor("late", "a.wnd");
    getFontFor("late", "a.wnd");
    // The observer is global and has to be taken out again. Only EXPECT checks stand before this
    // line, so a failed one does not skip it.
    SetReportObserver(nullptr);
    EXPECT_EQ(fontReports().size(), 66u);
}

// Adds a text object whose box covers the whole screen from its top-left corner, so nothing is
// clipped until a test shrinks the box. TearDown releases the text before the base destructor
// releases the font it uses.
class TextTest : public FontTest {
protected:
    void SetUp() override {
        addTestFont(files, "test");
        font = getFont("test");
        ASSERT_NE(font, nullptr);
        text = new TextObject(font);
        text->setPosition(0.0f, 0.0f);
        text->setSize(1.0f, 1.0f);
    }
    void TearDown() override { text->release(); }
    // Box, mode and colour are set before this call, so that the layout made here takes them in.
    void lay(const char16_t* s) {
        text->setText(s);
        text->layout();
    }
    // glyph counts the quads made, not the characters of the text: spaces, line feeds and markup
    // have none. In "abc defg" the d is glyph 3.
    const SpriteVertex& vertex(uint32_t glyph, uint32_t corner) const {
        return reinterpret_cast<const SpriteVertex*>(text->vertexBuffer()->data())[glyph * 6 + corner];
    }
    BitmapFont* font = nullptr;
    TextObject* text = nullptr;
};

// A glyph is 20 / 1280 of the screen (16 pixels of 1024) and 32 / 1024 high (24 of 768).
constexpr float kGlyphPx = 16.0f, kLinePx = 24.0f;

TEST_F(TextTest, GlyphQuadsInPixels) {
    lay(u"ab");
    ASSERT_EQ(text->glyphCount(), 2u);
    EXPECT_FALSE(text->dirty());
    EXPECT_FLOAT_EQ(vertex(0, 0).x, 0.0f);
    EXPECT_FLOAT_EQ(vertex(0, 1).x, kGlyphPx);
    EXPECT_FLOAT_EQ(vertex(0, 2).y, kLinePx);
    EXPECT_FLOAT_EQ(vertex(1, 0).x, kGlyphPx);
    EXPECT_EQ(vertex(1, 4).colour, 0xFFFFFFFFu);
    // Six vertices: top-left, top-right, bottom-left, top-right, bottom-right, bottom-left.
    EXPECT_FLOAT_EQ(vertex(1, 3).x, vertex(1, 1).x);
    EXPECT_FLOAT_EQ(vertex(1, 5).y, vertex(1, 2).y);
    const auto& f = font->atlas->frame(1);
    EXPECT_FLOAT_EQ(vertex(1, 0).u, f.uLeft);
    EXPECT_FLOAT_EQ(vertex(1, 4).u, f.uRight);
    // Bounds stay in fractions of the screen, while the vertices are in pixels.
    EXPECT_FLOAT_EQ(text->bounds()[2], 2 * 20.0f / 1280.0f);
    // Two glyphs of six vertices fill indices 0 to 11; last is one past the end.
    EXPECT_EQ(text->vertexBuffer()->dirtyRange().last, 12);
}

TEST_F(TextTest, EmptyTextAndLineFeeds) {
    lay(u"");
    EXPECT_EQ(text->glyphCount(), 0u);
    // With no glyph to widen them, the bounds keep their huge starting value.
    EXPECT_EQ(text->bounds()[0], 1e30f);
    text->setOffset(0.0f, 8.0f);  // line advance (32 + 8) / 1024
    lay(u"\na");
    ASSERT_EQ(text->glyphCount(), 1u);
    EXPECT_FLOAT_EQ(vertex(0, 0).y, 40.0f / 1024.0f * 768.0f);
    float x, y;
    text->getOffset(&x, &y);
    EXPECT_FLOAT_EQ(y, 8.0f);
}

TEST_F(TextTest, ColourMarkup) {
    text->setColour(0x80FFFFFF);
    // The markup "^900" colours b, "^C" returns to the object's colour for c, and "^9x9" colours
    // d. The last caret has nothing after it and is drawn as a character, which the test font has
    // a frame for.
    lay(u"a^900b^Cc^9x9d^");
    ASSERT_EQ(text->glyphCount(), 5u) << "a, b, c, d and the lone caret";
    EXPECT_EQ(vertex(0, 0).colour, 0x80FFFFFFu);
    EXPECT_EQ(vertex(1, 0).colour, 0x80FC0000u) << "red 252, the object's alpha";
    EXPECT_EQ(vertex(2, 0).colour, 0x80FFFFFFu);
    EXPECT_EQ(vertex(3, 0).colour, 0x80FC00FCu) << "a non-digit gives 0";
    // b directly follows a: markup takes no room.
    EXPECT_FLOAT_EQ(vertex(1, 0).x, kGlyphPx);
    lay(u"ab^C");
    EXPECT_EQ(text->glyphCount(), 2u) << "^C at the very end is markup";
    lay(u"^Ia");
    // The space width is the font's average width, three quarters of the mean glyph width: 20 * 3
    // / 4 = 15. Half of it is 7.5 units, or 6 pixels.
    EXPECT_FLOAT_EQ(vertex(0, 0).x, 15.0f / 2.0f / 1280.0f * 1024.0f) << "half the space width";
}

TEST_F(TextTest, WrappingModes) {
    const float glyph = 20.0f / 1280.0f;
    text->setSize(glyph * 5.5f, 1.0f);
    // Mode 0: only line feeds.
    lay(u"abcdefgh");
    EXPECT_FLOAT_EQ(vertex(7, 0).y, 0.0f);
    // The box is 88 pixels wide. Glyphs a to e take 80, f starts at 80 and is cut, and g and h
    // start beyond the edge.
    EXPECT_EQ(text->glyphCount(), 6u) << "the sixth is cut at the box's right edge";
    // Mode 1: at any character.
    text->setLineMode(TextObject::kWrapAnywhere);
    // Five glyphs take 100 of the 110 units; f would end at 120 and so opens the second line.
    lay(u"abcdefgh");
    ASSERT_EQ(text->glyphCount(), 8u);
    EXPECT_FLOAT_EQ(vertex(5, 0).x, 0.0f);
    EXPECT_FLOAT_EQ(vertex(5, 0).y, kLinePx);
    // Mode 2: at words; the space at the break is swallowed.
    text->setLineMode(TextObject::kWrapWords);
    // "abc" and the space take 60 + 15 units, and "defg" would end at 155 of 110, so the whole
    // word moves down.
    lay(u"abc defg");
    ASSERT_EQ(text->glyphCount(), 7u);
    EXPECT_FLOAT_EQ(vertex(3, 0).x, 0.0f) << "defg starts the second line";
    EXPECT_FLOAT_EQ(vertex(3, 0).y, kLinePx);
    // A word wider than the box is broken between characters.
    lay(u"abcdefghij");
    ASSERT_EQ(text->glyphCount(), 10u);
    EXPECT_FLOAT_EQ(vertex(5, 0).y, kLinePx);
    // "^9x9" is measured as four glyphs although layout takes it as markup.
    text->setSize(glyph * 8.0f, 1.0f);
    // Measured, "ab^9x9c" takes 7 * 20 = 140 units, the space 15 and d 20, which makes 175 against
    // a box of 160, so d wraps. Without the markup the line would need only 95.
    lay(u"ab^9x9c d");
    ASSERT_EQ(text->glyphCount(), 4u);
    EXPECT_FLOAT_EQ(vertex(3, 0).y, kLinePx);
}

TEST_F(TextTest, AlignmentAndClipping) {
    const float glyph = 20.0f / 1280.0f;
    text->setPosition(0.1f, 0.0f);
    text->setSize(glyph * 4, 1.0f);
    text->setAlignment(TextObject::kRight);
    // Two of the box's four glyph widths stay free: right alignment puts both before the text,
    // centring puts one.
    lay(u"ab");
    EXPECT_NEAR(vertex(0, 0).x, (0.1f + glyph * 2) * 1024.0f, 1e-3);
    text->setAlignment(TextObject::kCentre);
    lay(u"ab");
    EXPECT_NEAR(vertex(0, 0).x, (0.1f + glyph) * 1024.0f, 1e-3);
    // Half a glyph sticks out on the left: cut with half its texture.
    text->setAlignment(TextObject::kLeft);
    text->setSize(glyph * 1.5f, 1.0f);
    lay(u"ab");
    ASSERT_EQ(text->glyphCount(), 2u);
    const auto& f = font->atlas->frame(1);
    // The b spans 1 to 2 glyph widths and the box ends at 1.5, so its right edge moves there and u
    // stops halfway through the frame.
    EXPECT_NEAR(vertex(1, 1).x, (0.1f + glyph * 1.5f) * 1024.0f, 1e-3);
    EXPECT_NEAR(vertex(1, 1).u, f.uLeft + (f.uRight - f.uLeft) / 2, 1e-6);
    // Vertically: the second line is cut at the box bottom, the third is not made.
    text->setSize(1.0f, 1.5f * 32.0f / 1024.0f);
    // Lines are 32 units high and the box 48: the second line runs from 32 to 64 and loses its
    // lower half, the third would start at 64.
    lay(u"a\nb\nc");
    ASSERT_EQ(text->glyphCount(), 2u);
    EXPECT_NEAR(vertex(1, 2).y, 1.5f * kLinePx, 1e-3);
    const auto& fb = font->atlas->frame(1);
    EXPECT_NEAR(vertex(1, 2).v, fb.vTop + (fb.vBottom - fb.vTop) / 2, 1e-6);
}

TEST_F(TextTest, CharactersWithoutFramesAdvanceButDrawNothing) {
    // The font has lower-case letters only, so Q has no frame; b is therefore glyph 1.
    lay(u"aQb");
    ASSERT_EQ(text->glyphCount(), 2u);
    EXPECT_FLOAT_EQ(vertex(1, 0).x, (20.0f + 15.0f) / 1280.0f * 1024.0f) << "the average width";
}

TEST_F(TextTest, LongTextsAreCut) {
    std::u16string s(3000, u'a');
    text->setText(s.c_str());
    EXPECT_EQ(text->textLength(), TextObject::kMaxText);
    // The terminator sits at index kMaxText, so the buffer holds one character more than the
    // longest text.
    EXPECT_EQ(text->text()[TextObject::kMaxText], 0);
    text->setLineMode(TextObject::kWrapAnywhere);
    // At most 64 glyphs fit on a line and 32 lines on one screen, 2048 glyphs in all. The box is
    // 100 screens high so that clipping removes none and the count shows the text limit alone.
    text->setSize(1.0f, 100.0f);
    text->layout();
    EXPECT_EQ(text->glyphCount(), TextObject::kMaxText);
}

TEST_F(TextTest, ChangesMarkDirtyOnlyWhenTheyChangeSomething) {
    lay(u"a");
    // The position is compared with a tolerance: 1e-8 differs from 0 but does not count as a move.
    // The calls below set values the object already has.
    text->setPosition(0.0f, 1e-8f);
    text->setColour(0xFFFFFFFF);
    text->setAlignment(0);
    text->setLineMode(0);
    text->setFont(font);
    EXPECT_FALSE(text->dirty());
    text->setSize(0.5f, 1.0f);
    EXPECT_TRUE(text->dirty());
}

}  // namespace
