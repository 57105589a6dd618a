#pragma once
#include <cstdint>

namespace zephra::video {
class Texture;
}

// The texture manager as the frames holders use it: one shared reference per holder.
zephra::video::Texture* LoadFramesHolderTexture(const char* fileName);
void ReleaseFramesHolderTexture(zephra::video::Texture* texture);
void FramesHolderTextureSize(const zephra::video::Texture* texture, uint32_t* width, uint32_t* height);
