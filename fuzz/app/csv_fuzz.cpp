/*
 * Parses arbitrary bytes as a CSV table and reads every cell as text and as a number; a cell
 * reported as found but without text aborts the run.
 */
#include <cstdint>
#include <cstdlib>

#include "engine/filesystem/csv_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CsvTable table;
    if (!table.parse(reinterpret_cast<const char*>(data), static_cast<uint32_t>(size))) return 0;
    for (uint32_t r = 0; r < table.rows(); ++r)
        for (uint32_t c = 0; c < table.columns(); ++c) {
            const char* text = nullptr;
            if (table.getCell(c, r, &text) && !text) std::abort();
            float f;
            table.getFloat(r, c, &f);
        }
    return 0;
}
