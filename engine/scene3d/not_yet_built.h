#pragma once
// The mesh reader the shell already registers, not built yet: meshes come with their own work.
void RegisterMeshReader();
void UnregisterMeshReader();

namespace zephra::video {
class Texture;
}
// Materials load their maps through the texture manager, which comes with the texture
// work; until then no map loads.
zephra::video::Texture* LoadMaterialTexture(const char* fileName);
void ReleaseMaterialTexture(zephra::video::Texture* texture);
