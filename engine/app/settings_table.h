#pragma once
#include <cstdint>

#include "engine/core/fixed_string.h"
#include "engine/core/str_hash_table.h"

namespace zephra::filesystem {
class File;
class StorageFile;
}  // namespace zephra::filesystem

struct SettingsEntry {
    FixedString<32> key;
    FixedString<256> value;
};

// The process-wide settings: key to entry, 16 buckets, keys case-sensitive.
using SettingsTable = StrHashTable<SettingsEntry*, 16>;
SettingsTable& GetSettingsTable();

namespace zephra::app::inifile {

SettingsTable::Node* find(const char* key);
void set(const char* key, const char* value);
void setString(const char* key, const char* value);
void setFloat(const char* key, float value);
bool getBool(const char* key);
float getFloat(const char* key);
// The value text, or null when the key is absent.
const char* getString(const char* key);
bool needsQuotes(const SettingsEntry& entry);
// True when the key would not read back written bare: empty, or holding a separator or a
// line break. (A key starting with '[' is written after a blank instead.)
bool keyNeedsQuotes(const SettingsEntry& entry);
// The line save writes for an entry (line break included).
void formatLine(const SettingsEntry& entry, FixedString<512>& line);

bool load(zephra::filesystem::File& file);
bool parse(const char* text, uint32_t length);
bool parseLine(const char* line, uint32_t length);
// Writes the table beside the file first and then puts it in the file's place, so an
// interrupted write leaves the old settings intact.
bool save(zephra::filesystem::StorageFile& file);
void clear();

}  // namespace zephra::app::inifile
