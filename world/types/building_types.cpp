/*
 * Turns the text table "Building.cfg" into the building, production, construction, dependency and
 * rule records that the rest of the program queries by index, race or four-letter code.
 * LoadBuildingCfg drives it: it clears the shared tables, parses the sections into them, then
 * loads the type records and animation sets. A malformed line is reported and filled with
 * defaults, while a missing section or too many building types ends the load. The lookups scan the
 * shared tables from the front, so the first matching line wins, and they answer with a neutral
 * value when nothing matches. They find nothing until a load has filled the tables, and nothing
 * again after FreeBuildingCfg.
 */
#include "world/types/building_types.h"

#include <algorithm>
#include <cstdint>

#include "graphics/pictures/pixel_colour.h"
#include "graphics/sprites/animation_set.h"
#include "graphics/sprites/memory_budget.h"
#include "graphics/sprites/sprite_preload.h"
#include "platform/bytes/bytes.h"
#include "world/types/display_names.h"
#include "world/types/type_record_load.h"
#include "world/types/type_tables_state.h"

namespace {
constexpr const char* BuildingFile = "Building.cfg";
constexpr size_t BuildingNameChars = 23;
constexpr size_t BuildingTypeLineColumns =
    78;  // the last fixed column is 77; the name follows from 79

std::string BuildingWhere(std::string_view section, size_t lineIndex) {
    return std::string(section) + " line " + std::to_string(lineIndex + 1);
}

// Returns a reference into the shared type tables, so whatever is written through it is seen at
// once by the lookups below.
BuildingTables& BuildingTablesHeld() {
    return GetTypeTablesState().buildings;
}

// A digit column; "-" counts as 0 where the table allows it.
int16_t DigitColumn(const std::string& line, size_t column, bool dashIsZero,
                    const std::string& where) {
    const char c = ColumnChar(line, column);
    if (c >= '0' && c <= '9') return static_cast<int16_t>(c - '0');
    if (dashIsZero && c == '-') return 0;
    ReportTableProblem(BuildingFile,
                       where + ": column " + std::to_string(column) + " holds no digit; 0 taken");
    return 0;
}

// Reads one column per race, in race order, starting at column `first`; flag n comes from column
// first + n.
void RaceColumns(const std::string& line, size_t first, std::array<uint8_t, RaceCount>& flags) {
    for (int race = 0; race < RaceCount; ++race)
        flags[static_cast<size_t>(race)] =
            IsYesColumn(ColumnChar(line, first + static_cast<size_t>(race))) ? 1 : 0;
}

// An unknown letter is reported but does not drop the line: the record stays in its table under
// the race that GetRaceFromLetter falls back to.
uint16_t RaceOfColumn(char letter, const std::string& where) {
    if (RaceOfLetter(letter) < 0)
        ReportTableProblem(BuildingFile, where + ": \"" + std::string(1, letter) +
                                             "\" is no race letter; race 0 taken");
    return static_cast<uint16_t>(GetRaceFromLetter(letter));
}

// Reads a [BUILDINGS] line by fixed column positions, so one inserted character shifts the fields
// behind it. Problems are reported and the record is still returned, which keeps record indices in
// step with the section's lines.
BuildingCfgRecord ParseBuildingLine(const std::string& line, size_t lineIndex) {
    BuildingCfgRecord r;
    const std::string where = BuildingWhere("[BUILDINGS]", lineIndex);
    if (line.size() < BuildingTypeLineColumns)
        ReportTableProblem(BuildingFile, where + ": shorter than its " +
                                             std::to_string(BuildingTypeLineColumns) +
                                             " columns; the missing columns count as \"-\"");
    r.codeText = ColumnText(line, 4, 4);
    if (r.codeText.size() < 4) ReportTableProblem(BuildingFile, where + ": no four-letter code");
    r.code = tess::bytes::FourCC(r.codeText);
    r.digit9 = DigitColumn(line, 9, false, where);
    r.digit10 = static_cast<uint16_t>(DigitColumn(line, 10, false, where));
    // An unlisted letter gives kind 0 without a report, unlike a bad digit column.
    switch (ColumnChar(line, 12)) {
        case 'G':
            r.kind = 1;
            break;
        case 'M':
            r.kind = 2;
            break;
        case 'S':
            r.kind = 3;
            break;
        case 'C':
            r.kind = 4;
            break;
        default:
            r.kind = 0;
            break;
    }
    // Each of the four race blocks has room for 13 columns at most: 14 up to the requirement
    // letter at 27, 34 to 47, 47 to 60 and 60 to 73. A larger RaceCount would make a block read
    // into the field behind it.
    RaceColumns(line, 14, r.raceFlagsA);
    const char requirement = ColumnChar(line, 27);
    if (IsYesColumn(requirement)) {
        const int kind = RequirementKindOfLetter(requirement);
        if (kind < 0) {
            ReportTableProblem(BuildingFile, where + ": unknown requirement letter in column 27");
        } else {
            // Flag and kind are set together. With no letter, or an unknown one, both stay 0, so
            // kind 0 alone does not show that a requirement exists.
            r.requirementFlag = 1;
            r.requirementKind = static_cast<uint16_t>(kind);
        }
    }
    r.secondCodeText = ColumnText(line, 29, 4);
    r.secondCode = CodeFromText(r.secondCodeText);
    RaceColumns(line, 34, r.raceFlagsB);
    RaceColumns(line, 47, r.raceFlagsC);
    RaceColumns(line, 60, r.raceFlagsD);
    r.digit73 = DigitColumn(line, 73, true, where);
    r.questFlag = IsYesColumn(ColumnChar(line, 75)) ? 1 : 0;
    r.productionCapacity = DigitColumn(line, 77, true, where);
    r.name = TextFrom(line, 79, BuildingNameChars);
    return r;
}

// A slot's requirement character. `construction`: "L" and other characters are taken as digits.
uint16_t SlotRequirement(char c, bool construction, const std::string& where) {
    if (c >= '0' && c <= '9') return static_cast<uint16_t>(c - '0');
    switch (c) {
        case '-':
            return 0;
        case 'H':
            return RequirementH;
        case 'T':
            return RequirementT;
        case 'W':
            return RequirementW;
        case 'L':
            if (!construction) return RequirementL;
            break;
        default:
            break;
    }
    // The character code minus that of "0" is stored as the level. An L in a construction slot
    // becomes 76 - 48 = 28, whereas in a production slot it has already returned RequirementL.
    if (construction) {
        ReportTableProblem(BuildingFile, where + ": requirement \"" + std::string(1, c) +
                                             "\" taken as the level " +
                                             std::to_string(static_cast<uint16_t>(c - '0')));
        return static_cast<uint16_t>(c - '0');
    }
    ReportTableProblem(BuildingFile,
                       where + ": unknown requirement \"" + std::string(1, c) + "\"; 0 taken");
    return 0;
}

// Splits a slot into its requirement, character 0, and its code, characters 2 to 5; character 1 is
// skipped. "3:ABCD" gives requirement 3 and the code of "ABCD". Both outputs are cleared first, so
// a short slot leaves 0 rather than old values.
void ParseSlot(const std::string& slot, bool construction, const std::string& where,
               uint16_t& requirement, uint32_t& code) {
    requirement = 0;
    code = 0;
    if (slot.size() != 6)
        ReportTableProblem(BuildingFile, where + ": the slot \"" + slot + "\" is not 6 characters");
    // Without this return, the terminating null of an empty slot would be taken for an unknown
    // requirement character and reported a second time.
    if (slot.empty()) return;
    requirement = SlotRequirement(slot[0], construction, where);
    // A slot of one or two characters has no code part. The length test also keeps substr from
    // being given a start past the end, which would throw.
    if (slot.size() > 2) code = CodeFromText(std::string_view(slot).substr(2, 4));
}

// Scans the line as free text rather than by columns. A complete line yields 16 fields: building,
// race, nine slots, four required codes and the number.
ProductionRecord ParseProductionLine(const std::string& line, size_t lineIndex) {
    ProductionRecord r;
    const std::string where = BuildingWhere("[PRODUCTION]", lineIndex);
    std::string building, s[9], req[4];
    char race = '\0';
    int32_t number = 0;
    const int n = ScanText(line, "%4s %c %6s %6s %6s %6s %6s %6s %6s %6s %6s | %4s %4s %4s %4s %3d",
                           {&building, &race, &s[0], &s[1], &s[2], &s[3], &s[4], &s[5], &s[6],
                            &s[7], &s[8], &req[0], &req[1], &req[2], &req[3], &number});
    if (n != 16)
        ReportTableProblem(BuildingFile, where + ": only " + std::to_string(n) +
                                             " of its 16 fields could be read");
    r.buildingCode = CodeFromText(building);
    r.race = n >= 2 ? RaceOfColumn(race, where) : 0;
    for (int i = 0; i < ProductionSlotCount; ++i) {
        // Slot i is field 3 + i. With n = 5 the building, the race and slots 0 to 2 were read; at
        // i = 3 the test 5 < 6 ends the loop and the remaining slots keep their zeros.
        if (n < 3 + i) break;
        ParseSlot(s[i], false, where, r.requirements[static_cast<size_t>(i)],
                  r.products[static_cast<size_t>(i)]);
    }
    for (int i = 0; i < 4; ++i) r.requiredCodes[static_cast<size_t>(i)] = CodeFromText(req[i]);
    r.number = tess::bytes::AsUint8(number);
    return r;
}

// Race and kind are the first two characters, column 2 is a separator, and the nine slots are
// scanned from column 3. Race and kind together are the key FindConstruction looks for.
ConstructionRecord ParseConstructionLine(const std::string& line, size_t lineIndex) {
    ConstructionRecord r;
    const std::string where = BuildingWhere("[CONSTRUCTION]", lineIndex);
    r.race = RaceOfColumn(ColumnChar(line, 0), where);
    const char kind = ColumnChar(line, 1);
    if (kind >= '0' && kind <= '9') {
        r.kind = static_cast<int16_t>(kind - '0');
    } else {
        ReportTableProblem(BuildingFile, where + ": column 1 holds no kind digit; 0 taken");
    }
    std::string s[9];
    // The length is tested first because substr throws when its start lies past the end. A line of
    // three characters or fewer counts as having no slots.
    const int n =
        line.size() > 3
            ? ScanText(std::string_view(line).substr(3), "%6s %6s %6s %6s %6s %6s %6s %6s %6s",
                       {&s[0], &s[1], &s[2], &s[3], &s[4], &s[5], &s[6], &s[7], &s[8]})
            : 0;
    if (n != ProductionSlotCount)
        ReportTableProblem(BuildingFile, where + ": only " + std::to_string(n) + " of its 9 slots");
    // Runs over the slots actually read, so a short line leaves the remaining ones at 0. The
    // format has nine fields, which keeps i inside the arrays.
    for (int i = 0; i < n; ++i)
        ParseSlot(s[i], true, where, r.requirements[static_cast<size_t>(i)],
                  r.codes[static_cast<size_t>(i)]);
    return r;
}

// Takes the race from column 0 and scans six fields from column 2: the object, its four required
// codes and the number. ParseBuildingCfg later builds records of the same form from the production
// lines.
DependencyRecord ParseDependencyLine(const std::string& line, size_t lineIndex) {
    DependencyRecord r;
    const std::string where = BuildingWhere("[DEPENDENCIES]", lineIndex);
    r.race = RaceOfColumn(ColumnChar(line, 0), where);
    std::string object, req[4];
    int32_t number = 0;
    const int n = line.size() > 2
                      ? ScanText(std::string_view(line).substr(2), "%4s : %4s %4s %4s %4s %3d",
                                 {&object, &req[0], &req[1], &req[2], &req[3], &number})
                      : 0;
    if (n != 6)
        ReportTableProblem(
            BuildingFile, where + ": only " + std::to_string(n) + " of its 6 fields could be read");
    r.objectCode = CodeFromText(object);
    for (int i = 0; i < 4; ++i) r.requiredCodes[static_cast<size_t>(i)] = CodeFromText(req[i]);
    r.number = tess::bytes::AsUint8(number);
    return r;
}

// Returns 0 to 32767, or -1 for "no value". The rule lookups skip negative values, so a bad number
// acts like a dash: 40000 does not fit 16 bits, is reported and becomes -1.
int16_t RuleNumber(const std::string& line, size_t column, const std::string& where) {
    const char c = ColumnChar(line, column);
    // The dash is decided by the first character alone, so "-5" at this column also means "no
    // value" and is not scanned.
    if (c == '-') return -1;
    int32_t v = 0;
    // The null test must stay in front of the scan: it short-circuits before substr, which throws
    // when the column lies past the line's end.
    if (c == '\0' || ScanText(std::string_view(line).substr(column), "%d", {&v}) != 1) {
        ReportTableProblem(BuildingFile, where + ": no number at column " + std::to_string(column) +
                                             "; \"-\" taken");
        return -1;
    }
    if (v < -1 || v > INT16_MAX) {
        ReportTableProblem(BuildingFile, where + ": the number at column " +
                                             std::to_string(column) + " does not fit; \"-\" taken");
        return -1;
    }
    return static_cast<int16_t>(v);
}

int16_t RuleDigit(const std::string& line, size_t column, const std::string& where) {
    const char c = ColumnChar(line, column);
    if (c == '-') return -1;
    if (c >= '0' && c <= '9') return static_cast<int16_t>(c - '0');
    ReportTableProblem(BuildingFile,
                       where + ": no digit at column " + std::to_string(column) + "; \"-\" taken");
    return -1;
}

BuildingRuleRecord ParseRuleLine(const std::string& line, size_t lineIndex) {
    // The array position is the value's number less one, and the columns are deliberately not in
    // ascending order: value 3 is at column 22 and value 4 at column 17. Sorting them would swap
    // two costs in GetBuildingRuleCosts.
    static constexpr size_t ValueColumns[11] = {7, 12, 22, 17, 27, 32, 36, 40, 44, 54, 58};
    // Here too the order matters: digit 2 comes from column 50 and digit 3 from column 49.
    static constexpr size_t DigitColumns[5] = {48, 50, 49, 51, 52};
    BuildingRuleRecord r;
    const std::string where = BuildingWhere("[RULES]", lineIndex);
    r.code = tess::bytes::FourCC(ColumnText(line, 0, 4));
    r.race = RaceOfColumn(ColumnChar(line, 5), where);
    for (size_t i = 0; i < 11; ++i) r.values[i] = RuleNumber(line, ValueColumns[i], where);
    for (size_t i = 0; i < 5; ++i) r.digits[i] = RuleDigit(line, DigitColumns[i], where);
    return r;
}

// The shared bounds check behind the index getters: a negative or too large index gives null,
// which they turn into 0.
const BuildingCfgRecord* BuildingRecordAt(int index) {
    const BuildingTables& t = BuildingTablesHeld();
    if (index < 0 || static_cast<size_t>(index) >= t.records.size()) return nullptr;
    return &t.records[static_cast<size_t>(index)];
}

uint8_t RaceFlag(const std::array<uint8_t, RaceCount>& flags, int race) {
    if (race < 0 || race >= RaceCount) return 0;
    return flags[static_cast<size_t>(race)];
}

// A building can have one production line per race, so both keys are needed. If a pair occurs
// twice, the later line is never reached here.
const ProductionRecord* FindProduction(int race, uint32_t buildingCode) {
    for (const ProductionRecord& p : BuildingTablesHeld().productions) {
        if (p.race == race && p.buildingCode == buildingCode) return &p;
    }
    return nullptr;
}

const ConstructionRecord* FindConstruction(int race, int kind) {
    for (const ConstructionRecord& c : BuildingTablesHeld().constructions) {
        if (c.race == race && c.kind == kind) return &c;
    }
    return nullptr;
}

const DependencyRecord* DependencyAt(int index) {
    const BuildingTables& t = BuildingTablesHeld();
    if (index < 0 || static_cast<size_t>(index) >= t.dependencies.size()) return nullptr;
    return &t.dependencies[static_cast<size_t>(index)];
}

const BuildingRuleRecord* FindRule(uint32_t code, int race) {
    for (const BuildingRuleRecord& r : BuildingTablesHeld().rules) {
        if (r.code == code && r.race == race) return &r;
    }
    return nullptr;
}
}  // namespace

bool ParseBuildingCfg(KeyedTextFile& file, BuildingTables& tables) {
    // Clearing first means a failed parse leaves empty tables. The sections are collected in local
    // vectors, so nothing is stored until all seven have been read and the type count has passed.
    tables = BuildingTables{};
    std::vector<std::string> buildings, headings, list, rules, productions, constructions,
        dependencies;
    if (!ReadCfgSection(file, BuildingFile, "[HEADINGS]", headings) ||
        !ReadCfgSection(file, BuildingFile, "[BUILDINGS]", buildings) ||
        !ReadCfgSection(file, BuildingFile, "[LIST]", list) ||
        !ReadCfgSection(file, BuildingFile, "[PRODUCTION]", productions) ||
        !ReadCfgSection(file, BuildingFile, "[CONSTRUCTION]", constructions) ||
        !ReadCfgSection(file, BuildingFile, "[DEPENDENCIES]", dependencies) ||
        !ReadCfgSection(file, BuildingFile, "[RULES]", rules))
        return false;
    // Besides the statistics tables, this limit protects the list: indices stay below 200 and
    // cannot collide with the markers 0xFFFE and 0xFFFF.
    if (buildings.size() > MaxBuildingTypes) {
        ReportTableProblem(BuildingFile, std::to_string(buildings.size()) +
                                             " building types; the tables hold " +
                                             std::to_string(MaxBuildingTypes));
        return false;
    }

    for (const std::string& line : headings) tables.headingTexts.push_back(TextFrom(line, 4, 511));
    for (size_t i = 0; i < buildings.size(); ++i)
        tables.records.push_back(ParseBuildingLine(buildings[i], i));

    // Needs the building records in place, since each code is resolved to its record index here. A
    // heading, two buildings, a second heading and one building become 0xFFFE, 0, 3, 0xFFFF,
    // 0xFFFE, 5 when the buildings are records 0, 3 and 5.
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string& line = list[i];
        // An entry is indented by one space and has its code at column 1; a line starting with
        // anything else is a heading.
        if (line[0] != ' ') {
            // The break separates groups, so none is written in front of a heading that opens the
            // list.
            if (!tables.list.empty()) tables.list.push_back(BuildingListBreak);
            tables.list.push_back(BuildingListHeading);
            continue;
        }
        const uint32_t code = tess::bytes::FourCC(ColumnText(line, 1, 4));
        bool found = false;
        // Stops at the first record with the code, so a duplicate building line is never listed.
        for (size_t k = 0; k < tables.records.size() && !found; ++k) {
            if (tables.records[k].code == code) {
                tables.list.push_back(static_cast<uint16_t>(k));
                found = true;
            }
        }
        if (!found)
            ReportTableProblem(BuildingFile, BuildingWhere("[LIST]", i) + ": \"" +
                                                 ColumnText(line, 1, 4) +
                                                 "\" is no building type; skipped");
    }

    for (size_t i = 0; i < productions.size(); ++i)
        tables.productions.push_back(ParseProductionLine(productions[i], i));
    for (size_t i = 0; i < constructions.size(); ++i)
        tables.constructions.push_back(ParseConstructionLine(constructions[i], i));
    for (size_t i = 0; i < dependencies.size(); ++i)
        tables.dependencies.push_back(ParseDependencyLine(dependencies[i], i));
    // Every production also requires what its line names.
    for (const ProductionRecord& p : tables.productions) {
        // Appended after the [DEPENDENCIES] lines, in production order: with 10 such lines,
        // production 0 becomes dependency 10. Code that walks the dependencies thus sees both
        // sources without reading the productions.
        DependencyRecord d;
        d.race = p.race;
        d.objectCode = p.buildingCode;
        d.requiredCodes = p.requiredCodes;
        d.number = p.number;
        tables.dependencies.push_back(d);
    }
    for (size_t i = 0; i < rules.size(); ++i) tables.rules.push_back(ParseRuleLine(rules[i], i));
    return true;
}

// The steps depend on each other: parsing gives the record count, the count sizes the type
// records, and the loaded records supply the codes for the animation sets.
int LoadBuildingCfg() {
    FreeBuildingCfg();
    KeyedTextFile file;
    if (!ReadSystemTable(BuildingFile, file)) return 0;
    BuildingTables& t = BuildingTablesHeld();
    if (!ParseBuildingCfg(file, t)) {
        FreeBuildingCfg();
        return 0;
    }
    const size_t count = t.records.size();
    // One zeroed record per building must exist before the loop, so that types and records share
    // the same index.
    t.types.assign(count, BuildingTypeRecord{});
    for (size_t i = 0; i < count; ++i) {
        if (!LoadBuildingTypeRecord(static_cast<int>(i), BuildingTablesHeld().records[i].codeText))
            return 0;
    }
    // Set once all type records are loaded. Until then it is 0 and FindBuildingType finds nothing,
    // even though the vector already has its full size.
    t.typeCount = static_cast<int16_t>(count);
    AnimationManager* animations = GetAnimationManager();
    // Slots for the whole category are reserved before the first set is loaded; the slot number is
    // the building's index.
    ReserveAnimationSlots(animations, 1, static_cast<int16_t>(count));
    for (size_t i = 0; i < count; ++i) {
        LoadAnimation(animations, 1, static_cast<int16_t>(i), t.types[i].Code());
        // The name from "Building.cfg" replaces whatever name the loaded type record carried.
        t.types[i].SetText(BuildingField::Name, BuildingField::NameSize, t.records[i].name);
    }
    return static_cast<int>(t.dependencies.size());
}

void FreeBuildingCfg() {
    // Replacing the tables destroys the old vectors, so pointers obtained from FindBuildingType
    // before this call must not be used afterwards.
    BuildingTablesHeld() = BuildingTables{};
}

// Compares the code inside the loaded type record, not the one from the table line. The pointer
// refers to the shared table, so changes made through it affect later lookups.
BuildingTypeRecord* FindBuildingType(uint32_t code) {
    BuildingTables& t = BuildingTablesHeld();
    // Takes the smaller of the vector size and the type count, with a negative count treated as 0,
    // so a half-finished load is not searched.
    const size_t scan =
        std::min(t.types.size(), static_cast<size_t>(std::max<int>(t.typeCount, 0)));
    for (size_t i = 0; i < scan; ++i) {
        if (t.types[i].Code() == code) return &t.types[i];
    }
    return nullptr;
}

// The result 0 is also the index of the first record. A caller that must tell the two apart can
// compare GetBuildingCode(0) with the code.
uint16_t FindBuildingCfgIndex(uint32_t code) {
    const BuildingTables& t = BuildingTablesHeld();
    for (size_t i = 0; i < t.records.size(); ++i) {
        if (t.records[i].code == code) return static_cast<uint16_t>(i);
    }
    return 0;
}

int16_t GetBuildingCount() {
    return static_cast<int16_t>(BuildingTablesHeld().records.size());
}

uint32_t GetBuildingCode(int index) {
    const BuildingCfgRecord* r = BuildingRecordAt(index);
    return r ? r->code : 0;
}

uint8_t GetBuildingRaceFlagA(int index, int race) {
    const BuildingCfgRecord* r = BuildingRecordAt(index);
    return r ? RaceFlag(r->raceFlagsA, race) : 0;
}

uint8_t GetBuildingRaceFlagB(int index, int race) {
    const BuildingCfgRecord* r = BuildingRecordAt(index);
    return r ? RaceFlag(r->raceFlagsB, race) : 0;
}

uint8_t GetBuildingRaceFlagC(int index, int race) {
    const BuildingCfgRecord* r = BuildingRecordAt(index);
    return r ? RaceFlag(r->raceFlagsC, race) : 0;
}

uint8_t GetBuildingRaceFlagD(int index, int race) {
    const BuildingCfgRecord* r = BuildingRecordAt(index);
    return r ? RaceFlag(r->raceFlagsD, race) : 0;
}

int16_t GetBuildingDigit9(int index) {
    const BuildingCfgRecord* r = BuildingRecordAt(index);
    return r ? r->digit9 : 0;
}

uint16_t GetBuildingDigit10(int index) {
    const BuildingCfgRecord* r = BuildingRecordAt(index);
    return r ? r->digit10 : 0;
}

uint16_t GetBuildingKind(int index) {
    const BuildingCfgRecord* r = BuildingRecordAt(index);
    return r ? r->kind : 0;
}

int16_t GetBuildingDigit73(int index) {
    const BuildingCfgRecord* r = BuildingRecordAt(index);
    return r ? r->digit73 : 0;
}

uint8_t GetBuildingCfgQuestFlag(int index) {
    const BuildingCfgRecord* r = BuildingRecordAt(index);
    return r ? r->questFlag : 0;
}

int16_t GetBuildingCfgCapacity(int index) {
    const BuildingCfgRecord* r = BuildingRecordAt(index);
    return r ? r->productionCapacity : 0;
}

// The upper 16 bits of the query are the kind: 0x00020000 asks for kind 2. A record without a
// requirement letter has kind 0, so a query whose upper word is 0 gets that record's second code
// as well.
uint32_t GetBuildingRequirementCode(uint32_t code, uint32_t query) {
    for (const BuildingCfgRecord& r : BuildingTablesHeld().records) {
        if (r.code != code) continue;
        // The first record with the code decides; when its kind differs, the answer is 0 and later
        // records are not tried.
        return r.requirementKind == static_cast<uint16_t>(query >> 16) ? r.secondCode : 0;
    }
    return 0;
}

uint16_t GetBuildingListCount() {
    return static_cast<uint16_t>(BuildingTablesHeld().list.size());
}

uint16_t GetBuildingListEntry(int index) {
    const BuildingTables& t = BuildingTablesHeld();
    if (index < 0 || static_cast<size_t>(index) >= t.list.size()) return BuildingListBreak;
    return t.list[static_cast<size_t>(index)];
}

const char* GetBuildingHeading(int heading) {
    return GetBuildingHeadingName(heading);
}

const char* GetBuildingNameAlias(int index) {
    return GetBuildingName(index);
}

// A result of 0 can mean no such production line, a slot outside 0 to 8, or a slot without a
// requirement. GetProductionCode for the same slot shows whether it holds a product.
uint16_t GetProductionRequirement(int race, uint32_t buildingCode, int slot) {
    const ProductionRecord* p = FindProduction(race, buildingCode);
    if (!p || slot < 0 || slot >= ProductionSlotCount) return 0;
    return p->requirements[static_cast<size_t>(slot)];
}

uint32_t GetProductionCode(int race, uint32_t buildingCode, int slot) {
    const ProductionRecord* p = FindProduction(race, buildingCode);
    if (!p || slot < 0 || slot >= ProductionSlotCount) return 0;
    return p->products[static_cast<size_t>(slot)];
}

// Searches in line order and returns the first building of that race with the code in one of its
// slots.
uint32_t FindProducingBuilding(int race, uint32_t code) {
    // Unused slots hold code 0, so searching for 0 would otherwise name the first building with an
    // empty slot.
    if (code == 0) return 0;
    for (const ProductionRecord& p : BuildingTablesHeld().productions) {
        if (p.race != race) continue;
        for (uint32_t product : p.products) {
            if (product == code) return p.buildingCode;
        }
    }
    return 0;
}

std::vector<uint32_t> GetRaceProductCodes(int race) {
    std::vector<uint32_t> codes;
    // Drops the 0 of unused slots and codes already collected, which keeps the first occurrence in
    // its place.
    const auto add = [&](uint32_t code) {
        if (code != 0 && std::find(codes.begin(), codes.end(), code) == codes.end())
            codes.push_back(code);
    };
    const BuildingTables& t = BuildingTablesHeld();
    for (const ProductionRecord& p : t.productions)
        if (p.race == race)
            for (const uint32_t product : p.products) add(product);
    // Takes the lists of all construction kinds for the race, not of one kind as FindConstruction
    // does.
    for (const ConstructionRecord& c : t.constructions)
        if (c.race == race)
            for (const uint32_t code : c.codes) add(code);
    return codes;
}

// Kind is the digit from column 1 of the construction line; index is the slot, 0 to 8.
// GetConstructionValue gives the code of the same slot.
uint16_t GetConstructionWord(int race, int kind, int index) {
    const ConstructionRecord* c = FindConstruction(race, kind);
    if (!c || index < 0 || index >= ProductionSlotCount) return 0;
    return c->requirements[static_cast<size_t>(index)];
}

uint32_t GetConstructionValue(int race, int kind, int index) {
    const ConstructionRecord* c = FindConstruction(race, kind);
    if (!c || index < 0 || index >= ProductionSlotCount) return 0;
    return c->codes[static_cast<size_t>(index)];
}

uint16_t GetDependencyCount() {
    return static_cast<uint16_t>(BuildingTablesHeld().dependencies.size());
}

uint32_t GetDependencyObjectCode(int index) {
    const DependencyRecord* d = DependencyAt(index);
    return d ? d->objectCode : 0;
}

uint16_t GetDependencyRace(int index) {
    const DependencyRecord* d = DependencyAt(index);
    return d ? d->race : 0;
}

uint8_t GetDependencyNumber(int index) {
    const DependencyRecord* d = DependencyAt(index);
    return d ? d->number : 0;
}

// k selects one of the four required codes. The index runs through the [DEPENDENCIES] records and
// on into those made from productions.
uint32_t GetDependencyRequirement(int index, int k) {
    const DependencyRecord* d = DependencyAt(index);
    if (!d || k < 0 || k >= 4) return 0;
    return d->requiredCodes[static_cast<size_t>(k)];
}

// Overrides rather than fills: an output whose rule value is -1 is left untouched, so the caller
// sets defaults first. With costs preset to 100 each and values 300, -1, 50, -1, the result is
// 300, 100, 50, 100. A non-null `costs` must have room for four numbers.
bool GetBuildingRuleCosts(uint32_t code, int race, int16_t* costs, int16_t* time) {
    const BuildingRuleRecord* r = FindRule(code, race);
    if (!r) return false;
    for (size_t k = 0; k < 4; ++k) {
        if (costs && r->values[k] >= 0) costs[k] = r->values[k];
    }
    if (time && r->values[4] >= 0) *time = r->values[4];
    return true;
}

// Leaves outputs without a value untouched, as GetBuildingRuleCosts does. Non-null pointers must
// refer to at least 4, 5 and 2 numbers. True means the rule exists, even if it changed nothing.
bool FindBuildingRule(uint32_t code, int race, int16_t* four, int16_t* five, int16_t* pair) {
    const BuildingRuleRecord* r = FindRule(code, race);
    if (!r) return false;
    if (four) {
        // Maps the values to the caller's order: 10, 20, 30, 40 as values 6 to 9 arrive in `four`
        // as 10, 30, 40, 20.
        static constexpr size_t Positions[4] = {0, 3, 1, 2};  // values 6, 7, 8, 9
        for (size_t k = 0; k < 4; ++k) {
            if (r->values[5 + k] >= 0) four[Positions[k]] = r->values[5 + k];
        }
    }
    if (five) {
        for (size_t k = 0; k < 5; ++k) {
            if (r->digits[k] >= 0) five[k] = r->digits[k];
        }
    }
    if (pair) {
        if (r->values[9] >= 0) pair[0] = r->values[9];
        if (r->values[10] >= 0) pair[1] = r->values[10];
    }
    return true;
}
