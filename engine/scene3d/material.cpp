/*
 * Holds the surface settings of a mesh part, converts them to and from a fixed-size binary record
 * and an XML element, and puts them on the device. Both loaders build a new material that the
 * caller owns and fetch its texture through setMap, which the destructor balances by releasing the
 * reference. apply writes its states into the one current device, so it also has to reset what an
 * earlier material may have left there. The emissive colour is part of neither stored form; a
 * loaded material keeps the default, while clone copies it.
 */
#include "engine/scene3d/material.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pugixml.hpp>

#include "engine/core/engine_time.h"
#include "engine/filesystem/bounded_reader.h"
#include "engine/filesystem/file.h"
#include "engine/filesystem/storage_file.h"
#include "engine/scene3d/mesh_instance.h"
#include "engine/video/device.h"
#include "engine/video/texture.h"
#include "engine/video/textures_manager.h"
#include "port/d3d8/d3d8.h"

using zephra::filesystem::BoundedReader;
namespace video = zephra::video;

namespace {

// Engine state numbers of the device.
enum RenderStateKind : uint32_t {
    kRsDepth = 0, kRsDepthWrite = 2, kRsAlphaTest = 3, kRsSrcBlend = 4, kRsDestBlend = 5, kRsCull = 6,
    kRsDepthFunc = 7, kRsAlphaRef = 8, kRsAlphaFunc = 9, kRsBlend = 10, kRsLighting = 16,
};
enum StageKind : uint32_t {
    kTsColourOp = 0, kTsColourArg1 = 1, kTsColourArg2 = 2, kTsAlphaOp = 3, kTsAlphaArg1 = 4, kTsAlphaArg2 = 5,
    kTsTransformFlags = 13,
};
enum SamplerKind : uint32_t { kSsAddressU = 0, kSsAddressV = 1, kSsMag = 3, kSsMin = 4, kSsMip = 5 };
constexpr uint32_t kOpModulate = 3;
constexpr uint32_t kArgDiffuse = 0, kArgTexture = 2;
constexpr uint32_t kCullModeNone = 0, kCullModeCcw = 2;
constexpr uint32_t kCmpLessEqual = 3, kCmpGreater = 4, kCmpAlways = 7;
constexpr uint32_t kBlendOne = 1, kBlendSrcAlpha = 4, kBlendInvSrcAlpha = 5;
constexpr uint32_t kFilterNone = 0, kFilterLinear = 2;
constexpr uint32_t kAddressWrap = 0;
constexpr uint32_t kTransformWorld = 0, kTransformTexture0 = 3;
constexpr uint32_t kTextureCount2 = 2;

// Writes the lowest byte first whatever the machine's byte order: 0x01020304 becomes 04 03 02 01.
// Going byte by byte also allows the unaligned offsets of the record, such as 25.
void PutU32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

void PutF32(uint8_t* p, float f) {
    uint32_t v;
    std::memcpy(&v, &f, 4);
    PutU32(p, v);
}

// Red sits in bits 16 to 23, green in 8 to 15 and blue in 0 to 7; the top byte is ignored because
// alpha comes separately. 0xFF8000 gives 1.0, about 0.502 and 0.0.
D3DCOLORVALUE ColourValue(uint32_t rgb, float alpha) {
    return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, alpha};
}

}  // namespace

CMaterial::~CMaterial() {
    if (texture) video::texturesmanager::releaseTexture(texture);
}

// The new texture is fetched before the old one is released, so setting the same map again doesn't
// drop the last reference just before it is needed. An empty name simply clears the texture.
void CMaterial::setMap(const char* fileName) {
    mapName.assign(fileName);
    video::Texture* loaded = mapName.empty() ? nullptr : video::texturesmanager::loadTexture(mapName.c_str());
    if (loaded && video::CurrentDevice && !video::CurrentDevice->isTextureRegistered(loaded))
        video::CurrentDevice->registerTexture(loaded);
    if (texture) video::texturesmanager::releaseTexture(texture);
    texture = loaded;
}

CMaterial* CMaterial::clone() const {
    auto* copy = new CMaterial;
    copy->flags = flags;
    copy->opacity = opacity;
    copy->diffuse = diffuse;
    copy->specular = specular;
    copy->emissive = emissive;
    copy->specularPower = specularPower;
    copy->scrollU = scrollU;
    copy->scrollV = scrollV;
    // Going through setMap gives the copy a texture reference of its own; copying the pointer
    // would make two destructors release one reference.
    if (!mapName.empty()) copy->setMap(mapName.c_str());
    return copy;
}

void CMaterial::encodeBin(uint8_t out[kBinarySize]) const {
    // Clearing first fixes the bytes that no field below writes, including the padding after the
    // map name, so equal materials encode to equal records.
    std::memset(out, 0, kBinarySize);
    // The diffuse colour fills two slots, at 4 and 8; loadBin skips the first and reads the
    // second.
    PutU32(out + 4, diffuse);
    PutU32(out + 8, diffuse);
    PutU32(out + 12, specular);
    PutF32(out + 16, specularPower);
    out[24] = opacity;
    PutU32(out + 25, flags);
    // The name starts at 29 without a length; the zeros after it end it. The scroll speeds start
    // at 221, which is 29 plus the 64 bytes loadBin reads as text and the 128 it skips.
    std::memcpy(out + 29, mapName.c_str(), static_cast<size_t>(mapName.length));
    PutF32(out + 221, scrollU);
    PutF32(out + 225, scrollV);
}

bool CMaterial::saveBin(zephra::filesystem::StorageFile* file) const {
    if (!file) return false;
    uint8_t bytes[kBinarySize];
    encodeBin(bytes);
    return file->write(bytes, kBinarySize);
}

bool CMaterial::saveXml(pugi::xml_node element) const {
    if (!element) return false;
    char text[64];
    // Appends without looking for an existing attribute, so element should not carry these
    // attributes yet.
    auto put = [&element](const char* name, const char* value) { element.append_attribute(name).set_value(value); };
    put("type", "guro");
    std::snprintf(text, sizeof text, "%u", diffuse);
    put("ambient_color", text);
    // Both colours come from the one diffuse field; loadXml reads back just diffuse_color.
    put("diffuse_color", text);
    std::snprintf(text, sizeof text, "%u", specular);
    put("specular_color", text);
    std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(opacity));
    put("opacity", text);
    std::snprintf(text, sizeof text, "%u", flags);
    put("flags", text);
    std::snprintf(text, sizeof text, "%g", static_cast<double>(specularPower));
    put("specular_power", text);
    if (!mapName.empty()) {
        pugi::xml_node map = element.append_child("map");
        map.append_attribute("type").set_value("diffuse");
        map.append_attribute("filename").set_value(mapName.c_str());
    }
    std::snprintf(text, sizeof text, "%f, %f", static_cast<double>(scrollU), static_cast<double>(scrollV));
    put("scroll_uv_speed", text);
    return true;
}

CMaterial* CMaterial::loadBin(BoundedReader& in) {
    // Tested before the allocation, so a refused record costs nothing and leaves nothing to free.
    if (!in.checkCount(1, kBinarySize)) return nullptr;
    auto* material = new CMaterial;
    // The reads must follow encodeBin's offsets exactly: these two pass over bytes 0 to 7, and the
    // bare read further down passes over 20 to 23.
    in.u32();
    in.u32();
    material->diffuse = in.u32();
    material->specular = in.u32();
    material->specularPower = in.f32();
    in.u32();
    material->opacity = in.u8();
    material->flags = in.u32();
    char map[64];
    in.readText(map, sizeof map);
    in.skip(128);
    material->scrollU = in.f32();
    material->scrollV = in.f32();
    // One test after the last field covers the whole record. It comes before setMap so that a
    // broken record never loads a texture.
    if (!in.ok()) {
        delete material;
        return nullptr;
    }
    if (map[0]) material->setMap(map);
    return material;
}

CMaterial* CMaterial::loadBin(zephra::filesystem::File* file) {
    if (!file) return nullptr;
    BoundedReader in(file);
    return loadBin(in);
}

CMaterial* CMaterial::loadXml(pugi::xml_node element) {
    if (std::strcmp(element.attribute("type").as_string(), "guro") != 0) return nullptr;
    auto* material = new CMaterial;
    material->diffuse = element.attribute("diffuse_color").as_uint(0);
    material->specular = element.attribute("specular_color").as_uint(0);
    material->specularPower = element.attribute("specular_power").as_float(0.0f);
    material->opacity = static_cast<uint8_t>(element.attribute("opacity").as_uint(0) & 0xFF);
    // Only the low eight bits are kept, which hold all the flags this class defines; the binary
    // form keeps all 32.
    material->flags = element.attribute("flags").as_uint(0) & 0xFF;
    const char* scroll = element.attribute("scroll_uv_speed").as_string();
    char* end = nullptr;
    material->scrollU = std::strtof(scroll, &end);
    // The first number ends at the comma and strtof skips the blank after it, so "0.5, 0.25" gives
    // 0.5 and 0.25. Without a comma scrollV stays 0.
    if (const char* comma = std::strchr(scroll, ',')) material->scrollV = std::strtof(comma + 1, nullptr);
    // With several diffuse maps the last one wins, as each setMap replaces the texture before it.
    for (pugi::xml_node map = element.child("map"); map; map = map.next_sibling("map"))
        if (std::strcmp(map.attribute("type").as_string(), "diffuse") == 0)
            material->setMap(map.attribute("filename").as_string());
    return material;
}

void CMaterial::apply(const RenderContext& context) const {
    video::IDevice* device = video::CurrentDevice;
    if (!device) return;

    // Opacity 255 gives 1.0 and 128 about 0.502. The same alpha goes into each of the material's
    // colours.
    const float alpha = opacity / 255.0f;
    D3DMATERIAL8 d3dMaterial{};
    d3dMaterial.Diffuse = ColourValue(diffuse, alpha);
    d3dMaterial.Ambient = d3dMaterial.Diffuse;
    d3dMaterial.Specular = ColourValue(specular, alpha);
    d3dMaterial.Emissive = ColourValue(emissive, alpha);
    d3dMaterial.Power = specularPower;

    device->setTextureStageState(0, kTsColourOp, kOpModulate);
    device->setTextureStageState(0, kTsColourArg1, kArgTexture);
    device->setTextureStageState(0, kTsColourArg2, kArgDiffuse);
    device->setRenderState(kRsCull, (flags & kCullCcw) ? kCullModeCcw : kCullModeNone);
    device->setRenderState(kRsDepth, 1);
    // Without the depth flag the comparison lets everything pass while the depth test stays on,
    // because Direct3D writes no depth when the test is off.
    device->setRenderState(kRsDepthFunc, (flags & kDepthTest) ? kCmpLessEqual : kCmpAlways);
    device->setRenderState(kRsDepthWrite, 1);
    device->setRenderState(kRsLighting, 1);
    if (flags & kAlpha) {
        device->setRenderState(kRsBlend, 1);
        device->setRenderState(kRsAlphaTest, 1);
        // The comparison is strictly greater, so with the high reference an alpha of 192 is
        // dropped and 193 is drawn. With the low one, alpha 0 and 1 are dropped.
        device->setRenderState(kRsAlphaRef, (flags & kAlphaRef192) ? 192 : 1);
        device->setRenderState(kRsAlphaFunc, kCmpGreater);
        device->setTextureStageState(0, kTsAlphaOp, kOpModulate);
        device->setTextureStageState(0, kTsAlphaArg1, kArgTexture);
        device->setTextureStageState(0, kTsAlphaArg2, kArgDiffuse);
        device->setRenderState(kRsSrcBlend, kBlendSrcAlpha);
        // Additive parts add their colour, scaled by alpha, to the full background; the others
        // fade the background by one minus alpha.
        device->setRenderState(kRsDestBlend, (flags & kAdditive) ? kBlendOne : kBlendInvSrcAlpha);
    } else {
        // Turning the two switches off is enough: the blend factors and the reference have no
        // effect until a later alpha material sets them again.
        device->setRenderState(kRsBlend, 0);
        device->setRenderState(kRsAlphaTest, 0);
    }

    if (texture) {
        device->setSamplerState(0, kSsAddressU, kAddressWrap);
        device->setSamplerState(0, kSsAddressV, kAddressWrap);
        device->setSamplerState(0, kSsMag, kFilterLinear);
        device->setSamplerState(0, kSsMin, kFilterLinear);
        device->setSamplerState(0, kSsMip, (flags & kMipLinear) ? kFilterLinear : kFilterNone);
    }
    // Also called with null, so that a material without a map doesn't draw with the texture of the
    // one before.
    device->setTexture(0, texture);

    if (scrollU != 0.0f || scrollV != 0.0f) {
        Mat4 scroll;
        const float time = EngineTime;
        // Elements 8 and 9 are the first two of the third row, which Direct3D adds to
        // two-component texture coordinates as an offset. A scrollU of 0.5 at time 3 shifts u by
        // 1.5, which wrap addressing shows as 0.5.
        scroll.m[8] = time * scrollU;
        scroll.m[9] = time * scrollV;
        device->setTransformCached(kTransformTexture0, &scroll);
        device->setTextureStageState(0, kTsTransformFlags, kTextureCount2);
    } else {
        // Switches off the coordinate transform that a scrolling material may have left on.
        device->setTextureStageState(0, kTsTransformFlags, 0);
    }

    if (IDirect3DDevice8* d3d = video::GetD3DDevice()) d3d->SetMaterial(&d3dMaterial);
    // All four slots are passed each time, null ones too, so the lights of the previous object
    // don't carry over.
    for (uint32_t i = 0; i < 4; ++i) device->setLight(i, context.lights[i]);

    const Mat4* world = context.object ? context.object->ownerWorld() : nullptr;
    if (world) {
        device->setTransformCached(kTransformWorld, world);
    } else {
        // An object without an owner matrix must not inherit the placement of the one drawn before
        // it.
        device->resetTransform(kTransformWorld);
    }
}
