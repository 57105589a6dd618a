#pragma once
#include <cstdint>

#include "engine/core/fixed_string.h"

namespace pugi {
class xml_node;
}
namespace zephra::filesystem {
class File;
class BoundedReader;
class StorageFile;
}
namespace zephra::video {
class Texture;
class Light;
}
class CMeshInstance;

// What CMaterial::apply draws for: the object (its owner's world matrix places it) and up
// to four lights (null for none).
struct RenderContext {
    const CMeshInstance* object = nullptr;
    const zephra::video::Light* lights[4] = {};
};

// The surface of one mesh part: colours, opacity, flags, a diffuse texture and a scroll of
// its texture coordinates.
class CMaterial {
public:
    static constexpr uint32_t kMipLinear = 0x04;
    static constexpr uint32_t kCullCcw = 0x08;
    static constexpr uint32_t kDepthTest = 0x10;
    static constexpr uint32_t kAlpha = 0x20;
    static constexpr uint32_t kAlphaRef192 = 0x40;
    static constexpr uint32_t kAdditive = 0x80;
    static constexpr uint32_t kBinarySize = 229;

    CMaterial() = default;
    CMaterial(const CMaterial&) = delete;
    CMaterial& operator=(const CMaterial&) = delete;
    // Gives back the texture reference.
    virtual ~CMaterial();

    // A new material with the same fields and its own reference to the texture.
    virtual CMaterial* clone() const;
    // The 229-byte binary form at the file's position; false when a write fails.
    virtual bool saveBin(zephra::filesystem::StorageFile* file) const;
    // The attributes and the map child of the XML form, into element.
    virtual bool saveXml(pugi::xml_node element) const;
    virtual void reserved0() {}
    virtual void reserved1() {}
    virtual bool reserved2() { return true; }
    // Device states, texture, texture scroll, Direct3D material, lights and world transform.
    virtual void apply(const RenderContext& context) const;

    // The binary form read from the reader's position (229 bytes); null on a short read.
    static CMaterial* loadBin(zephra::filesystem::BoundedReader& in);
    static CMaterial* loadBin(zephra::filesystem::File* file);
    // Null unless the element's "type" is "guro".
    static CMaterial* loadXml(pugi::xml_node element);

    // The 229 bytes saveBin writes.
    void encodeBin(uint8_t out[kBinarySize]) const;
    // Loads the diffuse texture by file name (replacing any earlier one); a name that
    // can't be loaded leaves the material without texture but keeps the name.
    void setMap(const char* fileName);

    // Parts with blending but without the high alpha reference go to the blended queue.
    bool isBlended() const { return (flags & (kAlpha | kAlphaRef192)) == kAlpha; }

    uint32_t flags = 0;
    uint8_t opacity = 255;
    uint32_t diffuse = 0;
    uint32_t specular = 0;
    uint32_t emissive = 0;
    float specularPower = 0.0f;
    zephra::video::Texture* texture = nullptr;
    float scrollU = 0.0f;
    float scrollV = 0.0f;
    // The file name of the diffuse map, kept so that a material written back names the
    // same map even when its texture could not be loaded.
    FixedString<64> mapName;
};
