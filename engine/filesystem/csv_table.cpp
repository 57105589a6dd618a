/*
 * Turns separated text into a grid of individually allocated strings and reads them back as text
 * or numbers. parse works in two passes: countCells finds the grid size and rejects malformed
 * quoting, resize allocates the empty grid, and a second walk strips the quotes and hands each
 * cell to setCell, which stores its own copy. Both walks must agree on what ends a cell or a row.
 * A parse that returns false leaves the table empty.
 */
#include "engine/filesystem/csv_table.h"

#include <cstdlib>
#include <cstring>
#include <new>

CsvTable::~CsvTable() {
    clear();
}

void CsvTable::clear() {
    if (cells_) {
        // Cells never set are null, which free accepts. The 64-bit product matches the count used
        // in resize.
        for (uint64_t i = 0; i < static_cast<uint64_t>(rows_) * columns_; ++i) std::free(cells_[i]);
        std::free(cells_);
    }
    cells_ = nullptr;
    rows_ = 0;
    columns_ = 0;
}

bool CsvTable::resize(uint32_t columns, uint32_t rows) {
    clear();
    // Multiplied in 64 bits, since 65536 by 65536 would wrap to 0 and look like an empty grid.
    uint64_t count = static_cast<uint64_t>(rows) * columns;
    if (count == 0) return true;
    if (count > kMaxCells) return false;
    cells_ = static_cast<char**>(std::calloc(static_cast<size_t>(count), sizeof(char*)));
    if (!cells_) return false;
    // The size is set only once the cells exist, so the range checks elsewhere also protect
    // against a null cells_.
    rows_ = rows;
    columns_ = columns;
    return true;
}

bool CsvTable::countCells(const char* text, uint32_t length, char separator, uint32_t* rows, uint32_t* columns) {
    uint32_t r = 0, c = 0;
    bool quoted = false;
    bool rowHasText = false;
    for (uint32_t i = 0; i < length;) {
        char ch = text[i];
        if (quoted) {
            if (ch == '"') {
                // A doubled quote inside quotes stands for one quote character and does not end
                // the quoting.
                if (i + 1 < length && text[i + 1] == '"') {
                    i += 2;
                    continue;
                }
                quoted = false;
                ++i;
                // After a closing quote only a separator, a carriage return or the end of the text
                // may follow.
                if (i < length && text[i] != separator && text[i] != '\r') return false;
                continue;
            }
            if (ch == '\r' && i + 1 < length && text[i + 1] == '\n') {
                i += 2;
                continue;
            }
            ++i;
            continue;
        }
        rowHasText = true;
        if (ch == separator) {
            // Only the first row sets the column count. Later rows may be shorter, leaving null
            // cells, or longer, in which case setCell drops the excess.
            if (r == 0) ++c;
            ++i;
        } else if (ch == '"') {
            quoted = true;
            ++i;
        } else if (ch == '\r' && i + 1 < length && text[i + 1] == '\n') {
            if (r == 0) ++c;
            ++r;
            rowHasText = false;
            i += 2;
        } else {
            ++i;
        }
    }
    // Counts a last row that has no line break, while a break at the very end adds no row. Both
    // "a;b" and "a;b" with a break give one row of two columns.
    if (rowHasText || quoted) {
        if (r == 0) ++c;
        ++r;
    }
    *rows = r;
    *columns = c;
    return true;
}

bool CsvTable::parse(const char* text, uint32_t length) {
    // In a text longer than the UTF-8 byte order mark, the mark is skipped so that it does not end
    // up in the first cell.
    if (length > 3 && static_cast<unsigned char>(text[0]) == 0xEF && static_cast<unsigned char>(text[1]) == 0xBB &&
        static_cast<unsigned char>(text[2]) == 0xBF) {
        text += 3;
        length -= 3;
    }
    clear();
    uint32_t rows = 0, columns = 0;
    if (!countCells(text, length, separator_, &rows, &columns)) return false;
    if (!resize(columns, rows)) return false;
    char* buf = static_cast<char*>(std::malloc(static_cast<size_t>(length) + 1));
    if (!buf) {
        clear();
        return false;
    }
    std::memcpy(buf, text, length);
    buf[length] = 0;
    // Quotes are removed by copying each kept character down to a write position, so a
    // text full of quotes costs one pass; `read` walks the text, `write` the kept bytes.
    bool quoted = false;
    // start marks where the current cell begins among the kept bytes. write never passes read, so
    // ending a cell with a 0 cannot destroy unread text.
    uint32_t start = 0, row = 0, column = 0, write = 0;
    for (uint32_t read = 0; read < length;) {
        char ch = buf[read];
        if (!quoted && ch == separator_) {
            buf[write] = 0;
            setCell(column, row, buf + start);
            ++column;
            ++read;
            start = write;
        } else if (!quoted && ch == '"') {
            quoted = true;
            ++read;
            start = write;
        } else if (quoted && ch == '"') {
            ++read;  // the quote itself is dropped
            // For "a""b" in the text, the second of the doubled quotes is kept and the cell
            // becomes a"b.
            if (read < length && buf[read] == '"') buf[write++] = buf[read++];
            else quoted = false;
        } else if (ch == '\r' && read + 1 < length && buf[read + 1] == '\n') {
            if (!quoted) {
                buf[write] = 0;
                setCell(column, row, buf + start);
                ++row;
                column = 0;
                read += 2;
                start = write;
            } else {
                // A line break inside quotes belongs to the cell and is kept whole.
                buf[write++] = buf[read++];
                buf[write++] = buf[read++];
            }
        } else {
            buf[write++] = buf[read++];
        }
    }
    buf[write] = 0;
    // Stores the cell the text ends in. After a final line break row equals rows_, and setCell
    // ignores the call.
    setCell(column, row, buf + start);
    std::free(buf);
    return true;
}

void CsvTable::setCell(uint32_t column, uint32_t row, const char* text) {
    if (column >= columns_ || row >= rows_ || !text) return;
    char*& slot = cells_[static_cast<uint64_t>(row) * columns_ + column];
    size_t len = std::strlen(text);
    // The old text's length is a lower bound for its buffer, so a text no longer than that fits in
    // place.
    if (slot && std::strlen(slot) >= len) {
        std::memcpy(slot, text, len + 1);
        return;
    }
    char* fresh = static_cast<char*>(std::malloc(len + 1));
    // The old text is freed only after this point, so a failed allocation leaves the cell
    // unchanged.
    if (!fresh) return;
    std::memcpy(fresh, text, len + 1);
    std::free(slot);
    slot = fresh;
}

bool CsvTable::getCell(uint32_t column, uint32_t row, const char** text) const {
    const char* value = cell(column, row);
    if (text) *text = value;
    return value != nullptr;
}

// The returned text belongs to the table and must not be kept across a setCell on that cell, a
// clear, a resize or a parse.
const char* CsvTable::cell(uint32_t column, uint32_t row) const {
    if (column >= columns_ || row >= rows_) return nullptr;
    return cells_[static_cast<uint64_t>(row) * columns_ + column];
}

// Takes the row first, unlike cell and setCell. Text that is no number reads as 0 and still
// returns true; false means there is no cell.
bool CsvTable::getFloat(uint32_t row, uint32_t column, float* value) const {
    if (value) *value = 0.0f;
    const char* text = cell(column, row);
    if (!text) return false;
    float result;
    if (decimalComma_) {
        // The comma is replaced in a copy, so the stored text stays as it was; "1,5" reads as 1.5.
        // Only the first 127 characters count.
        char copy[128];
        size_t n = std::strlen(text);
        if (n > 127) n = 127;
        std::memcpy(copy, text, n);
        copy[n] = 0;
        for (size_t i = 0; i < n; ++i)
            if (copy[i] == ',') copy[i] = '.';
        result = static_cast<float>(std::atof(copy));
    } else {
        result = static_cast<float>(std::atof(text));
    }
    if (value) *value = result;
    return true;
}

// Goes through float, so fractions are cut toward zero ("-2.7" gives -2) and whole numbers are
// exact only up to 16777216.
bool CsvTable::getInt(uint32_t row, uint32_t column, int* value) const {
    float f = 0.0f;
    bool ok = getFloat(row, column, &f);
    // Out of range (or not a number) reads as 0 rather than an undefined conversion.
    if (!(f > -2147483648.0f && f < 2147483648.0f)) f = 0.0f;
    if (value) *value = ok ? static_cast<int>(f) : 0;
    return ok;
}
