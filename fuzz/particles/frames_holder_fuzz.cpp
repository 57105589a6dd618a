/*
 * Reads arbitrary bytes as a frames description and checks what the holder keeps, whether the read
 * succeeds or fails.
 */
#include <cstdint>
#include <cstdlib>

#include "engine/filesystem/bounded_reader.h"
#include "engine/particles/frames_holder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zephra::filesystem::BoundedReader reader(data, size);
    CFramesHolder holder;
    // A failed read must leave both counts at zero, so that no half-read table can be used.
    if (!holder.readDescription(reader, "fuzz.dat")) {
        if (holder.frameCount || holder.animationCount) std::abort();
        return 0;
    }
    if (holder.frameCount == 0 || holder.animationCount > CFramesHolder::kMaxAnimations) std::abort();
    for (uint32_t i = 0; i < holder.animationCount; ++i) {
        const FramesHolderAnimation& a = holder.animations[i];
        if (a.name[sizeof a.name - 1] != 0) std::abort();
        // Indices are kept as read; the rectangle drawn for each lies in the frame table.
        for (uint32_t k = 0; k < a.count; ++k) {
            // The index may be larger than the table, so the address of the frame returned is
            // checked, not the index.
            const FramesHolderFrame* drawn = &holder.frame(a.frames[k]);
            if (drawn < holder.frames || drawn >= holder.frames + holder.frameCount) std::abort();
        }
        // Two animations may share a name, so the lookup need only find one, not this very one.
        if (holder.findAnimation(a.name) == nullptr) std::abort();
    }
    (void)holder.frame(0xFFFFFFFFu);
    return 0;
}
