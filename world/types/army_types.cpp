/*
 * Turns Army.cfg into the army tables and answers lookups on them. ParseArmyCfg reads the sections
 * into configuration records, armies first and heroes behind them, and builds the display list.
 * LoadArmyCfg then loads a type record and an animation under the same index for each, so one
 * index serves records, types and animations. The lookups read these shared tables by index or by
 * code and give a neutral value when nothing matches. Loading frees the old tables first and, on
 * failure, leaves them empty.
 */
#include "world/types/army_types.h"

#include <algorithm>

#include "graphics/pictures/pixel_colour.h"
#include "graphics/sprites/animation_set.h"
#include "graphics/sprites/memory_budget.h"
#include "graphics/sprites/sprite_preload.h"
#include "platform/bytes/bytes.h"
#include "world/types/display_names.h"
#include "world/types/type_record_load.h"
#include "world/types/type_tables_state.h"

namespace {
constexpr const char* ArmyFile = "Army.cfg";
constexpr size_t NameChars = 23;
// The last fixed column of a type line; the name follows from column 56.
constexpr size_t TypeLineColumns = 55;

// One rule of the class columns: when the given column holds the letter, the bit is added to
// classFlags.
struct ClassLetter {
    size_t column;
    char letter;
    uint32_t bit;
};
// The same letter means different bits in different columns, as 'H' in 9 and 11, while 'D' and 'A'
// in column 11 share one bit. A line can match at most one entry per column.
constexpr ClassLetter ClassLetters[] = {
    {9, 'S', 0x20000000},  {9, 'M', 0x10000000},  {9, 'L', 0x80000000},  {9, 'H', 0x40000000},
    {10, 'G', 0x02000000}, {10, 'N', 0x04000000}, {10, 'E', 0x08000000}, {11, 'H', 0x1},
    {11, 'D', 0x2},        {11, 'U', 0x4},        {11, 'E', 0x8},        {11, 'W', 0x10},
    {11, 'K', 0x20},       {11, 'B', 0x40},       {11, 'M', 0x80},       {11, 'O', 0x100},
    {11, 'X', 0x800},      {11, 'G', 0x1000},     {11, 'C', 0x4000},     {11, 'F', 0x80000},
    {11, 'V', 0x800000},   {11, 'A', 0x2},        {12, 'X', 0x2000},     {12, 'T', 0x200},
    {13, 'L', 0x400000},   {13, 'A', 0x200000},   {13, 'F', 0x100000},   {14, 'I', 0x10000},
    {14, 'C', 0x20000},    {15, 'A', 0x8000},     {16, 'M', 0x40000},
};

std::string ArmyWhere(std::string_view section, size_t lineIndex) {
    return std::string(section) + " line " + std::to_string(lineIndex + 1);
}

// Never rejects a line: each problem is reported and the record is still returned, so its position
// in the table stays in step with its line.
ArmyCfgRecord ParseTypeLine(const std::string& line, std::string_view section, size_t lineIndex) {
    ArmyCfgRecord r;
    const std::string where = ArmyWhere(section, lineIndex);
    if (line.size() < TypeLineColumns)
        ReportTableProblem(ArmyFile, where + ": shorter than its " +
                                         std::to_string(TypeLineColumns) +
                                         " columns; the missing columns count as \"-\"");
    r.codeText = ColumnText(line, 4, 4);
    if (r.codeText.size() < 4) ReportTableProblem(ArmyFile, where + ": no four-letter code");
    r.code = tess::bytes::FourCC(r.codeText);
    for (const ClassLetter& c : ClassLetters) {
        if (ColumnChar(line, c.column) == c.letter) r.classFlags |= c.bit;
    }
    // Each race has its own column from 18 on, so race 3 is read from column 21.
    for (int race = 0; race < RaceCount; ++race)
        r.raceFlags[race] = IsYesColumn(ColumnChar(line, 18 + static_cast<size_t>(race))) ? 1 : 0;
    const char requirement = ColumnChar(line, 31);
    if (IsYesColumn(requirement)) {
        const int kind = RequirementKindOfLetter(requirement);
        // A letter without a known kind is reported and leaves requirementFlag and requirementKind
        // as they were.
        if (kind < 0) {
            ReportTableProblem(ArmyFile, where + ": unknown requirement letter in column 31");
        } else {
            r.requirementFlag = 1;
            r.requirementKind = static_cast<uint16_t>(kind);
        }
    }
    r.secondCodeText = ColumnText(line, 33, 4);
    r.secondCode = CodeFromText(r.secondCodeText);
    if (IsYesColumn(ColumnChar(line, 38))) {
        // Both start at 0 so that a failed scan cannot store undefined values. A field of
        // "12:3000" gives valueA 12 and valueB 3000.
        int32_t a = 0;
        int32_t b = 0;
        if (ScanText(std::string_view(line).substr(38), "%2d:%4d", {&a, &b}) != 2)
            ReportTableProblem(ArmyFile, where + ": columns 38-44 are not \"%2d:%4d\"");
        r.valueA = tess::bytes::AsUint16(a);
        r.valueB = b;
    }
    r.flagE = IsYesColumn(ColumnChar(line, 46)) ? 1 : 0;
    if (IsYesColumn(ColumnChar(line, 48))) {
        int32_t c = 0;
        int32_t d = 0;
        if (ScanText(std::string_view(line).substr(48), "%3d:%3d", {&c, &d}) != 2)
            ReportTableProblem(ArmyFile, where + ": columns 48-54 are not \"%3d:%3d\"");
        r.valueC = tess::bytes::AsUint16(c);
        r.valueD = tess::bytes::AsUint16(d);
    }
    r.name = TextFrom(line, 56, NameChars);
    return r;
}

ArmyTables& Tables() {
    return GetTypeTablesState().armies;
}

const ArmyCfgRecord* RecordAt(int index) {
    const ArmyTables& t = Tables();
    if (index < 0 || static_cast<size_t>(index) >= t.records.size()) return nullptr;
    return &t.records[static_cast<size_t>(index)];
}

// Searches armies and heroes alike; with a duplicate code the first record wins.
const ArmyCfgRecord* RecordOfCode(uint32_t code) {
    for (const ArmyCfgRecord& r : Tables().records) {
        if (r.code == code) return &r;
    }
    return nullptr;
}
}  // namespace

// Returns false only for a section that cannot be read or for too many types, and the tables are
// then still empty. Other problems are reported and parsing goes on.
bool ParseArmyCfg(KeyedTextFile& file, ArmyTables& tables) {
    tables = ArmyTables{};
    std::vector<std::string> armies, heroes, headings, list;
    if (!ReadCfgSection(file, ArmyFile, "[ARMIES]", armies) ||
        !ReadCfgSection(file, ArmyFile, "[HEROES]", heroes) ||
        !ReadCfgSection(file, ArmyFile, "[HEADINGS]", headings) ||
        !ReadCfgSection(file, ArmyFile, "[LIST]", list))
        return false;

    // Checked before any record is stored, so an oversized file leaves nothing behind.
    if (armies.size() + heroes.size() > MaxArmyTypes) {
        ReportTableProblem(ArmyFile, std::to_string(armies.size()) + " army and " +
                                         std::to_string(heroes.size()) +
                                         " hero types; the tables hold " +
                                         std::to_string(MaxArmyTypes) + " together");
        return false;
    }
    // Only a report: FindArmyType limits its scan to the types that exist, so fewer heroes do not
    // stop the load.
    if (heroes.size() < static_cast<size_t>(HeroAllowance))
        ReportTableProblem(ArmyFile, "only " + std::to_string(heroes.size()) +
                                         " hero types; the lookups expect " +
                                         std::to_string(HeroAllowance) + " behind the armies");

    for (const std::string& line : headings) tables.headingTexts.push_back(TextFrom(line, 4, 511));

    tables.armyCount = static_cast<uint16_t>(armies.size());
    tables.heroCount = static_cast<uint16_t>(heroes.size());
    // The armies must go in first: a hero's index is armyCount plus its place among the heroes.
    for (size_t i = 0; i < armies.size(); ++i)
        tables.records.push_back(ParseTypeLine(armies[i], "[ARMIES]", i));
    for (size_t i = 0; i < heroes.size(); ++i)
        tables.records.push_back(ParseTypeLine(heroes[i], "[HEROES]", i));

    for (size_t i = 0; i < list.size(); ++i) {
        const std::string& line = list[i];
        // A leading space marks a type line with its code in columns 1-4; other lines have to be
        // headings.
        if (line[0] == ' ') {
            const uint32_t code = tess::bytes::FourCC(ColumnText(line, 1, 4));
            int found = -1;
            // Only the armies are searched, so a hero's code in the list is reported and skipped.
            for (int k = 0; k < tables.armyCount && found < 0; ++k) {
                if (tables.records[static_cast<size_t>(k)].code == code) found = k;
            }
            if (found < 0) {
                ReportTableProblem(ArmyFile, ArmyWhere("[LIST]", i) + ": \"" +
                                                 ColumnText(line, 1, 4) +
                                                 "\" is no army type; skipped");
                continue;
            }
            tables.list.push_back(static_cast<uint16_t>(found));
            continue;
        }
        int32_t heading = -1;
        if (ScanText(line, "HEADING %d", {&heading}) != 1 || heading < 0 ||
            static_cast<size_t>(heading) >= MaxArmyHeadings) {
            ReportTableProblem(ArmyFile, ArmyWhere("[LIST]", i) +
                                             ": neither a type nor \"HEADING n\" with n below " +
                                             std::to_string(MaxArmyHeadings) + "; skipped");
            continue;
        }
        // Separates a heading from whatever precedes it. Heading 0, types 4 and 7, then heading 1
        // become: marker 0, 4, 7, break, marker 1.
        if (!tables.list.empty()) tables.list.push_back(ArmyListBreak);
        tables.list.push_back(ArmyListHeadingMarker(heading));
    }
    return true;
}

// Returns the number of army and hero types together, or 0 when the file or a type record cannot
// be loaded.
int LoadArmyCfg() {
    FreeArmyCfg();
    KeyedTextFile file;
    if (!ReadSystemTable(ArmyFile, file)) return 0;
    ArmyTables& t = Tables();
    if (!ParseArmyCfg(file, t)) {
        FreeArmyCfg();
        return 0;
    }
    const int armies = t.armyCount;
    const int total = armies + t.heroCount;
    // Both tables get their full length, heroes included, before the first type record is loaded,
    // so every index in the loops below has its place.
    t.types.assign(static_cast<size_t>(total), ArmyTypeRecord{});
    t.baseTypes.assign(static_cast<size_t>(total), ArmyTypeRecord{});

    // A record that fails to load leaves no half-filled tables behind.
    for (int i = 0; i < armies; ++i) {
        if (!LoadArmyTypeRecord(i, Tables().records[static_cast<size_t>(i)].codeText)) {
            FreeArmyCfg();
            return 0;
        }
    }
    // Counts the armies only; FindArmyType reaches the heroes by adding its allowance to this
    // number.
    t.typeCount = static_cast<int16_t>(armies);
    AnimationManager* animations = GetAnimationManager();
    // Slots for heroes are reserved here too, before the first animation is loaded, because the
    // hero loop further down uses the indices from armies up to total.
    ReserveAnimationSlots(animations, 0, static_cast<int16_t>(total));
    for (int i = 0; i < armies; ++i)
        LoadAnimation(animations, 0, static_cast<int16_t>(i),
                      t.types[static_cast<size_t>(i)].Code());
    for (int i = armies; i < total; ++i) {
        if (!LoadArmyTypeRecord(i, Tables().records[static_cast<size_t>(i)].codeText)) {
            FreeArmyCfg();
            return 0;
        }
    }
    for (int i = armies; i < total; ++i)
        LoadAnimation(animations, 0, static_cast<int16_t>(i),
                      t.types[static_cast<size_t>(i)].Code());
    // The name from the configuration line replaces the one in the type record for armies only;
    // hero type records are not changed here.
    for (int i = 0; i < armies; ++i) {
        t.types[static_cast<size_t>(i)].SetText(ArmyField::Name, ArmyField::NameSize,
                                                t.records[static_cast<size_t>(i)].name);
    }
    return total;
}

void FreeArmyCfg() {
    // Replacing the whole structure also drops the type records, so pointers obtained from
    // FindArmyType must not be kept across this call or a new LoadArmyCfg.
    Tables() = ArmyTables{};
}

ArmyTypeRecord* FindArmyType(uint32_t code) {
    ArmyTables& t = Tables();
    // The heroes behind the armies are found through a fixed allowance, but never beyond the
    // records that exist.
    const size_t scan = std::min(
        t.types.size(), static_cast<size_t>(std::max<int>(t.typeCount, 0)) + HeroAllowance);
    for (size_t i = 0; i < scan; ++i) {
        if (t.types[i].Code() == code) return &t.types[i];
    }
    return nullptr;
}

uint16_t FindArmyCfgIndex(uint32_t code) {
    const ArmyTables& t = Tables();
    for (size_t i = 0; i < t.records.size(); ++i) {
        if (t.records[i].code == code) return static_cast<uint16_t>(i);
    }
    // An unknown code gives 0, which is also the index of the first army; a caller that must tell
    // them apart can compare GetArmyCode(0) with its code.
    return 0;
}

uint16_t GetArmyCount() {
    // Heroes are not counted, although the lookups by index accept hero indices from this number
    // on.
    return Tables().armyCount;
}

uint32_t GetArmyCode(int index) {
    const ArmyCfgRecord* r = RecordAt(index);
    return r ? r->code : 0;
}

uint8_t GetArmyRaceFlag(int index, int race) {
    const ArmyCfgRecord* r = RecordAt(index);
    if (!r || race < 0 || race >= RaceCount) return 0;
    return r->raceFlags[static_cast<size_t>(race)];
}

uint32_t GetArmyClassFlags(uint32_t code) {
    const ArmyCfgRecord* r = RecordOfCode(code);
    return r ? r->classFlags : 0;
}

uint32_t GetArmyFlags(uint32_t code) {
    return GetArmyClassFlags(code);
}

uint32_t GetArmyRequirementCode(uint32_t code, uint32_t query) {
    const ArmyCfgRecord* r = RecordOfCode(code);
    // The upper 16 bits of the query hold the requirement kind and the lower ones are ignored:
    // 0x00020000 matches a record of kind 2.
    if (!r || r->requirementKind != static_cast<uint16_t>(query >> 16)) return 0;
    return r->secondCode;
}

uint16_t GetArmyValueA(int index) {
    const ArmyCfgRecord* r = RecordAt(index);
    return r ? r->valueA : 0;
}

int32_t GetArmyValueB(int index) {
    const ArmyCfgRecord* r = RecordAt(index);
    return r ? r->valueB : 0;
}

uint8_t GetArmyFlagE(int index) {
    const ArmyCfgRecord* r = RecordAt(index);
    return r ? r->flagE : 0;
}

uint16_t GetArmyValueC(int index) {
    const ArmyCfgRecord* r = RecordAt(index);
    return r ? r->valueC : 0;
}

uint16_t GetArmyValueD(int index) {
    const ArmyCfgRecord* r = RecordAt(index);
    return r ? r->valueD : 0;
}

uint16_t GetArmyListCount() {
    // Heading markers and breaks are counted along with the types.
    return static_cast<uint16_t>(Tables().list.size());
}

uint16_t GetArmyListEntry(int index) {
    const ArmyTables& t = Tables();
    // An index outside the list looks like an ordinary break, so a walk has to end by
    // GetArmyListCount, not by this value.
    if (index < 0 || static_cast<size_t>(index) >= t.list.size()) return ArmyListBreak;
    return t.list[static_cast<size_t>(index)];
}

const char* GetArmyHeading(int heading) {
    return GetArmyHeadingName(heading);
}

const char* GetArmyTypeName(int index) {
    const ArmyTables& t = Tables();
    if (index < 0) return nullptr;
    if (index < t.armyCount) return GetArmyName(index);
    // Hero names are numbered from 0: with 40 armies, index 43 asks for hero 3. There is no upper
    // check here, so GetHeroName receives indices past the last hero as well.
    return GetHeroName(index - t.armyCount);
}
