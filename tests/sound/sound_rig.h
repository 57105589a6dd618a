#pragma once
// A sound manager over the recording fake, with sounds served from memory.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/report_error.h"
#include "engine/filesystem/file.h"
#include "engine/sound/sound_manager.h"
#include "tests/fixtures/dsound_fake.h"
#include "tests/fixtures/memory_provider.h"

namespace soundtest {

inline std::vector<std::string>& reports() {
    static std::vector<std::string> lines;
    return lines;
}

inline void recordReport(const char* op, const char* d1, const char*) {
    reports().push_back(std::string(op) + "|" + (d1 ? d1 : ""));
}

// A moment in the mixer's life: the mark asks the mixer for a pass, and reached() is true
// once a pass that began after the mark has run to its end, so that pass saw everything
// written before the mark. Afterwards the mixer sleeps until something needs it.
struct MixerPassMark {
    MixerPassMark() : begun(SoundDevice().passesBegun.load()) { SoundMixerWake(); }
    bool reached() const { return SoundDevice().passesDone.load() > begun; }
    uint32_t begun;
};

struct SoundRig {
    explicit SoundRig(bool device = true) : fake(device) {
        reports().clear();
        SetReportObserver(&recordReport);
        zephra::filesystem::resetProviders();
        zephra::filesystem::registerProvider(&provider);
    }
    ~SoundRig() {
        manager.reset();
        zephra::filesystem::unregisterProvider(&provider);
        SetReportObserver(nullptr);
    }
    CSoundManager& start() {
        manager = std::make_unique<CSoundManager>();
        return *manager;
    }
    fixtures::FakeSoundBuffer* buffer(size_t i) const {
        auto* device = fake.device();
        return device && i < device->buffers.size() ? device->buffers[i] : nullptr;
    }
    size_t bufferCount() const { return fake.device() ? fake.device()->buffers.size() : 0; }

    fixtures::FakeSoundSystem fake;
    fixtures::MemoryProvider provider;
    std::unique_ptr<CSoundManager> manager;
};

}  // namespace soundtest
