#pragma once
// The mesh reader the shell already registers, not built yet: meshes come with their own work.
void RegisterMeshReader();
void UnregisterMeshReader();

