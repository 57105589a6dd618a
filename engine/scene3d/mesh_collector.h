#pragma once
#include <cstdint>

class MeshGeometry;

// The mesh cache: one geometry per file name (without folders), shared by reference count.
class CMeshCollector {
public:
    // The cached geometry with one more reference, or the file read through the mesh
    // reader table and entered with one reference; null (reported) when it can't be had.
    static MeshGeometry* Create(const char* name);
    // One reference less; the last one removes the entry and destroys the geometry.
    static void Release(MeshGeometry* geometry);
    // Destroys every cached geometry, whatever its count (at exit).
    static void Clear();

    static uint32_t Count();
    // The references held on the entry of a name; 0 when it has none.
    static int32_t References(const char* name);
};
