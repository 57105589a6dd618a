#pragma once
// What a playthrough reads off the screen and the sound table to see that a story's call
// took effect: the last frame's pixels, a world point where the view's camera shows it, the
// running mini-game's buttons pressed as a player presses them, and the cues the story has
// asked the sound manager for.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "content/minigames/mini_game.h"
#include "engine/core/vector_math.h"
#include "engine/scene3d/camera.h"
#include "engine/sound/sound_manager.h"
#include "game/app/game_globals.h"
#include "game/world/scene.h"
#include "tests/fixtures/story_player.h"

namespace playthrough {

// The back buffer of the last frame, 0xAARRGGBB, rows top first.
struct Screen {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;

    bool empty() const { return pixels.empty(); }
    uint32_t at(fixtures::ScreenPoint p) const {
        if (p.x < 0 || p.y < 0 || p.x >= width || p.y >= height) return 0;
        return pixels[static_cast<size_t>(p.y) * width + p.x];
    }
};

inline Screen Capture(fixtures::StoryPlayer& player) {
    Screen screen;
    screen.pixels = player.driver().readBack(&screen.width, &screen.height);
    return screen;
}

// The largest difference of the three colour channels.
inline int ColourDistance(uint32_t a, uint32_t b) {
    int most = 0;
    for (int shift : {0, 8, 16}) {
        const int d = std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
        most = d > most ? d : most;
    }
    return most;
}

// Far more than a blend of an edge or a filtered texel moves a pixel: something else is drawn.
constexpr int kPlainlyOther = 40;

// How many pixels of the square of half-width `radius` round the point differ plainly
// between the two screens.
inline int ChangedAround(const Screen& before, const Screen& after, fixtures::ScreenPoint p, int radius) {
    int changed = 0;
    for (int y = p.y - radius; y <= p.y + radius; ++y)
        for (int x = p.x - radius; x <= p.x + radius; ++x)
            if (ColourDistance(before.at({x, y}), after.at({x, y})) > kPlainlyOther) ++changed;
    return changed;
}

// The screen point of a world point as the view's camera, last copied to the global camera
// by the view's render, projects it.
inline fixtures::ScreenPoint Projected(Vec3 world) {
    const Mat4& m = GlobalCamera.viewProjection;
    const float x = world.x * m.m[0] + world.y * m.m[4] + world.z * m.m[8] + m.m[12];
    const float y = world.x * m.m[1] + world.y * m.m[5] + world.z * m.m[9] + m.m[13];
    const float w = world.x * m.m[3] + world.y * m.m[7] + world.z * m.m[11] + m.m[15];
    return {static_cast<int>((x / w + 1.0f) * 0.5f * 1024.0f), static_cast<int>((1.0f - y / w) * 0.5f * 768.0f)};
}

// The story has asked for the sound: it is in the sound manager's table, which loads a file
// only when a script or the game first names it.
inline bool SoundAskedFor(const char* file) {
    CSoundManager* sounds = GameGlobals::soundManager;
    return sounds && sounds->sounds.find(file) != nullptr;
}

inline nl::MiniGame* RunningGame() {
    nl::Scene* scene = GameGlobals::currentScene;
    return scene ? scene->currentMiniGame : nullptr;
}

// One of the mini-game window's buttons pressed and let go over it, as the base class
// takes a click: pressed in one frame, hovered in the next.
inline ::testing::AssertionResult PressMiniGameButton(fixtures::StoryPlayer& player, const char* button) {
    if (!RunningGame()) return ::testing::AssertionFailure() << "no mini-game runs for " << button;
    return player.clickControl(GameGlobals::miniGameWindow, button);
}

}  // namespace playthrough
