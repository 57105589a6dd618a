/*
 * Thin wrappers round a texture that accept null: releasing it does nothing, and asking for its
 * size writes 0 to both results.
 */
#include "engine/particles/frames_holder_texture.h"

#include "engine/video/texture.h"

// Placeholder until the texture manager lands: no texture loads.
zephra::video::Texture* LoadFramesHolderTexture(const char*) {
    return nullptr;
}

void ReleaseFramesHolderTexture(zephra::video::Texture* texture) {
    if (texture) texture->release();
}

void FramesHolderTextureSize(const zephra::video::Texture* texture, uint32_t* width, uint32_t* height) {
    *width = texture ? texture->description().width : 0;
    *height = texture ? texture->description().height : 0;
}
