#pragma once
// Loads one emitter file from memory and runs it for a few frames, so the controllers and
// the vertex build see whatever numbers the file holds.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/random.h"
#include "engine/particles/particle_emitter.h"
#include "engine/video/image_reader.h"
#include "engine/video/tga_image_reader.h"
#include "tests/fixtures/emitter_writer.h"
#include "tests/fixtures/image_writers.h"
#include "tests/fixtures/registered_files.h"

inline void RunEmitterFile(std::string bytes) {
    static zephra::video::TGAImageReader* tga = [] {
        auto* reader = new zephra::video::TGAImageReader;
        ImageReaderTable::add(reader);
        return reader;
    }();
    (void)tga;
    fixtures::RegisteredFiles provider;
    // A frames holder the seeds name, with an animation the animator seeds ask for.
    fixtures::FramesDescriptionSpec frames;
    frames.frames = {{0, 0, 4, 4}, {4, 0, 4, 4}, {0, 4, 4, 4}};
    frames.animations = {{"sparkle", {2, 0, 1}}, {"none", {}}};
    provider.add("fx.dat", fixtures::framesDescription(frames));
    fixtures::TgaImage image;
    image.width = image.height = 8;
    image.pixels.assign(8 * 8 * 4, 0xFF);
    provider.add("fx.tga", fixtures::writeTga(image));
    provider.add("fuzz.emt", std::move(bytes));

    setRandomSeed(1);
    CParticleEmitter emitter;
    if (!emitter.Load("fuzz.emt")) return;
    Mat4 camera;
    Mat4 owner;
    owner(3, 0) = 2.0f;
    emitter.owner = &owner;
    emitter.setActive(true);
    const float steps[] = {0.0f, 0.016f, 0.25f, 1.0f, 0.033f};
    for (float dt : steps) emitter.update(dt, camera);
    if (emitter.liveCount() > CParticleEmitter::kMaxParticles) std::abort();
}
