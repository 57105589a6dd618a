/*
 * Poses the bones of small skinned meshes and compares the deformed vertices with positions worked
 * out separately. A mesh file built in memory becomes an instance, the bones get their skinning
 * matrices, and instance->update writes the result into the skin buffer that the tests read back.
 * The matrices must be in place before that update: one test derives them from a played clip, the
 * other writes them directly. The fixture registers the mesh reader first, since the instances
 * come from files.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "engine/filesystem/bounded_reader.h"
#include "engine/scene3d/animation_player.h"
#include "engine/scene3d/animation_track.h"
#include "engine/scene3d/mesh_collector.h"
#include "engine/scene3d/mesh_geometry.h"
#include "engine/scene3d/mesh_instance.h"
#include "engine/scene3d/mesh_reader.h"
#include "engine/scene3d/skeleton.h"
#include "engine/video/vertex_buffer.h"
#include "tests/fixtures/mesh_writer.h"

using namespace meshtool;
namespace video = zephra::video;

namespace {

class SkinningTest : public ::testing::Test {
protected:
    void SetUp() override { MeshReaderTable::add(&reader_); }
    // The table was given the address of a fixture member, so it is taken out before the fixture
    // goes. The instances are locals of the test bodies and are already gone when the collector is
    // cleared.
    void TearDown() override {
        MeshReaderTable::remove(&reader_);
        CMeshCollector::Clear();
    }

    // Finds the vertex by stride and layout offset, so other fields in the vertex do not matter.
    // The instance must have a skin buffer.
    static Vec3 Position(const CMeshInstance& instance, uint32_t v) {
        const video::VertexBuffer* b = instance.skinBuffer();
        float p[3];
        std::memcpy(p, b->data() + v * b->stride() + b->layout().position, sizeof p);
        return {p[0], p[1], p[2]};
    }
    static Vec3 Normal(const CMeshInstance& instance, uint32_t v) {
        const video::VertexBuffer* b = instance.skinBuffer();
        float p[3];
        std::memcpy(p, b->data() + v * b->stride() + b->layout().normal, sizeof p);
        return {p[0], p[1], p[2]};
    }
    // What an actor does after the player: the skinning matrix of each bone.
    static void SkinningMatrices(Skeleton& s) {
        // The inverse bind comes first: it takes a vertex from mesh space into the bone's own
        // space, and world then carries it to the posed place. In the bind pose the two cancel
        // out.
        for (uint32_t i = 0; i < s.boneCount(); ++i) s.bone(i).matrix = Mat4Multiply(s.bone(i).inverseBind, s.bone(i).world);
    }

    CMshReader reader_;
};

void ExpectNear(Vec3 a, Vec3 b, float eps = 2e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace

TEST_F(SkinningTest, TwoBoneArmBendsToKnownPositions) {
    const MeshFileSpec arm = armMesh();
    fixtures::MeshDataFolder folder({{"arm.msh", buildMesh(arm)},
                                     {"bend.mea", buildMea(armBendClip(31, 30.0f, 1.5707964f))}});
    std::unique_ptr<CMeshInstance> instance(new CMeshInstance(CMeshCollector::Create("arm.msh")));
    ASSERT_TRUE(instance->skinBuffer());
    Skeleton& skeleton = *instance->skeleton();
    skeleton.resetToBindPose();

    const std::string clip = buildMea(armBendClip(31, 30.0f, 1.5707964f));
    zephra::filesystem::BoundedReader in(clip.data(), clip.size());
    std::unique_ptr<CSampleTrack> track(CSampleTrack::parse(in, "bend.mea"));
    ASSERT_TRUE(track);
    AnimationPlayer player(&skeleton);

    struct Case {
        float time;
        float angle;
    };
    for (const Case& c : {Case{0.0f, 0.0f}, Case{0.5f, 0.7853982f}, Case{1.0f, 1.5707964f}}) {
        SCOPED_TRACE(c.time);
        // Starting the clip again puts its time back to 0, so the last case lands on 1.0 and not
        // on 1.5 after the 0.5 case.
        player.play(track.get(), false, 0.0f);
        player.update(c.time);
        SkinningMatrices(skeleton);
        instance->update(0.0f);
        // At the full quarter turn cs is 0 and sn is 1, so a rest point (2, 0, 0) goes to (1, 1,
        // 0).
        const float cs = std::cos(c.angle), sn = std::sin(c.angle);
        for (uint32_t v = 0; v < 12; ++v) {
            const float* p = arm.vertices[v].position;
            const float* n = arm.vertices[v].normal;
            // The forearm turns about z around the elbow at (1, 0, 0).
            const Vec3 turned{1 + (p[0] - 1) * cs - p[1] * sn, (p[0] - 1) * sn + p[1] * cs, p[2]};
            // Leaves out n[0], so it holds for normals without an x part: at a quarter turn (0, 1,
            // 0) becomes (-1, 0, 0).
            const Vec3 turnedNormal{-n[1] * sn, n[1] * cs, n[2]};
            const Vec3 rest{p[0], p[1], p[2]};
            if (v < 4) {
                ExpectNear(Position(*instance, v), rest);
                ExpectNear(Normal(*instance, v), {n[0], n[1], n[2]});
            } else if (v < 8) {
                // Equal weights on both bones give the midpoint between the resting and the turned
                // place.
                ExpectNear(Position(*instance, v), (rest + turned) * 0.5f);
            } else {
                ExpectNear(Position(*instance, v), turned);
                ExpectNear(Normal(*instance, v), turnedNormal, 5e-3f);
            }
        }
    }
}

TEST_F(SkinningTest, WeightsPickBonesByIndexByte) {
    // Four bones that each move the vertex somewhere else; the first weight goes to the
    // most significant index byte, the remainder to the least significant.
    MeshFileSpec spec = quadMesh();
    spec.fileFlags = kFilePosition | kFileSkin;
    spec.indices = {0, 1, 2, 0, 2, 3};
    spec.vertices = {fixtures::skinnedVertex(1, 2, 3, 1, 2, 1, 0), fixtures::skinnedVertex(1, 2, 3, 1, 2, 0, 0),
                     fixtures::skinnedVertex(1, 2, 3, 1, 2, 0.25f, 0.25f), fixtures::skinnedVertex(1, 2, 3, 0, 0, 0, 1)};
    spec.vertices[1].bones[3] = 3;
    spec.vertices[2].bones[3] = 3;
    spec.parts = {{0, 4, 0, 2}};
    spec.rootCount = 4;
    spec.bones.resize(4);
    for (int b = 0; b < 4; ++b) spec.bones[b].name = "b" + std::to_string(b);
    fixtures::MeshDataFolder folder({{"four.msh", buildMesh(spec)}});
    std::unique_ptr<CMeshInstance> instance(new CMeshInstance(CMeshCollector::Create("four.msh")));
    ASSERT_TRUE(instance->skinBuffer());
    Skeleton& s = *instance->skeleton();
    for (uint32_t b = 0; b < 4; ++b) {
        s.bone(b).matrix = Mat4{};
        // Row 3 holds the translation, so bone b shifts a vertex by 10 * b along x and the result
        // tells which bones took part.
        s.bone(b).matrix(3, 0) = 10.0f * static_cast<float>(b);
    }
    instance->update(0.0f);
    ExpectNear(Position(*instance, 0), {11, 2, 3}, 0);  // weight 1 on the first bone, exactly
    ExpectNear(Position(*instance, 1), {31, 2, 3}, 0);  // weights 0, 0, 0: the fourth bone
    // The two stored weights leave 0.5 for the fourth bone: 0.25 * 10 + 0.25 * 20 + 0.5 * 30 on
    // top of the rest x of 1 gives 23.5.
    ExpectNear(Position(*instance, 2), {1 + 2.5f + 5.0f + 15.0f, 2, 3}, 1e-5f);
    ExpectNear(Position(*instance, 3), {1, 2, 3}, 0);  // all of it on the second bone, bone 0
    EXPECT_FALSE(instance->skinBuffer()->dirtyRange().empty());
    // The end of the range is exclusive: vertices 0 to 3 were written.
    EXPECT_EQ(instance->skinBuffer()->dirtyRange().last, 4);
}
