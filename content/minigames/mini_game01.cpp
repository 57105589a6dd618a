/*
 * Runs a turning puzzle in 3D: held arrow buttons change an orientation, which update turns into
 * one world matrix shared by the body, the face glows and the facing test. A face counts once its
 * direction points closely enough at the camera; checkFace then moves currentFace on, and the game
 * completes when that index reaches kFaces. Within update the order is input, face test, new
 * matrix, glow, completion, so the face test reads the matrix of the frame before. render draws
 * the flat board first, then the queued 3D actors, then the window.
 */
#include "content/minigames/mini_game01.h"

#include <algorithm>
#include <cmath>

#include "content/minigames/arrow_turning.h"
#include "engine/gui/gui_window.h"
#include "engine/scene3d/material.h"
#include "engine/scene3d/mesh_instance.h"
#include "engine/video/device.h"
#include "engine/video/render_pass.h"
#include "engine/video/texture_atlas.h"
#include "game/app/game_globals.h"
#include "game/world/actor.h"

using zephra::video::TextureAtlas;

namespace nl {

namespace {

// Pixel offsets from the board origin, indexed by turning order: the first six stand at the left,
// the last six at the right. The highlights below sit at most one pixel up and left of their
// markers.
const POINT kMarkerAt[MiniGame01::kFaces] = {{120, 134}, {105, 164}, {91, 193},  {101, 221}, {73, 247},  {49, 281},
                                             {371, 150}, {388, 175}, {389, 200}, {374, 226}, {396, 257}, {370, 288}};
const POINT kHighlightAt[MiniGame01::kFaces] = {{119, 133}, {104, 163}, {91, 192},  {100, 220}, {72, 247},  {48, 280},
                                                {370, 150}, {387, 174}, {388, 199}, {373, 226}, {396, 256}, {369, 287}};
const Vec3 kPosition{1.52288f, 0.982231f, -0.480646f};

Vec3 rowOf(const Mat4& m, int r) {
    return Vec3{m(r, 0), m(r, 1), m(r, 2)};
}

void setRow(Mat4& m, int r, Vec3 v, float w) {
    m(r, 0) = v.x;
    m(r, 1) = v.y;
    m(r, 2) = v.z;
    m(r, 3) = w;
}

void setFirstOpacity(CActor* actor, uint8_t opacity) {
    CMeshInstance* mesh = actor ? actor->meshInstance() : nullptr;
    if (CMaterial* material = mesh ? mesh->material(0) : nullptr) material->opacity = opacity;
}

void queue(CActor* actor) {
    if (!actor || !actor->meshInstance()) return;
    RenderQueueEntry entry;
    entry.object = actor->meshInstance();
    RenderQueue::add(entry);
}

}  // namespace

// Directions in the dodecahedron's own space, in turning order. Their length is about 3.2, so
// facing normalises them, while load also uses the raw length to set how far out a glow lies.
const Vec3 MiniGame01::kFaceDirections[kFaces] = {
    {-0.008f, 3.199f, 0.001f},   {0.005f, -3.199f, 0.0f},     {0.002f, -1.431f, 2.855f},  {1.68f, -1.431f, -2.311f},
    {-2.714f, -1.431f, 0.882f},  {1.675f, 1.431f, 2.311f},    {2.719f, -1.431f, 0.882f},  {-1.682f, 1.431f, 2.311f},
    {2.712f, 1.431f, -0.883f},   {-0.005f, 1.431f, -2.856f},  {-1.677f, -1.431f, -2.31f}, {-2.721f, 1.431f, -0.882f},
};

MiniGame01::MiniGame01() : MiniGame("minigame01", false) {
    // The dodecahedron stands about 0.36 units from this position, inside the 0.1 to 0.8 depth
    // range. facing reads the same camera that render hands to GlobalCamera, so faces are judged
    // by the view being drawn.
    camera.fov = 0.6024178f;
    camera.nearPlane = 0.1f;
    camera.farPlane = 0.8f;
    camera.position = Vec3{1.66174f, 1.15508f, -0.19167f};
    camera.target = Vec3{1.4331f, 0.725011f, -0.67103f};
    camera.update();
}

MiniGame01::~MiniGame01() {
    unload();
}

void MiniGame01::load() {
    window = OpenOwnWindow("minigame01.wnd");
    std::unique_ptr<TextureAtlas> atlas(TextureAtlas::load("minigame01"));
    background = std::make_unique<BoardSprite>(atlas.get(), 0);
    for (int i = 0; i < kFaces; ++i) {
        // Atlas frame 0 is the board, 1 to 12 are the markers and 13 to 24 the highlights, so the
        // 13 below has to follow if kFaces changes.
        markers[i] = std::make_unique<BoardSprite>(atlas.get(), 1 + i);
        highlights[i] = std::make_unique<BoardSprite>(atlas.get(), 13 + i);
    }
    atlas.reset();
    dodecahedron.reset(CActor::loadFromFile("dodecahedron.act", "", nullptr));
    for (int i = 0; i < kFaces; ++i) {
        faces[i].glow.reset(CActor::loadFromFile("dodecahedron_glow.act", "", nullptr));
        const Vec3 d = kFaceDirections[i];
        const Vec3 third = Vec3Normalize(d);
        // Swapping y and z gives a helper vector that isn't parallel to d for the directions in
        // the table, so the cross product has a length to normalise. A direction with y equal to z
        // would give a zero vector here. The three rows form a right-angled frame whose third axis
        // points out of the face.
        const Vec3 first = Vec3Normalize(Vec3Cross(Vec3{d.x, d.z, d.y}, d));
        const Vec3 second = Vec3Normalize(Vec3Cross(d, first));
        setRow(faces[i].matrix, 0, first, 0.0f);
        setRow(faces[i].matrix, 1, second, 0.0f);
        setRow(faces[i].matrix, 2, third, 0.0f);
        // Moves the glow out along its face: 0.0102 times 3.2 is about 0.033 units from the
        // centre, before growScale is applied.
        setRow(faces[i].matrix, 3, Vec3{0.0102f * d.x, 0.0102f * d.y, 0.0102f * d.z}, 1.0f);
    }
    originX = originY = 0;
}

void MiniGame01::unload() {
    // The destructor calls this too, so it has to stand a second run: finish depends on the
    // finished flag, and resetting an empty pointer does nothing.
    if (!finished) finish();
    for (int i = 0; i < kFaces; ++i) {
        faces[i].glow.reset();
        highlights[i].reset();
        markers[i].reset();
    }
    window.reset();
    dodecahedron.reset();
    background.reset();
}

void MiniGame01::pulseHighlight(uint32_t face) {
    if (highlights[face]) highlights[face]->startEffect(EffectSprite::kPulse, true, 1.0f, 0.25f);
}

void MiniGame01::start() {
    // The turn is reset before the base start's first update, so an orientation left from
    // an earlier run can't count a face of the new one.
    currentFace = 0;
    orientation = Quat{};
    growScale = 0.001f;
    MiniGame::start();
    showDescription();
    // load makes the background, markers and highlights together, so this one test stands for the
    // whole set.
    if (!background) return;
    for (int i = 0; i < kFaces; ++i) {
        markers[i]->startEffect(EffectSprite::kAppear, false, 0.0f, 0.0f);
        highlights[i]->startEffect(EffectSprite::kDisappear, false, 0.0f, 0.0f);
        // Steps the effects by hand, so the new states don't wait for the next frame's update.
        markers[i]->EffectSprite::update(0.1f);
        highlights[i]->EffectSprite::update(0.1f);
    }
    // Has to follow the loop, which sets every highlight to disappear.
    pulseHighlight(0);
    highlights[0]->EffectSprite::update(0.1f);
}

float MiniGame01::facing(uint32_t face) const {
    // Normalising removes growScale, so the result doesn't depend on the current size. The line
    // below runs to the dodecahedron's centre, not to the face, so all faces are measured against
    // the same line.
    const Vec3 n = Vec3Normalize(Vec3TransformNormal(kFaceDirections[face], world));
    const Vec3 v = Vec3Normalize(rowOf(world, 3) - camera.position);
    return Vec3Dot(n, v);
}

void MiniGame01::rotateByButtons(float dt) {
    // Opposite arrows cancel out. With right alone held and dt at 0.02, r is 1 * 100 * 0.02 = 2.
    const float r = (float(IsArrowHeld(window.get(), "right")) - float(IsArrowHeld(window.get(), "left"))) * kTurnRate * dt;
    const float p = (float(IsArrowHeld(window.get(), "down")) - float(IsArrowHeld(window.get(), "up"))) * kTurnRate * dt;
    orientation = TurnByArrows(orientation, world, camera, r, p);
}

void MiniGame01::checkFace() {
    if (currentFace >= kFaces) return;
    const bool markerShown = !markers[currentFace] || markers[currentFace]->effectMode == EffectSprite::kAppear;
    // The limit of -0.9 accepts a face within about 26 degrees of the line to the eye.
    // Neighbouring faces are about 63 degrees apart, so two can't qualify in one position. The
    // negated comparison also rejects a NaN.
    if (!(facing(currentFace) < kFacesViewer) || !markerShown) return;
    // False means the scripts switched the scene, so the face isn't counted and no member is
    // touched afterwards.
    if (!raiseSoundEvent("")) return;
    if (markers[currentFace]) {
        markers[currentFace]->startEffect(EffectSprite::kDisappear, false, 0.5f, 0.0f);
        highlights[currentFace]->startEffect(EffectSprite::kDisappear, false, 0.0f, 0.0f);
    }
    ++currentFace;
    // After the last face the index equals kFaces, one past the end of the arrays, hence the test.
    if (currentFace < kFaces) pulseHighlight(currentFace);
}

void MiniGame01::updateFaceGlow(float dt, const Mat4& dodecahedronWorld) {
    // Covers the faces already done and the current one. Later glows get no matrix here, and
    // render doesn't queue them.
    for (uint32_t i = 0; i < kFaces && i <= currentFace; ++i) {
        CActor* glow = faces[i].glow.get();
        if (!glow) continue;
        if (i < currentFace) {
            setFirstOpacity(glow, 255);
        } else {
            const bool markerShown = !markers[i] || markers[i]->effectMode == EffectSprite::kAppear;
            // Fades in from facing -0.5 to full at -0.9, the limit checkFace uses. At -0.7 this
            // gives 0.2 * 255 / 0.4 = 127.5, cut to 127; faces turned away give negative values,
            // which the clamp makes 0.
            const int a = static_cast<int>((-facing(i) - 0.5f) * 255.0f / 0.4f);
            setFirstOpacity(glow, markerShown ? static_cast<uint8_t>(std::clamp(a, 0, 255)) : 0);
        }
        // The face's own matrix comes first, so the glow takes over the body's turn, size and
        // position.
        glow->world = Mat4Multiply(faces[i].matrix, dodecahedronWorld);
        glow->update(dt);
    }
}

void MiniGame01::update(float dt) {
    if (!beginFrame(dt)) return;
    takeBoardOrigin();
    FollowBoard(window.get(), boardControl);
    if (background) {
        background->placeAt(originX, originY);
        background->EffectSprite::update(dt);
        for (int i = 0; i < kFaces; ++i) {
            markers[i]->placeAt(originX + kMarkerAt[i].x, originY + kMarkerAt[i].y);
            highlights[i]->placeAt(originX + kHighlightAt[i].x, originY + kHighlightAt[i].y);
            markers[i]->EffectSprite::update(dt);
            highlights[i]->EffectSprite::update(dt);
        }
    }
    if (window) window->update(dt);

    // checkFace returns nothing, so a scene switch inside it shows only as a changed generation.
    // update then stops before using this object's state again.
    const uint32_t generation = GameGlobals::sceneGeneration;
    if (won == 0) {
        rotateByButtons(dt);
        checkFace();
        if (generation != GameGlobals::sceneGeneration) return;
        growScale += dt;
    } else {
        growScale -= dt;
    }
    // The lower bound stays above zero because a zero scale would flatten the matrix and leave
    // facing no direction to normalise.
    growScale = std::clamp(growScale, 0.001f, 1.0f);

    world = Mat4FromQuat(orientation);
    // Scales just the 3 x 3 part; the position is set afterwards, unscaled, so the body grows in
    // place.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) world(r, c) *= growScale;
    setRow(world, 3, kPosition, 1.0f);
    if (dodecahedron) {
        dodecahedron->world = world;
        dodecahedron->update(dt);
    }
    updateFaceGlow(dt, world);
    if (won == 0 && currentFace == kFaces) complete(true);
    updateWon(dt);
}

void MiniGame01::render() {
    zephra::video::IDevice* device = zephra::video::CurrentDevice;
    if (device) {
        const zephra::video::DeviceRect board{192, 83, 832, 563};
        device->setViewport(&board);
    }
    if (background) {
        background->draw();
        for (int i = 0; i < kFaces; ++i) {
            markers[i]->draw();
            highlights[i]->draw();
        }
    }
    if (device) {
        GlobalCamera.assign(camera);
        GlobalCamera.fov = camera.fov;
        GlobalCamera.controller = camera.controller;
        GlobalCamera.update();
        *GetAmbientColour() = 0xFFFFFFu;
        queue(dodecahedron.get());
        for (uint32_t i = 0; i < currentFace && i < kFaces; ++i) queue(faces[i].glow.get());
        if (currentFace < kFaces) queue(faces[currentFace].glow.get());
        renderObjects();
    }
    if (window) window->render();
    if (device) {
        // Back to the full screen before the base class draws, or its output would be held to the
        // board's viewport.
        const zephra::video::DeviceRect screen{0, 0, 1024, 768};
        device->setViewport(&screen);
    }
    MiniGame::render();
}

}  // namespace nl
