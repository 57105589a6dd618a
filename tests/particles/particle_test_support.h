/*
 * Shared helpers for the particle tests: predicted random draws, captured error reports, and
 * emitter files and textures made in memory. A test keeps an EmitterFiles to write and load
 * emitters, adds a TgaReader when textures must decode, and opens a ReportLog around the calls
 * whose reports it checks. The last two work by registering themselves for their lifetime, so they
 * must be alive while the code under test runs.
 */
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/report_error.h"
#include "engine/particles/particle_emitter.h"
#include "engine/video/image_reader.h"
#include "engine/video/tga_image_reader.h"
#include "tests/fixtures/image_writers.h"
#include "tests/fixtures/emitter_writer.h"
#include "tests/fixtures/registered_files.h"

namespace particles_test {

// The shared generator's float step, written out from its formula.
struct Draws {
    // The state before the next draw; set it to the generator's own seed to predict what follows.
    uint32_t seed;
    float next() {
        // Unsigned arithmetic wraps at 32 bits, which the formula relies on. From seed 0 the first
        // step gives 0x3C6EF35F.
        seed = seed * 1664525u + 1013904223u;
        // The low 23 bits become the fraction of a float between 1 and 2, and taking 1 away gives
        // a value from 0 up to but not including 1. Seed 0x3C6EF35F gives bits 0x3FEEF35F, a draw
        // of about 0.8668.
        uint32_t bits = (seed & 0x7FFFFFu) | 0x3F800000u;
        float f;
        std::memcpy(&f, &bits, 4);
        return f - 1.0f;
    }
};

struct Report {
    std::string operation, detail;
};

// One list for the whole program, since the observer captures nothing and needs a place to write
// to.
inline std::vector<Report>& reports() {
    static std::vector<Report> list;
    return list;
}

// Collects the reports made while it lives.
struct ReportLog {
    // Use one log at a time: a second one empties the same list, and whichever ends first removes
    // the observer for both.
    ReportLog() {
        reports().clear();
        SetReportObserver([](const char* op, const char* d1, const char*) {
            // The texts are copied, so they can be read after the reporting call has returned; a
            // null becomes an empty string.
            reports().push_back({op ? op : "", d1 ? d1 : ""});
        });
    }
    ~ReportLog() { SetReportObserver(nullptr); }
    bool has(const char* operation) const {
        for (const Report& r : reports())
            if (r.operation == operation) return true;
        return false;
    }
    size_t count() const { return reports().size(); }
};

// Emitter files served from memory.
struct EmitterFiles {
    fixtures::RegisteredFiles provider;

    bool loadBinary(CParticleEmitter& emitter, const fixtures::EmitterSpec& spec, const char* name = "test.emt") {
        provider.add(name, fixtures::emitterBinary(spec));
        return emitter.Load(name);
    }
    bool loadXml(CParticleEmitter& emitter, const fixtures::EmitterSpec& spec, const char* name = "test.emt",
                 const std::set<std::string>& omit = {}) {
        provider.add(name, fixtures::emitterXml(spec, omit));
        return emitter.Load(name);
    }
    bool loadBytes(CParticleEmitter& emitter, const std::string& bytes, const char* name = "test.emt") {
        provider.add(name, bytes);
        return emitter.Load(name);
    }
};

inline const Mat4 kIdentityCamera{};

// The TGA reader registered while it lives, so frames holders find their textures.
struct TgaReader {
    zephra::video::TGAImageReader tga;
    // The table is given the address of the member, so the destructor must take it out before the
    // reader goes.
    TgaReader() { ImageReaderTable::add(&tga); }
    ~TgaReader() { ImageReaderTable::remove(&tga); }
};

// A 32-bit TGA of one colour (0xAARRGGBB).
inline std::string solidTgaBytes(uint32_t width, uint32_t height, uint32_t argb) {
    fixtures::TgaImage image;
    image.width = width;
    image.height = height;
    image.depth = 32;
    for (uint32_t i = 0; i < width * height; ++i)
        for (int k = 0; k < 4; ++k) image.pixels.push_back(static_cast<uint8_t>(argb >> (8 * k)));
    return fixtures::writeTga(image);
}

}  // namespace particles_test
