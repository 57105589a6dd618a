#pragma once
#include <cstdint>

namespace zephra::video {

// Engine vertex-format flags.
constexpr uint32_t kVertexPosition = 0x001;
constexpr uint32_t kVertexRhw = 0x002;
constexpr uint32_t kVertexNormal = 0x004;
constexpr uint32_t kVertexColour = 0x008;
constexpr uint32_t kVertexSkin = 0x010;
constexpr uint32_t kVertexTexSetShift = 5;
constexpr uint32_t kVertexTexSetMask = 0x0E0;
constexpr uint32_t kVertexExtra0 = 0x100;
constexpr uint32_t kVertexExtra1 = 0x200;

inline uint32_t VertexTexSets(uint32_t flags) {
    return (flags & kVertexTexSetMask) >> kVertexTexSetShift;
}

// Byte offsets of the components inside one vertex, in the order the flags lay them out;
// an absent component has offset -1.
struct VertexLayout {
    uint32_t stride = 0;
    int32_t position = -1;
    int32_t rhw = -1;
    int32_t normal = -1;
    int32_t colour = -1;
    int32_t skin = -1;      // 3 float weights, then 4 bone-index bytes
    int32_t texCoords = -1; // first of the sets of 2 floats
    uint32_t texSets = 0;
    int32_t extra0 = -1;
    int32_t extra1 = -1;
};

VertexLayout VertexLayoutOf(uint32_t flags);
inline uint32_t VertexStride(uint32_t flags) {
    return VertexLayoutOf(flags).stride;
}

}  // namespace zephra::video
