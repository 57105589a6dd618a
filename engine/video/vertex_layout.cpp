/*
 * Walks the format flags in a fixed order and gives each component present the running byte
 * offset, which ends up as the stride.
 */
#include "engine/video/vertex_layout.h"

namespace zephra::video {

VertexLayout VertexLayoutOf(uint32_t flags) {
    VertexLayout layout;
    uint32_t offset = 0;
    auto place = [&offset](int32_t& field, uint32_t size) {
        field = static_cast<int32_t>(offset);
        offset += size;
    };
    if (flags & kVertexPosition) place(layout.position, 12);
    if (flags & kVertexRhw) place(layout.rhw, 4);
    if (flags & kVertexNormal) place(layout.normal, 12);
    if (flags & kVertexColour) place(layout.colour, 4);
    if (flags & kVertexSkin) place(layout.skin, 16);
    layout.texSets = VertexTexSets(flags);
    if (layout.texSets) place(layout.texCoords, 8 * layout.texSets);
    if (flags & kVertexExtra0) place(layout.extra0, 12);
    if (flags & kVertexExtra1) place(layout.extra1, 12);
    // For flags 0x029 (position, colour, one texture set) the offsets are 0, 12 and 16, and the
    // stride is 24.
    layout.stride = offset;
    return layout;
}

}  // namespace zephra::video
