/*
 * Checks the way from mesh file bytes to shared geometry, along with the buffers and vertex
 * layouts that geometry is made of. Most tests describe a mesh as a spec, alter it, write it to
 * bytes and parse these in memory; the result is either a geometry or null with a report. The
 * cache tests go through registered files instead, so they need a reader in MeshReaderTable before
 * the collector can load anything. References taken from the collector are counted and have to be
 * given back. The last tests need no file and check lock ranges and component offsets by number.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>

#include "engine/core/crc32.h"
#include "engine/filesystem/bounded_reader.h"
#include "engine/filesystem/file.h"
#include "engine/scene3d/mesh_collector.h"
#include "engine/scene3d/mesh_geometry.h"
#include "engine/scene3d/mesh_reader.h"
#include "engine/video/index_buffer.h"
#include "engine/video/vertex_buffer.h"
#include "tests/fixtures/mesh_writer.h"
#include "tests/fixtures/registered_files.h"
#include "tests/scene3d/test_support.h"

using fixtures::MeshFileSpec;
using namespace meshtool;
namespace video = zephra::video;

namespace {

// Goes straight to the parser, without a file or the reader table. Callers pass temporary strings
// and look at the buffers afterwards, so the geometry must not point into the bytes it was read
// from.
std::unique_ptr<MeshGeometry> Parse(const std::string& bytes) {
    zephra::filesystem::BoundedReader in(bytes.data(), bytes.size());
    return std::unique_ptr<MeshGeometry>(CMshReader::parse(in, "test.msh"));
}

// Two triangles as a list use 2 * 3 = 6 vertices, exactly what is there. The index size is set to
// 0 together with the empty list, because a size without indices is refused.
MeshFileSpec NoIndexMesh() {
    MeshFileSpec s = quadMesh();
    s.indices.clear();
    s.indexSize = 0;
    s.vertices.resize(6);
    s.parts = {{0, 6, 0, 2}};
    return s;
}

// Four triangles would need 12 indices as a list but only 4 + 2 = 6 as a strip. Six are given, so
// the part has to be read as a strip.
MeshFileSpec StripMesh() {
    MeshFileSpec s = quadMesh();
    s.indices = {0, 1, 2, 3, 4, 5};
    s.vertices.resize(6);
    s.parts = {{0, 6, 0, 4}};
    return s;
}

}  // namespace

TEST(MeshReader, ReadsEachFixtureMesh) {
    // The strides add up from the flags: position 12, normal 12 and one texture set 8 make 32
    // bytes. Colour adds 4 for 36, and skin data adds 16 to the 32 for 48.
    struct Case {
        const char* name;
        MeshFileSpec spec;
        uint32_t engineFlags;
        uint32_t stride;
        bool indexed;
        uint32_t bones;
        bool strip;
        bool emptyBox;
    };
    MeshFileSpec v1 = cubeMesh();
    v1.version = 1;
    MeshFileSpec wide = cubeMesh();
    // The file stores four bytes per index here, but the values must come out of the index buffer
    // the same as from the two-byte form.
    wide.indexSize = 4;
    const Case cases[] = {
        {"cube", cubeMesh(), 0x001 | 0x004 | 0x020, 32, true, 0, false, false},
        {"quad", quadMesh(), 0x001 | 0x004 | 0x008 | 0x020, 36, true, 0, false, false},
        {"arm", armMesh(), 0x001 | 0x004 | 0x010 | 0x020, 48, true, 2, false, false},
        {"version 1", v1, 0x025, 32, true, 0, false, true},
        {"four-byte indices", wide, 0x025, 32, true, 0, false, false},
        {"no indices", NoIndexMesh(), 0x02D, 36, false, 0, false, false},
        {"strip of four", StripMesh(), 0x02D, 36, true, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto g = Parse(buildMesh(c.spec));
        ASSERT_TRUE(g);
        EXPECT_EQ(g->vertexBuffer->vertexFormat(), c.engineFlags);
        EXPECT_EQ(g->vertexBuffer->stride(), c.stride);
        EXPECT_EQ(g->vertexBuffer->count(), c.spec.vertices.size());
        EXPECT_EQ(g->indexBuffer != nullptr, c.indexed);
        if (g->indexBuffer) {
            ASSERT_EQ(g->indexBuffer->count(), c.spec.indices.size());
            for (size_t i = 0; i < c.spec.indices.size(); ++i) EXPECT_EQ(g->indexBuffer->data()[i], c.spec.indices[i]);
        }
        ASSERT_EQ(g->partCount(), c.spec.parts.size());
        EXPECT_EQ(g->parts[0].strip != 0, c.strip);
        EXPECT_EQ(g->parts[0].primitiveCount, c.spec.parts[0].primitiveCount);
        EXPECT_EQ(g->parts[0].vertexCount, c.spec.parts[0].vertexCount);
        EXPECT_EQ(g->box.empty(), c.emptyBox);
        // An empty box has no meaningful corners, so its maximum is compared only where the file
        // carries a box.
        if (!c.emptyBox) {
            EXPECT_EQ(g->box.max.x, c.spec.boxMax[0]);
        }
        EXPECT_EQ(g->skeleton ? g->skeleton->boneCount() : 0u, c.bones);
        // The vertices arrive exactly as written.
        const uint32_t fileStride = vertexStride(c.spec.fileFlags);
        EXPECT_EQ(fileStride, c.stride);
        const std::string bytes = buildMesh(c.spec);
        // The vertex data begins 21 bytes into the file. It can be compared byte for byte because
        // the file's stride was just found equal to the buffer's.
        EXPECT_EQ(std::memcmp(g->vertexBuffer->data(), bytes.data() + 21, c.spec.vertices.size() * fileStride), 0);
    }
}

TEST(MeshReader, BuildsTheBindPoseOfTheArm) {
    MeshFileSpec spec = armMesh();
    // The forearm turned a quarter about z at the elbow.
    spec.bones[1].rotation[2] = std::sqrt(0.5f);
    spec.bones[1].rotation[3] = std::sqrt(0.5f);
    auto g = Parse(buildMesh(spec));
    ASSERT_TRUE(g && g->skeleton);
    const Skeleton& s = *g->skeleton;
    EXPECT_EQ(s.rootCount(), 1u);
    EXPECT_STREQ(s.bone(1).name, "forearm");
    EXPECT_EQ(s.bone(1).nameHash, crc32OfText("forearm"));
    EXPECT_EQ(s.bone(1).parent, 0);
    // matrix is the bind-pose world matrix, inverseBind its inverse.
    EXPECT_FLOAT_EQ(s.bone(1).matrix(3, 0), 1.0f);
    // The quarter turn takes (1, 0, 0) to (0, 1, 0), and the elbow at x = 1 then moves it to (1,
    // 1, 0).
    const Vec3 tip = Vec3TransformCoord({1, 0, 0}, s.bone(1).matrix);
    EXPECT_NEAR(tip.x, 1.0f, 1e-5f);
    EXPECT_NEAR(tip.y, 1.0f, 1e-5f);
    const Mat4 product = Mat4Multiply(s.bone(1).matrix, s.bone(1).inverseBind);
    // A matrix times its inverse is the identity, whose ones lie at elements 0, 5, 10 and 15, the
    // multiples of 5.
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(product.m[i], (i % 5 == 0) ? 1.0f : 0.0f, 1e-5f);
}

TEST(MeshReader, RefusesDamagedFilesWithAReport) {
    // Each case starts from an undamaged arm with 12 vertices, 48 indices, 16 triangles and 2
    // bones, so the one change is the only reason to refuse it. The limits are tested one step
    // over: index 12, a 17th triangle that would need 51 indices, or a start at 1 that would end
    // at 49. The override fields change only the count that is written, not the data behind it.
    struct Case {
        const char* name;
        std::function<void(MeshFileSpec&)> damage;
    };
    const Case cases[] = {
        {"version 3", [](MeshFileSpec& s) { s.version = 3; }},
        {"no vertices", [](MeshFileSpec& s) { s.vertexCountOverride = 0; }},
        {"no vertex flags", [](MeshFileSpec& s) { s.fileFlags = 0; }},
        {"no parts", [](MeshFileSpec& s) { s.partCountOverride = 0; }},
        {"index size 3", [](MeshFileSpec& s) { s.indexSize = 3; }},
        {"index size without indices", [](MeshFileSpec& s) { s.indices.clear(); }},
        {"more vertices than bytes", [](MeshFileSpec& s) { s.vertexCountOverride = 100000; }},
        {"more indices than bytes", [](MeshFileSpec& s) { s.indexCountOverride = 0x40000000; }},
        {"index beyond the vertices", [](MeshFileSpec& s) { s.indices[5] = 12; }},
        {"four-byte index above 65535",
         [](MeshFileSpec& s) {
             s.indexSize = 4;
             // Cut to 16 bits, 65539 would become 3, a valid vertex. It must therefore be checked
             // before it is narrowed.
             s.indices[5] = 65536 + 3;
         }},
        {"part beyond the indices", [](MeshFileSpec& s) { s.parts[0].primitiveCount = 17; }},
        {"part past the end of the indices", [](MeshFileSpec& s) { s.parts[0].startIndex = 1; }},
        {"unindexed part beyond the vertices",
         [](MeshFileSpec& s) {
             s.indexSize = 0;
             s.indices.clear();
             s.parts[0] = {10, 3, 0, 1};  // vertices 10, 11 and one past them
         }},
        {"more parts than bytes", [](MeshFileSpec& s) { s.partCountOverride = 200; }},
        {"more roots than bones", [](MeshFileSpec& s) { s.rootCount = 3; }},
        {"child without parent", [](MeshFileSpec& s) { s.bones[1].parent = -1; }},
        {"parent beyond the bones", [](MeshFileSpec& s) { s.bones[1].parent = 2; }},
        {"skin bone beyond the skeleton", [](MeshFileSpec& s) { s.vertices[3].bones[3] = 2; }},
        {"more bones than bytes", [](MeshFileSpec& s) { s.boneCountOverride = 9; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MeshFileSpec spec = armMesh();
        c.damage(spec);
        scene3dtest::ReportLog log;
        EXPECT_FALSE(Parse(buildMesh(spec)));
        EXPECT_TRUE(log.has("CMshReader::read"));
    }
    scene3dtest::ReportLog log;
    std::string bytes = buildMesh(armMesh());
    // The magic is damaged in the finished bytes, as the first check a file has to pass.
    bytes[1] = 'x';
    EXPECT_FALSE(Parse(bytes));
    EXPECT_TRUE(log.has("CMshReader::read"));
}

// What only hints at the drawing (an indexed part's vertex range) is cut to the vertices,
// and a bone whose parent does not come first is used as it stands, with a report.
TEST(MeshReader, AcceptsHintsBeyondTheVerticesAndParentsThatComeLater) {
    // With 12 vertices the minimum index is cut to at most 11 and the count to what remains from
    // there: {8, 12} becomes 8 and 12 - 8 = 4, and a huge minimum becomes 11 with a count of 1.
    // These cuts are silent; only the bone order is reported.
    struct Case {
        const char* name;
        std::function<void(MeshFileSpec&)> change;
        uint32_t minIndex, vertexCount;
        bool reported;
    };
    const Case cases[] = {
        {"vertex count past the end", [](MeshFileSpec& s) { s.parts[0].vertexCount = 13; }, 0, 12, false},
        {"huge vertex count", [](MeshFileSpec& s) { s.parts[0].vertexCount = 0xFFFFFFFFu; }, 0, 12, false},
        {"minimum index past the end",
         [](MeshFileSpec& s) { s.parts[0] = {0xFFFFFFF0u, 7, 0, 16}; }, 11, 1, false},
        {"minimum index inside, count past the end", [](MeshFileSpec& s) { s.parts[0] = {8, 12, 0, 16}; }, 8, 4,
         false},
        {"parent after its child",
         [](MeshFileSpec& s) {
             // The copy is made before the parent changes, so bone 2 still hangs from bone 0 while
             // bone 1 now waits for a bone that follows it.
             s.bones.push_back(s.bones[1]);
             s.bones[1].parent = 2;
         },
         0, 12, true},
        {"child its own parent", [](MeshFileSpec& s) { s.bones[1].parent = 1; }, 0, 12, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MeshFileSpec spec = armMesh();
        c.change(spec);
        scene3dtest::ReportLog log;
        auto g = Parse(buildMesh(spec));
        ASSERT_TRUE(g);
        EXPECT_EQ(g->parts[0].minIndex, c.minIndex);
        EXPECT_EQ(g->parts[0].vertexCount, c.vertexCount);
        // Only the vertex range is adjusted; the number of triangles must come through unchanged.
        EXPECT_EQ(g->parts[0].primitiveCount, 16u);
        EXPECT_EQ(log.has("CMshReader::read"), c.reported);
    }
    // A later parent's local matrix stands in for its world one, as a single pass gives it.
    MeshFileSpec spec = armMesh();
    spec.bones.push_back(spec.bones[1]);
    spec.bones[0].translation[2] = 3.0f;  // in bone 2's world matrix, not in its local one
    spec.bones[2].translation[1] = 5.0f;
    spec.bones[1].parent = 2;
    scene3dtest::ReportLog log;
    auto g = Parse(buildMesh(spec));
    ASSERT_TRUE(g && g->skeleton);
    // Bone 1 is one unit along x from its parent, and bone 2's local translation is (1, 5, 0), so
    // their sum is (2, 5, 0). Had bone 2's world matrix been used, the 3 from bone 0 would appear
    // in z, as it does for bone 2 itself.
    const Mat4& m = g->skeleton->bone(1).matrix;
    EXPECT_FLOAT_EQ(m(3, 0), 2.0f);
    EXPECT_FLOAT_EQ(m(3, 1), 5.0f);
    EXPECT_FLOAT_EQ(m(3, 2), 0.0f);
    EXPECT_FLOAT_EQ(g->skeleton->bone(2).matrix(3, 2), 3.0f);
}

TEST(MeshReader, EveryCutOfAValidFileIsRefused) {
    // The three meshes cover files with bones, without bones and without indices, so cuts fall
    // into each kind of section.
    for (const MeshFileSpec& spec : {armMesh(), cubeMesh(), NoIndexMesh()}) {
        const std::string bytes = buildMesh(spec);
        ASSERT_TRUE(Parse(bytes));
        // Runs from the empty file to one that lacks only its last byte. No length short of the
        // full one may pass, so the reader must check what is left before each piece it reads.
        for (size_t cut = 0; cut < bytes.size(); ++cut) {
            scene3dtest::ReportLog log;
            EXPECT_FALSE(Parse(bytes.substr(0, cut))) << "cut at " << cut;
        }
    }
}

TEST(MeshReader, ProbesTheExtensionExactly) {
    CMshReader reader;
    struct Case {
        const char* name;
        bool probe;
    };
    // The match is case-sensitive and needs the dot and the end of the name, which rules out
    // "b.MSH", "msh" and "c.msh.bak".
    for (const Case& c : {Case{"a.msh", true}, Case{"models/a.msh", true}, Case{"b.MSH", false},
                          Case{"c.msh.bak", false}, Case{"msh", false}}) {
        fixtures::MemoryFile file(c.name, "");
        EXPECT_EQ(reader.probe(&file), c.probe) << c.name;
    }
    EXPECT_FALSE(reader.probe(nullptr));
}

TEST(MeshReader, ReadsFromTheStartAndClosesTheFile) {
    fixtures::MemoryFile file("cube.msh", buildMesh(cubeMesh()));
    CMshReader reader;
    std::unique_ptr<MeshGeometry> closed(reader.read(&file));
    EXPECT_TRUE(closed);
    EXPECT_FALSE(file.isOpen());
    file.open();
    // The second read gets a file that is already open and stands at byte 30. It succeeds only if
    // the reader goes back to the start by itself.
    file.seek(30);
    std::unique_ptr<MeshGeometry> open(reader.read(&file));
    EXPECT_TRUE(open);
    EXPECT_FALSE(file.isOpen());
}

class MeshCacheTest : public ::testing::Test {
protected:
    // The collector finds its readers through the table, so without this entry no mesh could be
    // loaded at all.
    void SetUp() override { ASSERT_TRUE(MeshReaderTable::add(&reader_)); }
    void TearDown() override {
        MeshReaderTable::remove(&reader_);
        CMeshCollector::Clear();
    }
    CMshReader reader_;
};

TEST_F(MeshCacheTest, SharesOneGeometryPerFileName) {
    fixtures::RegisteredFiles files;
    fixtures::MemoryFile* file = files.add("cube.msh", buildMesh(cubeMesh()));
    MeshGeometry* a = CMeshCollector::Create("cube.msh");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->sourceFile, file);
    EXPECT_STREQ(a->key(), "cube.msh");
    // The folder is not part of the key, so this finds the mesh cached under "cube.msh" and adds a
    // reference instead of reading the file again.
    MeshGeometry* b = CMeshCollector::Create("models/cube.msh");
    EXPECT_EQ(a, b);
    EXPECT_EQ(file->opens, 1);  // read once
    EXPECT_FALSE(file->isOpen());
    EXPECT_EQ(CMeshCollector::Count(), 1u);
    EXPECT_EQ(CMeshCollector::References("cube.msh"), 2);
    CMeshCollector::Release(a);
    EXPECT_EQ(CMeshCollector::References("cube.msh"), 1);
    // The second release gives back the last reference, and the geometry leaves the cache with it.
    CMeshCollector::Release(b);
    EXPECT_EQ(CMeshCollector::Count(), 0u);
}

TEST_F(MeshCacheTest, MissingAndUnreadableMeshesAreReported) {
    fixtures::MeshDataFolder folder({{"bad.msh", "\x00msh\x09\x00"}, {"cube.dat", buildMesh(cubeMesh())}});
    // The file cube.dat holds a valid mesh, but its extension is one the registered reader does
    // not accept, so the content alone is not enough.
    for (const char* name : {"missing.msh", "bad.msh", "cube.dat"}) {
        scene3dtest::ReportLog log;
        EXPECT_EQ(CMeshCollector::Create(name), nullptr) << name;
        EXPECT_TRUE(log.has("CMeshCollector::Create")) << name;
    }
    EXPECT_EQ(CMeshCollector::Count(), 0u);
}

// Needs an empty table to begin with, which is why the fixtures take their readers out again.
TEST(MeshReaderTable, HoldsSixteenReadersInOrder) {
    CMshReader readers[17];
    for (int i = 0; i < 16; ++i) EXPECT_TRUE(MeshReaderTable::add(&readers[i]));
    EXPECT_FALSE(MeshReaderTable::add(&readers[16]));
    EXPECT_FALSE(MeshReaderTable::remove(&readers[16]));
    EXPECT_TRUE(MeshReaderTable::remove(&readers[3]));
    // Removal closes the gap: reader 4 moves down into slot 3, so the order of the others is kept.
    EXPECT_EQ(MeshReaderTable::slots[3], &readers[4]);
    // Reader 3 is already gone, so its removal does nothing here, and the result is not checked.
    // The table outlives the readers on this stack and must not keep pointers to them.
    for (int i = 0; i < 16; ++i) MeshReaderTable::remove(&readers[i]);
    EXPECT_EQ(MeshReaderTable::count, 0u);
    EXPECT_EQ(MeshReaderTable::load(nullptr), nullptr);
}

TEST(VertexBuffer, LockMarksWhatItHandsOut) {
    video::VertexBuffer buffer(10, 32, 0x025, false);
    // Cleared first, so that the range seen afterwards comes from the lock alone.
    buffer.dirtyRange().clear();
    buffer.lock(4);
    // Four vertices of 32 bytes make 128 bytes. The range runs from 0 to 4, where last is one past
    // the final vertex.
    EXPECT_EQ(buffer.lockSize(), 4u * 32);
    EXPECT_EQ(buffer.dirtyRange().first, 0);
    EXPECT_EQ(buffer.dirtyRange().last, 4);
    buffer.unlock();
    EXPECT_EQ(buffer.lockPointer(), nullptr);
    // 0 (and anything beyond the buffer) is the whole buffer.
    buffer.dirtyRange().clear();
    EXPECT_EQ(buffer.lock(0), buffer.data());
    EXPECT_EQ(buffer.lockSize(), 10u * 32);
    EXPECT_EQ(buffer.dirtyRange().last, 10);
    buffer.unlock();

    video::IndexBuffer indices(6, false);
    indices.dirtyRange().clear();
    indices.lock(0);
    // Six indices of two bytes each make 12 bytes, while the dirty range counts indices, not
    // bytes.
    EXPECT_EQ(indices.lockSize(), 12u);
    EXPECT_EQ(indices.dirtyRange().last, 6);
    indices.unlock();
    EXPECT_EQ(indices.lockSize(), 0u);
}

TEST(VertexLayout, PlacesComponentsInFlagOrder) {
    // The offsets are running sums: position 12, normal 12, colour 4, skin 16, three texture sets
    // of 8 each, then 12 for 0x100, which ends at 80. The number of sets is stored from bit 5 up,
    // hence 3 << 5.
    const video::VertexLayout l = video::VertexLayoutOf(0x001 | 0x004 | 0x008 | 0x010 | (3 << 5) | 0x100);
    EXPECT_EQ(l.position, 0);
    EXPECT_EQ(l.normal, 12);
    EXPECT_EQ(l.colour, 24);
    EXPECT_EQ(l.skin, 28);
    EXPECT_EQ(l.texCoords, 44);
    EXPECT_EQ(l.texSets, 3u);
    EXPECT_EQ(l.extra0, 68);
    EXPECT_EQ(l.stride, 80u);
    // Position 12, colour 4 and one texture set 8 make 24; the flag 0x002 accounts for the other 4
    // bytes.
    EXPECT_EQ(video::VertexStride(0x003 | 0x008 | 0x020), 28u);
}
