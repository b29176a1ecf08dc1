/*
 * Parses the two sections of "Item.cfg" into the one ItemTables held in the type-tables state and
 * answers lookups on it. LoadItemCfg empties that table, opens the file and passes it to
 * ParseItemCfg, and empties the table again when parsing fails, so a failed load leaves no old
 * records behind. The treasure getters go through TreasureAt and give 0 outside the table. The two
 * item-set name getters do not use this table; they ask GetItemSetText.
 */
#include "world/types/item_tables.h"

#include "world/types/cfg_reading.h"
#include "world/types/display_names.h"
#include "world/types/type_tables_state.h"

namespace {
constexpr const char* ItemFile = "Item.cfg";
constexpr size_t ItemNameChars = 63;
constexpr size_t TreasureLineColumns = 12;  // the last fixed column is 11; the name from 13

std::string ItemWhere(std::string_view section, size_t lineIndex) {
    return std::string(section) + " line " + std::to_string(lineIndex + 1);
}

ItemTables& ItemTablesHeld() {
    return GetTypeTablesState().items;
}

// A wrong character costs only its own field: it is reported with its line and column, 0 is
// stored, and the rest of the line is still read.
uint16_t Digit(const std::string& line, size_t column, const std::string& where) {
    const char c = ColumnChar(line, column);
    if (c >= '0' && c <= '9') return static_cast<uint16_t>(c - '0');
    ReportTableProblem(ItemFile,
                       where + ": column " + std::to_string(column) + " holds no digit; 0 taken");
    return 0;
}

const TreasureRecord* TreasureAt(int index) {
    const ItemTables& t = ItemTablesHeld();
    if (index < 0 || static_cast<size_t>(index) >= t.treasures.size()) return nullptr;
    return &t.treasures[static_cast<size_t>(index)];
}
}  // namespace

bool ParseItemCfg(KeyedTextFile& file, ItemTables& tables) {
    tables = ItemTables{};
    // Both sections are fetched before a record is built, so a missing [SETS] leaves the tables
    // empty, not half filled.
    std::vector<std::string> treasures, sets;
    if (!ReadCfgSection(file, ItemFile, "[TREASURES]", treasures) ||
        !ReadCfgSection(file, ItemFile, "[SETS]", sets))
        return false;

    for (size_t i = 0; i < treasures.size(); ++i) {
        const std::string& line = treasures[i];
        const std::string where = ItemWhere("[TREASURES]", i);
        // A short line is reported but still becomes a record; dropping it would shift the index,
        // and so the set number, of the treasures after it.
        if (line.size() < TreasureLineColumns)
            ReportTableProblem(ItemFile, where + ": shorter than its " +
                                             std::to_string(TreasureLineColumns) + " columns");
        TreasureRecord r;
        r.digit1 = Digit(line, 4, where);
        r.digit2 = Digit(line, 6, where);
        // Two columns form one number: '4' in column 8 and '2' in column 9 give 42.
        r.number = static_cast<uint16_t>(Digit(line, 8, where) * 10 + Digit(line, 9, where));
        r.digit3 = Digit(line, 11, where);
        r.name = TextFrom(line, 13, ItemNameChars);
        // Three successive records share a set: records 0-2 get set 0, records 3-5 get set 1.
        r.setIndex = static_cast<uint16_t>(i / 3);
        tables.treasures.push_back(std::move(r));
    }

    // The line count fixes the size: 12 lines give 72 slots, and set 1, entry 4 lands in slot 1 *
    // 6 + 4 = 10. The set number must therefore stay below the line count. A repeated pair
    // overwrites the earlier text.
    tables.setTexts.assign(sets.size() * ItemSetEntries, std::string());
    for (size_t i = 0; i < sets.size(); ++i) {
        int32_t set = -1;
        int32_t entry = -1;
        if (ScanText(sets[i], "%d %d", {&set, &entry}) != 2 || set < 0 || entry < 0 ||
            entry >= ItemSetEntries || static_cast<size_t>(set) >= sets.size()) {
            ReportTableProblem(ItemFile, ItemWhere("[SETS]", i) +
                                             ": the set and entry numbers address no entry of the "
                                             "table; skipped");
            continue;
        }
        tables.setTexts[static_cast<size_t>(set) * ItemSetEntries + static_cast<size_t>(entry)] =
            TextFrom(sets[i], 6, ItemNameChars);
    }
    return true;
}

int LoadItemCfg() {
    FreeItemCfg();
    KeyedTextFile file;
    if (!ReadSystemTable(ItemFile, file)) return 0;
    if (!ParseItemCfg(file, ItemTablesHeld())) {
        FreeItemCfg();
        return 0;
    }
    return static_cast<int>(ItemTablesHeld().treasures.size());
}

void FreeItemCfg() {
    ItemTablesHeld() = ItemTables{};
}

uint16_t GetTreasureCount() {
    return static_cast<uint16_t>(ItemTablesHeld().treasures.size());
}

uint16_t GetTreasureColumn1(int index) {
    const TreasureRecord* r = TreasureAt(index);
    return r ? r->digit1 : 0;
}

uint16_t GetTreasureColumn2(int index) {
    const TreasureRecord* r = TreasureAt(index);
    return r ? r->digit2 : 0;
}

uint16_t GetTreasureColumn3(int index) {
    const TreasureRecord* r = TreasureAt(index);
    return r ? r->number : 0;
}

uint16_t GetTreasureColumn4(int index) {
    const TreasureRecord* r = TreasureAt(index);
    return r ? r->digit3 : 0;
}

uint16_t GetTreasureColumn5(int index) {
    const TreasureRecord* r = TreasureAt(index);
    return r ? r->setIndex : 0;
}

const char* GetItemSetName(int index) {
    // Tested before the division, which truncates toward zero: -1 would become set 0, entry -1.
    // Index 7 becomes set 2, entry 1.
    if (index < 0) return nullptr;
    return GetItemSetText(index / 3, index % 3);
}

const char* GetItemSetEntryName(int set, int entry) {
    // Without this test entry -1 would reach text 2, one of the three that GetItemSetName
    // addresses.
    if (entry < 0) return nullptr;
    return GetItemSetText(set, entry + 3);
}
