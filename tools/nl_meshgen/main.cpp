// Writes the sample meshes, their instances, materials and the arm's clip into a folder:
// nl_meshgen <folder>.
#include <cstdio>
#include <string>

#include "tools/mesh_writer.h"

namespace {

bool Write(const std::string& path, const std::string& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "nl_meshgen: can't write %s\n", path.c_str());
        return false;
    }
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: nl_meshgen <folder>\n");
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/";
    meshtool::MaterialSpec lit;
    lit.diffuse = 0xC0C0C0;
    lit.specular = 0x404040;
    lit.specularPower = 8.0f;
    lit.flags = 0x10 | 0x04;
    meshtool::MaterialSpec textured = lit;
    textured.map = "checker.tga";
    bool ok = Write(folder + "cube.msh", meshtool::buildMesh(meshtool::cubeMesh())) &&
              Write(folder + "quad.msh", meshtool::buildMesh(meshtool::quadMesh())) &&
              Write(folder + "arm.msh", meshtool::buildMesh(meshtool::armMesh())) &&
              Write(folder + "cube.msi", meshtool::buildInstanceBin("cube.msh", {textured})) &&
              Write(folder + "quad.xml", meshtool::buildInstanceXml("quad.msh", {textured})) &&
              Write(folder + "arm.msi", meshtool::buildInstanceBin("arm.msh", {lit})) &&
              Write(folder + "arm_bend.mea", meshtool::buildMea(meshtool::armBendClip(31, 30.0f, 1.5707964f)));
    return ok ? 0 : 1;
}
