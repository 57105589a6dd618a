#pragma once
#include <cstdint>

#include "engine/core/str_hash_table.h"
#include "engine/video/texture.h"

struct TextureTableEntry {
    zephra::video::Texture* texture = nullptr;
    int32_t references = 0;
};

// Shared textures by bare file name; the keys are the textures' own name strings.
using TextureTable = StrHashTable<TextureTableEntry, 1024>;

namespace zephra::video::texturesmanager {

// The shared texture of an image file name with its extension (a folder part is
// ignored), one more reference taken; null when no provider has it or no reader takes it.
Texture* loadTexture(const char* name);
// Gives back one reference; the last one unregisters the texture from the device and
// deletes it.
void releaseTexture(Texture* texture);
// The references held on the texture of a bare name (0 when it is not loaded).
int32_t referenceCount(const char* name);
TextureTable& table();

}  // namespace zephra::video::texturesmanager
