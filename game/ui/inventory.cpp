#include "game/ui/inventory.h"

#include <cstring>

#include "engine/core/utf.h"
#include "engine/filesystem/bounded_reader.h"
#include "engine/filesystem/csv_table.h"
#include "engine/filesystem/file.h"

namespace {

// The table name's ".csv" file parsed into csv; false (silently: a scene may have no
// items) when no provider has it, it can't be read or the parser rejects it.
bool ReadItemTable(const char* tableName, CsvTable& csv) {
    // A name cut to fit the buffer would open another file.
    if (!tableName || std::strlen(tableName) + 4 >= 256) return false;
    FixedString<256> fileName;
    fileName.format("%s.csv", tableName);
    zephra::filesystem::File* file = zephra::filesystem::openFile(fileName.c_str());
    if (!file) return false;
    std::vector<uint8_t> bytes;
    if (!zephra::filesystem::readWholeFile(file, bytes)) return false;
    csv.setDecimalComma(false);
    const char* text = bytes.empty() ? "" : reinterpret_cast<const char*>(bytes.data());
    if (!csv.parse(text, static_cast<uint32_t>(bytes.size()))) {
        csv.clear();
        return false;
    }
    return true;
}

}  // namespace

CInventory::~CInventory() = default;

void CInventory::loadItemTable(const char* tableName) {
    CsvTable csv;
    if (!ReadItemTable(tableName, csv)) return;
    itemRows.assign(csv.rows(), InventoryItemRow{});
    for (uint32_t r = 0; r < csv.rows(); ++r) {
        InventoryItemRow& row = itemRows[r];
        row.name.assign(csv.cell(0, r));
        Utf8ToUtf16(csv.cell(1, r), row.text, InventoryItemRow::kTextUnits);
        const char* plural = csv.cell(2, r);
        if (plural && *plural)
            Utf8ToUtf16(plural, row.pluralText, InventoryItemRow::kTextUnits);
        else
            std::memcpy(row.pluralText, row.text, sizeof row.pluralText);
    }
}

std::vector<PresenterItemRow> LoadPresenterItemTable(const char* tableName) {
    std::vector<PresenterItemRow> rows;
    CsvTable csv;
    if (!ReadItemTable(tableName, csv)) return rows;
    rows.resize(csv.rows());
    for (uint32_t r = 0; r < csv.rows(); ++r) {
        rows[r].name.assign(csv.cell(0, r));
        // A missing cell leaves 0; the conversion cuts towards zero.
        csv.getInt(r, 3, &rows[r].singleFrame);
        csv.getInt(r, 4, &rows[r].manyFrame);
    }
    return rows;
}

uint32_t CInventory::findItem(const char* name) const {
    const uint32_t count = itemRowCount();
    if (!name) return count;
    for (uint32_t r = 0; r < count; ++r)
        if (itemRows[r].name.equals(name)) return r;
    return count;
}

InventorySlot* CInventory::findSlot(const char* name) {
    const uint32_t row = findItem(name);
    // Checked before the walk: a slot may hold the row count as index, and an unknown
    // name must not match it.
    if (row >= itemRowCount()) return nullptr;
    for (InventorySlot& slot : slots)
        if (slot.item == static_cast<int32_t>(row)) return &slot;
    return nullptr;
}

bool CInventory::addItem(const char* name) {
    return addItemByIndex(findItem(name));
}

bool CInventory::addItemByIndex(uint32_t row) {
    if (slots.full() || row >= itemRowCount()) return false;
    slots.add(InventorySlot{static_cast<int32_t>(row), 1, 0});
    dirty = true;
    return true;
}

bool CInventory::removeSlot(const char* name) {
    const InventorySlot* slot = findSlot(name);
    if (!slot) return false;
    slots.removeAt(static_cast<int>(slot - slots.begin()));
    dirty = true;
    return true;
}

void CInventory::clear() {
    slots.clear();
    itemRows.clear();
    itemRows.shrink_to_fit();
}

void CInventory::reset() {
    clear();
    dreamPieces = 0;
    hintTimer = 0.0f;
}
