/*
 * Compiles textual window descriptions with compileWindowSource and compares the result byte for
 * byte with what WindowFileWriter or a fixture produces for the same controls. The two routes must
 * therefore agree on field order and on the defaults of omitted keys, and a change to the format
 * has to be made in both. Sources with mistakes must instead fail with a message that names the
 * line.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/fixtures/fixture_files.h"
#include "tests/fixtures/window_file_writer.h"
#include "tests/fixtures/window_source.h"

using namespace fixtures;

namespace {

// Uses EXPECT because gtest's ASSERT macros cannot return from a function with a result. After a
// failure the test goes on with whatever bytes were produced.
std::string compile(const std::string& source) {
    std::string bytes, error;
    EXPECT_TRUE(compileWindowSource(source, &bytes, &error)) << error;
    return bytes;
}

TEST(WindowSource, SampleMessageBoxMatchesTheFixture) {
    std::string source = readFile(std::string(NL_SOURCE_DIR) + "/sample/windows/messagebox.txt");
    // Stops here if the sample cannot be read, so the cause shows instead of a byte mismatch.
    ASSERT_FALSE(source.empty());
    EXPECT_EQ(compile(source), messageBoxWindowBytes());
}

TEST(WindowSource, EveryControlKindCompilesToTheWriterBytes) {
    // Indented lines continue the control above them, and a line starting with # is skipped. The
    // check box and slider leave out most keys, so their bytes match only if the compiler fills in
    // the same defaults as the fixture.
    const char* source = R"(version 1
image back rect=0.1,0.1,0.8,0.8 atlas=panel flags=1 frame=0 colour=FFFFFFFF
text title parent=back rect=0.15,0.12,0.7,0.1 font=font text="Options" colour=FFFFFF00 align=2 lines=2 offset=1,2
imagebutton ok parent=back rect=0.4,0.8,0.2,0.08 atlas=buttons
    hover=1,FFFFFFFF pressed=2,FFFFFFFF disabled=3,80808080
textbutton more parent=back rect=0.4,0.7,0.2,0.05 font=font text="More" align=2
    hovercolour=FFFFFF00 pressedcolour=FFFF0000 disabledcolour=80808080
# defaults for the rest of the check box and the slider
checkbox fullscreen parent=back rect=0.2,0.3,0.4,0.05 atlas=checks font=font text="Full screen" checked=1
slider volume parent=back rect=0.2,0.4,0.5,0.05 atlas=slider
dragbutton token parent=back rect=0.2,0.5,0.05,0.05 atlas=buttons frame=4
    hover=5,FFFFFFFF pressed=6,FFFFFFFF disabled=7,FFFFFFFF
3d model parent=back rect=0.6,0.5,0.2,0.2
drag3d spinner parent=model rect=0.65,0.55,0.1,0.1
)";
    EXPECT_EQ(compile(source), everyControlWindowBytes());
}

TEST(WindowSource, CheckBoxAndSliderKeys) {
    // Colours are hexadecimal and frames decimal: colours=A gives 0xA, while the last thumb frame,
    // 10, is ten. In the raw string the backslashes reach the compiler as written, and it turns
    // them into a quote, a line break and a single backslash.
    const char* source = R"(version 0
checkbox c rect=0,0,1,1 atlas=a frames=3,4,5 colours=1,2,3,4 checked=1 box=0.5,0.25,0.125,1 label=0,0,0.5,0.5
    flags=2 font=f text="x \"y\"\n\\" align=1 lines=2 offset=-1,3
slider s rect=0,0,1,1 atlas=b colours=A,B,C,D trackframe=6 thumbframes=7,8,9,10 value=0.25 step=0.5
    track=0,0.1,1,0.8 thumb=0.2,0.3 flags=1
)";
    WndCheckBox box;
    box.atlas = "a";
    box.uncheckedFrame = 3;
    box.checkedFrame = 4;
    box.disabledFrame = 5;
    box.uncheckedColour = 1;
    box.hoverColour = 2;
    box.checkedColour = 3;
    box.disabledColour = 4;
    box.checked = 1;
    box.box = {0.5f, 0.25f, 0.125f, 1.0f};
    box.label = {0.0f, 0.0f, 0.5f, 0.5f};
    box.spriteFlags = 2;
    box.font = "f";
    box.labelText = u"x \"y\"\n\\";
    box.alignment = 1;
    box.lineMode = 2;
    box.offsetX = -1.0f;
    box.offsetY = 3.0f;
    WndSlider slider;
    slider.atlas = "b";
    slider.normalColour = 0xA;
    slider.hoverColour = 0xB;
    slider.pressedColour = 0xC;
    slider.disabledColour = 0xD;
    slider.trackFrame = 6;
    slider.normalThumbFrame = 7;
    slider.hoverThumbFrame = 8;
    slider.pressedThumbFrame = 9;
    slider.disabledThumbFrame = 10;
    slider.value = 0.25f;
    slider.step = 0.5f;
    slider.track = {0.0f, 0.1f, 1.0f, 0.8f};
    slider.thumbW = 0.2f;
    slider.thumbH = 0.3f;
    slider.spriteFlags = 1;
    std::string expected =
        WindowFileWriter(0).checkBox({"c", "", 0, 0, 1, 1}, box).slider({"s", "", 0, 0, 1, 1}, slider).bytes();
    EXPECT_EQ(compile(source), expected);
}

// Lines are counted from 1; the first case has a good line before the bad one to show that the
// count advances.
TEST(WindowSource, MistakesAreReportedWithTheirLine) {
    struct Case {
        const char* source;
        const char* message;
    } cases[] = {
        {"image a\nbutton b\n", "line 2: unknown control kind 'button'"},
        {"image\n", "line 1: a control needs a name"},
        {"image a rect=0,0,1\n", "line 1: rect needs 4 values"},
        {"image a frame=x\n", "line 1: 'x' is not a number"},
        {"text a text=\"open\n", "line 1: unterminated text"},
        {"text a text=plain\n", "line 1: text must be in double quotes"},
        {"imagebutton a hover=1\n", "line 1: hover needs a frame and a colour"},
        {"image a b\n", "line 1: unexpected 'b'"},
    };
    for (const Case& c : cases) {
        std::string bytes, error;
        EXPECT_FALSE(compileWindowSource(c.source, &bytes, &error)) << c.source;
        // The whole message is compared, so rewording one in the compiler means changing its row
        // here.
        EXPECT_EQ(error, c.message);
    }
}

}  // namespace
