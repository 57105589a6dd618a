// Writes the sample meshes, their instances and materials (the arm's also as the story's
// blending spirit and its additive glow), the cube's texture and the arm's clips (its bend,
// and those of the sample actors) into a folder: nl_meshgen <folder>.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/mesh_writer.h"
#include "tools/nl_meshgen/minigame_meshes.h"

namespace {

// Binary mode keeps the bytes unchanged on platforms that translate line ends.
bool Write(const std::string& path, const std::string& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "nl_meshgen: can't write %s\n", path.c_str());
        return false;
    }
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose flushes what is still buffered, so its result counts as part of the write. It comes
    // before ok in the test so that the file is closed even after a short write.
    return std::fclose(f) == 0 && ok;
}

// An 8 x 8 checker of two warm tones as a 32-bit TGA (top-left origin), the cube's texture.
std::string CheckerTga() {
    // The 18-byte TGA header stays zero except for type 2 (uncompressed true colour), the low
    // bytes of width and height, 32 bits a pixel, and a descriptor with 8 alpha bits and the
    // origin bit.
    std::string out(18, '\0');
    out[2] = 2;
    out[12] = 8;
    out[14] = 8;
    out[16] = 32;
    out[17] = 0x28;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            // Squares are two pixels wide: x = 3, y = 0 gives 1 + 0, which is odd, so that pixel
            // is dark.
            const bool light = ((x / 2) + (y / 2)) % 2 == 0;
            out += light ? std::string("\x40\xE0\xF0\xFF", 4) : std::string("\x20\x60\x80\xFF", 4);
        }
    return out;
}

// An arm clip that stays in place: the actors' idle and talk clips must not walk away.
std::string StillClip(uint32_t frames, float angle, std::vector<meshtool::AnimTagSpec> tags = {}) {
    meshtool::AnimSpec clip = meshtool::armBendClip(frames, 30.0f, angle);
    for (auto& position : clip.rootMotion) position = {0.0f, 0.0f, 0.0f};
    clip.tags = std::move(tags);
    return meshtool::buildMea(clip);
}

// The clips the sample actor files name: two idle and two talk clips, a named wave with two
// tags, and the dream catcher's arrival and idle.
bool WriteActorClips(const std::string& folder) {
    const struct {
        const char* file;
        uint32_t frames;
        float angle;
        std::vector<meshtool::AnimTagSpec> tags;
    } clips[] = {
        {"arm_idle_a.mea", 31, 0.3f, {}},
        {"arm_idle_b.mea", 31, -0.3f, {}},
        {"arm_talk_a.mea", 16, 0.8f, {}},
        {"arm_talk_b.mea", 16, 0.5f, {}},
        {"arm_wave.mea", 21, 1.2f, {{5, 1}, {15, 2}}},
        {"dream_catsher_small_come.mea", 31, 1.2f, {}},
        {"dream_catsher_small_idle.mea", 61, 0.2f, {}},
    };
    for (const auto& c : clips)
        if (!Write(folder + c.file, StillClip(c.frames, c.angle, c.tags))) return false;
    return true;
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
    // The story's spirits: the arm in a pale blue that blends, so the opacity their views
    // give it shows, and their glows, which add their light to what lies behind.
    meshtool::MaterialSpec spirit = lit;
    spirit.diffuse = 0xA0E0FF;
    spirit.flags |= 0x20;
    meshtool::MaterialSpec glow = spirit;
    glow.diffuse = 0x80C0FF;
    glow.flags |= 0x80;
    meshtool::MaterialSpec textured = lit;
    textured.map = "checker.tga";
    bool ok = Write(folder + "cube.msh", meshtool::buildMesh(meshtool::cubeMesh())) &&
              Write(folder + "quad.msh", meshtool::buildMesh(meshtool::quadMesh())) &&
              Write(folder + "arm.msh", meshtool::buildMesh(meshtool::armMesh())) &&
              Write(folder + "checker.tga", CheckerTga()) &&
              Write(folder + "cube.msi", meshtool::buildInstanceBin("cube.msh", {textured})) &&
              Write(folder + "quad.xml", meshtool::buildInstanceXml("quad.msh", {textured})) &&
              Write(folder + "arm.msi", meshtool::buildInstanceBin("arm.msh", {lit})) &&
              Write(folder + "spirit.msi", meshtool::buildInstanceBin("arm.msh", {spirit})) &&
              Write(folder + "spirit_glow.msi", meshtool::buildInstanceBin("arm.msh", {glow})) &&
              Write(folder + "arm_bend.mea", meshtool::buildMea(meshtool::armBendClip(31, 30.0f, 1.5707964f))) &&
              WriteActorClips(folder) &&
              WriteMiniGameMeshes(folder, &Write);
    return ok ? 0 : 1;
}
