/*
 * Shares one texture among all who load the same bare file name, counting the references in a
 * table. A load looks the name up first and opens a file only on a miss; a release lowers the
 * count and drops the entry at zero. The table's keys are the textures' own name strings, so an
 * entry has to leave the table while its texture is still alive.
 */
#include "engine/video/textures_manager.h"

#include <cstring>

#include "engine/core/report_error.h"
#include "engine/filesystem/file.h"
#include "engine/video/device.h"
#include "engine/video/file_based_texture.h"

namespace zephra::video::texturesmanager {

namespace {

TextureTable gTextures;

const char* bareName(const char* name) {
    const char* slash = std::strrchr(name, '/');
    return slash ? slash + 1 : name;
}

}  // namespace

TextureTable& table() { return gTextures; }

Texture* loadTexture(const char* name) {
    if (!name) return nullptr;
    // The folder part is cut off first, so "ui/a.tga" and "hud/a.tga" share the entry "a.tga".
    if (TextureTable::Node* node = gTextures.find(bareName(name))) {
        ++node->value.references;
        return node->value.texture;
    }
    filesystem::File* file = filesystem::openFile(name);
    if (!file) {
        ReportError("zephra::video::texturesmanager::loadTexture", name);
        return nullptr;
    }
    if (!findImageReader(file)) return nullptr;
    auto* texture = new FileBasedTexture(file);
    if (!gTextures.insert(texture->name(), TextureTableEntry{texture, 1})) {
        // The provider answered a different name with a file already shared under its own.
        TextureTable::Node* node = gTextures.find(texture->name());
        // Released only after the lookup, which still needed this texture's name.
        texture->release();
        if (!node) return nullptr;
        ++node->value.references;
        return node->value.texture;
    }
    return texture;
}

void releaseTexture(Texture* texture) {
    if (!texture) return;
    const char* key = texture->name();
    TextureTable::Node* node = gTextures.find(key);
    // A texture that merely bears the name of a shared one is left alone.
    if (!node || node->value.texture != texture) return;
    if (--node->value.references > 0) return;
    if (CurrentDevice && CurrentDevice->isTextureRegistered(texture)) CurrentDevice->unregisterTexture(texture);
    gTextures.remove(key);
    texture->release();
}

int32_t referenceCount(const char* name) {
    TextureTable::Node* node = name ? gTextures.find(bareName(name)) : nullptr;
    return node ? node->value.references : 0;
}

}  // namespace zephra::video::texturesmanager
