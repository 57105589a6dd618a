// The sample data folder as the game reads it: loose files and "interface.pak" through the
// file providers, the windows' controls where the game expects them, the logos, the texts,
// the sounds, and the loading screen drawn through the real device.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/filesystem/file.h"
#include "engine/filesystem/pak_provider.h"
#include "engine/filesystem/storage_provider.h"
#include "engine/gui/ctrl.h"
#include "engine/gui/dialog_box.h"
#include "engine/gui/gui_window.h"
#include "engine/sound/sound_file_ogg.h"
#include "engine/video/bitmap_font.h"
#include "engine/video/texture_atlas.h"
#include "game/ui/game_localizer.h"
#include "tests/app/sample_data_fixture.h"
#include "tests/fixtures/gl_test_window.h"
#include "tests/render/golden_png.h"
#include "tests/render/render_fixture.h"

namespace {

using SampleDataTest = SampleDataFixture;

TEST_F(SampleDataTest, WindowControlsLieWhereTheGameLooksForThem) {
    struct Case {
        const char* file;
        const char* control;
        int x, y, width, height;
    };
    // Places and sizes are in pixels of a 1024 x 768 screen. The 640 wide controls are centred
    // across, (1024 - 640) / 2 = 192, and the 320 x 240 one is centred both ways, at 352 and 264.
    const Case cases[] = {
        {"minigame.wnd", "game", 192, 83, 640, 480},
        {"close_up.wnd", "frame", 192, 83, 640, 480},
        {"mini_close_up.wnd", "frame", 352, 264, 320, 240},
        {"loading_screen.wnd", "back", 0, 0, 1024, 768},
        {"loading_screen_1.wnd", "back", 0, 0, 1024, 768},
        {"loading_screen_2.wnd", "back", 0, 0, 1024, 768},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        CGuiWindow window(c.file);
        const CCtrl* control = window.findControl(c.control);
        ASSERT_NE(control, nullptr);
        Vec2 p = control->getAbsolutePosition();
        // The control holds fractions of the screen, so 192 pixels is 0.1875. The cast cuts rather
        // than rounds, so a fraction even slightly too small shows up as one pixel less.
        EXPECT_EQ(static_cast<int>(p.x * 1024), c.x);
        EXPECT_EQ(static_cast<int>(p.y * 768), c.y);
        EXPECT_EQ(static_cast<int>(control->w * 1024), c.width);
        EXPECT_EQ(static_cast<int>(control->h * 768), c.height);
    }
    CGuiWindow miniGame("minigame.wnd");
    for (const char* name : {"btn_skip", "btn_close", "btn_help", "btn_restart", "help", "description"})
        EXPECT_NE(miniGame.findControl(name), nullptr) << name;
    // No file name is passed, so the constructor alone must bring in all five buttons.
    CDialogBox box;
    for (const char* name : {"mb_btn_yes", "mb_btn_no", "mb_btn_ok", "mb_btn_ok2", "mb_btn_cancel"})
        EXPECT_NE(box.findControl(name), nullptr) << name;
}

// Every window file the sample ships finds the fonts and pictures its controls name: reading
// it reports no font, atlas or window that can't be loaded (the picture readers' tries of each
// extension before the one that is there are not failures). Window files name no sounds; the
// ones their buttons play are checked with the texts below.
TEST_F(SampleDataTest, EveryWindowFindsTheFontsAndPicturesItNames) {
    std::vector<std::string> windows;
    for (const auto& entry : std::filesystem::directory_iterator(kData))
        if (entry.path().extension() == ".wnd") windows.push_back(entry.path().filename().string());
    std::sort(windows.begin(), windows.end());
    EXPECT_GE(windows.size(), 22u);
    for (const std::string& name : windows) {
        SCOPED_TRACE(name);
        ReportLog reports;
        CGuiWindow window(name.c_str());
        EXPECT_GT(window.count, 0u);
        std::vector<std::string> missing;
        for (const std::string& line : ReportLog::lines())
            for (const char* failure : {"getFont ", "zephra::video::TextureAtlas::load ", "CGuiWindow::CGuiWindow "})
                if (line.rfind(failure, 0) == 0) missing.push_back(line);
        EXPECT_EQ(missing, std::vector<std::string>{});
        releaseAllFonts();
    }
}

// Every picture a window names is found by bare name, loose or packed.
TEST_F(SampleDataTest, PicturesLoadByBareName) {
    struct Case {
        const char* atlas;
        uint32_t frames;
        int width, height;
    };
    // The logos are asked for with their extension and the rest without, so the loader must accept
    // both forms. Width and height are those of one frame: "close_button" has four frames of 48 x
    // 48, not one picture of that size.
    const Case cases[] = {
        {"logo_1.jpg", 1, 512, 256},        {"logo_2.jpg", 1, 512, 256},      {"logo_3.jpg", 1, 512, 256},
        {"loading_screen", 1, 1024, 768},   {"loading_screen_1", 1, 1024, 768}, {"loading_screen_2", 1, 1024, 768},
        {"close_up_frame", 1, 640, 480},    {"mini_close_up_frame", 1, 320, 240}, {"close_button", 4, 48, 48},
        {"minigame_panel", 1, 1024, 768},   {"minigame_board", 1, 640, 480},  {"minigame_buttons", 16, 96, 40},
        {"minigame_help", 1, 400, 200},     {"mb_back", 1, 512, 307},         {"mb_button", 12, 96, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.atlas);
        std::unique_ptr<zephra::video::TextureAtlas> atlas(zephra::video::TextureAtlas::load(c.atlas));
        ASSERT_NE(atlas, nullptr);
        EXPECT_EQ(atlas->frameCount(), c.frames);
        // Only the first frame is measured; the frame count stands for the others.
        EXPECT_EQ(atlas->frame(0).width(), c.width);
        EXPECT_EQ(atlas->frame(0).height(), c.height);
    }
    // The logos are listed from the folder beside the game, which is the data folder's own.
    int logos = 0;
    // Each comparison adds 0 or 1, and it is case-sensitive, so a file ending in ".JPG" would not
    // be counted.
    for (const auto& entry : std::filesystem::directory_iterator(std::string(NL_BINARY_DIR) + "/logo"))
        logos += entry.path().extension() == ".jpg";
    EXPECT_EQ(logos, 3);
}

TEST_F(SampleDataTest, TextsAndSounds) {
    ASSERT_TRUE(CGameLocalizer::Initialize());
    EXPECT_EQ(std::u16string(CGameLocalizer::Localize("app_name")), u"Nightloom");
    // The marker is the text expected for an unknown key. Comparing against it shows that a key
    // has a text without fixing its wording, so translations can change freely.
    for (const char* key : {"mb_text_exit", "mb_btn_yes", "mb_btn_no", "btn_mainmenu", "btn_goals"})
        EXPECT_NE(std::u16string(CGameLocalizer::Localize(key)), u"< NOT LOCALIZED >") << key;
    CGameLocalizer::Shutdown();

    struct Case {
        const char* file;
        int channels;
        float minSeconds, maxSeconds;
    };
    // Lengths are ranges, so a sound can be replaced by one of similar length, while the channel
    // count and the sample rate must match exactly.
    for (const Case& c : {Case{"menu.ogg", 2, 4.0f, 30.0f}, Case{"button.ogg", 1, 0.05f, 1.0f}}) {
        SCOPED_TRACE(c.file);
        zephra::filesystem::File* file = zephra::filesystem::openFile(c.file);
        ASSERT_NE(file, nullptr);
        CSoundFileOgg sound;
        sound.Open(file);
        ASSERT_TRUE(sound.isOpen());
        EXPECT_EQ(sound.format().nChannels, c.channels);
        EXPECT_EQ(sound.format().nSamplesPerSec, 44100u);
        // Length comes from the decoded size, not the packed file size. For 16-bit stereo at 44100
        // Hz a second takes 44100 * 2 * 2 = 176400 bytes, so the 4 second minimum would be 705600
        // bytes.
        float seconds = static_cast<float>(sound.GetTotalBytes()) / static_cast<float>(sound.format().nAvgBytesPerSec);
        EXPECT_GE(seconds, c.minSeconds);
        EXPECT_LE(seconds, c.maxSeconds);
        sound.Close();
    }
}

// The three loading screens drawn as the game shows them, each its own colour; the first is
// kept as a small golden picture.
TEST_F(SampleDataTest, LoadingScreensDrawTheirPictures) {
    fixtures::GlTestWindow window;
    ASSERT_TRUE(window.ok()) << "no OpenGL device";
    uint32_t centres[3] = {};
    const char* files[3] = {"loading_screen.wnd", "loading_screen_1.wnd", "loading_screen_2.wnd"};
    for (int i = 0; i < 3; ++i) {
        CGuiWindow screen(files[i]);
        screen.setVisible(true);
        screen.update(0.1f);
        // Clearing to black before each screen removes the previous picture, so a colour found
        // later can only come from this screen.
        window.device()->clear(3, 0xFF000000, 1.0f, 0);
        window.device()->beginScene();
        screen.render();
        window.device()->endScene();
        // Pixels are read only after the scene has ended and been read back; the order matters, as
        // pixel() is used on the finished frame.
        window.readBack();
        // Sampled near the left edge, halfway down the 768 rows. The mask drops alpha, because the
        // clear colour is opaque and would otherwise never compare equal to 0.
        centres[i] = window.pixel(100, 384) & 0xFFFFFF;
        EXPECT_NE(centres[i], 0u) << files[i];
        if (i == 0) {
            GoldenImage image;
            image.width = 128;
            image.height = 96;
            // Taking every eighth pixel gives 1024 / 8 = 128 columns and 768 / 8 = 96 rows,
            // matching the size set above. Rows go in from the top, x running fastest.
            for (int y = 0; y < 768; y += 8)
                for (int x = 0; x < 1024; x += 8) image.pixels.push_back(window.pixel(x, y) & 0xFFFFFF);
            std::string diff = CompareWithGolden(image, "sample_loading_screen", 12);
            EXPECT_TRUE(diff.empty()) << diff;
        }
    }
    // All three pairs are compared, since the first two differences would still allow the first
    // and last screens to be alike.
    EXPECT_NE(centres[0], centres[1]);
    EXPECT_NE(centres[1], centres[2]);
    EXPECT_NE(centres[0], centres[2]);
}

}  // namespace
