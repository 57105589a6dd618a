/*
 * Seeds the mesh, mesh-instance, material and animation targets from the mesh tool's builders.
 * Instances and materials are written in both binary and XML form, since each form has its own
 * parser.
 */
#include "fuzz/seeds/seed_registry.h"
#include "tools/mesh_writer.h"

using namespace meshtool;

NL_FUZZ_SEEDS(fuzz_mesh) {
    out.push_back(buildMesh(cubeMesh()));
    out.push_back(buildMesh(quadMesh()));
    out.push_back(buildMesh(armMesh()));
    // A copy of the arm mesh, so that only the index size and the version differ from the seed
    // before it.
    MeshFileSpec wide = armMesh();
    wide.indexSize = 4;
    wide.version = 1;
    out.push_back(buildMesh(wide));
}

NL_FUZZ_SEEDS(fuzz_mesh_instance) {
    MaterialSpec plain;
    MaterialSpec blended;
    blended.flags = 0xA0;
    blended.map = "a.tga";
    out.push_back(buildInstanceBin("cube.msh", {plain, blended}));
    out.push_back(buildInstanceBin("arm.msh", {blended}));
    out.push_back(buildInstanceXml("cube.msh", {plain, blended}));
    out.push_back(buildInstanceXml("arm.msh", {blended}));
}

NL_FUZZ_SEEDS(fuzz_material) {
    MaterialSpec m;
    m.diffuse = 0x336699;
    m.flags = 0x7C;
    m.map = "stone.tga";
    m.scrollU = 0.5f;
    out.push_back(buildMaterialBin(m));
    out.push_back(buildMaterialXml(m));
    out.push_back(buildMaterialBin(MaterialSpec{}));
}

NL_FUZZ_SEEDS(fuzz_mea) {
    AnimSpec clip = armBendClip(31, 30.0f, 1.5707964f);
    // The clip is built with 31, so 0 and 30 are the ends of a zero-based range.
    clip.tags = {{0, 1}, {10, 2}, {30, 3}};
    out.push_back(buildMea(clip));
    out.push_back(buildMea(armBendClip(1, 24.0f, 0.0f)));
}
