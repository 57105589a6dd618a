/*
 * Checks how mesh instances are loaded from binary and XML files, how they share meshes and what
 * they prepare for drawing. Each test puts its files into a data folder and then loads an instance
 * by name, or wraps a mesh taken straight from CMeshCollector. Both ways need the mesh reader
 * registered first, which the fixture does. An instance holds one reference to its mesh, so
 * several tests end by checking that the collector is empty once their instances are gone.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "engine/scene3d/material.h"
#include "engine/scene3d/mesh_collector.h"
#include "engine/scene3d/mesh_geometry.h"
#include "engine/scene3d/mesh_instance.h"
#include "engine/scene3d/mesh_reader.h"
#include "engine/video/vertex_buffer.h"
#include "tests/fixtures/mesh_writer.h"
#include "tests/scene3d/test_support.h"

using namespace meshtool;
namespace video = zephra::video;

namespace {

// The reader table and the collector are shared by the whole process, so each test has to leave
// both as it found them.
class MeshInstanceTest : public ::testing::Test {
protected:
    void SetUp() override { MeshReaderTable::add(&reader_); }
    void TearDown() override {
        MeshReaderTable::remove(&reader_);
        CMeshCollector::Clear();
    }
    CMshReader reader_;
};

// Six triangles take 18 indices, so the parts cover indices 0 to 17 and 18 to 35. Two parts are
// the fewest that can show a material landing on the wrong one.
MeshFileSpec TwoPartCube() {
    MeshFileSpec s = cubeMesh();
    s.parts = {{0, 24, 0, 6}, {0, 24, 18, 6}};
    return s;
}

// Red and Blue differ in diffuse colour, by which the test below recognises whose material a part
// received.
MaterialSpec Red() {
    MaterialSpec m;
    m.diffuse = 0xFF0000;
    m.opacity = 200;
    return m;
}

MaterialSpec Blue() {
    MaterialSpec m;
    m.diffuse = 0x0000FF;
    m.flags = 0x20;
    return m;
}

}  // namespace

TEST_F(MeshInstanceTest, BothFormsGiveEachPartItsMaterial) {
    // Materials go to parts by position. A third material for two parts is dropped, and a part
    // without one keeps a null material. In the last case the "phong" entry gives no material but
    // still uses up its place, so the "guro" entry with colour 7 stays on part 1 instead of moving
    // up to part 0. None of the materials has diffuse 1, which leaves that value free to stand for
    // none.
    struct Case {
        const char* file;
        std::string bytes;
        std::vector<uint32_t> diffuse;  // per part, 1 for none
    };
    const Case cases[] = {
        {"two.msi", buildInstanceBin("cube2.msh", {Red(), Blue()}), {0xFF0000, 0x0000FF}},
        {"two.xml", buildInstanceXml("cube2.msh", {Red(), Blue()}), {0xFF0000, 0x0000FF}},
        {"three.msi", buildInstanceBin("cube2.msh", {Red(), Blue(), Red()}), {0xFF0000, 0x0000FF}},
        {"three.xml", buildInstanceXml("cube2.msh", {Red(), Blue(), Red()}), {0xFF0000, 0x0000FF}},
        {"one.msi", buildInstanceBin("cube2.msh", {Blue()}), {0x0000FF, 1}},
        {"one.xml", buildInstanceXml("models/cube2.msh", {Blue()}), {0x0000FF, 1}},
        {"other.xml",
         "<mesh_instance mesh_filename=\"cube2.msh\"><material type=\"phong\" diffuse_color=\"5\"/>"
         "<material type=\"guro\" diffuse_color=\"7\"/></mesh_instance>",
         {1, 7}},
    };
    std::vector<std::pair<std::string, std::string>> files = {{"cube2.msh", buildMesh(TwoPartCube())}};
    for (const Case& c : cases) files.push_back({c.file, c.bytes});
    fixtures::MeshDataFolder folder(files);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::unique_ptr<CMeshInstance> instance(CMeshInstance::load(c.file));
        ASSERT_TRUE(instance);
        EXPECT_NE(instance->sourceFile(), nullptr);
        // The loops below ask for parts 0 and 1, so a wrong count ends the test before they are
        // used.
        ASSERT_EQ(instance->partCount(), 2u);
        for (uint32_t p = 0; p < 2; ++p) {
            const CMaterial* m = instance->material(p);
            if (c.diffuse[p] == 1) {
                EXPECT_EQ(m, nullptr);
            } else {
                ASSERT_NE(m, nullptr);
                EXPECT_EQ(m->diffuse, c.diffuse[p]);
            }
        }
    }
    // Each round's instance is destroyed before the next, and the last of them must have released
    // the mesh.
    EXPECT_EQ(CMeshCollector::Count(), 0u);
}

TEST_F(MeshInstanceTest, InstancesShareTheCachedMesh) {
    fixtures::MeshDataFolder folder({{"cube.msh", buildMesh(cubeMesh())},
                                     {"a.msi", buildInstanceBin("cube.msh", {Red()})},
                                     {"b.xml", buildInstanceXml("cube.msh", {Red()})}});
    // One instance comes from the binary form and the other from XML, so the sharing depends on
    // the mesh name and not on the kind of instance file.
    std::unique_ptr<CMeshInstance> a(CMeshInstance::load("a.msi"));
    std::unique_ptr<CMeshInstance> b(CMeshInstance::load("b.xml"));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->mesh(), b->mesh());
    EXPECT_EQ(CMeshCollector::References("cube.msh"), 2);
    a.reset();
    EXPECT_EQ(CMeshCollector::References("cube.msh"), 1);
    b.reset();
    EXPECT_EQ(CMeshCollector::Count(), 0u);
}

TEST_F(MeshInstanceTest, DamagedInstanceFilesAreRefusedWithAReport) {
    std::string badMagic = buildInstanceBin("cube.msh", {Red()});
    // The changed byte lies in the magic at the start of the file, so the rest of the content is
    // valid and only the magic can cause the refusal.
    badMagic[3] = 'h';
    std::string cut = buildInstanceBin("cube.msh", {Red(), Red()});
    // The file still announces two materials but loses its last 10 bytes, so reading runs out
    // inside the list.
    cut.resize(cut.size() - 10);
    // The report shows how far loading got. Bad bytes stop in Load_Bin or Load_Xml, and an empty
    // or absent file already in load. A well-formed file that names an absent mesh, or XML without
    // the expected root, only fails when the collector is asked for the mesh.
    struct Case {
        const char* file;
        std::string bytes;
        const char* report;
    };
    const Case cases[] = {
        {"magic.msi", badMagic, "CMeshInstance::Load_Bin"},
        {"version.msi", buildInstanceBin("cube.msh", {Red()}, 2), "CMeshInstance::Load_Bin"},
        {"cut.msi", cut, "CMeshInstance::Load_Bin"},
        {"short.msi", std::string("\x00ms", 3), "CMeshInstance::Load_Bin"},
        {"nomesh.msi", buildInstanceBin("none.msh", {Red()}), "CMeshCollector::Create"},
        {"parse.xml", "<mesh_instance mesh_filename=\"cube.msh\"><material", "CMeshInstance::Load_Xml"},
        {"noroot.xml", "<other/>", "CMeshCollector::Create"},
        {"empty.msi", "", "CMeshInstance::load"},
    };
    std::vector<std::pair<std::string, std::string>> files = {{"cube.msh", buildMesh(cubeMesh())}};
    for (const Case& c : cases) files.push_back({c.file, c.bytes});
    fixtures::MeshDataFolder folder(files);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Each case gets its own log, so a report from an earlier case cannot satisfy this one.
        scene3dtest::ReportLog log;
        EXPECT_EQ(CMeshInstance::load(c.file), nullptr);
        EXPECT_TRUE(log.has(c.report));
    }
    scene3dtest::ReportLog log;
    EXPECT_EQ(CMeshInstance::load("missing.msi"), nullptr);
    EXPECT_TRUE(log.has("CMeshInstance::load"));
    // A refused instance must not keep a mesh it had already obtained, or the reference would
    // leak.
    EXPECT_EQ(CMeshCollector::Count(), 0u);
}

TEST_F(MeshInstanceTest, OnlySkinnedMeshesGetASkinBuffer) {
    MeshFileSpec rigidBones = armMesh();
    // Only the skin flag is cleared; the bones remain in the file. This separates having a
    // skeleton from having skin weights.
    rigidBones.fileFlags &= ~kFileSkin;
    MeshFileSpec manySets = armMesh();
    // The set count sits in its own bits of the flags. The arm has one set, and 5 | 1 is still 5,
    // so OR is enough to raise it to five.
    manySets.fileFlags |= kFileColour | (5u << kFileTexSetShift);
    for (MeshVertex& v : manySets.vertices)
        for (int t = 0; t < 5; ++t) v.uv[t][0] = 10.0f * t + v.position[0], v.uv[t][1] = -1.0f * t;
    fixtures::MeshDataFolder folder({{"arm.msh", buildMesh(armMesh())},
                                     {"rigid.msh", buildMesh(rigidBones)},
                                     {"sets.msh", buildMesh(manySets)},
                                     {"cube.msh", buildMesh(cubeMesh())}});

    // Create returns a counted reference and the instance takes it over, so the test does not
    // release it.
    std::unique_ptr<CMeshInstance> cube(new CMeshInstance(CMeshCollector::Create("cube.msh")));
    EXPECT_EQ(cube->skeleton(), nullptr);
    EXPECT_EQ(cube->skinBuffer(), nullptr);

    // Bones without skin data: the skeleton is copied and the mesh draws rigidly.
    std::unique_ptr<CMeshInstance> rigid(new CMeshInstance(CMeshCollector::Create("rigid.msh")));
    EXPECT_NE(rigid->skeleton(), nullptr);
    EXPECT_EQ(rigid->skinBuffer(), nullptr);
    // With a skeleton but no skin buffer, update must manage without a place to write skinned
    // vertices.
    rigid->update(0.0f);

    std::unique_ptr<CMeshInstance> arm(new CMeshInstance(CMeshCollector::Create("sets.msh")));
    ASSERT_NE(arm->skinBuffer(), nullptr);
    const video::VertexBuffer* skin = arm->skinBuffer();
    EXPECT_TRUE(skin->dynamic());
    // The skin buffer keeps the mesh's format except for 0x010, the bone weights and indices,
    // since its vertices are already placed by the bones.
    EXPECT_EQ(skin->vertexFormat(), arm->mesh()->vertexBuffer->vertexFormat() & ~0x010u);
    EXPECT_EQ(skin->count(), 12u);
    // The copy below reads ten floats per vertex, which would run into other data if the layout
    // had fewer than five sets.
    ASSERT_EQ(skin->layout().texSets, 5u);
    // Every texture set reaches the skin buffer, not just the first four.
    for (uint32_t v = 0; v < 12; ++v) {
        float uv[10];
        // A vertex starts at v * stride, and its texture coordinates lie texCoords bytes further
        // on. No update has run on this instance, so they must have been copied when it was built.
        std::memcpy(uv, skin->data() + v * skin->stride() + skin->layout().texCoords, sizeof uv);
        for (int t = 0; t < 5; ++t) {
            EXPECT_EQ(uv[2 * t], 10.0f * t + manySets.vertices[v].position[0]);
            EXPECT_EQ(uv[2 * t + 1], -1.0f * t);
        }
    }
}

TEST_F(MeshInstanceTest, UpdatePlacesTheBoxWithTheOwner) {
    MeshFileSpec v1 = cubeMesh();
    // Version 1 files carry no box, which gives the second mesh nothing to place.
    v1.version = 1;
    fixtures::MeshDataFolder folder({{"cube.msh", buildMesh(cubeMesh())}, {"old.msh", buildMesh(v1)}});
    std::unique_ptr<CMeshInstance> cube(new CMeshInstance(CMeshCollector::Create("cube.msh")));
    std::unique_ptr<CMeshInstance> old(new CMeshInstance(CMeshCollector::Create("old.msh")));
    // The box is only worked out by update, so it is empty until the first call.
    EXPECT_TRUE(cube->box().empty());
    Mat4 world;
    // The cube's box runs from -0.5 to 0.5. Doubling x gives -1 to 1, and the shift by 10 gives 9
    // to 11. The y axis is left alone and keeps its 0.5.
    world(3, 0) = 10;
    world(0, 0) = 2;
    cube->setOwnerWorld(&world);
    old->setOwnerWorld(&world);
    cube->update(0.016f);
    old->update(0.016f);
    EXPECT_FLOAT_EQ(cube->box().min.x, 9.0f);
    EXPECT_FLOAT_EQ(cube->box().max.x, 11.0f);
    EXPECT_FLOAT_EQ(cube->box().max.y, 0.5f);
    // A mesh without a box does not grow one that spans the world.
    EXPECT_TRUE(old->box().empty());
}
