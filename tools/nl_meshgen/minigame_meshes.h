#pragma once
// The turn-the-object mini-games' sample meshes and actors: a dodecahedron with a colour
// per face, the glow laid over one face, and an amulet of two parts (a halo and the disc).
#include <string>

using WriteFile = bool (*)(const std::string& path, const std::string& bytes);

bool WriteMiniGameMeshes(const std::string& folder, WriteFile write);
