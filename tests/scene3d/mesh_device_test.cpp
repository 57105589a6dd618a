// Materials and mesh parts against a device that records what it is asked.
#include <gtest/gtest.h>

#include <memory>

#include "engine/scene3d/material.h"
#include "engine/scene3d/mesh_collector.h"
#include "engine/scene3d/mesh_geometry.h"
#include "engine/scene3d/mesh_instance.h"
#include "engine/scene3d/mesh_reader.h"
#include "engine/scene3d/mesh_render_hooks.h"
#include "engine/video/image_reader.h"
#include "engine/video/light.h"
#include "engine/video/tga_image_reader.h"
#include "engine/video/textures_manager.h"
#include "tests/fixtures/image_writers.h"
#include "tests/fixtures/registered_files.h"
#include "tests/fixtures/mesh_writer.h"
#include "tests/fixtures/recording_device.h"

using namespace meshtool;
namespace video = zephra::video;

namespace {

// Two by two pixels at 32 bits take 2 * 2 * 4 = 16 bytes, so 16 bytes of 0xFF fill the whole
// picture with opaque white.
std::string SolidTga() {
    fixtures::TgaImage image;
    image.width = image.height = 2;
    image.depth = 32;
    image.pixels.assign(16, 0xFF);
    return fixtures::writeTga(image);
}

// Tests make their instances as locals, so those are gone before TearDown runs. What is left for
// TearDown is the shared state: the mesh cache, the two reader tables and the installed device.
class MeshDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The device goes in before any mesh or texture exists, so that buffers and textures made
        // later are registered with it.
        device_.install();
        MeshReaderTable::add(&reader_);
        ImageReaderTable::add(&tga_);
        files_.add("wood.tga", SolidTga());
        files_.add("cube.msh", buildMesh(cubeMesh()));
        MeshFileSpec strip = quadMesh();
        strip.indexSize = 0;
        strip.indices.clear();
        strip.vertices.resize(6);
        // The fields are first vertex, vertex count, first index and triangle count. Four
        // triangles as a list would take 12 vertices, but as a strip they take 4 + 2 = 6, which is
        // what part 0 has. Part 1 has 5 vertices for one triangle, so it must come out as a list
        // that starts at vertex 1.
        strip.parts = {{0, 6, 0, 4}, {1, 5, 0, 1}};
        files_.add("strip.msh", buildMesh(strip));
        files_.add("arm.msh", buildMesh(armMesh()));
    }
    void TearDown() override {
        // Cached meshes own device buffers, so the cache is emptied while the device is still
        // installed.
        CMeshCollector::Clear();
        ImageReaderTable::remove(&tga_);
        MeshReaderTable::remove(&reader_);
        device_.uninstall();
    }
    uint32_t rs(uint32_t kind) const { return device_.renderStates[kind]; }

    fixtures::RecordingDevice device_;
    fixtures::RegisteredFiles files_;
    CMshReader reader_;
    video::TGAImageReader tga_;
};

}  // namespace

TEST_F(MeshDeviceTest, ApplySetsTheStatesOfTheFlags) {
    // Each flag changes its own columns: 0x08 gives cull 2, 0x10 depth function 3, 0x20 blending
    // with alpha test, 0x40 reference 192 instead of 1, 0x80 destination 1 instead of 5, and 0x04
    // mip 2. The last row, 0x3C = 0x20 + 0x10 + 0x08 + 0x04, shows that they combine without
    // disturbing each other.
    struct Case {
        uint32_t flags;
        uint32_t cull, depthFunc, blend, alphaTest, alphaRef, destBlend, mip;
    };
    // Kinds: 6 cull, 7 depth function, 10 blending, 3 alpha test, 8 reference, 5 destination.
    const Case cases[] = {
        {0x00, 0, 7, 0, 0, 0, 0, 0},
        {0x08, 2, 7, 0, 0, 0, 0, 0},
        {0x10, 0, 3, 0, 0, 0, 0, 0},
        {0x20, 0, 7, 1, 1, 1, 5, 0},
        {0x60, 0, 7, 1, 1, 192, 5, 0},
        {0xA0, 0, 7, 1, 1, 1, 1, 0},
        {0x3C, 2, 3, 1, 1, 1, 5, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        CMaterial m;
        m.flags = c.flags;
        m.setMap("wood.tga");
        ASSERT_NE(m.texture, nullptr);
        EXPECT_TRUE(device_.isTextureRegistered(m.texture));
        // The states of the previous case would otherwise still be there and could satisfy this
        // one. After the fill, a nonzero expectation proves that apply wrote the state, while a 0
        // holds whether it wrote 0 or left the state alone.
        std::fill(std::begin(device_.renderStates), std::end(device_.renderStates), 0u);
        m.apply(RenderContext{});
        EXPECT_EQ(rs(6), c.cull);
        EXPECT_EQ(rs(7), c.depthFunc);
        EXPECT_EQ(rs(0), 1u);
        EXPECT_EQ(rs(2), 1u);
        EXPECT_EQ(rs(16), 1u);
        EXPECT_EQ(rs(10), c.blend);
        EXPECT_EQ(rs(3), c.alphaTest);
        // Without blending these states are not compared, so the zeros in the alphaRef and
        // destBlend columns of those rows are only fillers.
        if (c.blend) {
            EXPECT_EQ(rs(8), c.alphaRef);
            EXPECT_EQ(rs(9), 4u);
            EXPECT_EQ(rs(4), 4u);
            EXPECT_EQ(rs(5), c.destBlend);
            EXPECT_EQ(device_.stageStates[0][3], 3u);
        }
        EXPECT_EQ(device_.stageStates[0][0], 3u);
        EXPECT_EQ(device_.stageStates[0][1], 2u);
        EXPECT_EQ(device_.stageStates[0][2], 0u);
        EXPECT_EQ(device_.samplerStates[0][5], c.mip);
        EXPECT_EQ(device_.stageTextures[0], m.texture);
    }
    // Each material dies at the end of its round and gives its texture reference back, so none is
    // left after the seven cases.
    EXPECT_EQ(video::texturesmanager::referenceCount("wood.tga"), 0);
}

TEST_F(MeshDeviceTest, ApplySetsLightsScrollAndTheOwnersWorld) {
    std::unique_ptr<CMeshInstance> cube(new CMeshInstance(CMeshCollector::Create("cube.msh")));
    Mat4 world;
    // Row 3 holds the translation, and element (3, 1) is m[3 * 4 + 1] = m[13], the place checked
    // after apply.
    world(3, 1) = 4;
    cube->setOwnerWorld(&world);
    video::DirectionalLight sun;
    RenderContext context;
    context.object = cube.get();
    // Only slot 1 is filled. The empty slots must reach the device as null rather than be skipped,
    // or a light from an earlier draw would go on shining.
    context.lights[1] = &sun;

    CMaterial m;
    m.scrollU = 0.5f;
    // The scroll offset is speed times engine time, 0.5 * 2 = 1.0, and shows up in m[8] of
    // transform 3. The v offset in m[9] stays 0 because only scrollU is set.
    AddEngineTime(2.0f);
    device_.clearCalls();
    m.apply(context);
    EXPECT_EQ(device_.count("setLight 0 null"), 1);
    EXPECT_EQ(device_.count("setLight 1 light"), 1);
    EXPECT_EQ(device_.count("setLight 3 null"), 1);
    EXPECT_EQ(device_.stageTextures[0], nullptr);
    EXPECT_EQ(device_.stageStates[0][13], 2u);
    EXPECT_FLOAT_EQ(device_.lastTransforms[3].m[8], 1.0f);
    EXPECT_FLOAT_EQ(device_.lastTransforms[3].m[9], 0.0f);
    EXPECT_FLOAT_EQ(device_.lastTransforms[0].m[13], 4.0f);

    // The same material without scroll and without an object must go back to stage state 0 and a
    // world without translation. Otherwise one draw's scroll or position would carry over to the
    // next.
    m.scrollU = 0;
    context.object = nullptr;
    device_.clearCalls();
    m.apply(context);
    EXPECT_EQ(device_.stageStates[0][13], 0u);
    EXPECT_FLOAT_EQ(device_.lastTransforms[0].m[13], 0.0f);
    // Engine time outlives this test, so the two seconds are taken back. The checks above are all
    // EXPECTs, which do not end the test on failure, so this line is still reached.
    AddEngineTime(-2.0f);
}

TEST_F(MeshDeviceTest, PartsDrawAsListsOrStripsWithOrWithoutIndices) {
    std::unique_ptr<CMeshInstance> cube(new CMeshInstance(CMeshCollector::Create("cube.msh")));
    std::unique_ptr<CMeshInstance> strip(new CMeshInstance(CMeshCollector::Create("strip.msh")));
    EXPECT_TRUE(device_.isVertexBufferRegistered(cube->mesh()->vertexBuffer));
    EXPECT_TRUE(device_.isIndexBufferRegistered(cube->mesh()->indexBuffer));

    // Creating the instances may have left calls in the record. It is emptied so that the list
    // compared below holds drawing calls alone.
    device_.clearCalls();
    cube->drawPart(0);  // no material: not drawn
    EXPECT_TRUE(device_.calls.empty());
    // The materials are made with new and not deleted here, because the instance takes them over.
    cube->setMaterial(0, new CMaterial);
    strip->setMaterial(0, new CMaterial);
    strip->setMaterial(1, new CMaterial);
    cube->drawPart(0);
    strip->drawPart(0);
    strip->drawPart(1);
    // The mesh has parts 0 and 1, so part 2 is out of range and must add no call.
    strip->drawPart(2);
    // The numbers after drawIndexedPrimitive are the primitive type, first vertex, vertex count,
    // first index and triangle count; those after drawPrimitive are the type, first vertex and
    // triangle count. Type 3 is a list and 4 a strip. The strip mesh has no index buffer, so
    // setIndexBuffer appears once, for the cube.
    EXPECT_EQ(device_.calls, (std::vector<std::string>{"setVertexBuffer", "setIndexBuffer",
                                                       "drawIndexedPrimitive 3 0 24 0 12", "setVertexBuffer",
                                                       "drawPrimitive 4 0 4", "setVertexBuffer", "drawPrimitive 3 1 1"}));
}

TEST_F(MeshDeviceTest, PartsWithVertexRangesPastTheMeshDrawWithinIt) {
    MeshFileSpec spec = cubeMesh();
    // The cube has 24 vertices. A range that starts at 20 can cover only 24 - 20 = 4 of them, so
    // the count of 100000 is cut to 4 while the triangles stay at 12.
    spec.parts[0].minIndex = 20;
    spec.parts[0].vertexCount = 100000;
    files_.add("hinted.msh", buildMesh(spec));
    std::unique_ptr<CMeshInstance> cube(new CMeshInstance(CMeshCollector::Create("hinted.msh")));
    ASSERT_NE(cube->mesh(), nullptr);
    cube->setMaterial(0, new CMaterial);
    device_.clearCalls();
    cube->drawPart(0);
    EXPECT_EQ(device_.calls, (std::vector<std::string>{"setVertexBuffer", "setIndexBuffer",
                                                       "drawIndexedPrimitive 3 20 4 0 12"}));
}

TEST_F(MeshDeviceTest, SkinBufferIsRegisteredAndEverythingGoesWithTheLastReference) {
    std::unique_ptr<CMeshInstance> arm(new CMeshInstance(CMeshCollector::Create("arm.msh")));
    std::unique_ptr<CMeshInstance> again(new CMeshInstance(CMeshCollector::Create("arm.msh")));
    // Two skin buffers and the shared mesh buffer.
    EXPECT_EQ(device_.vertexBuffers.size(), 3u);
    EXPECT_TRUE(device_.isVertexBufferRegistered(arm->skinBuffer()));
    arm->setMaterial(0, new CMaterial);
    device_.clearCalls();
    arm->drawPart(0);
    EXPECT_EQ(device_.calls.front(), "setVertexBuffer");
    // The first instance takes only its own skin buffer along. The mesh buffer stays, since the
    // second instance still refers to the mesh. When that one goes too, the mesh is released at
    // once, without waiting for the Clear in TearDown.
    arm.reset();
    EXPECT_EQ(device_.vertexBuffers.size(), 2u);
    again.reset();
    EXPECT_TRUE(device_.vertexBuffers.empty());
    EXPECT_TRUE(device_.indexBuffers.empty());
}

TEST_F(MeshDeviceTest, PartsQueueByTheirMaterialAndTheRenderPassDrawsThem) {
    // The hooks connect mesh instances to the render queue, so they are installed before the entry
    // is added.
    InstallMeshRenderHooks();
    MeshFileSpec four = cubeMesh();
    // The first four parts have three triangles, or nine indices, each. Their different start
    // indices (0, 9, 18, 27) make a recorded draw call tell which part it came from.
    four.parts = {{0, 24, 0, 3}, {0, 24, 9, 3}, {0, 24, 18, 3}, {0, 24, 27, 3}, {0, 24, 0, 12}};
    files_.add("five.msh", buildMesh(four));
    std::unique_ptr<CMeshInstance> mesh(new CMeshInstance(CMeshCollector::Create("five.msh")));
    // 0x60 also carries the blending bit 0x20, yet the added 0x40 puts its part in the opaque
    // queue. Parts 0 and 2 therefore land there, and parts 1 and 3 in the blended queue.
    const uint32_t flags[] = {0x10, 0x20, 0x60, 0xA8};  // opaque, blended, tested at 192, additive two-sided
    for (uint32_t p = 0; p < 4; ++p) {
        auto* m = new CMaterial;
        m->flags = flags[p];
        mesh->setMaterial(p, m);
    }
    // The mesh's fifth part (index 4) has no material: it is not queued.
    video::DirectionalLight sun;
    RenderQueueEntry entry;
    entry.object = mesh.get();
    // The light travels through the queue as a plain integer in context[0] and must come out in
    // light slot 0, which the setLight count below confirms once per draw.
    entry.context[0] = reinterpret_cast<uintptr_t>(&sun);
    RenderQueue::add(entry);
    // These are ASSERTs because the lines below index the entries, which mean nothing past the
    // count.
    ASSERT_EQ(OpaqueQueue().count, 2u);
    ASSERT_EQ(BlendedQueue().count, 2u);
    EXPECT_EQ(OpaqueQueue().entries[0].part, 0u);
    EXPECT_EQ(OpaqueQueue().entries[1].part, 2u);
    EXPECT_EQ(BlendedQueue().entries[0].part, 1u);
    EXPECT_EQ(BlendedQueue().entries[1].part, 3u);

    device_.clearCalls();
    renderObjects();
    // Two opaque parts, one blended part, the two-sided blended part twice.
    EXPECT_EQ(device_.count("drawIndexedPrimitive"), 5);
    // Start index 27 belongs to part 3, the two-sided blended one that is drawn twice.
    EXPECT_EQ(device_.count("drawIndexedPrimitive 3 0 24 27 3"), 2);
    EXPECT_EQ(device_.count("setLight 0 light"), 5);
    // The entries hold bare pointers to the mesh and the light, which both die with this test, so
    // the queues must be empty when it ends.
    EXPECT_EQ(OpaqueQueue().count + BlendedQueue().count, 0u);
}

TEST_F(MeshDeviceTest, MaterialsHoldOneTextureReferenceEach) {
    auto* original = new CMaterial;
    original->setMap("wood.tga");
    ASSERT_NE(original->texture, nullptr);
    EXPECT_EQ(video::texturesmanager::referenceCount("wood.tga"), 1);
    // The clone shares the texture but counts as a second holder. Without its own reference,
    // deleting one material would take the texture away from the other.
    CMaterial* copy = original->clone();
    EXPECT_EQ(copy->texture, original->texture);
    EXPECT_EQ(video::texturesmanager::referenceCount("wood.tga"), 2);
    // A later map replaces the earlier one and gives its reference back; a missing one
    // leaves no texture but keeps its name.
    copy->setMap("missing.tga");
    EXPECT_EQ(copy->texture, nullptr);
    EXPECT_STREQ(copy->mapName.c_str(), "missing.tga");
    EXPECT_EQ(video::texturesmanager::referenceCount("wood.tga"), 1);
    // The copy has no texture by now, so deleting it gives nothing back. The original holds the
    // last reference, and its deletion also takes the texture off the device.
    delete copy;
    delete original;
    EXPECT_EQ(video::texturesmanager::referenceCount("wood.tga"), 0);
    EXPECT_TRUE(device_.textures.empty());
}
