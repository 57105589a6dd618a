// CPU skinning of a 5,000-vertex, 40-bone mesh per frame through CMeshInstance, against a
// plain loop over the same vertices doing the same weighted sums of bone transforms.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/filesystem/bounded_reader.h"
#include "engine/scene3d/mesh_geometry.h"
#include "engine/scene3d/mesh_instance.h"
#include "engine/scene3d/mesh_reader.h"
#include "engine/scene3d/skeleton.h"
#include "engine/video/vertex_buffer.h"
#include "tools/mesh_writer.h"

namespace {

constexpr uint32_t kVertices = 5000;
constexpr uint32_t kBones = 40;

meshtool::MeshFileSpec BigMesh() {
    meshtool::MeshFileSpec s;
    s.fileFlags = meshtool::kFilePosition | meshtool::kFileNormal | meshtool::kFileSkin |
                  (1u << meshtool::kFileTexSetShift);
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) / 16777216.0f;
    };
    for (uint32_t v = 0; v < kVertices; ++v) {
        meshtool::MeshVertex vert;
        for (float& c : vert.position) c = next() * 2 - 1;
        for (float& c : vert.normal) c = next() * 2 - 1;
        const float w0 = 0.4f + 0.3f * next(), w1 = (1 - w0) * next(), w2 = (1 - w0 - w1) * next();
        vert.weights[0] = w0;
        vert.weights[1] = w1;
        vert.weights[2] = w2;
        for (uint8_t& b : vert.bones) b = static_cast<uint8_t>(next() * kBones) % kBones;
        s.vertices.push_back(vert);
    }
    s.indices = {0, 1, 2};
    s.parts = {{0, kVertices, 0, 1}};
    s.rootCount = 1;
    for (uint32_t b = 0; b < kBones; ++b) {
        meshtool::MeshBoneSpec bone;
        bone.name = "bone" + std::to_string(b);
        bone.parent = static_cast<int32_t>(b) - 1;
        bone.translation[0] = 0.1f;
        const float a = 0.05f * static_cast<float>(b);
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
            std::memcpy(p.weights, src + l.skin, 12);
            std::memcpy(p.bones, src + l.skin + 12, 4);
            plain.push_back(p);
        }
        for (uint32_t b = 0; b < kBones; ++b) matrices.push_back(s.bone(b).matrix);
        out.resize(kVertices * 6);
    }
    ~Scene() {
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

void EngineSkinning(benchmark::State& state) {
    for (auto _ : state) {
        g_scene->instance->skin();
        benchmark::DoNotOptimize(g_scene->instance->skinBuffer()->data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kVertices);
}

void PlainLoop(benchmark::State& state) {
    const Mat4* m = g_scene->matrices.data();
    for (auto _ : state) {
        float* o = g_scene->out.data();
        for (const Scene::Plain& v : g_scene->plain) {
            const float w[4] = {v.weights[0], v.weights[1], v.weights[2], 1 - v.weights[0] - v.weights[1] - v.weights[2]};
            const uint8_t b[4] = {v.bones[3], v.bones[2], v.bones[1], v.bones[0]};
            float p[3] = {0, 0, 0}, n[3] = {0, 0, 0};
            for (int k = 0; k < 4; ++k) {
                const float* r = m[b[k]].m;
                for (int c = 0; c < 3; ++c) {
                    p[c] += w[k] * (v.position[0] * r[c] + v.position[1] * r[4 + c] + v.position[2] * r[8 + c] + r[12 + c]);
                    n[c] += w[k] * (v.normal[0] * r[c] + v.normal[1] * r[4 + c] + v.normal[2] * r[8 + c]);
                }
            }
            const float len2 = n[0] * n[0] + n[1] * n[1] + n[2] * n[2];
            const float inv = len2 > 0 ? 1.0f / std::sqrt(len2) : 0.0f;
            o[0] = p[0];
            o[1] = p[1];
            o[2] = p[2];
            o[3] = n[0] * inv;
            o[4] = n[1] * inv;
            o[5] = n[2] * inv;
            o += 6;
        }
        benchmark::DoNotOptimize(g_scene->out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kVertices);
}

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) times[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
    Scene scene;
    if (!scene.instance->skinBuffer()) {
        std::fprintf(stderr, "the benchmark mesh did not load as a skinned mesh\n");
        return 1;
    }
    g_scene = &scene;
    benchmark::RegisterBenchmark("PlainSkinningLoop", PlainLoop)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("EngineSkinning", EngineSkinning)->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double engine = reporter.times["EngineSkinning"], plain = reporter.times["PlainSkinningLoop"];
    if (engine > 0 && plain > 0)
        std::printf("engine / plain loop: %.2fx (target 1.3x or less); per frame: engine %.1f us, plain %.1f us\n",
                    engine / plain, engine, plain);
    g_scene = nullptr;
    return 0;
}
