/*
 * Builds meshes, mesh instances, materials and animation clips in memory, as binary strings or XML
 * text, and supplies sample models to feed them. The put helpers append little-endian values to a
 * string, so the order of calls in a build function is the file layout. cubeMesh, quadMesh and
 * armMesh fill a MeshFileSpec for buildMesh, whose flags decide which vertex fields are written.
 * armBendClip makes the AnimSpec for buildMea, with channels named after the bones of armMesh.
 * Nothing here touches the disk; callers get the bytes back.
 */
#include "tools/mesh_writer.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace meshtool {

namespace {

void putU8(std::string& out, uint8_t v) {
    out.push_back(static_cast<char>(v));
}

// Low byte first on any host: 0x1234 is written as 34 12.
void putU16(std::string& out, uint16_t v) {
    putU8(out, static_cast<uint8_t>(v));
    putU8(out, static_cast<uint8_t>(v >> 8));
}

void putU32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) putU8(out, static_cast<uint8_t>(v >> (8 * i)));
}

// Copies the bit pattern instead of converting the value: 1.0f is 0x3F800000 and is written as 00
// 00 80 3F.
void putF32(std::string& out, float f) {
    uint32_t v;
    std::memcpy(&v, &f, 4);
    putU32(out, v);
}

// Keeps at most field - 1 bytes, so the fixed-width field always ends in a zero. A 40-character
// name in a 32-byte field keeps 31 characters.
void putText(std::string& out, const std::string& text, size_t field) {
    std::string bytes = text.substr(0, field - 1);
    bytes.resize(field, '\0');
    out += bytes;
}

// Three bits hold the number of texture coordinate sets, so it ranges from 0 to 7.
uint32_t texSets(uint32_t fileFlags) {
    return (fileFlags >> kFileTexSetShift) & 7;
}

}  // namespace

// Must agree with the vertex loop in buildMesh. Position, normal and one texture set give 12 + 12
// + 8 = 32 bytes; the 16 for skin cover the weights and four one-byte bone numbers.
uint32_t vertexStride(uint32_t f) {
    uint32_t stride = 0;
    if (f & kFilePosition) stride += 12;
    if (f & kFilePretransformed) stride += 4;
    if (f & kFileNormal) stride += 12;
    if (f & kFileColour) stride += 4;
    if (f & kFileSkin) stride += 16;
    return stride + 8 * texSets(f);
}

std::string buildMesh(const MeshFileSpec& s) {
    // The explicit length is needed because the signature starts with a zero byte, at which a
    // plain C string would end.
    std::string out("\x00msh", 4);
    putU16(out, s.version);
    putU32(out, s.fileFlags);
    // A negative override means the real count. Any other value is written as given, so the header
    // can disagree with the data that follows, which is still written in full from the vectors.
    putU32(out, s.vertexCountOverride >= 0 ? static_cast<uint32_t>(s.vertexCountOverride)
                                           : static_cast<uint32_t>(s.vertices.size()));
    putU8(out, s.indexSize);
    putU32(out, s.indexCountOverride >= 0 ? static_cast<uint32_t>(s.indexCountOverride)
                                          : static_cast<uint32_t>(s.indices.size()));
    putU8(out, s.partCountOverride >= 0 ? static_cast<uint8_t>(s.partCountOverride)
                                        : static_cast<uint8_t>(s.parts.size()));
    putU8(out, s.boneCountOverride >= 0 ? static_cast<uint8_t>(s.boneCountOverride)
                                        : static_cast<uint8_t>(s.bones.size()));
    const uint32_t f = s.fileFlags;
    for (const MeshVertex& v : s.vertices) {
        if (f & kFilePosition)
            for (float c : v.position) putF32(out, c);
        if (f & kFilePretransformed) putF32(out, v.rhw);
        if (f & kFileNormal)
            for (float c : v.normal) putF32(out, c);
        if (f & kFileColour) putU32(out, v.colour);
        if (f & kFileSkin) {
            for (float w : v.weights) putF32(out, w);
            // Memory order: fourth, third, second, first bone.
            for (int k = 3; k >= 0; --k) putU8(out, v.bones[k]);
        }
        for (uint32_t t = 0; t < texSets(f); ++t) {
            putF32(out, v.uv[t][0]);
            putF32(out, v.uv[t][1]);
        }
    }
    // Any index size other than 2 or 4 writes no index data, though the header keeps the count.
    // Two-byte indices keep the low 16 bits, so 65536 becomes 0.
    for (uint32_t i : s.indices) {
        if (s.indexSize == 4) putU32(out, i);
        else if (s.indexSize == 2) putU16(out, static_cast<uint16_t>(i));
    }
    for (const MeshPartSpec& p : s.parts) {
        putU32(out, 0);
        putU32(out, p.minIndex);
        putU32(out, p.vertexCount);
        putU32(out, p.startIndex);
        putU32(out, p.primitiveCount);
    }
    // Only version 2 carries the bounding box; for other versions boxMin and boxMax are ignored.
    if (s.version == 2) {
        for (float c : s.boxMin) putF32(out, c);
        for (float c : s.boxMax) putF32(out, c);
    }
    // Without bones even the root count is left out, so the file ends after the parts or the box.
    if (!s.bones.empty()) {
        putU8(out, s.rootCount);
        for (const MeshBoneSpec& b : s.bones) {
            for (float c : b.rotation) putF32(out, c);
            for (float c : b.translation) putF32(out, c);
            putF32(out, 0.0f);
            putText(out, b.name, 32);
            putU32(out, 0);
            // A negative parent wraps on the cast: -1 is written as 0xFFFFFFFF.
            putU32(out, static_cast<uint32_t>(b.parent));
        }
    }
    return out;
}

// Every field has a fixed width, so a record is always 229 bytes, whatever the length of the map
// name.
std::string buildMaterialBin(const MaterialSpec& m) {
    std::string out;
    putU32(out, 0);
    putU32(out, m.diffuse);
    // The one diffuse colour fills two fields, just as buildMaterialXml uses it for both ambient
    // and diffuse.
    putU32(out, m.diffuse);
    putU32(out, m.specular);
    putF32(out, m.specularPower);
    putU32(out, 0);
    putU8(out, m.opacity);
    putU32(out, m.flags);
    putText(out, m.map, 64);
    out.append(128, '\0');
    putF32(out, m.scrollU);
    putF32(out, m.scrollV);
    return out;
}

// An empty map name leaves out the map element, where the binary form writes a zeroed field. Names
// are inserted unescaped, so they must not contain quotes or other XML markup.
std::string buildMaterialXml(const MaterialSpec& m) {
    char text[512];
    std::snprintf(text, sizeof text,
                  "<material type=\"guro\" ambient_color=\"%u\" diffuse_color=\"%u\" specular_color=\"%u\" "
                  "opacity=\"%u\" flags=\"%u\" specular_power=\"%g\" scroll_uv_speed=\"%f, %f\">",
                  m.diffuse, m.diffuse, m.specular, static_cast<unsigned>(m.opacity), m.flags,
                  static_cast<double>(m.specularPower), static_cast<double>(m.scrollU),
                  static_cast<double>(m.scrollV));
    std::string out(text);
    if (!m.map.empty()) out += "<map type=\"diffuse\" filename=\"" + m.map + "\"/>";
    return out + "</material>";
}

// The header takes 4 + 2 + 64 + 4 = 74 bytes, followed by 229 per material: two materials make
// 532.
std::string buildInstanceBin(const std::string& meshName, const std::vector<MaterialSpec>& materials,
                             uint16_t version) {
    std::string out("\x00msi", 4);
    putU16(out, version);
    putText(out, meshName, 64);
    putU32(out, static_cast<uint32_t>(materials.size()));
    for (const MaterialSpec& m : materials) out += buildMaterialBin(m);
    return out;
}

std::string buildInstanceXml(const std::string& meshName, const std::vector<MaterialSpec>& materials) {
    std::string out = "<?xml version=\"1.0\"?>\n<mesh_instance mesh_filename=\"" + meshName + "\">\n";
    for (const MaterialSpec& m : materials) out += "  " + buildMaterialXml(m) + "\n";
    return out + "</mesh_instance>\n";
}

std::string buildMea(const AnimSpec& a) {
    std::string out;
    putU8(out, a.version);
    putU32(out, static_cast<uint32_t>(a.channels.size()));
    putF32(out, a.framesPerSecond);
    putU32(out, a.frameCount);
    // Writes three floats for each frame whatever rootMotion holds; a frame that is absent or does
    // not have exactly three values becomes zeros.
    for (uint32_t f = 0; f < a.frameCount; ++f)
        for (int k = 0; k < 3; ++k)
            putF32(out, f < a.rootMotion.size() && a.rootMotion[f].size() == 3 ? a.rootMotion[f][k] : 0.0f);
    for (const AnimChannelSpec& c : a.channels) {
        // The name is length-prefixed with no terminator or padding, unlike the bone names in
        // buildMesh.
        putU32(out, static_cast<uint32_t>(c.name.size()));
        out += c.name;
        for (uint32_t f = 0; f < a.frameCount; ++f) {
            // Each channel gets exactly frameCount frames: a short one is filled up with default
            // frames and extra ones are dropped.
            const AnimFrame frame = f < c.frames.size() ? c.frames[f] : AnimFrame{};
            for (float v : frame.rotation) putF32(out, v);
            for (float v : frame.translation) putF32(out, v);
        }
    }
    putU32(out, static_cast<uint32_t>(a.tags.size()));
    for (const AnimTagSpec& t : a.tags) {
        putU32(out, t.frame);
        putU32(out, t.value);
    }
    return out;
}

MeshFileSpec cubeMesh() {
    MeshFileSpec s;
    s.fileFlags = kFilePosition | kFileNormal | (1u << kFileTexSetShift);
    // Four vertices per face so that each face has its own normal and texture corners.
    // Four vertices per face so that each face has its own normal and texture corners;
    // u x v is the normal, so every face winds the same way seen from outside.
    const float n[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    const float us[6][3] = {{0, 0, -1}, {0, 0, 1}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {-1, 0, 0}};
    const float vs[6][3] = {{0, 1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}, {0, 1, 0}, {0, 1, 0}};
    for (int face = 0; face < 6; ++face) {
        const float* normal = n[face];
        const float* u = us[face];
        const float* v = vs[face];
        const float corner[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const auto& c : corner) {
            MeshVertex vert;
            for (int k = 0; k < 3; ++k) {
                // Half the normal plus half steps along u and v gives a unit cube centred on the
                // origin. Face 0 with corner (-1, -1) lands at (0.5, -0.5, 0.5).
                vert.position[k] = 0.5f * (normal[k] + c[0] * u[k] + c[1] * v[k]);
                vert.normal[k] = normal[k];
            }
            vert.uv[0][0] = (c[0] + 1) / 2;
            // Flipped so that the texture's v grows downwards: the corner at c[1] = 1 gets 0.
            vert.uv[0][1] = (1 - c[1]) / 2;
            s.vertices.push_back(vert);
        }
        const uint32_t b = static_cast<uint32_t>(face) * 4;
        // Two triangles share the diagonal from b to b + 2; face 1 has b = 4 and adds 4 5 6 and 4
        // 6 7.
        for (uint32_t i : {b, b + 1, b + 2, b, b + 2, b + 3}) s.indices.push_back(i);
    }
    s.parts.push_back({0, 24, 0, 12});
    for (int k = 0; k < 3; ++k) s.boxMin[k] = -0.5f, s.boxMax[k] = 0.5f;
    return s;
}

MeshFileSpec quadMesh() {
    MeshFileSpec s;
    s.fileFlags = kFilePosition | kFileNormal | kFileColour | (1u << kFileTexSetShift);
    // Corners run in zigzag order, so 0 1 2 and 2 1 3 both wind clockwise seen from +z. Normal,
    // colour and z keep the MeshVertex defaults.
    const float corner[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
    for (const auto& c : corner) {
        MeshVertex v;
        v.position[0] = c[0];
        v.position[1] = c[1];
        v.uv[0][0] = (c[0] + 1) / 2;
        v.uv[0][1] = (1 - c[1]) / 2;
        s.vertices.push_back(v);
    }
    // A list of two triangles: a part of exactly four primitives would count as a strip.
    s.indices = {0, 1, 2, 2, 1, 3};
    s.parts.push_back({0, 4, 0, 2});
    s.boxMin[0] = s.boxMin[1] = -1;
    s.boxMax[0] = s.boxMax[1] = 1;
    return s;
}

MeshFileSpec armMesh() {
    MeshFileSpec s;
    s.fileFlags = kFilePosition | kFileNormal | kFileSkin | (1u << kFileTexSetShift);
    // Three rings of four vertices along x at 0, 1 and 2: the first ring on the upper arm,
    // the elbow ring shared half and half, the last on the forearm.
    const float ring[4][2] = {{0.1f, 0.1f}, {-0.1f, 0.1f}, {-0.1f, -0.1f}, {0.1f, -0.1f}};
    for (int r = 0; r < 3; ++r) {
        for (const auto& c : ring) {
            MeshVertex v;
            v.position[0] = static_cast<float>(r);
            v.position[1] = c[0];
            v.position[2] = c[1];
            const float len = std::sqrt(c[0] * c[0] + c[1] * c[1]);
            v.normal[0] = 0;
            v.normal[1] = c[0] / len;
            v.normal[2] = c[1] / len;
            // The weights add up to 1 on every ring. The end rings give their second bone a weight
            // of 0, so its index of 0 has no effect.
            v.bones[0] = r == 2 ? 1 : 0;
            v.bones[1] = r == 1 ? 1 : 0;
            v.weights[0] = r == 1 ? 0.5f : 1.0f;
            v.weights[1] = r == 1 ? 0.5f : 0.0f;
            v.weights[2] = 0;
            v.uv[0][0] = r / 2.0f;
            s.vertices.push_back(v);
        }
    }
    for (uint32_t r = 0; r < 2; ++r)
        for (uint32_t k = 0; k < 4; ++k) {
            // a and b are neighbours on one ring, c and d the vertices above them on the next. The
            // modulo closes the tube: r = 0, k = 3 gives 3, 0, 7, 4. Two bands of four sides make
            // 16 triangles.
            const uint32_t a = r * 4 + k, b = r * 4 + (k + 1) % 4, c = a + 4, d = b + 4;
            for (uint32_t i : {a, b, d, a, d, c}) s.indices.push_back(i);
        }
    s.parts.push_back({0, 12, 0, 16});
    s.boxMin[0] = 0, s.boxMin[1] = -0.1f, s.boxMin[2] = -0.1f;
    s.boxMax[0] = 2, s.boxMax[1] = 0.1f, s.boxMax[2] = 0.1f;
    s.rootCount = 1;
    MeshBoneSpec upper;
    upper.name = "upperarm";
    MeshBoneSpec fore;
    fore.name = "forearm";
    // Puts the elbow at x = 1, where the shared middle ring lies. The parent is an index into
    // s.bones, so upper must stay first.
    fore.translation[0] = 1;
    fore.parent = 0;
    s.bones = {upper, fore};
    return s;
}

AnimSpec armBendClip(uint32_t frameCount, float fps, float angle) {
    AnimSpec a;
    a.framesPerSecond = fps;
    a.frameCount = frameCount;
    AnimChannelSpec upper{"upperarm", {}};
    AnimChannelSpec fore{"forearm", {}};
    for (uint32_t f = 0; f < frameCount; ++f) {
        // Runs from 0 on the first frame to 1 on the last, so five frames step by 0.25. A single
        // frame gets 0 instead of dividing by zero.
        const float t = frameCount > 1 ? static_cast<float>(f) / static_cast<float>(frameCount - 1) : 0.0f;
        AnimFrame still;
        upper.frames.push_back(still);
        AnimFrame bend;
        // A quaternion about z uses half the angle: a final bend of 90 degrees ends at sin 45 =
        // cos 45 = 0.707.
        bend.rotation[2] = std::sin(angle * t / 2);
        bend.rotation[3] = std::cos(angle * t / 2);
        // Repeats the forearm offset from armMesh, so the elbow stays in place while it bends.
        bend.translation[0] = 1;
        fore.frames.push_back(bend);
        a.rootMotion.push_back({0.1f * static_cast<float>(f), 0, 0});
    }
    a.channels = {upper, fore};
    return a;
}

}  // namespace meshtool
