#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Writers of mesh files, mesh instances (binary and XML), materials and animation clips:
// the sample-data generator and the test fixtures share them.
namespace meshtool {

// File vertex flags.
constexpr uint32_t kFilePosition = 0x01;
constexpr uint32_t kFileNormal = 0x02;
constexpr uint32_t kFileColour = 0x04;
constexpr uint32_t kFileSkin = 0x08;
constexpr uint32_t kFileTexSetShift = 4;
constexpr uint32_t kFilePretransformed = 0x80;

struct MeshVertex {
    float position[3] = {0, 0, 0};
    float rhw = 1.0f;
    float normal[3] = {0, 0, 1};
    uint32_t colour = 0xFFFFFFFF;
    float weights[3] = {1, 0, 0};
    uint8_t bones[4] = {0, 0, 0, 0};  // first to fourth bone
    float uv[7][2] = {};
};

struct MeshPartSpec {
    uint32_t minIndex = 0;
    uint32_t vertexCount = 0;
    uint32_t startIndex = 0;
    uint32_t primitiveCount = 0;
};

struct MeshBoneSpec {
    float rotation[4] = {0, 0, 0, 1};
    float translation[3] = {0, 0, 0};
    std::string name;  // written into 32 bytes, cut to 31
    int32_t parent = -1;
};

struct MeshFileSpec {
    uint16_t version = 2;
    uint32_t fileFlags = kFilePosition | kFileNormal | (1u << kFileTexSetShift);
    std::vector<MeshVertex> vertices;
    uint8_t indexSize = 2;  // 0 without indices
    std::vector<uint32_t> indices;
    std::vector<MeshPartSpec> parts;
    float boxMin[3] = {0, 0, 0};
    float boxMax[3] = {0, 0, 0};
    uint8_t rootCount = 1;
    std::vector<MeshBoneSpec> bones;
    // Header counts that differ from the arrays (for damaged files); -1 follows them.
    int64_t vertexCountOverride = -1;
    int64_t indexCountOverride = -1;
    int32_t partCountOverride = -1;
    int32_t boneCountOverride = -1;
};

// Bytes of one vertex in the layout of the file flags.
uint32_t vertexStride(uint32_t fileFlags);
std::string buildMesh(const MeshFileSpec& spec);

struct MaterialSpec {
    uint32_t diffuse = 0xFFFFFF;
    uint32_t specular = 0;
    float specularPower = 0.0f;
    uint8_t opacity = 255;
    uint32_t flags = 0x10;
    std::string map;  // diffuse texture file name, cut to 63
    float scrollU = 0.0f;
    float scrollV = 0.0f;
};

// The 229-byte binary form, with the ignored fields written as the engine writes them.
std::string buildMaterialBin(const MaterialSpec& spec);
// A "material" element of type "guro" with every attribute and a diffuse map child.
std::string buildMaterialXml(const MaterialSpec& spec);

std::string buildInstanceBin(const std::string& meshName, const std::vector<MaterialSpec>& materials,
                             uint16_t version = 1);
std::string buildInstanceXml(const std::string& meshName, const std::vector<MaterialSpec>& materials);

struct AnimFrame {
    float rotation[4] = {0, 0, 0, 1};
    float translation[3] = {0, 0, 0};
};

struct AnimChannelSpec {
    std::string name;
    std::vector<AnimFrame> frames;  // one per clip frame
};

struct AnimTagSpec {
    uint32_t frame = 0;
    uint32_t value = 0;
};

struct AnimSpec {
    uint8_t version = 1;
    float framesPerSecond = 30.0f;
    uint32_t frameCount = 0;
    std::vector<std::vector<float>> rootMotion;  // frameCount positions of 3 floats
    std::vector<AnimChannelSpec> channels;
    std::vector<AnimTagSpec> tags;
};

// An ".mea" animation file.
std::string buildMea(const AnimSpec& spec);

// The sample models: a unit cube (one part, 12 triangles), a quad in the z = 0 plane (an
// indexed list of two triangles, with vertex colours), and a two-bone arm along x skinned
// to a root bone and a forearm bone.
MeshFileSpec cubeMesh();
MeshFileSpec quadMesh();
MeshFileSpec armMesh();
// The arm's forearm bending about z from 0 to angle radians over frameCount frames.
AnimSpec armBendClip(uint32_t frameCount, float framesPerSecond, float angle);

}  // namespace meshtool
