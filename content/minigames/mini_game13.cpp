/*
 * Turns held arrow buttons into a rotation of one actor and watches how far its up axis leans. The
 * state that matters is orientation: start tilts it, rotateByButtons and the glide in update both
 * change it, and update copies it into the actor's world matrix for render to draw. Once
 * uprightness reaches kStartsAlignment, alignTimer runs and pulls orientation towards upright, and
 * isAligned then ends the game. The window, sprites and actor come from load, and most uses of
 * them check for null.
 */
#include "content/minigames/mini_game13.h"

#include <algorithm>

#include "content/minigames/arrow_turning.h"
#include "engine/gui/gui_window.h"
#include "engine/gui/image_ctrl.h"
#include "engine/scene3d/material.h"
#include "engine/scene3d/mesh_instance.h"
#include "engine/video/device.h"
#include "engine/video/texture_atlas.h"
#include "game/world/actor.h"

using zephra::video::TextureAtlas;

namespace nl {

namespace {

constexpr uint32_t kViewTransform = 1, kProjectionTransform = 2, kAmbientState = 17;

// The result is normalised, so its y is the cosine of the tilt; a turn about the vertical axis
// leaves it unchanged.
Vec3 uprightAxis(const Quat& q) {
    return Vec3Normalize(Vec3TransformNormal(Vec3{0.0f, 1.0f, 0.0f}, Mat4FromQuat(q)));
}

}  // namespace

MiniGame13::MiniGame13() : MiniGame("minigame13", false) {
    camera.nearPlane = 0.1f;
    camera.farPlane = 999.9f;
    camera.lookAt(Vec3{0.0f, 9.0f, -0.15f}, Vec3{0.0f, 0.0f, -0.05f}, Vec3{0.0f, 1.0f, 0.0f});
    // An orthographic projection: 8.1 units across and 6.2 high fill the view at any distance, and
    // depth runs from 0 at nearPlane to 1 at farPlane.
    Mat4 p;
    for (float& v : p.m) v = 0.0f;
    p(0, 0) = 2.0f / 8.1f;
    p(1, 1) = 2.0f / 6.2f;
    p(2, 2) = 1.0f / (camera.farPlane - camera.nearPlane);
    p(3, 2) = camera.nearPlane / (camera.nearPlane - camera.farPlane);
    p(3, 3) = 1.0f;
    camera.projection = p;
    camera.updateMatrices();
}

MiniGame13::~MiniGame13() {
    unload();
}

void MiniGame13::load() {
    window = OpenOwnWindow("minigame13.wnd");
    std::unique_ptr<TextureAtlas> atlas(TextureAtlas::load("minigame13"));
    background = std::make_unique<BoardSprite>(atlas.get(), 0);
    overlay = std::make_unique<BoardSprite>(atlas.get(), 9);
    atlas.reset();
    amulet.reset(CActor::loadFromFile("loc16_amulet.act", "", nullptr));
    originX = originY = 0;
}

void MiniGame13::unload() {
    if (!finished) finish();
    amulet.reset();
    window.reset();
    overlay.reset();
    background.reset();
}

void MiniGame13::start() {
    // The angles are in radians, -4.5 and 22.5 degrees.
    orientation = QuatFromEuler(-0.0785398f, 0.0f, 0.3926991f);
    if (window) window->setVisible(true);
    alignTimer = -1.0f;
    MiniGame::start();
    showDescription();
}

float MiniGame13::uprightness() const {
    return uprightAxis(orientation).y;
}

// Asks for exactly 1, so reaching kStartsAlignment, a lean of about 0.8 degrees, starts the glide
// but does not win.
bool MiniGame13::isAligned() const {
    return uprightness() >= 1.0f;
}

void MiniGame13::rotateByButtons(float dt) {
    // Opposite buttons held together cancel out. With dt 0.02 one held button gives 50 * 0.02 = 1.
    const float r = (float(IsArrowHeld(window.get(), "right")) - float(IsArrowHeld(window.get(), "left"))) * kTurnRate * dt;
    const float p = (float(IsArrowHeld(window.get(), "down")) - float(IsArrowHeld(window.get(), "up"))) * kTurnRate * dt;
    orientation = TurnByArrows(orientation, amulet ? amulet->world : Mat4FromQuat(orientation), camera, r, p);
}

void MiniGame13::update(float dt) {
    if (!beginFrame(dt)) return;
    takeBoardOrigin();
    FollowBoard(window.get(), boardControl);
    if (background) {
        background->placeAt(originX, originY);
        overlay->placeAt(originX, originY);
        overlay->alphaFactor = helpImage ? static_cast<float>(helpImage->colour >> 24) / 255.0f : 0.0f;
        background->EffectSprite::update(dt);
        overlay->EffectSprite::update(dt);
    }

    // Taken before this frame's glide and buttons, so the actor shows the orientation the previous
    // frame ended with.
    const Mat4 m = Mat4FromQuat(orientation);
    const float c = uprightness();
    CMeshInstance* mesh = amulet ? amulet->meshInstance() : nullptr;
    // Material 0 has opacity 0 up to an uprightness of 0.7 and reaches 0.3 * 255, cut to 76, when
    // upright.
    if (CMaterial* material = mesh ? mesh->material(0) : nullptr)
        material->opacity = static_cast<uint8_t>(static_cast<int>(std::max(0.0f, c - 0.7f) * 255.0f));
    // Only a negative timer may start the glide; otherwise a running one would be set back to 2 s
    // every frame.
    if (c >= kStartsAlignment && alignTimer < 0.0f && won == 0) alignTimer = kAlignSeconds;
    if (alignTimer >= 0.0f) {
        alignTimer -= dt;
        // The weight grows as the timer falls, for example (2 - 1) * 0.5 = 0.5 with 1 s left, and
        // acts on the orientation already moved by earlier frames.
        orientation = QuatSlerp(orientation, Quat{}, (kAlignSeconds - alignTimer) * 0.5f);
    }
    if (amulet) {
        amulet->world = m;
        amulet->update(dt);
    }
    if (window) window->update(dt);

    if (won == 0) {
        rotateByButtons(dt);
        if (isAligned()) {
            complete(true);
            if (window) window->setVisible(false);
        }
    }
    updateWon(dt);
}

void MiniGame13::render() {
    zephra::video::IDevice* device = zephra::video::CurrentDevice;
    if (device) {
        const zephra::video::DeviceRect board{originX, originY, originX + kBoardWidth, originY + kBoardHeight};
        device->setViewport(&board);
    }
    if (background) background->draw();
    if (device) {
        device->setTransformCached(kViewTransform, &camera.view);
        device->setTransformCached(kProjectionTransform, &camera.projection);
        device->setRenderState(kAmbientState, 0xFFFFFFu);
        if (CMeshInstance* mesh = amulet ? amulet->meshInstance() : nullptr) {
            for (uint32_t part = 0; part < 2 && part < mesh->partCount(); ++part) {
                const CMaterial* material = mesh->material(part);
                if (!material) continue;
                RenderContext context;
                context.object = mesh;
                material->apply(context);
                mesh->drawPart(part);
            }
        }
    }
    if (window) window->render();
    if (device) {
        // The viewport goes back to the whole screen before the base class and the overlay draw.
        const zephra::video::DeviceRect screen{0, 0, 1024, 768};
        device->setViewport(&screen);
    }
    MiniGame::render();
    if (overlay) overlay->draw();
}

}  // namespace nl
