/*
 * Two functions with empty bodies; calling them changes nothing.
 */
#include "engine/scene3d/not_yet_built.h"

void RegisterMeshReader() {}

void UnregisterMeshReader() {}

