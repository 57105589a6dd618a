// The display-mode switch and the letterbox, through the real device over the OpenGL layer
// (headless) on display sizes set through the port's test display.
#include <gtest/gtest.h>

#include <SDL.h>
#include <epoxy/gl.h>

#include <string>
#include <vector>

#include "engine/app/game_app.h"
#include "engine/app/settings_table.h"
#include "engine/video/device.h"
#include "engine/video/device_d3d8_win32.h"
#include "engine/video/render_target.h"
#include "engine/video/sprite.h"
#include "engine/video/texture_atlas.h"
#include "game/app/cgame_app.h"
#include "game/app/game_globals.h"
#include "game/app/game_wnd.h"
#include "game/ui/game_localizer.h"
#include "port/win32/sdl_bridge.h"
#include "tests/fixtures/atlas_writer.h"
#include "tests/fixtures/fake_d3d8.h"
#include "tests/fixtures/gl_test_window.h"
#include "tests/fixtures/strings_csv_writer.h"
#include "tests/render/golden_png.h"
#include "tests/render/render_fixture.h"

using zephra::video::CurrentDevice;

namespace {

// The back buffer or render target now current, as 0xRRGGBB, rows top first.
std::vector<uint32_t> readCurrentTarget(int* width, int* height) {
    std::vector<uint32_t> out = fixtures::readRenderTarget(zephra::video::GetD3DDevice(), width, height);
    for (uint32_t& p : out) p &= 0xFFFFFF;
    return out;
}

// What the window shows after a present, rows top first (the headless window's surface keeps
// its pixels after the swap).
std::vector<uint32_t> readPresented(int width, int height) {
    GLint previous = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    std::vector<uint32_t> bottomUp(static_cast<size_t>(width) * height);
    glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, bottomUp.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previous));
    std::vector<uint32_t> out(bottomUp.size());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            out[static_cast<size_t>(y) * width + x] = bottomUp[static_cast<size_t>(height - 1 - y) * width + x] & 0xFFFFFF;
    return out;
}

// A 32 x 32 picture of four quadrants (red, green, blue, yellow).
std::string quadrantsTga() {
    fixtures::TgaImage image;
    image.width = image.height = 32;
    const uint32_t colours[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00};
    for (uint32_t y = 0; y < 32; ++y)
        for (uint32_t x = 0; x < 32; ++x)
            for (int k = 0; k < 4; ++k) image.pixels.push_back(uint8_t(colours[(y / 16) * 2 + x / 16] >> (8 * k)));
    return fixtures::writeTga(image);
}

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        files.add("strings.csv", fixtures::stringsCsvBytes({{"app_name", "Nightloom"}}));
        CGameLocalizer::Initialize();
    }

    void TearDown() override {
        CGameApp::ReleaseLetterboxTarget();
        zephra::video::ReleaseRenderDevice();
        delete GameGlobals::mainWindow;
        GameGlobals::mainWindow = nullptr;
        GameGlobals::quitRequested = false;
        Win32SetTestDisplay(0, 0, RECT{});
        FittedPictureSize = PictureSize{1024, 768};
        zephra::app::inifile::clear();
        CGameLocalizer::Shutdown();
    }

    // The display the shell found at start-up: its size sets the fitted picture size.
    static void useDisplay(int width, int height) {
        Win32SetTestDisplay(width, height, RECT{0, 0, width, height});
        FittedPictureSize = ComputeFittedPictureSize(width, height);
    }

    static bool deviceReady() { return CurrentDevice && zephra::video::CreatedDevice && CurrentDevice->isCreated(); }

    // One frame as the game's frame draws it: the game's picture into the letterbox target when
    // there is one, then the target's sprite onto the cleared back buffer.
    template <typename Draw>
    static void drawFrame(Draw game) {
        zephra::video::IDevice* d = CurrentDevice;
        if (GameGlobals::letterboxTarget) d->setRenderTarget(GameGlobals::letterboxTarget, 0);
        d->clear(zephra::video::kClearTarget | zephra::video::kClearDepth, 0, 1.0f, 0);
        d->beginScene();
        game();
        d->endScene();
        if (!GameGlobals::letterboxTarget) return;
        d->setRenderTarget(nullptr, 0);
        d->clear(zephra::video::kClearTarget | zephra::video::kClearDepth, 0, 1.0f, 0);
        d->beginScene();
        GameGlobals::letterboxSprite->update(0.02f);
        GameGlobals::letterboxSprite->draw();
        d->endScene();
    }

    // A 32 x 32 atlas of four quadrants (red, green, blue, yellow).
    zephra::video::TextureAtlas* loadQuadrants() {
        files.add("quad.tga", quadrantsTga());
        fixtures::AtlasFile file;
        file.frames = {{0, 0, 32, 32}};
        files.add("quad.dat", fixtures::writeAtlas(file));
        return zephra::video::TextureAtlas::load("quad");
    }

    fixtures::RegisteredFiles files;
    ReaderSetup readers;
};

TEST_F(MainWindowTest, LetterboxOnlyInAFullScreenThatIsNot4By3) {
    struct Case {
        int displayWidth, displayHeight;
        bool windowed;
        bool letterbox;
        int width, height, x, y;
        bool captioned;
    };
    const Case cases[] = {
        {1920, 1080, false, true, 768, 768, 128, 0, false},
        {1680, 1050, false, true, 853, 768, 85, 0, false},
        {1280, 1024, false, true, 1024, 719, 0, 24, false},
        {1024, 768, false, false, 0, 0, 0, 0, false},
        {1600, 1200, false, false, 0, 0, 0, 0, false},
        {1920, 1080, true, false, 0, 0, 0, 0, true},
        // No room for a captioned window: borderless, yet windowed for the device.
        {1024, 768, true, false, 0, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.displayWidth) + " x " + std::to_string(c.displayHeight) +
                     (c.windowed ? " windowed" : " full screen"));
        useDisplay(c.displayWidth, c.displayHeight);
        CGameApp::CreateMainWindow(c.windowed);
        ASSERT_TRUE(deviceReady()) << "no OpenGL device";
        EXPECT_EQ(CurrentDevice->params().windowed != 0, c.windowed);
        EXPECT_STREQ(zephra::app::inifile::getString("scr_windowed"), c.windowed ? "true" : "false");
        DWORD style = static_cast<DWORD>(GetWindowLongW(GameGlobals::mainWindow->handle(), GWL_STYLE));
        EXPECT_EQ((style & WS_CAPTION) != 0, c.captioned);
        ASSERT_EQ(GameGlobals::letterboxSprite != nullptr, c.letterbox);
        EXPECT_EQ(GameGlobals::letterboxTarget != nullptr, c.letterbox);
        if (c.letterbox) {
            const zephra::video::Sprite& s = *GameGlobals::letterboxSprite;
            EXPECT_EQ(s.width, c.width);
            EXPECT_EQ(s.height, c.height);
            EXPECT_EQ(s.x, c.x);
            EXPECT_EQ(s.y, c.y);
            EXPECT_EQ(s.colour, 0xFFFFFFFFu);
            EXPECT_EQ(s.atlas->texture(), GameGlobals::letterboxTarget);
            EXPECT_EQ(GameGlobals::letterboxTarget->description().width, 1024u);
            EXPECT_EQ(GameGlobals::letterboxTarget->description().height, 768u);
            EXPECT_TRUE(CurrentDevice->isTextureRegistered(GameGlobals::letterboxTarget));
        }
    }
    CGameApp::ReleaseLetterboxTarget();
    CGameApp::ReleaseLetterboxTarget();  // a second release finds nothing
    EXPECT_EQ(GameGlobals::letterboxAtlas, nullptr);
}

// A letterboxed frame on a 16:9 full screen: black bars, the game's picture squeezed into the
// 768 x 768 middle of the back buffer (stored at a quarter of its size).
TEST_F(MainWindowTest, LetterboxedFrameGolden) {
    useDisplay(1920, 1080);
    CGameApp::CreateMainWindow(false);
    ASSERT_TRUE(deviceReady()) << "no OpenGL device";
    std::unique_ptr<zephra::video::TextureAtlas> atlas(loadQuadrants());
    ASSERT_NE(atlas, nullptr);
    zephra::video::Sprite picture(atlas.get());
    picture.width = 1024;
    picture.height = 768;
    drawFrame([&] { picture.draw(); });

    int w = 0, h = 0;
    std::vector<uint32_t> frame = readCurrentTarget(&w, &h);
    ASSERT_EQ(w, 1024);
    ASSERT_EQ(h, 768);
    auto at = [&](int x, int y) { return frame[static_cast<size_t>(y) * w + x]; };
    EXPECT_EQ(at(127, 100), 0u) << "the left bar";
    EXPECT_EQ(at(896, 600), 0u) << "the right bar";
    // The quadrants' centres, squeezed by 3/4 across from x = 128.
    EXPECT_EQ(at(320, 192), 0xFF0000u);
    EXPECT_EQ(at(704, 192), 0x00FF00u);
    EXPECT_EQ(at(320, 576), 0x0000FFu);
    EXPECT_EQ(at(704, 576), 0xFFFF00u);

    GoldenImage image;
    image.width = w / 4;
    image.height = h / 4;
    for (int y = 0; y < h; y += 4)
        for (int x = 0; x < w; x += 4) image.pixels.push_back(at(x, y));
    std::string diff = CompareWithGolden(image, "letterbox_frame", 4);
    EXPECT_TRUE(diff.empty()) << diff;
}

// On a 16:9 display the whole back buffer is stretched over the screen, so the letterbox gives
// a 4:3 picture with equal bars, and a click reads as the game's pixel drawn under it (held at
// the picture's edge over the bars).
TEST_F(MainWindowTest, OnA16By9DisplayThePictureIs4By3AndClicksLandWhereItIsDrawn) {
    // Small enough for the headless window's surface, which keeps its first size.
    const int dw = 960, dh = 540;
    useDisplay(dw, dh);
    CGameApp::CreateMainWindow(false);
    ASSERT_TRUE(deviceReady()) << "no OpenGL device";
    ASSERT_NE(GameGlobals::letterboxSprite, nullptr);
    drawFrame([] { CurrentDevice->clear(zephra::video::kClearTarget, 0xFFFFFFFFu, 1.0f, 0); });
    CurrentDevice->present(GameGlobals::mainWindow->handle());

    std::vector<uint32_t> shown = readPresented(dw, dh);
    auto lit = [&](int x, int y) { return (shown[static_cast<size_t>(y) * dw + x] & 0xFF) > 0x80; };
    int left = 0, right = dw - 1, top = 0, bottom = dh - 1;
    while (left < dw && !lit(left, dh / 2)) ++left;
    while (right >= 0 && !lit(right, dh / 2)) --right;
    while (top < dh && !lit(dw / 2, top)) ++top;
    while (bottom >= 0 && !lit(dw / 2, bottom)) --bottom;
    const int width = right - left + 1, height = bottom - top + 1;
    EXPECT_EQ(height, dh);
    EXPECT_NEAR(width, dh * 4 / 3, 2);
    EXPECT_NEAR(left, dw - 1 - right, 2) << "bars of equal width";

    struct Click {
        int x, y;      // display pixels
        int cx, cy;    // the game's pixels in its letterboxed picture
    };
    const Click clicks[] = {{480, 270, 512, 384}, {120, 0, 0, 0},       {839, 539, 1021, 766},
                            {959, 539, 1023, 766}, {10, 100, 0, 142}};
    for (const Click& c : clicks) {
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.windowID = SDL_GetWindowID(Win32SdlWindow(GameGlobals::mainWindow->handle()));
        e.button.button = SDL_BUTTON_LEFT;
        e.button.clicks = 1;
        e.button.x = c.x;
        e.button.y = c.y;
        SDL_PushEvent(&e);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
        zephra::input::mouse::endFrame(0.0f);
        POINT p = zephra::input::mouse::getPosition();
        EXPECT_EQ(p.x, c.cx) << c.x << ", " << c.y;
        EXPECT_EQ(p.y, c.cy) << c.x << ", " << c.y;
    }
}

// A texture made before the switch is given to the new device and draws the same pixels; the
// new window has the title, its focus and the input drivers.
TEST_F(MainWindowTest, ASwitchKeepsTexturesDrawingTheSamePixels) {
    useDisplay(1600, 1200);
    CGameApp::CreateMainWindow(true);
    ASSERT_TRUE(deviceReady()) << "no OpenGL device";
    std::unique_ptr<zephra::video::TextureAtlas> atlas(loadQuadrants());
    ASSERT_NE(atlas, nullptr);
    zephra::video::Sprite sprite(atlas.get());
    sprite.width = sprite.height = 64;
    sprite.x = 100;
    sprite.y = 50;

    auto drawAndRead = [&] {
        drawFrame([&] { sprite.draw(); });
        int w = 0, h = 0;
        std::vector<uint32_t> all = readCurrentTarget(&w, &h);
        std::vector<uint32_t> crop;
        for (int y = 40; y < 124; ++y)
            for (int x = 90; x < 174; ++x) crop.push_back(y < h && x < w ? all[static_cast<size_t>(y) * w + x] : 1u);
        return crop;
    };
    const std::vector<uint32_t> before = drawAndRead();
    ASSERT_EQ(before[(50 - 40 + 5) * 84 + (100 - 90 + 5)], 0xFF0000u);

    for (bool windowed : {false, true}) {
        CGameApp::CreateMainWindow(windowed);
        ASSERT_TRUE(deviceReady());
        EXPECT_TRUE(GameGlobals::mainWindow->isActive()) << "the new window has the focus";
        EXPECT_STREQ(SDL_GetWindowTitle(Win32SdlWindow(GameGlobals::mainWindow->handle())), "Nightloom");
        EXPECT_NE(zephra::input::mouse::driver(), nullptr);
        EXPECT_EQ(drawAndRead(), before) << (windowed ? "windowed again" : "in full screen");
    }
}

class MainWindowRetryTest : public MainWindowTest {
protected:
    // The modes the device was asked for, each run of tries counted once.
    static std::vector<bool> modesTried() {
        std::vector<bool> out;
        for (bool w : fixtures::FakeD3D8().createWindowed)
            if (out.empty() || out.back() != w) out.push_back(w);
        return out;
    }
    fixtures::UseFakeD3D8 fake;
};

TEST_F(MainWindowRetryTest, AFailedModeIsTriedOnceInTheOther) {
    struct Case {
        bool windowed;
        bool failWindowed, failFullScreen;
        std::vector<bool> tried;
        bool made;
        const char* setting;
    };
    const Case cases[] = {
        {true, true, false, {true, false}, true, "false"},
        {false, false, true, {false, true}, true, "true"},
        {true, false, false, {true}, true, "true"},
        {true, true, true, {true, false}, false, "false"},
    };
    useDisplay(1920, 1080);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.windowed ? "windowed" : "full screen") + (c.failWindowed ? ", windowed fails" : "") +
                     (c.failFullScreen ? ", full screen fails" : ""));
        fixtures::FakeD3D8().config.failWindowed = c.failWindowed;
        fixtures::FakeD3D8().config.failFullScreen = c.failFullScreen;
        fixtures::FakeD3D8().createWindowed.clear();
        GameGlobals::quitRequested = false;
        CGameApp::CreateMainWindow(c.windowed);
        EXPECT_EQ(modesTried(), c.tried);
        EXPECT_EQ(CurrentDevice != nullptr, c.made);
        EXPECT_STREQ(zephra::app::inifile::getString("scr_windowed"), c.setting);
        // With no device in either mode the game ends as at the end of the session.
        EXPECT_EQ(GameGlobals::quitRequested, !c.made);
        ASSERT_NE(GameGlobals::mainWindow, nullptr);
        EXPECT_TRUE(GameGlobals::mainWindow->isOpen());
    }
}

}  // namespace
