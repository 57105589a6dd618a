// Actor files over any bytes, against files holding a skinned and a rigid mesh instance and
// a few clips, so that loaded actors are played through every set, state and update.
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "engine/core/random.h"
#include "engine/core/report_error.h"
#include "engine/scene3d/animation_track.h"
#include "engine/scene3d/mesh_collector.h"
#include "engine/scene3d/mesh_reader.h"
#include "game/world/actor.h"
#include "tests/fixtures/mesh_writer.h"
#include "tests/fixtures/registered_files.h"

namespace {

void Quiet(const char*, const char*, const char*) {}

// Holds the mesh reader and the files an actor may name; each mesh instance refers to a mesh
// registered beside it.
struct Data {
    Data() {
        MeshReaderTable::add(&reader);
        files.add("arm.msh", meshtool::buildMesh(meshtool::armMesh()));
        files.add("arm.msi", meshtool::buildInstanceBin("arm.msh", {meshtool::MaterialSpec{}}));
        files.add("cube.msh", meshtool::buildMesh(meshtool::cubeMesh()));
        files.add("cube.msi", meshtool::buildInstanceBin("cube.msh", {meshtool::MaterialSpec{}}));
        meshtool::AnimSpec clip = meshtool::armBendClip(11, 10.0f, 1.0f);
        files.add("idle.mea", meshtool::buildMea(clip));
        // idle.mea was already built from this clip without tags; talk.mea gets the same movement
        // with two.
        clip.tags = {{2, 5}, {9, 6}};
        files.add("talk.mea", meshtool::buildMea(clip));
        files.add("walk.mea", meshtool::buildMea(meshtool::armBendClip(1, 30.0f, 0.5f)));
    }
    CMshReader reader;
    fixtures::RegisteredFiles files;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SetReportObserver(&Quiet);
    // Built on the first input and never deleted, so the reader registered by address stays valid
    // for later runs.
    static Data* files = new Data;
    (void)files;
    // Reseeding on each run makes random choices repeat, so a failing input fails again when
    // replayed alone.
    setRandomSeed(7);
    std::unique_ptr<CActor> actor(
        CActor::loadFromMemory(data, static_cast<uint32_t>(size), "fuzz.act", "fuzz", nullptr));
    if (actor) {
        if (actor->trackCount() > CActor::kTrackCapacity) std::abort();
        for (uint32_t i = 0; i < actor->trackCount(); ++i) actor->getAnimationTrack(actor->track(i)->name());
        // The bound is inclusive on purpose: the last pass asks for set kSetCount, one past the
        // final index.
        for (uint32_t set = 0; set <= CActor::kSetCount; ++set) {
            actor->playRandom(set, set % 2 == 0, true);
            actor->update(0.4f);
        }
        // The order is shuffled, goes up to 7 and comes back to 2, so states are entered from
        // different predecessors.
        for (uint32_t state : {2u, 3u, 0u, 4u, 1u, 7u, 2u}) {
            actor->setState(state);
            for (float dt : {0.0f, 0.6f, 1.5f}) actor->update(dt);
        }
        actor->currentAnimationName();
        actor->destroy();
        // An actor must still accept an update after destroy.
        actor->update(0.1f);
    }
    // The actor goes first, while the meshes it may use are still in the collector.
    actor.reset();
    CMeshCollector::Clear();
    return 0;
}
