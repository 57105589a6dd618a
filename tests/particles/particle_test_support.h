#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/report_error.h"
#include "engine/particles/particle_emitter.h"
#include "tests/fixtures/emitter_writer.h"
#include "tests/fixtures/memory_file_provider.h"

namespace particles_test {

// The shared generator's float step, written out from its formula.
struct Draws {
    uint32_t seed;
    float next() {
        seed = seed * 1664525u + 1013904223u;
        uint32_t bits = (seed & 0x7FFFFFu) | 0x3F800000u;
        float f;
        std::memcpy(&f, &bits, 4);
        return f - 1.0f;
    }
};

struct Report {
    std::string operation, detail;
};

inline std::vector<Report>& reports() {
    static std::vector<Report> list;
    return list;
}

// Collects the reports made while it lives.
struct ReportLog {
    ReportLog() {
        reports().clear();
        SetReportObserver([](const char* op, const char* d1, const char*) {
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
    fixtures::MemoryFileProvider provider;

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

}  // namespace particles_test
