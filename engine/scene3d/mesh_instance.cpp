/*
 * Loads mesh instances from binary or XML and draws them, pairing geometry shared through the
 * cache with materials and a pose of their own. Both formats get a geometry reference from
 * CMeshCollector and pass it to the constructor; the destructor gives it back. For a mesh with
 * skin data, update writes posed vertices into a private buffer and drawPart draws from that, so
 * update has to run after the bones change and before drawing. drawPart sets buffers but no
 * material states, which are left to CMaterial::apply.
 */
#include "engine/scene3d/mesh_instance.h"

#include <cstring>
#include <pugixml.hpp>

#include "engine/core/report_error.h"
#include "engine/filesystem/bounded_reader.h"
#include "engine/filesystem/file.h"
#include "engine/scene3d/material.h"
#include "engine/scene3d/mesh_collector.h"
#include "engine/scene3d/mesh_geometry.h"
#include "engine/scene3d/mesh_render_hooks.h"
#include "engine/scene3d/skeleton.h"
#include "engine/video/device.h"
#include "engine/video/index_buffer.h"
#include "engine/video/vertex_buffer.h"

using zephra::filesystem::BoundedReader;
using zephra::filesystem::File;
namespace video = zephra::video;

namespace {

// The leading zero byte is what load looks at to tell this format from XML.
constexpr uint8_t kMagic[4] = {0x00, 0x6D, 0x73, 0x69};
constexpr uint32_t kPrimitiveTriangleList = 3;
constexpr uint32_t kPrimitiveTriangleStrip = 4;

// Copying the bytes works at any alignment, which a plain float pointer into vertex data would not
// guarantee.
inline float LoadF(const uint8_t* p) {
    float f;
    std::memcpy(&f, p, 4);
    return f;
}

inline void StoreF(uint8_t* p, float f) {
    std::memcpy(p, &f, 4);
}

// A negative offset means that the layout lacks the component, so it is copied only when both
// sides have it.
void CopyComponent(uint8_t* dst, int32_t dstOffset, const uint8_t* src, int32_t srcOffset, uint32_t size) {
    if (dstOffset >= 0 && srcOffset >= 0) std::memcpy(dst + dstOffset, src + srcOffset, size);
}

CMeshInstance* LoadBinFrom(BoundedReader& in, const char* name) {
    uint8_t magic[4] = {};
    in.readBytes(magic, 4);
    const uint16_t version = in.u16();
    // Versions 0 and 1 are read the same way. A short read is caught here too, before the header
    // is trusted.
    if (!in.ok() || std::memcmp(magic, kMagic, 4) != 0 || version > 1) {
        ReportError("CMeshInstance::Load_Bin", name);
        return nullptr;
    }
    char meshName[64];
    in.readText(meshName, sizeof meshName);
    const uint32_t materialCount = in.count(CMaterial::kBinarySize);
    if (!in.ok()) {
        ReportError("CMeshInstance::Load_Bin", name);
        return nullptr;
    }
    MeshGeometry* geometry = CMeshCollector::Create(meshName);
    // Create has already reported the failure, so nothing more is reported here.
    if (!geometry) return nullptr;
    auto* instance = new CMeshInstance(geometry);
    // A material that can't be read leaves its part with null, and drawPart then skips that part.
    // Records beyond the part count are still read, but setMaterial deletes them.
    for (uint32_t i = 0; i < materialCount; ++i) instance->setMaterial(i, CMaterial::loadBin(in));
    return instance;
}

// Wherever mesh instances exist, the render pass knows how to draw them.
const bool RenderHooksInstalled = (InstallMeshRenderHooks(), true);

}  // namespace

// Takes over the caller's reference to the geometry rather than adding one. A null geometry leaves
// an instance without parts that draws nothing.
CMeshInstance::CMeshInstance(MeshGeometry* geometry) : RenderingObject(kKind), mesh_(geometry) {
    if (!mesh_) return;
    materials_.assign(mesh_->partCount(), nullptr);
    video::IDevice* device = video::CurrentDevice;
    if (mesh_->skeleton) {
        // Each instance poses its own copy, so moving its bones doesn't disturb others that share
        // the mesh.
        skeleton_ = new Skeleton(*mesh_->skeleton);
        const video::VertexBuffer* source = mesh_->vertexBuffer;
        const uint32_t flags = source->vertexFormat();
        // Without skin data (or without positions to skin) a mesh with bones draws rigidly
        // from its own buffer.
        if ((flags & video::kVertexSkin) && (flags & video::kVertexPosition) && !(flags & video::kVertexRhw)) {
            // The result needs no weights or bone indices, so its vertices are smaller and their
            // components may sit at other offsets. That is why everything below uses two layouts.
            const uint32_t skinFlags = flags & ~video::kVertexSkin;
            const video::VertexLayout& from = source->layout();
            const video::VertexLayout to = video::VertexLayoutOf(skinFlags);
            skinBuffer_ = new video::VertexBuffer(source->count(), to.stride, skinFlags, true);
            // This first copy supplies the colours, texture coordinates and extra components,
            // which skin never writes again. It also puts the unposed positions in place, so the
            // buffer can be drawn before the first update.
            uint8_t* dst = skinBuffer_->lock(0);
            const uint8_t* src = source->data();
            for (uint32_t v = 0; v < source->count(); ++v) {
                const uint8_t* s = src + v * from.stride;
                uint8_t* d = dst + v * to.stride;
                CopyComponent(d, to.position, s, from.position, 12);
                CopyComponent(d, to.normal, s, from.normal, 12);
                CopyComponent(d, to.colour, s, from.colour, 4);
                // Each texture set is two floats, so two sets take 16 bytes.
                CopyComponent(d, to.texCoords, s, from.texCoords, 8 * to.texSets);
                CopyComponent(d, to.extra0, s, from.extra0, 12);
                CopyComponent(d, to.extra1, s, from.extra1, 12);
            }
            skinBuffer_->unlock();
            if (device) device->registerVertexBuffer(skinBuffer_);
        }
    }
    if (device) {
        // The buffers are shared, so the first instance registers them and later ones find that
        // done. The geometry's destructor unregisters them.
        if (mesh_->vertexBuffer && !device->isVertexBufferRegistered(mesh_->vertexBuffer))
            device->registerVertexBuffer(mesh_->vertexBuffer);
        if (mesh_->indexBuffer && !device->isIndexBufferRegistered(mesh_->indexBuffer))
            device->registerIndexBuffer(mesh_->indexBuffer);
    }
}

CMeshInstance::~CMeshInstance() {
    for (CMaterial* material : materials_) delete material;
    if (skinBuffer_) {
        video::IDevice* device = video::CurrentDevice;
        // Unregistered while the instance still holds its reference, since release may destroy the
        // buffer.
        if (device && device->isVertexBufferRegistered(skinBuffer_)) device->unregisterVertexBuffer(skinBuffer_);
        skinBuffer_->release();
    }
    delete skeleton_;
    // Comes after everything built from the geometry is gone, as this may destroy it.
    CMeshCollector::Release(mesh_);
}

uint32_t CMeshInstance::partCount() const {
    return mesh_ ? mesh_->partCount() : 0;
}

// Takes ownership in every case: a material for a part that doesn't exist is deleted, so the
// caller must not use it afterwards. It must not be the one already in the slot, which is deleted
// before the new pointer is stored.
void CMeshInstance::setMaterial(uint32_t part, CMaterial* material) {
    if (part >= materials_.size()) {
        delete material;
        return;
    }
    delete materials_[part];
    materials_[part] = material;
}

bool CMeshInstance::partIsBlended(uint32_t part) const {
    const CMaterial* m = material(part);
    return m && m->isBlended();
}

void CMeshInstance::update(float) {
    if (!mesh_) return;
    // The bounds come from the mesh's stored box, not from the skinned vertices, so a pose that
    // reaches outside it doesn't widen them.
    const BoundingBox placed = ownerWorld_ ? mesh_->box.transformed(*ownerWorld_) : mesh_->box;
    boundsMin = placed.min;
    boundsMax = placed.max;
    if (skinBuffer_) skin();
}

void CMeshInstance::skin() {
    if (!skinBuffer_ || !skeleton_) return;
    const video::VertexBuffer* source = mesh_->vertexBuffer;
    const video::VertexLayout& from = source->layout();
    const video::VertexLayout& to = skinBuffer_->layout();
    const uint32_t count = source->count();
    const uint32_t fromStride = from.stride, toStride = to.stride;
    // The skinned format differs from the source only in the missing skin bit, so a normal in the
    // source has a place in the result as well.
    const bool normals = from.normal >= 0;
    // The matrices are used as they stand, so they must already carry unposed vertices to their
    // posed places.
    const Bone* bones = skeleton_->bones();

    uint8_t* dst = skinBuffer_->lock(0);
    const uint8_t* src = source->data();
    for (uint32_t v = 0; v < count; ++v, src += fromStride, dst += toStride) {
        // The skin data is three float weights followed by four index bytes, 16 bytes in all.
        const uint8_t* weights = src + from.skin;
        float w[4];
        w[0] = LoadF(weights);
        w[1] = LoadF(weights + 4);
        w[2] = LoadF(weights + 8);
        // The fourth weight isn't stored; it is what the others leave to reach 1. Weights 0.5,
        // 0.25 and 0.125 leave 0.125.
        w[3] = 1.0f - w[0] - w[1] - w[2];
        // Memory order of the index bytes: fourth, third, second, first bone.
        const uint8_t* index = weights + 12;
        // For index bytes 9, 8, 7, 5 the first weight goes with bone 5 and the last with bone 9.
        const float* m[4] = {bones[index[3]].matrix.m, bones[index[2]].matrix.m, bones[index[1]].matrix.m,
                             bones[index[0]].matrix.m};
        // The weighted sum of the four transforms is one blended matrix (rows 0 to 3,
        // columns 0 to 2).
        float b[12];
        // The fourth column is left out because positions are transformed without a divide.
        // Elements 9 to 11 of b hold the blended translation: two bones at x = 2 and x = 4,
        // weighted 0.5 each, give b[9] = 3.
        for (int e = 0; e < 3; ++e) {
            b[e] = w[0] * m[0][e] + w[1] * m[1][e] + w[2] * m[2][e] + w[3] * m[3][e];
            b[3 + e] = w[0] * m[0][4 + e] + w[1] * m[1][4 + e] + w[2] * m[2][4 + e] + w[3] * m[3][4 + e];
            b[6 + e] = w[0] * m[0][8 + e] + w[1] * m[1][8 + e] + w[2] * m[2][8 + e] + w[3] * m[3][8 + e];
            b[9 + e] = w[0] * m[0][12 + e] + w[1] * m[1][12 + e] + w[2] * m[2][12 + e] + w[3] * m[3][12 + e];
        }
        const uint8_t* p = src + from.position;
        const float x = LoadF(p), y = LoadF(p + 4), z = LoadF(p + 8);
        uint8_t* q = dst + to.position;
        // Multiplies the position as a row vector and adds the translation. With unrotated bones
        // and b[9] = 3, x = 1 becomes 4.
        StoreF(q, x * b[0] + y * b[3] + z * b[6] + b[9]);
        StoreF(q + 4, x * b[1] + y * b[4] + z * b[7] + b[10]);
        StoreF(q + 8, x * b[2] + y * b[5] + z * b[8] + b[11]);
        if (normals) {
            const uint8_t* n = src + from.normal;
            const float nx = LoadF(n), ny = LoadF(n + 4), nz = LoadF(n + 8);
            // Normals are directions, so the translation is left out. Blending rotations can
            // shorten the result, hence the normalizing; using the same matrix as for positions
            // holds for rotation and uniform scale.
            const Vec3 out = Vec3Normalize({nx * b[0] + ny * b[3] + nz * b[6], nx * b[1] + ny * b[4] + nz * b[7],
                                            nx * b[2] + ny * b[5] + nz * b[8]});
            uint8_t* o = dst + to.normal;
            StoreF(o, out.x);
            StoreF(o + 4, out.y);
            StoreF(o + 8, out.z);
        }
    }
    skinBuffer_->unlock();
}

void CMeshInstance::drawPart(uint32_t part) const {
    video::IDevice* device = video::CurrentDevice;
    // A part without a material is skipped, just like one that doesn't exist.
    if (!device || !mesh_ || part >= mesh_->partCount() || !materials_[part]) return;
    const MeshPart& p = mesh_->parts[part];
    if (p.primitiveCount == 0) return;
    // The skinned copy keeps the number and order of the vertices, so the shared index buffer and
    // the part ranges fit either buffer.
    device->setVertexBuffer(skinBuffer_ ? skinBuffer_ : mesh_->vertexBuffer);
    const uint32_t kind = p.strip ? kPrimitiveTriangleStrip : kPrimitiveTriangleList;
    if (mesh_->indexBuffer) {
        device->setIndexBuffer(mesh_->indexBuffer);
        device->drawIndexedPrimitive(kind, p.minIndex, p.vertexCount, p.startIndex, p.primitiveCount);
    } else {
        // Without indices, minIndex serves as the first vertex to draw.
        device->drawPrimitive(kind, p.minIndex, p.primitiveCount);
    }
}

CMeshInstance* CMeshInstance::load(const char* fileName) {
    File* file = zephra::filesystem::openFile(fileName);
    if (!file) {
        ReportError("CMeshInstance::load", fileName);
        return nullptr;
    }
    // The file may already be open; open is called only when it isn't.
    if (!file->isOpen() && !file->open()) {
        ReportError("CMeshInstance::load", fileName);
        return nullptr;
    }
    uint8_t first = 0;
    // Reads one byte to choose the format, then goes back to the start because both loaders expect
    // the whole file.
    if (!file->readExact(&first, 1) || !file->seek(0)) {
        ReportError("CMeshInstance::load", fileName);
        file->close();
        return nullptr;
    }
    CMeshInstance* instance = first == 0 ? Load_Bin(file) : Load_Xml(file);
    // Closes the file whether or not loading worked. A loaded instance still keeps the pointer as
    // its source.
    file->close();
    return instance;
}

CMeshInstance* CMeshInstance::Load_Bin(File* file) {
    if (!file) return nullptr;
    BoundedReader in(file);
    // The file name is passed along just for error reports; the mesh is found by the name stored
    // in the data.
    CMeshInstance* instance = LoadBinFrom(in, file->name().PathFileName());
    if (instance) instance->sourceFile_ = file;
    return instance;
}

// Reads the same format from memory, so the instance gets no source file.
CMeshInstance* CMeshInstance::parseBin(const uint8_t* data, uint32_t size, const char* name) {
    BoundedReader in(data, size);
    return LoadBinFrom(in, name);
}

CMeshInstance* CMeshInstance::Load_Xml(File* file) {
    if (!file) return nullptr;
    std::vector<uint8_t> bytes;
    // The XML parser works on a complete buffer, so the file is read whole first. The bytes are
    // needed only until parseXml returns.
    if (!zephra::filesystem::readWholeFile(file, bytes)) {
        ReportError("CMeshInstance::Load_Xml", file->name().PathFileName());
        return nullptr;
    }
    CMeshInstance* instance =
        parseXml(bytes.data(), static_cast<uint32_t>(bytes.size()), file->name().PathFileName());
    if (instance) instance->sourceFile_ = file;
    return instance;
}

CMeshInstance* CMeshInstance::parseXml(const uint8_t* data, uint32_t size, const char* name) {
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer(data, size);
    if (!parsed) {
        ReportError("CMeshInstance::Load_Xml", name);
        return nullptr;
    }
    // A missing root needs no test of its own: pugixml returns a null node whose attribute yields
    // the default text, and Create then decides the outcome.
    const pugi::xml_node root = document.child("mesh_instance");
    MeshGeometry* geometry = CMeshCollector::Create(root.attribute("mesh_filename").as_string(""));
    if (!geometry) return nullptr;
    auto* instance = new CMeshInstance(geometry);
    uint32_t part = 0;
    // Elements belong to parts by position, so the third one goes to part 2. One that loadXml
    // rejects still uses up its place, leaving that part null, and elements beyond the last part
    // are not loaded at all.
    for (pugi::xml_node m = root.child("material"); m; m = m.next_sibling("material"), ++part)
        if (part < instance->partCount()) instance->setMaterial(part, CMaterial::loadXml(m));
    return instance;
}
