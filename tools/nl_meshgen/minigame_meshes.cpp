/*
 * Builds three meshes from flat regular polygons and writes each as a mesh, an instance with its
 * materials and an actor. addPolygon appends one polygon to a mesh spec as a part of its own, so
 * the order of its calls fixes the part numbers, and the material lists follow that same order.
 * Bounding boxes are set by hand, not measured from the vertices. Files go out through the
 * caller's write function, and the first failure ends the run.
 */
#include "tools/nl_meshgen/minigame_meshes.h"

#include <cmath>
#include <vector>

#include "tools/mesh_writer.h"

namespace {

struct V3 {
    float x, y, z;
};

// v must not have zero length, since its components are divided by the length.
V3 normalised(V3 v) {
    const float n = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return {v.x / n, v.y / n, v.z / n};
}

V3 cross(V3 a, V3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// A flat polygon of `corners` corners round the centre, facing n, as one part: its corners
// wind counter-clockwise seen from the side n points to.
void addPolygon(meshtool::MeshFileSpec& s, V3 centre, V3 n, float radius, int corners) {
    // The helper axis must not be nearly parallel to n, or the cross product shrinks toward zero.
    // A polygon facing straight up has n.y = 1 and takes x instead of y.
    const V3 helper = std::fabs(n.y) < 0.9f ? V3{0, 1, 0} : V3{1, 0, 0};
    const V3 u = normalised(cross(helper, n));
    // Already of unit length, as n and u are perpendicular unit vectors. For n = +z this gives u =
    // +x and v = +y, so growing angles run counter-clockwise seen from +z.
    const V3 v = cross(n, u);
    const uint32_t first = static_cast<uint32_t>(s.vertices.size());
    const uint32_t startIndex = static_cast<uint32_t>(s.indices.size());
    for (int k = 0; k < corners; ++k) {
        const float a = 2.0f * 3.14159265f * k / corners;
        meshtool::MeshVertex vert;
        const float cu = radius * std::cos(a), cv = radius * std::sin(a);
        vert.position[0] = centre.x + cu * u.x + cv * v.x;
        vert.position[1] = centre.y + cu * u.y + cv * v.y;
        vert.position[2] = centre.z + cu * u.z + cv * v.z;
        vert.normal[0] = n.x, vert.normal[1] = n.y, vert.normal[2] = n.z;
        vert.uv[0][0] = 0.5f + 0.5f * std::cos(a);
        vert.uv[0][1] = 0.5f - 0.5f * std::sin(a);
        s.vertices.push_back(vert);
    }
    // A fan round the first corner: five corners give (0,1,2), (0,2,3) and (0,3,4), shifted by
    // first because the indices count from the start of the shared vertex array.
    for (int k = 1; k + 1 < corners; ++k)
        for (uint32_t i : {first, first + k, first + k + 1}) s.indices.push_back(i);
    s.parts.push_back({first, static_cast<uint32_t>(corners), startIndex, static_cast<uint32_t>(corners - 2)});
}

void setBox(meshtool::MeshFileSpec& s, float half) {
    for (int k = 0; k < 3; ++k) s.boxMin[k] = -half, s.boxMax[k] = half;
}

meshtool::MaterialSpec coloured(uint32_t rgb, bool blended) {
    meshtool::MaterialSpec m;
    m.diffuse = rgb;
    m.specular = 0x202020;
    m.specularPower = 8.0f;
    m.flags = blended ? (0x10 | 0x20) : 0x10;
    return m;
}

// The name goes in unescaped, so it must hold no XML special characters.
std::string actor(const std::string& instance) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<actor meshinstance=\"" + instance + "\">\n</actor>\n";
}

}  // namespace

bool WriteMiniGameMeshes(const std::string& folder, WriteFile write) {
    // The face directions the dodecahedron game turns to the viewer, at the size its
    // camera sees: the face centres 0.0102 of a direction out from the middle.
    const V3 faces[12] = {{-0.008f, 3.199f, 0.001f},  {0.005f, -3.199f, 0.0f},     {0.002f, -1.431f, 2.855f},
                          {1.68f, -1.431f, -2.311f},   {-2.714f, -1.431f, 0.882f},  {1.675f, 1.431f, 2.311f},
                          {2.719f, -1.431f, 0.882f},   {-1.682f, 1.431f, 2.311f},   {2.712f, 1.431f, -0.883f},
                          {-0.005f, 1.431f, -2.856f},  {-1.677f, -1.431f, -2.31f},  {-2.721f, 1.431f, -0.882f}};
    const uint32_t colours[12] = {0xE74C3C, 0x3498DB, 0x2ECC71, 0xF1C40F, 0x9B59B6, 0x1ABC9C,
                                  0xE67E22, 0xEC7063, 0x5DADE2, 0x58D68D, 0xF4D03F, 0xAF7AC5};
    meshtool::MeshFileSpec dodecahedron;
    std::vector<meshtool::MaterialSpec> faceMaterials;
    for (int i = 0; i < 12; ++i) {
        const V3 d = faces[i];
        // The directions are about 3.2 long, which puts the face centres about 0.033 out. With the
        // radius of 0.0249 the corners lie about 0.041 from the middle, inside the box's half size
        // of 0.05.
        addPolygon(dodecahedron, {0.0102f * d.x, 0.0102f * d.y, 0.0102f * d.z}, normalised(d), 0.0249f, 5);
        faceMaterials.push_back(coloured(colours[i], false));
    }
    setBox(dodecahedron, 0.05f);

    meshtool::MeshFileSpec glow;
    addPolygon(glow, {0, 0, 0.001f}, {0, 0, 1}, 0.0249f, 5);
    setBox(glow, 0.03f);

    // Part 0 the halo that shows as the amulet nears upright, part 1 the disc itself.
    meshtool::MeshFileSpec amulet;
    // The halo lies 0.01 below the disc so that the two parallel polygons don't share a plane.
    addPolygon(amulet, {0, -0.01f, 0}, {0, 1, 0}, 2.6f, 24);
    addPolygon(amulet, {0, 0, 0}, {0, 1, 0}, 2.0f, 6);
    setBox(amulet, 2.6f);

    return write(folder + "dodecahedron.msh", meshtool::buildMesh(dodecahedron)) &&
           write(folder + "dodecahedron.msi", meshtool::buildInstanceBin("dodecahedron.msh", faceMaterials)) &&
           write(folder + "dodecahedron.act", actor("dodecahedron.msi")) &&
           write(folder + "dodecahedron_glow.msh", meshtool::buildMesh(glow)) &&
           write(folder + "dodecahedron_glow.msi",
                 meshtool::buildInstanceBin("dodecahedron_glow.msh", {coloured(0xFFF5B0, true)})) &&
           write(folder + "dodecahedron_glow.act", actor("dodecahedron_glow.msi")) &&
           write(folder + "loc16_amulet.msh", meshtool::buildMesh(amulet)) &&
           write(folder + "loc16_amulet.msi",
                 meshtool::buildInstanceBin("loc16_amulet.msh", {coloured(0xF9E79F, true), coloured(0xB9770E, false)})) &&
           write(folder + "loc16_amulet.act", actor("loc16_amulet.msi"));
}
