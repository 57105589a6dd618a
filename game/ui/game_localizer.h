#pragma once
#include "engine/core/engine_string.h"
#include "engine/core/str_hash_table.h"

class CsvTable;

// Key/text pairs from "strings.csv"; a key the table lacks gives the default text.
class LocalizedStringTable {
public:
    struct Entry {
        EngineString key;  // as written, case-sensitive
        EngineString text;  // UTF-8, unescaped
    };

    LocalizedStringTable();
    LocalizedStringTable(const LocalizedStringTable&) = delete;
    LocalizedStringTable& operator=(const LocalizedStringTable&) = delete;
    ~LocalizedStringTable() { clear(); }

    // Column 0 is the key, column 1 the text; the first row of a key wins. False, with
    // the table left empty, for fewer than two columns.
    bool fill(const CsvTable& csv);
    void clear();

    // The key's text, or the default text.
    const char* text(const char* key) const;

    // '\n', '\r', '\t' and '\\' escapes become their characters, left to right; any other
    // backslash stays as it is.
    static EngineString unescape(const char* text);

    StrHashTable<Entry*, 1024> heads;
    EngineString defaultText;
};

// Every text the player reads, looked up by key. Results are UTF-16 in one shared
// 512-unit buffer that the next look-up overwrites: callers copy what they keep.
class CGameLocalizer {
public:
    static constexpr int kResultUnits = 512;

    static bool Initialize();
    static const char16_t* Localize(const char* key);
    static void Shutdown();

    static LocalizedStringTable* Table() { return table_; }

private:
    static inline LocalizedStringTable* table_ = nullptr;
    static inline char16_t result_[kResultUnits] = {};
};
