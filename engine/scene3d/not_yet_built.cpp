#include "engine/scene3d/not_yet_built.h"

void RegisterMeshReader() {}

void UnregisterMeshReader() {}

zephra::video::Texture* LoadMaterialTexture(const char*) {
    return nullptr;
}

void ReleaseMaterialTexture(zephra::video::Texture*) {}
