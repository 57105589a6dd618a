#pragma once
#include <cstdint>

class MeshGeometry;
namespace zephra::filesystem {
class File;
class BoundedReader;
}

class IMeshReader {
public:
    virtual ~IMeshReader() = default;
    virtual bool probe(zephra::filesystem::File* file) = 0;
    virtual MeshGeometry* read(zephra::filesystem::File* file) = 0;
};

// Mesh files, extension "msh".
class CMshReader : public IMeshReader {
public:
    bool probe(zephra::filesystem::File* file) override;
    // The file is opened when closed (or read from its start when open) and closed at
    // the end. A file that does not hold what its header promises is refused with a
    // report; nothing is read beyond its end.
    MeshGeometry* read(zephra::filesystem::File* file) override;

    // The geometry of a mesh file's bytes, or null (report under "CMshReader::read" with
    // name). Shared by read and the fuzz target.
    static MeshGeometry* parse(zephra::filesystem::BoundedReader& in, const char* name);
};

// The registered mesh readers, asked in registration order; the table owns none.
struct MeshReaderTable {
    static constexpr uint32_t kCapacity = 16;
    static IMeshReader* slots[kCapacity];
    static uint32_t count;

    // False when the table is full or the reader is there already.
    static bool add(IMeshReader* reader);
    static bool remove(IMeshReader* reader);
    // Null for a null file; opens the file when needed; the first reader that probes true
    // and reads a geometry wins, and the file becomes its source file.
    static MeshGeometry* load(zephra::filesystem::File* file);
};
