/*
 * Loads "strings.csv" into a table of key and text, then turns the text of a key into UTF-16 on
 * request. Initialize reads, parses and fills; Localize may be called at any time, since without a
 * table it falls back to the fixed "not localized" text. The table's entries live on the heap, and
 * the hash nodes point into their keys.
 */
#include "game/ui/game_localizer.h"

#include <vector>

#include "engine/core/report_error.h"
#include "engine/core/utf.h"
#include "engine/filesystem/bounded_reader.h"
#include "engine/filesystem/csv_table.h"
#include "engine/filesystem/file.h"

namespace {
const char kNotLocalized[] = "< NOT LOCALIZED >";
const char kStringsFile[] = "strings.csv";
}  // namespace

// --- LocalizedStringTable ---

LocalizedStringTable::LocalizedStringTable() : defaultText(kNotLocalized) {}

void LocalizedStringTable::clear() {
    // The nodes borrow their keys from the entries, so the nodes go first.
    std::vector<Entry*> entries;
    // The entries are collected first, because deleting them during the walk would leave nodes
    // with dead keys.
    heads.forEach([&](auto* node) { entries.push_back(node->value); });
    heads.clear();
    for (Entry* entry : entries) delete entry;
    defaultText = EngineString();
}

// Works byte by byte, which suits UTF-8: a backslash byte never occurs inside a longer sequence.
// Null gives an empty string.
EngineString LocalizedStringTable::unescape(const char* text) {
    EngineString out;
    if (!text) return out;
    for (const char* p = text; *p; ++p) {
        if (*p == '\\') {
            char replaced = 0;
            switch (p[1]) {
            case 'n': replaced = '\n'; break;
            case 'r': replaced = '\r'; break;
            case 't': replaced = '\t'; break;
            case '\\': replaced = '\\'; break;
            default: break;
            }
            // Skipping the second character keeps it from being read again: a backslash, a
            // backslash and an n give a backslash and an n, not a line break. A backslash at the
            // very end meets the terminator and is kept.
            if (replaced) {
                out.append(replaced);
                ++p;
                continue;
            }
        }
        out.append(*p);
    }
    return out;
}

bool LocalizedStringTable::fill(const CsvTable& csv) {
    if (csv.columns() < 2) return false;
    for (uint32_t row = 0; row < csv.rows(); ++row) {
        const char* key = csv.cell(0, row);
        if (!key || !*key) continue;
        if (heads.find(key)) continue;
        auto* entry = new Entry{EngineString(key), unescape(csv.cell(1, row))};
        // The node borrows the key's characters, so an entry's key must not change while it is in
        // the table.
        heads.insert(entry->key.c_str(), entry);
    }
    return true;
}

const char* LocalizedStringTable::text(const char* key) const {
    auto* node = heads.find(key);
    return node ? node->value->text.c_str() : defaultText.c_str();
}

// --- CGameLocalizer ---

bool CGameLocalizer::Initialize() {
    // A repeated start reads the file afresh; the earlier table never lingers or leaks.
    Shutdown();
    zephra::filesystem::File* file = zephra::filesystem::openFile(kStringsFile);
    if (!file) {
        ReportError("CGameLocalizer::Initialize", kStringsFile);
        return false;
    }
    std::vector<uint8_t> bytes;
    if (!zephra::filesystem::readWholeFile(file, bytes)) {
        ReportError("CGameLocalizer::Initialize", kStringsFile);
        return false;
    }
    CsvTable csv;
    // An empty vector's data() may be null, so the parser gets an empty string instead.
    const char* text = bytes.empty() ? "" : reinterpret_cast<const char*>(bytes.data());
    if (!csv.parse(text, static_cast<uint32_t>(bytes.size()))) {
        ReportError("CGameLocalizer::Initialize", kStringsFile);
        csv.clear();
        return false;
    }
    bytes.clear();
    table_ = new LocalizedStringTable();
    // On false the empty table stays in place, and each look-up then gives its default text.
    bool filled = table_->fill(csv);
    csv.clear();
    return filled;
}

const char16_t* CGameLocalizer::Localize(const char* key) {
    const char* text = table_ ? table_->text(key) : kNotLocalized;
    Utf8ToUtf16(text, result_, kResultUnits);
    return result_;
}

void CGameLocalizer::Shutdown() {
    delete table_;
    table_ = nullptr;
}
