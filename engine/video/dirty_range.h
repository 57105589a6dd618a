#pragma once
#include <cstdint>

namespace zephra::video {

// Elements [first, last) that must be uploaded again; empty when first > last.
struct DirtyRange {
    static constexpr int32_t kEmptyFirst = 0x7FFFFFFF;
    static constexpr int32_t kEmptyLast = static_cast<int32_t>(0x80000001u);

    int32_t first = kEmptyFirst;
    int32_t last = kEmptyLast;

    bool empty() const { return first > last; }
    void clear() {
        first = kEmptyFirst;
        last = kEmptyLast;
    }
    void widen(int32_t from, int32_t to) {
        if (from < first) first = from;
        if (to > last) last = to;
    }
};

}  // namespace zephra::video
