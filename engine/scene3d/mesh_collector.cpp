/*
 * Shares loaded geometry between users by counting references in a table keyed by bare file name.
 * Create hands out a reference, loading the file on the first request, and each one has to be
 * returned through Release. The geometry's own key, not the requested name, decides where it is
 * entered and found again.
 */
#include "engine/scene3d/mesh_collector.h"

#include "engine/core/engine_string.h"
#include "engine/core/fixed_string.h"
#include "engine/core/report_error.h"
#include "engine/core/str_hash_table.h"
#include "engine/filesystem/file.h"
#include "engine/scene3d/mesh_geometry.h"
#include "engine/scene3d/mesh_reader.h"

namespace {

struct Entry {
    FixedString<260> key;
    MeshGeometry* geometry;
    int32_t references;
};

using Table = StrHashTable<Entry*, 256>;

// The table is built on first use, so the cache also works when called while other globals are
// still being constructed.
Table& Cache() {
    static Table table;
    return table;
}

uint32_t EntryCount = 0;

// The key form shared by the look-up, the entry and the release: the last path component.
FixedString<260> KeyOf(const char* name) {
    // Files of the same name in different folders share one entry; a null name is treated as
    // empty.
    EngineString path(name ? name : "");
    return FixedString<260>(path.PathFileName());
}

void Destroy(Table::Node* node) {
    // The entry is taken out of the node first, as remove ends the node. It is deleted last
    // because it holds the key that remove reads.
    Entry* entry = node->value;
    Cache().remove(entry->key.c_str());
    delete entry->geometry;
    delete entry;
    --EntryCount;
}

}  // namespace

MeshGeometry* CMeshCollector::Create(const char* name) {
    const FixedString<260> key = KeyOf(name);
    if (Table::Node* node = Cache().find(key.c_str())) {
        ++node->value->references;
        return node->value->geometry;
    }
    zephra::filesystem::File* file = zephra::filesystem::openFile(name);
    if (!file) {
        ReportError("CMeshCollector::Create", name);
        return nullptr;
    }
    MeshGeometry* geometry = MeshReaderTable::load(file);
    if (!geometry) {
        ReportError("CMeshCollector::Create", name);
        return nullptr;
    }
    // A provider may answer a name with a file of another spelling; that file's entry
    // is the one the geometry belongs to, and a key is entered once.
    if (Table::Node* node = Cache().find(geometry->key())) {
        delete geometry;
        ++node->value->references;
        return node->value->geometry;
    }
    // The count starts at 1 for the caller's own reference.
    auto* entry = new Entry{FixedString<260>(geometry->key()), geometry, 1};
    Cache().insert(entry->key.c_str(), entry);
    ++EntryCount;
    return geometry;
}

void CMeshCollector::Release(MeshGeometry* geometry) {
    if (!geometry) return;
    Table::Node* node = Cache().find(geometry->key());
    // A geometry that isn't the one cached under its key is left alone, so it can't use up
    // another's references.
    if (!node || node->value->geometry != geometry) return;
    if (--node->value->references <= 0) Destroy(node);
}

// Must come after the last user is gone: Release reads the key from the geometry, which no longer
// exists after this.
void CMeshCollector::Clear() {
    while (Table::Node* node = Cache().first()) Destroy(node);
}

uint32_t CMeshCollector::Count() {
    return EntryCount;
}

int32_t CMeshCollector::References(const char* name) {
    const FixedString<260> key = KeyOf(name);
    Table::Node* node = Cache().find(key.c_str());
    return node ? node->value->references : 0;
}
