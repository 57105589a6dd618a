#pragma once
// Set-up of the mini-game tests: the real device headless, the main window class over the
// real port so clicks arrive as SDL events and leave as the mouse driver's queue, the
// shared window "minigame.wnd" from a window source, atlases of distinctly coloured
// frames, real Lua with a recorder of every script event, and a real scene with a current
// location (a close-up and a player profile when a test asks for them).
#include <gtest/gtest.h>
#include <lua.hpp>

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "content/minigames/mini_game.h"
#include "content/minigames/mini_game_win_effect.h"
#include "engine/gui/gui_window.h"
#include "engine/gui/image_ctrl.h"
#include "engine/platform/keyboard.h"
#include "engine/video/bitmap_font.h"
#include "engine/platform/mouse.h"
#include "game/app/game_globals.h"
#include "game/app/game_wnd.h"
#include "game/app/player_record.h"
#include "game/script/script_system.h"
#include "game/ui/game_cursor.h"
#include "game/world/close_up.h"
#include "game/world/location.h"
#include "game/world/scene.h"
#include "port/win32/sdl_bridge.h"
#include "tests/fixtures/atlas_writer.h"
#include "tests/fixtures/gl_test_window.h"
#include "tests/fixtures/image_writers.h"
#include "tests/fixtures/window_source.h"
#include "tests/fixtures/script_lists.h"
#include "tests/render/golden_png.h"
#include "tests/render/render_fixture.h"

namespace mgtest {

struct FrameSize {
    uint16_t width, height;
};

// An atlas of frames laid side by side, frame i filled with colour i of a fixed palette,
// so a picture shows which frame stands where.
inline void addAtlas(fixtures::RegisteredFiles& files, const std::string& name, const std::vector<FrameSize>& frames) {
    static const uint32_t kPalette[] = {0xFF203040, 0xFFE04040, 0xFF40C040, 0xFF4060E0, 0xFFE0C040, 0xFFC040C0,
                                        0xFF40C0C0, 0xFFE08040, 0xFF808080, 0xFF80E080, 0xFF8080E0, 0xFFE08080,
                                        0xFFA0A040, 0xFF40A0A0, 0xFFA040A0, 0xFFF0F0F0};
    fixtures::AtlasFile atlas;
    uint32_t width = 0, height = 1;
    for (const FrameSize& f : frames) {
        atlas.frames.push_back({static_cast<uint16_t>(width), 0, f.width, f.height});
        width += f.width;
        height = std::max<uint32_t>(height, f.height);
    }
    fixtures::TgaImage image;
    image.width = width;
    image.height = height;
    image.depth = 32;
    image.pixels.assign(size_t(width) * height * 4, 0);
    uint32_t left = 0;
    for (size_t i = 0; i < frames.size(); ++i) {
        const uint32_t c = kPalette[i % 16];
        for (uint32_t y = 0; y < frames[i].height; ++y)
            for (uint32_t x = 0; x < frames[i].width; ++x) {
                // A darker border shows each frame's edges.
                const bool edge = x == 0 || y == 0 || x + 1 == frames[i].width || y + 1 == frames[i].height;
                const uint32_t px = edge ? (c & 0xFF000000u) | ((c >> 1) & 0x7F7F7Fu) : c;
                uint8_t* p = &image.pixels[(size_t(y) * width + left + x) * 4];
                for (int k = 0; k < 4; ++k) p[k] = uint8_t(px >> (8 * k));
            }
        left += frames[i].width;
    }
    files.add(name + ".dat", fixtures::writeAtlas(atlas));
    files.add(name + ".tga", fixtures::writeTga(image));
}

inline std::vector<FrameSize> sameFrames(int count, uint16_t w, uint16_t h) {
    return std::vector<FrameSize>(size_t(count), FrameSize{w, h});
}

// The buttons' looks differ in frame and colour, or no state change would ever be seen.
inline std::string sharedWindowSource() {
    return R"(version 1
image       game         rect=0.1875,0.108073,0.625,0.625 atlas=mg_board colour=00FFFFFF
imagebutton btn_skip     rect=0.1875,0.86,0.09375,0.052083 atlas=mg_buttons frame=0
                         hover=1,FFFFFFFF pressed=2,FFFFFFFF disabled=3,80FFFFFF
imagebutton btn_help     rect=0.3125,0.86,0.09375,0.052083 atlas=mg_buttons frame=4
                         hover=5,FFFFFFFF pressed=6,FFFFFFFF disabled=7,80FFFFFF
imagebutton btn_close    rect=0.71875,0.86,0.09375,0.052083 atlas=mg_buttons frame=8
                         hover=9,FFFFFFFF pressed=10,FFFFFFFF disabled=11,80FFFFFF
imagebutton btn_restart  rect=0.59375,0.86,0.09375,0.052083 atlas=mg_buttons frame=12
                         hover=13,FFFFFFFF pressed=14,FFFFFFFF disabled=15,80FFFFFF
image       help         rect=0.3046875,0.3,0.390625,0.260417 atlas=mg_help colour=00FFFFFF
text        description  rect=0.1875,0.74,0.625,0.1 align=2 lines=2
)";
}

// The own window of a turning game: the four arrows right of the board.
inline std::string arrowWindowSource() {
    return R"(version 1
image       background   rect=0.1875,0.108073,0.625,0.625 atlas=mg_board colour=00FFFFFF
imagebutton up           rect=0.85,0.2,0.05859375,0.05208333 atlas=mg_buttons frame=0
                         hover=1,FFFFFFFF pressed=2,FFFFFFFF disabled=3,80FFFFFF
imagebutton down         rect=0.85,0.4,0.05859375,0.05208333 atlas=mg_buttons frame=4
                         hover=5,FFFFFFFF pressed=6,FFFFFFFF disabled=7,80FFFFFF
imagebutton left         rect=0.80,0.3,0.05859375,0.05208333 atlas=mg_buttons frame=8
                         hover=9,FFFFFFFF pressed=10,FFFFFFFF disabled=11,80FFFFFF
imagebutton right        rect=0.90,0.3,0.05859375,0.05208333 atlas=mg_buttons frame=12
                         hover=13,FFFFFFFF pressed=14,FFFFFFFF disabled=15,80FFFFFF
)";
}

// A point inside a control of a window, 20 by 15 pixels from its corner.
inline POINT insideControl(const CGuiWindow& window, const char* controlName) {
    const Vec2 p = window.findControl(controlName)->getAbsolutePosition();
    return POINT{LONG(p.x * 1024) + 20, LONG(p.y * 768) + 15};
}

inline std::string compile(const std::string& source) {
    std::string bytes, error;
    EXPECT_TRUE(fixtures::compileWindowSource(source, &bytes, &error)) << error;
    return bytes;
}

// Pixel centres of the shared window's buttons.
constexpr POINT kSkip{240, 680};
constexpr POINT kHelp{368, 680};
constexpr POINT kClose{784, 680};
constexpr POINT kRestart{656, 680};
constexpr int32_t kBoardX = 192, kBoardY = 83;

class MiniGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gl.ok()) << "no OpenGL device";
        addAtlas(files, "mg_buttons", sameFrames(16, 96, 40));
        addAtlas(files, "mg_board", sameFrames(1, 8, 8));
        addAtlas(files, "mg_help", sameFrames(1, 400, 200));
        addAtlas(files, "minigame_win", {{64, 48}, {32, 32}, {200, 60}});
        files.add("minigame.wnd", compile(sharedWindowSource()));

        input = new CGameWnd;
        ASSERT_TRUE(input->create(0, u"MainWnd", WS_POPUP, 0, 0, 1024, 768, nullptr, 0, nullptr));
        input->show(true);
        drain();
        zephra::input::mouse::endFrame(0.0f);
        zephra::input::keyboard::endFrame();

        GameGlobals::miniGameWindow = new CGuiWindow("minigame.wnd");
        CScriptSystem::Init();
        // Every function the scripts lack is answered by the recorder.
        ASSERT_TRUE(CScriptSystem::RunBuffer(R"(
            events = {}
            setmetatable(_G, {__index = function(_, name)
                return function(...)
                    local line = name
                    for i = 1, select('#', ...) do line = line .. ' ' .. tostring(select(i, ...)) end
                    events[#events + 1] = line
                end
            end}))"));
        stage("scene02", "loc02");
    }

    // A fresh current scene of that name; a non-empty location name adds that location and
    // makes it current, a non-empty close-up name adds that close-up and opens it.
    void stage(const char* sceneName, const char* locationName, const char* closeUpName = "") {
        GameGlobals::currentScene = nullptr;
        scene = std::make_unique<nl::Scene>(sceneName);
        if (*locationName) {
            scene->addLocation(new nl::Location(locationName, scene.get()));
            ASSERT_TRUE(scene->startLocation(locationName));
        }
        if (*closeUpName) {
            scene->addLocation(new nl::CloseUP(closeUpName, scene.get()));
            ASSERT_TRUE(scene->openCloseUp(closeUpName));
        }
        GameGlobals::currentScene = scene.get();
    }
    void unstage() {
        GameGlobals::currentScene = nullptr;
        scene.reset();
    }
    // The playing profile with that difficulty, or none.
    void setPlayer(bool present, int32_t difficulty = kDifficultyNone) {
        player.difficulty = difficulty;
        GameGlobals::currentPlayer = present ? &player : nullptr;
    }

    void TearDown() override {
        CScriptSystem::Close();
        delete GameGlobals::miniGameWindow;
        GameGlobals::miniGameWindow = nullptr;
        GameGlobals::currentPlayer = nullptr;
        unstage();
        delete input;
        zephra::input::mouse::reset();
        // Fonts are shared for the process; their textures go with this test's device.
        releaseAllFonts();
    }

    void drain() {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }

    Uint32 windowId() const { return SDL_GetWindowID(Win32SdlWindow(input->handle())); }

    void pushMotion(POINT p) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = windowId();
        e.motion.x = p.x;
        e.motion.y = p.y;
        e.motion.state = held ? SDL_BUTTON_LMASK : 0;
        SDL_PushEvent(&e);
    }
    void pushButton(bool down) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = windowId();
        e.button.button = SDL_BUTTON_LEFT;
        e.button.clicks = 1;
        e.button.x = cursor.x;
        e.button.y = cursor.y;
        held = down;
        SDL_PushEvent(&e);
    }

    // One frame of the game as the scene runs it: this frame's messages into the input
    // queues, the game's update, then the end of the input frame (which reads the pointer).
    void frame(float dt = 0.02f) {
        drain();
        if (game && !game->finished) game->update(dt);
        zephra::input::mouse::endFrame(dt);
        zephra::input::keyboard::endFrame();
        followPointer();
    }
    // The game's frame moves the game cursor onto the pointer once the input frame ended.
    static void followPointer() {
        if (GameGlobals::cursor) GameGlobals::cursor->setPosition(zephra::input::mouse::getPosition());
    }
    void frames(int n, float dt = 0.02f) {
        for (int i = 0; i < n; ++i) frame(dt);
    }
    // The pointer moves; the frame's end reads it, and the next frame's update sees it.
    void moveTo(POINT p) {
        cursor = p;
        pushMotion(p);
        frame();
        frame();
    }
    void press() {
        pushButton(true);
        frame();
    }
    void release() {
        pushButton(false);
        frame();
    }
    // A click on a button: it shows pressed, then hover once the release is seen.
    void click(POINT p) {
        moveTo(p);
        press();
        release();
        frame();
    }
    // Dragging in steps, each a frame, so the game follows the pointer.
    void dragTo(POINT from, POINT to) {
        moveTo(from);
        press();
        moveTo(POINT{(from.x + to.x) / 2, (from.y + to.y) / 2});
        moveTo(to);
        release();
    }
    // The solved game's closing click: a press and a release in two frames.
    void closingClick() {
        press();
        release();
    }

    // Starts the game as the scene does, with no input left from the set-up.
    void begin(nl::MiniGame& g) {
        game = &g;
        followPointer();  // a game cursor set up by the test has followed the pointer all along
        g.load();
        g.start();
        // A first press dismisses the help; the board starts to take clicks after it.
        moveTo(POINT{kBoardX + 620, kBoardY + 470});
        press();
        release();
    }

    std::vector<std::string> events() const { return fixtures::ScriptStringList("events"); }
    void clearEvents() { CScriptSystem::RunBuffer("events = {}"); }
    bool sawEvent(const std::string& line) const {
        for (const std::string& e : events())
            if (e == line) return true;
        return false;
    }

    // The board at the game's start through the real device, compared with its golden
    // picture (a 2:1 reduction keeps the files small).
    void expectGoldenBoard(nl::MiniGame& g, const std::string& goldenName) {
        zephra::video::IDevice* device = gl.device();
        device->clear(3, 0xFF000000, 1.0f, 0);
        device->beginScene();
        g.render();
        device->endScene();
        gl.readBack();
        GoldenImage image;
        image.width = 320;
        image.height = 240;
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 320; ++x) image.pixels.push_back(gl.pixel(kBoardX + 2 * x, kBoardY + 2 * y) & 0xFFFFFF);
        EXPECT_EQ(CompareWithGolden(image, goldenName, 8), "");
    }

    fixtures::GlTestWindow gl;
    ReaderSetup readers;
    fixtures::RegisteredFiles files;
    CGameWnd* input = nullptr;
    nl::MiniGame* game = nullptr;
    std::unique_ptr<nl::Scene> scene;
    PlayerRecord player;
    POINT cursor{0, 0};
    bool held = false;
};

}  // namespace mgtest
