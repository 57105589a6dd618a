/*
 * Seeds three particle targets: emitters in binary form, emitters in XML form and frame
 * descriptions. Both emitter forms start from one fully filled spec and differ in the flags passed
 * in, so a change to that spec alters most of the emitter seeds.
 */
#include "fuzz/seeds/seed_registry.h"
#include "tests/fixtures/emitter_writer.h"

namespace {

fixtures::EmitterSpec seedEmitter(uint32_t flags) {
    fixtures::EmitterSpec spec;
    spec.framesHolder = "fx.tga";
    spec.frame = 1;
    spec.width = 2.0f;
    spec.height = 1.0f;
    spec.depth = 2.0f;
    spec.flags = flags;
    spec.maxLifetime = 1.5f;
    spec.maxSpeed = 4.0f;
    spec.startSpeedFrom = 0.5f;
    spec.startSpeedTo = 2.0f;
    spec.startRadiusFrom = 0.1f;
    spec.startRadiusTo = 0.4f;
    spec.startDirAngle = 0.3f;
    spec.maxParticles = 40;
    spec.controllers = fixtures::everyController();
    spec.controllers.push_back(fixtures::animatorCtrl(25, "none"));
    return spec;
}

}  // namespace

NL_FUZZ_SEEDS(fuzz_emitter_bin) {
    // The two flag values together cover the low ten bits: 0x2FE | 0x141 = 0x3FF, with only 0x40
    // in both.
    out.push_back(fixtures::emitterBinary(seedEmitter(0x2FE)));
    out.push_back(fixtures::emitterBinary(seedEmitter(0x141)));
    fixtures::EmitterSpec bare;
    bare.controllers = {fixtures::sizerCtrl(0, 1, 0, 0.5f, true), fixtures::unknownCtrl(12)};
    out.push_back(fixtures::emitterBinary(bare));
}

NL_FUZZ_SEEDS(fuzz_emitter_xml) {
    out.push_back(fixtures::emitterXml(seedEmitter(0x2FE)));
    out.push_back(fixtures::emitterXml(seedEmitter(0x181), {"widthscale", "peak"}));
}

NL_FUZZ_SEEDS(fuzz_frames_holder) {
    fixtures::FramesDescriptionSpec spec;
    spec.frames = {{0, 0, 16, 16}, {16, 0, 16, 16}, {0, 16, 32, 16}};
    spec.animations = {{"spin", {0, 1, 2, 1}}, {"glow", {2}}};
    out.push_back(fixtures::framesDescription(spec));
    // The spec still lists two animations, so a count of 23 disagrees with the content.
    spec.animationCount = 23;
    out.push_back(fixtures::framesDescription(spec));
}
