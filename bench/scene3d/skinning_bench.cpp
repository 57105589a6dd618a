// CPU skinning of a 5,000-vertex, 40-bone mesh per frame through CMeshInstance, against a
// plain loop over the same vertices that blends the four bone matrices first, as the engine
// does, and normalises the normals with the same FastSqrt. Both must give the same vertices
// (within float rounding) or the benchmark fails. The ratio printed last comes from
// interleaved rounds on this thread's CPU clock.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/common/interleaved_rounds.h"
#include "engine/core/scalar_math.h"
#include "engine/filesystem/bounded_reader.h"
#include "engine/scene3d/mesh_geometry.h"
#include "engine/scene3d/mesh_instance.h"
#include "engine/scene3d/mesh_reader.h"
#include "engine/scene3d/skeleton.h"
#include "engine/video/vertex_buffer.h"
#include "tools/mesh_writer.h"

namespace {

// A generated mesh is skinned by CMeshInstance and by a handwritten loop, and the results are
// compared before the timing rounds. BigMesh() describes the mesh, and Scene parses it, poses the
// bones and copies vertices and matrices for the plain loop, so both sides start from equal input.
// engineStep() writes the instance's skin buffer and plainStep() writes Scene::out;
// largestDifference() runs both and compares the two. All of them reach the data through g_scene,
// which main() must set first.
constexpr uint32_t kVertices = 5000;
constexpr uint32_t kBones = 40;

meshtool::MeshFileSpec BigMesh() {
    meshtool::MeshFileSpec s;
    s.fileFlags = meshtool::kFilePosition | meshtool::kFileNormal | meshtool::kFileSkin |
                  (1u << meshtool::kFileTexSetShift);
    // A fixed seed gives the same mesh on every run.
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        // Keeps the upper 24 bits, which a float holds exactly, and divides by 2^24, so the result
        // is at least 0 and below 1.
        return (seed >> 8) / 16777216.0f;
    };
    for (uint32_t v = 0; v < kVertices; ++v) {
        meshtool::MeshVertex vert;
        for (float& c : vert.position) c = next() * 2 - 1;
        for (float& c : vert.normal) c = next() * 2 - 1;
        // Each weight takes a share of what the earlier ones left, so the fourth, implied by the
        // remainder, does not go negative beyond rounding. With draws of 0.5 they are 0.55, 0.225
        // and 0.1125, leaving 0.1125.
        const float w0 = 0.4f + 0.3f * next(), w1 = (1 - w0) * next(), w2 = (1 - w0 - w1) * next();
        vert.weights[0] = w0;
        vert.weights[1] = w1;
        vert.weights[2] = w2;
        for (uint8_t& b : vert.bones) b = static_cast<uint8_t>(next() * kBones) % kBones;
        s.vertices.push_back(vert);
    }
    // One triangle is enough, because the measured work runs over vertices and nothing is drawn.
    s.indices = {0, 1, 2};
    s.parts = {{0, kVertices, 0, 1}};
    s.rootCount = 1;
    for (uint32_t b = 0; b < kBones; ++b) {
        meshtool::MeshBoneSpec bone;
        bone.name = "bone" + std::to_string(b);
        // Makes the bones one chain: bone 0 gets -1 as the root, and each later bone hangs from
        // the one before it.
        bone.parent = static_cast<int32_t>(b) - 1;
        bone.translation[0] = 0.1f;
        const float a = 0.05f * static_cast<float>(b);
        // A unit quaternion for a turn of a radians about y; bone 10 has a = 0.5, giving about
        // 0.247 and 0.969.
        bone.rotation[1] = std::sin(a / 2);
        bone.rotation[3] = std::cos(a / 2);
        s.bones.push_back(bone);
    }
    return s;
}

struct Scene {
    Scene() {
        const std::string bytes = meshtool::buildMesh(BigMesh());
        zephra::filesystem::BoundedReader in(bytes.data(), bytes.size());
        geometry = CMshReader::parse(in, "big.msh");
        instance.reset(new CMeshInstance(geometry));
        Skeleton& s = *instance->skeleton();
        for (uint32_t b = 0; b < s.boneCount(); ++b) {
            // Sets the bone matrices directly instead of deriving them from the chain. Bone 39
            // turns by 0.39 radians and moves 0.78 along x.
            Mat4 m = Mat4RotationY(0.01f * static_cast<float>(b));
            m(3, 0) = 0.02f * static_cast<float>(b);
            s.bone(b).matrix = m;
        }
        // The plain loop's own copy of the vertices and matrices.
        const zephra::video::VertexBuffer* vb = geometry->vertexBuffer;
        const zephra::video::VertexLayout& l = vb->layout();
        for (uint32_t v = 0; v < kVertices; ++v) {
            const uint8_t* src = vb->data() + v * vb->stride();
            Plain p;
            std::memcpy(p.position, src + l.position, 12);
            std::memcpy(p.normal, src + l.normal, 12);
            // The skin block holds three float weights, then four bone indices of one byte each,
            // hence the offset of 12 below.
            std::memcpy(p.weights, src + l.skin, 12);
            std::memcpy(p.bones, src + l.skin + 12, 4);
            plain.push_back(p);
        }
        // Copied once, after posing; a later change to a bone would reach only the engine's side.
        for (uint32_t b = 0; b < kBones; ++b) matrices.push_back(s.bone(b).matrix);
        out.resize(kVertices * 6);
    }
    ~Scene() {
        // The instance was built on the geometry, so it goes first. Left to the member
        // destructors, it would outlive the delete below.
        instance.reset();
        delete geometry;
    }

    struct Plain {
        float position[3], normal[3], weights[3];
        uint8_t bones[4];
    };
    MeshGeometry* geometry = nullptr;
    std::unique_ptr<CMeshInstance> instance;
    std::vector<Plain> plain;
    std::vector<Mat4> matrices;
    std::vector<float> out;
};

Scene* g_scene = nullptr;

void engineStep() {
    g_scene->instance->skin();
    benchmark::DoNotOptimize(g_scene->instance->skinBuffer()->data());
    // Makes the compiler treat the written vertices as observed, so the stores cannot be dropped.
    benchmark::ClobberMemory();
}

// The blend-first loop written plainly over a packed copy of the vertices.
void plainStep() {
    const Mat4* m = g_scene->matrices.data();
    float* o = g_scene->out.data();
    for (const Scene::Plain& v : g_scene->plain) {
        const float w[4] = {v.weights[0], v.weights[1], v.weights[2], 1 - v.weights[0] - v.weights[1] - v.weights[2]};
        // The bone order is reversed against the weights: the first stored weight belongs to
        // bones[3] and the computed remainder to bones[0]. Pairing them in plain order would give
        // different vertices.
        const float* r[4] = {m[v.bones[3]].m, m[v.bones[2]].m, m[v.bones[1]].m, m[v.bones[0]].m};
        float b[12];
        for (int row = 0; row < 4; ++row)
            for (int c = 0; c < 3; ++c) {
                // Skips the fourth column of each matrix row, which an affine transform does not
                // need. Row 3, column 1 is element 13 and lands in b[10], part of the translation.
                const int e = row * 4 + c;
                b[row * 3 + c] = w[0] * r[0][e] + w[1] * r[1][e] + w[2] * r[2][e] + w[3] * r[3][e];
            }
        const float* p = v.position;
        o[0] = p[0] * b[0] + p[1] * b[3] + p[2] * b[6] + b[9];
        o[1] = p[0] * b[1] + p[1] * b[4] + p[2] * b[7] + b[10];
        o[2] = p[0] * b[2] + p[1] * b[5] + p[2] * b[8] + b[11];
        const float* n = v.normal;
        // Normals are directions, so the translation in b[9] to b[11] is left out.
        const float nx = n[0] * b[0] + n[1] * b[3] + n[2] * b[6];
        const float ny = n[0] * b[1] + n[1] * b[4] + n[2] * b[7];
        const float nz = n[0] * b[2] + n[1] * b[5] + n[2] * b[8];
        const float len2 = nx * nx + ny * ny + nz * nz;
        // The source normals are not unit length and blending changes lengths too, so each result
        // is rescaled. A zero normal keeps a factor of 1 and stays zero instead of dividing by
        // zero.
        const float inv = len2 != 0.0f ? 1.0f / FastSqrt(len2) : 1.0f;
        o[3] = nx * inv;
        o[4] = ny * inv;
        o[5] = nz * inv;
        o += 6;
    }
    benchmark::DoNotOptimize(g_scene->out.data());
    benchmark::ClobberMemory();
}

void EngineSkinning(benchmark::State& state) {
    for (auto _ : state) engineStep();
    state.SetItemsProcessed(state.iterations() * kVertices);
}

void PlainLoop(benchmark::State& state) {
    for (auto _ : state) plainStep();
    state.SetItemsProcessed(state.iterations() * kVertices);
}

// Largest difference between the engine's skinned positions and normals and the plain
// loop's, relative to the size of the values.
float largestDifference() {
    // Both outputs have to be filled from the same pose before they are compared.
    engineStep();
    plainStep();
    const zephra::video::VertexBuffer* vb = g_scene->instance->skinBuffer();
    const zephra::video::VertexLayout& l = vb->layout();
    float worst = 0;
    for (uint32_t v = 0; v < kVertices; ++v) {
        float got[6];
        std::memcpy(got, vb->data() + v * vb->stride() + l.position, 12);
        std::memcpy(got + 3, vb->data() + v * vb->stride() + l.normal, 12);
        for (int c = 0; c < 6; ++c) {
            const float want = g_scene->out[v * 6 + c];
            // The error is absolute for values up to 1 and relative above: 2.0002 against 2 counts
            // as 0.0001, and so does 0.0011 against 0.001.
            worst = std::max(worst, std::fabs(got[c] - want) / std::max(1.0f, std::fabs(want)));
        }
    }
    return worst;
}

}  // namespace

int main(int argc, char** argv) {
    Scene scene;
    if (!scene.instance->skinBuffer()) {
        std::fprintf(stderr, "the benchmark mesh did not load as a skinned mesh\n");
        return 1;
    }
    // Set before any benchmark runs, since the step functions take no arguments and read the scene
    // from here.
    g_scene = &scene;
    benchmark::RegisterBenchmark("PlainSkinningLoop", PlainLoop)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("EngineSkinning", EngineSkinning)->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    benchrounds::Verdict verdict;
    const float difference = largestDifference();
    std::printf("largest difference between the engine's vertices and the plain loop's: %g\n", difference);
    if (!(difference < 1e-4f)) verdict.fail("the engine and the plain loop skin differently");
    // The steps return nothing, so the comma expression reports success for each call.
    auto r = benchrounds::Rounds::run({{"engine", [] { return engineStep(), true; }},
                                       {"plain loop", [] { return plainStep(), true; }}});
    verdict.measured(r);
    std::printf("per frame: engine %.1f us, plain loop %.1f us\n", r.seconds(0) * 1e6, r.seconds(1) * 1e6);
    verdict.ratio("engine skinning / blend-first plain loop", r.ratio(0, 1), 1.3);
    g_scene = nullptr;
    return verdict.exitCode();
}
