/*
 * Keeps counters in two parallel arrays under one index: callers change a section's counts, and
 * each update counts as one frame, copying them into the display values and zeroing them.
 */
#include "engine/app/profiler.h"

#include <cstring>

namespace Profiler {

namespace {
Section g_sections[kMaxSections];
Display g_display[kMaxSections];
int g_count = 0;
uint32_t g_frame = 0;
}  // namespace

int addSection(const char* name) {
    if (!name) return -1;
    for (int i = 0; i < g_count; ++i)
        if (std::strcmp(g_sections[i].name, name) == 0) return i;
    if (g_count >= kMaxSections) return -1;
    Section& s = g_sections[g_count];
    s = Section{};
    std::strncpy(s.name, name, sizeof s.name - 1);
    s.name[sizeof s.name - 1] = 0;
    // The name points into the section's own static array, so the caller's string need not outlive
    // the call.
    g_display[g_count] = Display{s.name, 0.0f, 0.0f, 0.0f, 0};
    return g_count++;
}

void update() {
    ++g_frame;
    bool periodEnds = g_frame % 32 == 0;
    for (int i = 0; i < g_count; ++i) {
        Section& s = g_sections[i];
        Display& d = g_display[i];
        s.sum += s.count;
        d.extra = s.extra;
        d.current = static_cast<float>(s.count);
        if (d.current > d.maximum) d.maximum = d.current;
        if (periodEnds) {
            // The peak restarts from this frame every 32 updates. The factor below is 1/32: a sum
            // of 64 gives an average of 2.
            d.maximum = d.current;
            d.average = static_cast<float>(s.sum) * 0.03125f;
            s.sum = 0;
        }
        s.count = 0;
        s.extra = 0;
    }
}

int sectionCount() {
    return g_count;
}

Section& section(int index) {
    return g_sections[index];
}

const Display& display(int index) {
    return g_display[index];
}

void reset() {
    g_count = 0;
    g_frame = 0;
}

}  // namespace Profiler
