#pragma once
#include <cstdint>

// Per-frame counters of named sections, averaged over periods of 32 frames.
namespace Profiler {

constexpr int kMaxSections = 16;

struct Section {
    char name[32];
    uint32_t count;
    uint32_t sum;
    uint32_t extra;
};

struct Display {
    const char* name;
    float current;
    float maximum;
    float average;
    uint32_t extra;
};

// The index of the named section, added when new; -1 when all 16 are taken.
int addSection(const char* name);
void update();
int sectionCount();
Section& section(int index);
const Display& display(int index);
// Empties every section (for a fresh run of the shell).
void reset();

}  // namespace Profiler
