// One frame of each story scene's first location on the sample data (the view's update, then
// its draw submission through the device), against plain OpenGL drawing the very quads that
// frame draws, in the same context. Interleaved rounds on this thread's CPU clock.
#include <epoxy/gl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/common/interleaved_rounds.h"
#include "bench/common/plain_gl_sprites.h"
#include "engine/video/device.h"
#include "engine/video/sprite.h"
#include "game/app/cgame_app.h"
#include "game/app/game_globals.h"
#include "game/world/active_object.h"
#include "game/world/hidden_object.h"
#include "game/world/location.h"
#include "game/world/scene.h"
#include "tests/fixtures/game_driver.h"
#include "tests/fixtures/sample_data_files.h"

namespace {

// The step is fixed, so every update advances the view equally however long a frame takes.
constexpr float kDt = 0.02f;

// Both names are passed to StartScene and then compared with the running scene and location to see
// that they have started.
struct SceneCase {
    const char* scene;
    const char* location;
};

// The quads the view's frame sends: what each drawn sprite builds at its depth.
std::vector<zephra::video::SpriteVertex> quadsOf(const nl::Location& view) {
    std::vector<zephra::video::SpriteVertex> quads;
    // A sprite whose buildQuad returns false adds nothing, so the size stays a multiple of four
    // and size() / 4 counts the sprites.
    auto add = [&](const zephra::video::Sprite& s, float depth) {
        zephra::video::SpriteVertex q[4];
        if (s.buildQuad(depth, q)) quads.insert(quads.end(), q, q + 4);
    };
    for (HiddenObject* o : view.hiddenObjects)
        if (o->visible) add(o->sprite, o->depth);
    for (EffectSprite* s : view.sprites) add(*s, s->depth);
    // The top byte of the colour is its alpha: 0x00FFFFFF gives 0 and is left out, 0x80FFFFFF
    // gives 128 and is added.
    for (ActiveObject* o : view.activeObjects)
        if (o->highlight && (o->highlight->colour >> 24) > 0) add(*o->highlight, o->highlight->depth);
    return quads;
}

}  // namespace

int main() {
    // Both drivers must be chosen before GameDriver starts; the 0 leaves values from the
    // environment in place.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const std::string data = NL_SAMPLE_DATA;
    if (!fixtures::SampleDataFiles::built(data)) {
        std::fprintf(stderr, "the sample data is not built: %s\n", data.c_str());
        return 1;
    }
    fixtures::GameDriver game(data);
    if (!game.ok()) {
        std::fprintf(stderr, "no OpenGL device\n");
        return 1;
    }
    // This needs the GL context, so it comes after the game has started.
    const GLuint texture = benchgl::MakeGreyTexture(1024, 1024);
    const SceneCase cases[] = {{"scene00", "loc00"}, {"scene01", "loc01"}, {"scene02", "loc04"}, {"scene03", "loc07"},
                               {"scene04", "loc10"}, {"scene05", "loc13"}, {"scene06", "loc16"}};
    bool ok = true;
    for (const SceneCase& c : cases) {
        CGameApp::StartScene(c.scene, c.location);
        nl::Location* view = nullptr;
        // The previous scene can still be current after StartScene, so the game ticks until both
        // names match, for at most 500 ticks.
        for (int i = 0; i < 500 && !view; ++i) {
            game.tick();
            nl::Scene* scene = GameGlobals::currentScene;
            if (scene && std::strcmp(scene->name.c_str(), c.scene) == 0 && scene->currentLocation() &&
                std::strcmp(scene->currentLocation()->getName(), c.location) == 0)
                view = scene->currentLocation();
        }
        if (!view) {
            std::fprintf(stderr, "%s: the location %s did not start\n", c.scene, c.location);
            // One failed scene does not stop the others, but the program then exits with 1.
            ok = false;
            continue;
        }
        // The quads are taken once, before the rounds. Later updates move the view on while plain
        // GL keeps drawing this list.
        const std::vector<zephra::video::SpriteVertex> quads = quadsOf(*view);
        zephra::video::IDevice* device = zephra::video::CurrentDevice;
        const benchrounds::Rounds rounds = benchrounds::Rounds::run({
            {"location frame",
             [&] {
                 view->update(kDt);
                 device->clear(3, 0xFF000000u, 1.0f, 0);
                 device->beginScene();
                 view->render();
                 device->endScene();
                 glFinish();
                 // If an update leaves the location, view is no longer the one on screen and the
                 // step counts as failed. Only the pointers are compared.
                 return GameGlobals::currentScene && GameGlobals::currentScene->currentLocation() == view;
             }},
            {"plain GL", [&] {
                 benchgl::DrawPlainSprites(quads, texture);
                 return true;
             }},
        });
        if (!rounds.ok()) {
            std::fprintf(stderr, "%s: a step failed (%s)\n", c.scene, rounds.failedSides().c_str());
            ok = false;
            continue;
        }
        // Side 0 is the location frame and side 1 plain GL. The ratio is only printed; it does not
        // change the exit code.
        std::printf("%s %-6s %2zu sprites: location frame %7.1f us CPU, plain GL %7.1f us; ratio %.2fx (target 2x or less)\n",
                    c.scene, c.location, quads.size() / 4, rounds.seconds(0) * 1e6, rounds.seconds(1) * 1e6,
                    rounds.ratio(0, 1));
    }
    // The texture is deleted while game, and with it the context, is still alive.
    glDeleteTextures(1, &texture);
    return ok ? 0 : 1;
}
