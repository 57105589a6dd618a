#include "content/story/emitter_locations.h"

#include "engine/particles/particle_emitter.h"

namespace nl {

namespace {

constexpr int kPreRunSteps = 100;
constexpr float kPreRunStep = 0.1f;

// A new emitter loaded from its file (empty when the file is missing), entered unattached
// into the view's table. A full table has no room: the emitter is deleted and null returned.
CParticleEmitter* addEmitter(Location& view, const char* fileName) {
    auto* emitter = new CParticleEmitter;
    emitter->Load(fileName);
    LocationEmitter entry;
    entry.emitter = emitter;
    if (view.emitters.add(entry)) return emitter;
    delete emitter;
    return nullptr;
}

void mount(CParticleEmitter* emitter, const Mat4* transform) {
    if (!emitter) return;
    emitter->setOwnerMatrix(transform);
    emitter->setActive(true);
}

void preRun(Location& view) {
    for (int i = 0; i < kPreRunSteps; ++i) view.updateParticles(kPreRunStep, view.camera);
}

}  // namespace

Mat4 EmitterTransform(Vec3 angles, Vec3 position) {
    Mat4 m = Mat4FromQuat(QuatFromEuler(angles.x, angles.y, angles.z));
    m.m[12] = position.x;
    m.m[13] = position.y;
    m.m[14] = position.z;
    return m;
}

Location01::Location01(Scene* owner) : Location("loc01", owner) {
    transforms[0] = EmitterTransform({0.7f, -0.2617994f, 0.0f}, {-1.07f, 2.25f, -0.72f});
    transforms[1] = EmitterTransform({0.7f, -0.2617994f, 0.0f}, {-0.89f, 1.77f, -0.52f});
    transforms[2] = EmitterTransform({0.7f, -0.4363323f, 0.0f}, {3.65f, 1.8f, 1.13f});
    transforms[3] = EmitterTransform({0.7f, -0.2617994f, 0.0f}, {1.3f, 0.9f, -0.84f});
}

void Location01::onLoad() {
    load("loc01.xml");
    static const char* const kFiles[4] = {"loc01_smoke.emt", "loc01_smoke.emt", "loc01_smoke2.emt",
                                          "loc01_cofe_smoke.emt"};
    // All four are loaded before any is mounted.
    CParticleEmitter* added[4];
    for (int i = 0; i < 4; ++i) added[i] = addEmitter(*this, kFiles[i]);
    for (int i = 0; i < 4; ++i) mount(added[i], &transforms[i]);
    preRun(*this);
}

Location01_CloseUP::Location01_CloseUP(Scene* owner) : CloseUP("loc01_closeup", owner) {
    transform = EmitterTransform({0.7f, -0.2617994f, 0.0f}, {1.4f, 0.87f, -0.84f});
}

void Location01_CloseUP::onLoad() {
    load("loc01_closeup.xml");
    mount(addEmitter(*this, "loc01_cofe_smoke.emt"), &transform);
    preRun(*this);
}

Location02::Location02(Scene* owner) : Location("loc02", owner) {
    transform = EmitterTransform({0.9f, 0.0f, 0.0f}, {-0.58f, 2.81f, 3.38f});
}

void Location02::onLoad() {
    load("loc02.xml");
    mount(addEmitter(*this, "loc02_smoke.emt"), &transform);
    // The sand has no owner: it stands at a fixed point of the view.
    if (CParticleEmitter* sand = addEmitter(*this, "loc02_sands.emt")) {
        sand->setPosition(Vec3{3.59f, 1.34f, 4.61f});
        sand->setActive(true);
    }
    preRun(*this);
}

Location12::Location12(Scene* owner) : Location("loc12", owner) {
    transform = EmitterTransform({0.0f, 0.0f, -0.7853982f}, {-3.64f, 4.05f, 0.2f});
}

void Location12::onLoad() {
    load("loc12.xml");
    mount(addEmitter(*this, "loc12_rain.emt"), &transform);
    preRun(*this);
}

}  // namespace nl
