#include "content/story/effect_locations.h"

#include <cmath>
#include <cstdint>

#include "engine/core/fixed_string.h"
#include "engine/core/random.h"
#include "engine/core/scalar_math.h"
#include "engine/scene3d/animation_player.h"
#include "engine/scene3d/animation_track.h"
#include "engine/scene3d/material.h"
#include "engine/scene3d/mesh_instance.h"
#include "engine/video/render_pass.h"
#include "game/app/game_globals.h"
#include "game/world/actor.h"
#include "game/world/scene.h"

namespace nl {

namespace {

// Every material of the current scene's actor of that name takes the pulse's opacity.
void pulse(const char* actorName, int a, int b) {
    Scene* scene = GameGlobals::currentScene;
    CActor* actor = scene ? scene->findActor(actorName) : nullptr;
    if (!actor) return;
    CMeshInstance* mesh = actor->meshInstance();
    AnimationPlayer* player = actor->player();
    if (!mesh || !player || !player->track()) return;
    const uint8_t alpha = PulseAlpha(player->time(), player->track()->duration(), a, b);
    for (uint32_t part = 0; part < mesh->partCount(); ++part)
        if (CMaterial* material = mesh->material(part)) material->opacity = alpha;
}

}  // namespace

uint8_t PulseAlpha(float t, float duration, int a, int b) {
    // A clip of one frame has no length to pulse over: the figure stays as at rest.
    int alpha = b;
    if (duration > 0.0f) {
        const float span = static_cast<float>(a - b);
        // |cos| falls from 1 to 0 and climbs back to 1 over one clip. With a = 255 and b = 63, a
        // quarter of the way in gives 63 + int(192 - 0.7071 * 192) = 63 + 56 = 119.
        alpha = b + static_cast<int>(span - std::fabs(std::cos(static_cast<float>(M_PI) * t / duration)) * span);
    }
    // Clamped before the cast, which would otherwise wrap 256 to 0.
    return static_cast<uint8_t>(alpha < 0 ? 0 : alpha > 255 ? 255 : alpha);
}

void Location04::update(float dt) {
    pulse("spirit_04_03", 51, 0);
    pulse("spirit_04_03_glow", 255, 63);
    Location::update(dt);
}

void Location07::applyLighting(RenderQueueEntry& item) {
    // The base clears the fog for every item, so it is set again each time.
    Location::applyLighting(item);
    setLinearFog(kFogStart, kFogEnd, kFogColour);
    SetFogEnabled(true);
}

void Location10::update(float dt) {
    for (int n = 1; n <= kNoisePairs; ++n) {
        FixedString<32> noiseName, anchorName;
        noiseName.format("noise%02i", n);
        anchorName.format("noise%02i_ovelay", n);
        EffectSprite* noise = findSprite(noiseName.c_str());
        EffectSprite* anchor = findSprite(anchorName.c_str());
        if (!noise || !anchor) continue;
        const int dy = 3 + randomInt(6);
        const int dx = 4 + randomInt(8);
        // The anchor's place comes from the location file and may sit at the int32 edge.
        noise->x = SaturatedInt32(int64_t{anchor->x} + dx);
        noise->y = SaturatedInt32(int64_t{anchor->y} + dy);
    }
    Location::update(dt);
}

void Location16::start() {
    medallionTime = 0.0f;
    Location::start();
}

void Location16::update(float dt) {
    EffectSprite* medallion = findSprite("medalion");
    if (medallion && medallion->effectMode == EffectSprite::kAppear) {
        medallionTime += dt;
        medallion->scaleX = medallion->scaleY = medallionTime / kGrowSeconds;
    }
    // Runs after the medallion step because it reads the clock advanced there. At 2.33 seconds s
    // is 0.5: half size, half of pi in rotation, and the point (455.5, 378.5) cut to (455, 378).
    EffectSprite* glow = findSprite("medalion_glow");
    if (glow && glow->effectMode == EffectSprite::kAppear) {
        const float s = medallionTime / kGrowSeconds;
        glow->scaleX = glow->scaleY = s;
        glow->rotation = static_cast<float>(M_PI) * s;
        const Vec2 at = Lerp2D(Vec2{444.0f, 364.0f}, Vec2{467.0f, 393.0f}, s);
        glow->x = static_cast<int32_t>(at.x);
        glow->y = static_cast<int32_t>(at.y);
    }
    Location::update(dt);
}

}  // namespace nl
