// Any text as "strings.csv": every key it yields must look up to a terminated UTF-16 text
// of at most 511 units, and a text never grows by unescaping.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/core/utf.h"
#include "engine/filesystem/csv_table.h"
#include "game/ui/game_localizer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CsvTable csv;
    if (!csv.parse(reinterpret_cast<const char*>(data), static_cast<uint32_t>(size))) return 0;
    LocalizedStringTable table;
    if (!table.fill(csv)) return 0;
    for (uint32_t row = 0; row < csv.rows(); ++row) {
        const char* key = csv.cell(0, row);
        const char* raw = csv.cell(1, row);
        if (!key || !*key) continue;
        const char* text = table.text(key);
        if (!text) std::abort();
        if (raw && std::strlen(LocalizedStringTable::unescape(raw).c_str()) > std::strlen(raw)) std::abort();
        char16_t out[CGameLocalizer::kResultUnits];
        Utf8ToUtf16(text, out, CGameLocalizer::kResultUnits);
        if (Utf16Length(out) >= static_cast<size_t>(CGameLocalizer::kResultUnits)) std::abort();
    }
    return 0;
}
