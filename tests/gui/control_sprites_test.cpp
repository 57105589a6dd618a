// The sprites of pictures, check boxes and sliders: placed over their rectangles in whole
// back-buffer pixels, with the frame applied only when the atlas has it.
#include <gtest/gtest.h>

#include "engine/gui/check_box_ctrl.h"
#include "engine/gui/gui_window.h"
#include "engine/gui/image_ctrl.h"
#include "engine/gui/slider_ctrl.h"
#include "engine/video/sprite.h"
#include "tests/fixtures/atlas_writer.h"
#include "tests/fixtures/window_file_writer.h"
#include "tests/render/render_fixture.h"

using namespace fixtures;

namespace {

class ControlSprites : public ::testing::Test {
protected:
    void SetUp() override {
        AtlasFile atlas;
        atlas.frames = {{0, 0, 8, 8}, {8, 0, 8, 8}, {16, 0, 8, 8}};
        files.add("parts.dat", writeAtlas(atlas));
        files.add("parts.tga", solidTga(24, 8, 0xFFFFFFFFu));
    }
    ReaderSetup readers;
    ReportLog reports;
    RegisteredFiles files;
};

TEST_F(ControlSprites, PicturesArePlacedInWholePixelsAndKeepFramesTheAtlasHas) {
    WindowFileWriter w;
    w.image({"pic", "", 0.1f, 0.1f, 0.25f, 0.3f}, {"parts", 3, 2, 0x80FF0000u});
    w.image({"none", "", 0.1f, 0.1f, 0.25f, 0.3f}, {"missing", 0, 0, 0xFFFFFFFFu});
    WndCheckBox box;
    box.atlas = "parts";
    box.checked = 1;
    box.checkedFrame = 1;
    box.box = {0.5f, 0.0f, 0.5f, 1.0f};
    w.checkBox({"check", "", 0.25f, 0.5f, 0.25f, 0.125f}, box);
    WndSlider slider;
    slider.atlas = "parts";
    slider.track = {0.0f, 0.25f, 1.0f, 0.5f};
    slider.thumbW = 0.125f;
    slider.thumbH = 1.0f;
    slider.value = 0.0f;
    w.slider({"slider", "", 0.5f, 0.5f, 0.5f, 0.125f}, slider);
    files.add("sprites.wnd", w.bytes());
    CGuiWindow window("sprites.wnd");
    ASSERT_EQ(window.count, 4u);
    window.setVisible(true);
    window.update(0.0f);

    auto* pic = dynamic_cast<CImageCtrl*>(window.findControl("pic"));
    ASSERT_NE(pic->sprite, nullptr);
    EXPECT_EQ(pic->sprite->flags, 3u);
    EXPECT_EQ(pic->sprite->x, 102);  // 102.4
    EXPECT_EQ(pic->sprite->y, 76);   // 76.8
    EXPECT_EQ(pic->sprite->width, 256);
    EXPECT_EQ(pic->sprite->height, 230);  // 230.4
    EXPECT_EQ(pic->sprite->frame, 2u);
    EXPECT_EQ(pic->sprite->colour, 0x80FF0000u);
    pic->setFrame(7);  // beyond the atlas: the sprite keeps its frame
    window.update(0.0f);
    EXPECT_EQ(pic->sprite->frame, 2u);

    // An atlas that can't be loaded leaves the picture without a sprite; it still works.
    EXPECT_EQ(dynamic_cast<CImageCtrl*>(window.findControl("none"))->sprite, nullptr);
    window.render();

    auto* check = dynamic_cast<CCheckBoxCtrl*>(window.findControl("check"));
    ASSERT_NE(check->sprite, nullptr);
    EXPECT_EQ(check->sprite->frame, 1u);
    EXPECT_EQ(check->sprite->x, 384);  // (0.25 + 0.25 * 0.5) * 1024
    EXPECT_EQ(check->sprite->y, 384);
    EXPECT_EQ(check->sprite->width, 128);
    EXPECT_EQ(check->sprite->height, 96);

    auto* s = dynamic_cast<CSliderCtrl*>(window.findControl("slider"));
    ASSERT_TRUE(s->trackSprite && s->thumbSprite);
    EXPECT_EQ(s->trackSprite->x, 512);
    EXPECT_EQ(s->trackSprite->y, 408);  // (0.5 + 0.125 * 0.25) * 768
    EXPECT_EQ(s->trackSprite->width, 512);
    EXPECT_EQ(s->trackSprite->height, 48);
    // Value 0: the thumb's centre sits on the track's left end.
    EXPECT_EQ(s->thumbSprite->x, 480);
    EXPECT_EQ(s->thumbSprite->width, 64);
    EXPECT_EQ(s->thumbSprite->frame, 1u);
}

}  // namespace
