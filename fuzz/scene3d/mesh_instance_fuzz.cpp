// Mesh-instance files of both forms over any bytes, against a data folder holding a rigid
// and a skinned mesh so that the materials after the header are reached.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/report_error.h"
#include "engine/filesystem/file.h"
#include "engine/scene3d/mesh_collector.h"
#include "engine/scene3d/mesh_instance.h"
#include "engine/scene3d/mesh_reader.h"
#include "tests/fixtures/mesh_writer.h"

namespace {

void Quiet(const char*, const char*, const char*) {}

struct Data {
    Data()
        : folder({{"cube.msh", meshtool::buildMesh(meshtool::cubeMesh())},
                  {"arm.msh", meshtool::buildMesh(meshtool::armMesh())}}) {
        MeshReaderTable::add(&reader);
    }
    CMshReader reader;
    fixtures::MeshDataFolder folder;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SetReportObserver(&Quiet);
    static Data* files = new Data;
    (void)files;
    if (size == 0) return 0;
    std::unique_ptr<CMeshInstance> instance(
        data[0] == 0 ? CMeshInstance::parseBin(data, static_cast<uint32_t>(size), "fuzz.msi")
                     : CMeshInstance::parseXml(data, static_cast<uint32_t>(size), "fuzz.xml"));
    if (instance) {
        for (uint32_t p = 0; p < instance->partCount(); ++p) instance->partIsBlended(p);
        instance->update(0.0f);
    }
    instance.reset();
    CMeshCollector::Clear();
    return 0;
}
