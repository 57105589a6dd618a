#pragma once
#include <cstdint>

// A grid of cell texts from a semicolon-separated UTF-8 text. Cells the text does not
// reach stay null; cells it gives as empty hold "".
class CsvTable {
public:
    // The largest grid a table accepts (32 MiB of cell pointers). A few separators and line
    // breaks multiply into a huge grid, so a larger one is refused as an allocation failure
    // before anything is allocated; the program's tables stay far below it.
    static constexpr uint64_t kMaxCells = 4u * 1024u * 1024u;

    CsvTable() = default;
    CsvTable(const CsvTable&) = delete;
    CsvTable& operator=(const CsvTable&) = delete;
    ~CsvTable();

    void clear();
    bool resize(uint32_t columns, uint32_t rows);
    bool parse(const char* text, uint32_t length);
    static bool countCells(const char* text, uint32_t length, char separator, uint32_t* rows, uint32_t* columns);

    void setCell(uint32_t column, uint32_t row, const char* text);
    bool getCell(uint32_t column, uint32_t row, const char** text) const;
    const char* cell(uint32_t column, uint32_t row) const;
    bool getFloat(uint32_t row, uint32_t column, float* value) const;
    bool getInt(uint32_t row, uint32_t column, int* value) const;

    uint32_t rows() const { return rows_; }
    uint32_t columns() const { return columns_; }
    void setDecimalComma(bool on) { decimalComma_ = on; }

private:
    char** cells_ = nullptr;
    uint32_t rows_ = 0;
    uint32_t columns_ = 0;
    char separator_ = ';';
    bool decimalComma_ = false;
};
