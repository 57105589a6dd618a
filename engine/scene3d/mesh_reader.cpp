/*
 * Turns the bytes of a mesh file into a MeshGeometry: a vertex buffer, an optional index buffer,
 * the parts and, when there are bones, a bind-pose skeleton. The table's load offers a file to the
 * registered readers in turn, and a reader that accepts it opens or rewinds it, parses it through
 * a BoundedReader and closes it. Parsing follows the file's own order, and each count passes
 * checkCount before the array it sizes is allocated. A failure at any later step deletes the
 * partly built geometry, so callers get a finished one or null.
 */
#include "engine/scene3d/mesh_reader.h"

#include <cstring>

#include "engine/core/crc32.h"
#include "engine/core/report_error.h"
#include "engine/filesystem/bounded_reader.h"
#include "engine/filesystem/file.h"
#include "engine/scene3d/mesh_geometry.h"
#include "engine/video/index_buffer.h"
#include "engine/video/vertex_buffer.h"

using zephra::filesystem::BoundedReader;
using zephra::filesystem::File;
namespace video = zephra::video;

namespace {

constexpr const char* kOp = "CMshReader::read";
constexpr uint8_t kMagic[4] = {0x00, 0x6D, 0x73, 0x68};

// Translates the file's bit layout to the engine's. Bits 4 to 6 are a number from 0 to 7, moved as
// a whole to the texture set field: 0x13 gives position, normal and a 1 in that field. Bits above
// 0x80 are dropped.
uint32_t EngineVertexFlags(uint32_t fileFlags) {
    uint32_t flags = 0;
    if (fileFlags & 0x01) flags |= video::kVertexPosition;
    if (fileFlags & 0x02) flags |= video::kVertexNormal;
    if (fileFlags & 0x04) flags |= video::kVertexColour;
    if (fileFlags & 0x08) flags |= video::kVertexSkin;
    flags |= ((fileFlags >> 4) & 7) << video::kVertexTexSetShift;
    if (fileFlags & 0x80) flags |= video::kVertexRhw;
    return flags;
}

// Indices a part reads: three per triangle of a list, two more than the triangles of a strip.
uint64_t IndicesOfPart(const MeshPart& part) {
    // Without this an empty strip would still ask for two indices.
    if (part.primitiveCount == 0) return 0;
    // Widened before the multiplication: 0x60000000 triangles times 3 would wrap to 0x20000000 in
    // 32 bits and pass the range check in parse.
    return part.strip ? uint64_t{part.primitiveCount} + 2 : uint64_t{part.primitiveCount} * 3;
}

// Reports and returns null in one step, so parse can leave with a single return. Geometry may be
// null, as deleting null does nothing; checks made before the allocation rely on that.
MeshGeometry* Refuse(MeshGeometry* geometry, const char* name, const char* why) {
    ReportError(kOp, name, why);
    delete geometry;
    return nullptr;
}

}  // namespace

// Goes by the name alone and is case-sensitive; the contents are first tested by the magic in
// parse.
bool CMshReader::probe(File* file) {
    if (!file) return false;
    return std::strcmp(file->name().PathExtension(), "msh") == 0;
}

MeshGeometry* CMshReader::read(File* file) {
    if (!file) return nullptr;
    if (file->isOpen()) {
        // A failed rewind leaves the file open; MeshReaderTable::load closes it if no other reader
        // succeeds.
        if (!file->seek(0)) return nullptr;
    } else if (!file->open()) {
        return nullptr;
    }
    BoundedReader in(file);
    MeshGeometry* geometry = parse(in, file->name().PathFileName());
    file->close();
    return geometry;
}

MeshGeometry* CMshReader::parse(BoundedReader& in, const char* name) {
    uint8_t magic[4] = {};
    if (!in.readBytes(magic, 4) || std::memcmp(magic, kMagic, 4) != 0) return Refuse(nullptr, name, "magic");
    const uint16_t version = in.u16();
    // Versions 0, 1 and 2 share one layout, except that 2 adds a bounding box after the parts.
    if (!in.ok() || version > 2) return Refuse(nullptr, name, "version");

    const uint32_t fileFlags = in.u32();
    const uint32_t vertexCount = in.u32();
    const uint8_t indexSize = in.u8();
    const uint32_t indexCount = in.u32();
    const uint8_t partCount = in.u8();
    const uint8_t boneCount = in.u8();
    if (!in.ok()) return Refuse(nullptr, name, "header");
    if (vertexCount == 0 || fileFlags == 0 || partCount == 0) return Refuse(nullptr, name, "header");
    if (indexCount != 0 && indexSize != 2 && indexSize != 4) return Refuse(nullptr, name, "index size");
    // An index size is allowed only when indices follow, so a mesh without indices has to store 0
    // here.
    if (indexCount == 0 && indexSize != 0) return Refuse(nullptr, name, "index size");

    const uint32_t flags = EngineVertexFlags(fileFlags);
    const video::VertexLayout layout = video::VertexLayoutOf(flags);
    // Tested before the buffer is created, so a short file that claims billions of vertices is
    // refused without allocating for them.
    if (!in.checkCount(vertexCount, layout.stride)) return Refuse(nullptr, name, "vertices");
    if (!in.checkCount(indexCount, indexSize)) return Refuse(nullptr, name, "indices");

    auto* geometry = new MeshGeometry;
    geometry->vertexBuffer = new video::VertexBuffer(vertexCount, layout.stride, flags, false);
    uint8_t* vertices = geometry->vertexBuffer->lock(0);
    in.readBytes(vertices, vertexCount * layout.stride);
    geometry->vertexBuffer->unlock();

    if (indexCount != 0) {
        geometry->indexBuffer = new video::IndexBuffer(indexCount, false);
        uint16_t* indices = geometry->indexBuffer->lock(0);
        // Only noted inside the loop, so that the buffer is unlocked before the geometry is
        // refused and deleted.
        bool inRange = true;
        for (uint32_t i = 0; i < indexCount && in.ok(); ++i) {
            // Four-byte indices are narrowed to the buffer's 16 bits when they fit.
            const uint32_t index = indexSize == 2 ? in.u16() : in.u32();
            // Both limits matter: in a mesh of 80000 vertices index 70000 names a real vertex, but
            // narrowed to 16 bits it would become 4464.
            if (index > 0xFFFF || index >= vertexCount) inRange = false;
            indices[i] = static_cast<uint16_t>(index);
        }
        geometry->indexBuffer->unlock();
        if (!in.ok()) return Refuse(geometry, name, "indices");
        if (!inRange) return Refuse(geometry, name, "index range");
    }

    // A part record is five 32-bit values, 20 bytes.
    if (!in.checkCount(partCount, 20)) return Refuse(geometry, name, "parts");
    geometry->parts.resize(partCount);
    for (MeshPart& part : geometry->parts) {
        in.u32();  // never read by the engine
        part.minIndex = in.u32();
        part.vertexCount = in.u32();
        part.startIndex = in.u32();
        part.primitiveCount = in.u32();
        part.strip = part.primitiveCount == 4 ? 1 : 0;
        const uint64_t needed = IndicesOfPart(part);
        if (indexCount != 0) {
            // The indices themselves are checked above; the vertex range of an indexed part is
            // only a hint to the driver, so one that runs past the vertices is cut to them.
            if (uint64_t{part.startIndex} + needed > indexCount) return Refuse(geometry, name, "part range");
            // The start is cut first, so the subtraction below can't wrap and leaves at least one
            // vertex. With 100 vertices, a start of 90 and a count of 20 become 90 and 10.
            if (part.minIndex >= vertexCount) part.minIndex = vertexCount - 1;
            if (part.vertexCount > vertexCount - part.minIndex) part.vertexCount = vertexCount - part.minIndex;
        } else if (uint64_t{part.minIndex} + needed > vertexCount) {
            return Refuse(geometry, name, "part range");
        }
    }
    if (!in.ok()) return Refuse(geometry, name, "parts");

    if (version == 2) {
        BoundingBox& box = geometry->box;
        // Braced initialisers are evaluated left to right, so the floats are taken in file order;
        // function arguments would give no such guarantee.
        box.min = {in.f32(), in.f32(), in.f32()};
        box.max = {in.f32(), in.f32(), in.f32()};
        if (!in.ok()) return Refuse(geometry, name, "box");
    }

    if (boneCount != 0) {
        const uint8_t rootCount = in.u8();
        // A bone record is 72 bytes: rotation 16, translation 12, an unused float 4, name 32, an
        // unused word 4 and parent 4.
        if (!in.ok() || !in.checkCount(boneCount, 72)) return Refuse(geometry, name, "bones");
        if (rootCount > boneCount) return Refuse(geometry, name, "root count");
        geometry->skeleton = new Skeleton(boneCount, rootCount);
        bool laterParent = false;
        for (uint32_t i = 0; i < boneCount; ++i) {
            Bone& bone = geometry->skeleton->bone(i);
            bone.rotation = {in.f32(), in.f32(), in.f32(), in.f32()};
            bone.translation = {in.f32(), in.f32(), in.f32()};
            // Dropped, but it has to be read to keep the following fields aligned, as does the
            // word after the name.
            in.f32();
            // The pose a copy shows before anything animates it.
            bone.scale = {1, 1, 1};
            in.readText(bone.name, sizeof bone.name);
            in.u32();
            bone.parent = in.s32();
            bone.nameHash = crc32OfText(bone.name);
            if (i < rootCount) continue;  // a root's parent is never followed
            if (bone.parent < 0 || static_cast<uint32_t>(bone.parent) >= boneCount)
                return Refuse(geometry, name, "bone parent");
            // A parent that comes later is used as it stands (its local matrix, not yet its
            // world one); the file still loads, but its pose is likely not the one meant.
            if (static_cast<uint32_t>(bone.parent) >= i) laterParent = true;
        }
        if (!in.ok()) return Refuse(geometry, name, "bones");
        if (laterParent) ReportError(kOp, name, "bone parent comes later");

        if (flags & video::kVertexSkin) {
            for (uint32_t v = 0; v < vertexCount; ++v) {
                const uint8_t* bytes = vertices + v * layout.stride + layout.skin + 12;
                // Four bone numbers start 12 bytes into the vertex's skin element. Each must be
                // below boneCount, so with 30 bones the highest accepted value is 29.
                for (int k = 0; k < 4; ++k)
                    if (bytes[k] >= boneCount) return Refuse(geometry, name, "skin bone");
            }
        }

        Skeleton& skeleton = *geometry->skeleton;
        for (uint32_t i = 0; i < boneCount; ++i) {
            Bone& bone = skeleton.bone(i);
            // The local matrix: rotation in the upper three rows, translation in row 3. Scale is 1
            // here and needs no step.
            Mat4 m = Mat4FromQuat(bone.rotation);
            m(3, 0) = bone.translation.x;
            m(3, 1) = bone.translation.y;
            m(3, 2) = bone.translation.z;
            bone.matrix = m;
        }
        // Parents normally come first, so each parent already holds its bind-pose world matrix.
        for (uint32_t i = rootCount; i < boneCount; ++i) {
            Bone& bone = skeleton.bone(i);
            bone.matrix = Mat4Multiply(bone.matrix, skeleton.bone(static_cast<uint32_t>(bone.parent)).matrix);
        }
        // Runs after the whole hierarchy is placed, because the loop above rewrites matrix in
        // place. Skeleton::resetToBindPose later recovers the local pose from these inverses.
        for (uint32_t i = 0; i < boneCount; ++i) skeleton.bone(i).inverseBind = Mat4Inverse(skeleton.bone(i).matrix);
    }
    return geometry;
}

// Constant-initialised, so readers can be added even from static constructors. The used slots are
// always the first count ones, without gaps.
IMeshReader* MeshReaderTable::slots[MeshReaderTable::kCapacity] = {};
uint32_t MeshReaderTable::count = 0;

// Null is refused too, which lets load call each used slot without a test.
bool MeshReaderTable::add(IMeshReader* reader) {
    if (!reader || count >= kCapacity) return false;
    for (uint32_t i = 0; i < count; ++i)
        if (slots[i] == reader) return false;
    slots[count++] = reader;
    return true;
}

bool MeshReaderTable::remove(IMeshReader* reader) {
    for (uint32_t i = 0; i < count; ++i) {
        if (slots[i] != reader) continue;
        // Closes the gap by shifting, since slot order is the order of asking: removing the second
        // of three readers leaves the first and third, and the freed last slot becomes null.
        for (uint32_t j = i; j + 1 < count; ++j) slots[j] = slots[j + 1];
        slots[--count] = nullptr;
        return true;
    }
    return false;
}

MeshGeometry* MeshReaderTable::load(File* file) {
    if (!file) return nullptr;
    if (!file->isOpen() && !file->open()) return nullptr;
    for (uint32_t i = 0; i < count; ++i) {
        // A reader that probed true but failed may have closed the file, so read has to open it
        // again itself, as CMshReader::read does.
        if (!slots[i]->probe(file)) continue;
        if (MeshGeometry* geometry = slots[i]->read(file)) {
            geometry->setSource(file);
            return geometry;
        }
    }
    // When no reader succeeds the file ends up closed, even if the caller passed it in open.
    if (file->isOpen()) file->close();
    return nullptr;
}
