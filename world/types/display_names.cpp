/*
 * Fills the name tables in two passes over one text and answers lookups from them. The first pass
 * of ParseNamesCfg only counts the keys of each kind; the second stores texts in tables sized or
 * limited by those counts. Indexed kinds are then reached by number, keyed kinds by a linear
 * search in file order. The tables live in the shared type tables state, so the lookups find
 * nothing until LoadNamesCfg has succeeded.
 */
#include "world/types/display_names.h"

#include <algorithm>

#include "frame/texts/keyed_text.h"
#include "platform/bytes/bytes.h"
#include "world/types/cfg_reading.h"
#include "world/types/type_tables_state.h"

namespace {
constexpr const char* NamesFile = "Names.cfg";
// Texts are cut at fixed columns, not at the "]". "[ARMY_NAME" takes columns 0 to 9, three digits
// 10 to 12 and "]" 13, so after one separating column the text starts at 15. A key written
// "[ARMY_NAME7] " still scans as 7 but loses the first two characters of its text. The item-set
// and event columns below follow from their longer and shorter keys in the same way.
constexpr size_t IndexedTextColumn = 15;
constexpr size_t ItemSetTextColumn = 18;
constexpr size_t EventTextColumn = 13;

// The kinds of keys that the first pass counts, in the order in which a line is matched.
enum CountedKind {
    ArmyHead,
    ArmyName,
    HeroName,
    BldgHead,
    BldgName,
    FeatName,
    Event,
    Cai,
    CuaiName,
    ItemSet,
    CountedKinds
};
// Must stay in the order of CountedKind, since the position of a prefix is its index into the
// counts.
constexpr const char* CountedPrefixes[CountedKinds] = {
    "[ARMY_HEAD", "[ARMY_NAME", "[HERO_NAME", "[BLDG_HEAD",  "[BLDG_NAME",
    "[FEAT_NAME", "[EVENT_",    "[CAI_",      "[CUAI_NAME_", "[ITEM_SET"};

// Ties a key prefix to the member of NameTables that it fills, so one loop can serve all the
// indexed tables.
struct IndexedKind {
    const char* prefix;
    std::vector<std::string> NameTables::*table;
};
// "[ARMY_ABBR" has no counter of its own: its table takes the size of the army names, and an
// abbreviation index must be below the number of "[ARMY_NAME" lines.
constexpr IndexedKind IndexedKinds[] = {
    {"[ARMY_NAME", &NameTables::armyNames},     {"[ARMY_ABBR", &NameTables::armyAbbreviations},
    {"[ARMY_HEAD", &NameTables::armyHeadings},  {"[HERO_NAME", &NameTables::heroNames},
    {"[BLDG_NAME", &NameTables::buildingNames}, {"[BLDG_HEAD", &NameTables::buildingHeadings},
    {"[FEAT_NAME", &NameTables::featureNames},
};

bool StartsWith(std::string_view line, std::string_view prefix) {
    return line.size() >= prefix.size() && line.compare(0, prefix.size(), prefix) == 0;
}

NameTables& NameTablesHeld() {
    return GetTypeTablesState().names;
}

// The key between the prefix and the first "]", and the text after it.
bool SplitKeyed(const std::string& line, size_t prefixLength, std::string& key, std::string& rest) {
    const size_t close = line.find(']', prefixLength);
    if (close == std::string::npos) return false;
    key = line.substr(prefixLength, close - prefixLength).substr(0, NameTextChars);
    rest = line.substr(close + 1);
    return true;
}

const char* TextAt(const std::vector<std::string>& table, int index) {
    // An index inside the table that no line supplied gives an empty text, not null, because the
    // tables are created full of empty strings.
    if (index < 0 || static_cast<size_t>(index) >= table.size()) return nullptr;
    return table[static_cast<size_t>(index)].c_str();
}

// With duplicate keys the earliest record wins.
const KeyedNameRecord* FindKeyed(const std::vector<KeyedNameRecord>& table, std::string_view key) {
    for (const KeyedNameRecord& r : table) {
        if (tess::bytes::EqualsNoCase(r.key, key)) return &r;
    }
    return nullptr;
}

void ReadKeyedLine(const std::string& line, size_t prefixLength, size_t capacity,
                   std::vector<KeyedNameRecord>& table) {
    // The capacity is the first pass's count for this kind, so the table cannot outgrow it.
    if (table.size() >= capacity) return;
    KeyedNameRecord r;
    std::string rest;
    if (!SplitKeyed(line, prefixLength, r.key, rest)) {
        ReportTableProblem(NamesFile, "the key of \"" + line.substr(0, 40) + "\" has no \"]\"");
        // A line without "]" still yields a record: what follows the prefix, cut to 63 characters,
        // becomes the key and the text stays empty.
        r.key = line.substr(prefixLength, NameTextChars);
    }
    r.text = rest.substr(0, NameTextChars);
    table.push_back(std::move(r));
}
}  // namespace

// The file is read twice, hence a rewind before each pass. Old contents are dropped first, so
// nothing from an earlier load survives.
void ParseNamesCfg(KeyedTextFile& file, NameTables& t) {
    t = NameTables{};
    size_t counts[CountedKinds] = {};
    std::string line;
    file.Rewind();
    while (CfgReadDataLine(file, line)) {
        for (int k = 0; k < CountedKinds; ++k) {
            if (StartsWith(line, CountedPrefixes[k])) {
                ++counts[k];
                // A line counts for one kind only.
                break;
            }
        }
    }

    t.armyNames.assign(counts[ArmyName], std::string());
    t.armyAbbreviations.assign(counts[ArmyName], std::string());
    t.armyHeadings.assign(counts[ArmyHead], std::string());
    t.heroNames.assign(counts[HeroName], std::string());
    t.buildingNames.assign(counts[BldgName], std::string());
    t.buildingHeadings.assign(counts[BldgHead], std::string());
    t.featureNames.assign(counts[FeatName], std::string());
    // Each counted "[ITEM_SET" line makes room for nine texts: two lines give 18 strings and let
    // sets 0 and 1 pass the range check.
    t.itemSets.assign(counts[ItemSet] * ItemSetNameEntries, std::string());
    t.itemSetCount = static_cast<uint16_t>(std::min<size_t>(counts[ItemSet], UINT16_MAX));

    file.Rewind();
    while (CfgReadDataLine(file, line)) {
        if (line[0] != '[') continue;
        bool handled = false;
        for (const IndexedKind& kind : IndexedKinds) {
            if (!StartsWith(line, kind.prefix)) continue;
            handled = true;
            std::vector<std::string>& table = t.*kind.table;
            const size_t prefixLength = std::string_view(kind.prefix).size();
            int32_t index = -1;
            // The index must be below the count from the first pass: with three "[HERO_NAME" lines
            // only 0 to 2 are stored. `index` starts at -1, so a failed scan cannot pass for entry
            // 0. A repeated index overwrites the earlier text.
            if (ScanText(std::string_view(line).substr(prefixLength), "%3d", {&index}) != 1 ||
                index < 0 || static_cast<size_t>(index) >= table.size()) {
                ReportTableProblem(NamesFile,
                                   "the key of \"" + line.substr(0, 40) +
                                       "\" is not below the number of its keys; ignored");
                break;
            }
            table[static_cast<size_t>(index)] = TextFrom(line, IndexedTextColumn, NameTextChars);
            break;
        }
        if (handled) continue;

        if (StartsWith(line, "[ITEM_SET")) {
            int32_t set = -1;
            int32_t entry = -1;
            if (ScanText(std::string_view(line).substr(9), "%3d_%3d", {&set, &entry}) != 2 ||
                set < 0 || set >= t.itemSetCount || entry < 0 || entry >= ItemSetNameEntries) {
                ReportTableProblem(NamesFile, "the key of \"" + line.substr(0, 40) +
                                                  "\" addresses no item-set entry; ignored");
                continue;
            }
            // Sets lie one after another, nine entries each: set 2, entry 4 is string 22.
            // GetItemSetText must use the same formula.
            t.itemSets[static_cast<size_t>(set) * ItemSetNameEntries + static_cast<size_t>(entry)] =
                TextFrom(line, ItemSetTextColumn, NameTextChars);
        } else if (StartsWith(line, "[EVENT_")) {
            if (t.events.size() >= counts[Event]) continue;
            KeyedNameRecord r;
            r.key = ColumnText(line, 7, 4);
            // The code is worked out once here so that FindEventText can compare integers instead
            // of texts.
            r.code = tess::bytes::FourCC(r.key);
            r.text = TextFrom(line, EventTextColumn, NameTextChars);
            t.events.push_back(std::move(r));
        } else if (StartsWith(line, "[CAI_")) {
            ReadKeyedLine(line, 5, counts[Cai], t.personalities);
        } else if (StartsWith(line, "[CUAI_NAME_")) {
            ReadKeyedLine(line, 11, counts[CuaiName], t.unitAIScripts);
        } else if (StartsWith(line, "[CUAI_DESC_")) {
            std::string key, rest;
            // SplitKeyed cuts this key to 63 characters just as it cut the name's key, so long
            // keys still match. The search covers only names already read, which is why a
            // description has to come after its name line.
            if (!SplitKeyed(line, 11, key, rest)) continue;
            bool found = false;
            for (KeyedNameRecord& r : t.unitAIScripts) {
                if (tess::bytes::EqualsNoCase(r.key, key)) {
                    r.description = rest.substr(0, NameDescriptionChars);
                    found = true;
                    break;
                }
            }
            if (!found)
                ReportTableProblem(NamesFile, "the description of \"" + key +
                                                  "\" has no unit AI name before it; dropped");
        }
    }
}

int LoadNamesCfg() {
    // Freed before reading, so when the file is missing the tables are empty and the lookups
    // return null.
    FreeNamesCfg();
    KeyedTextFile file;
    if (!ReadLanguageTable(NamesFile, file)) return 0;
    ParseNamesCfg(file, NameTablesHeld());
    return 1;
}

void FreeNamesCfg() {
    NameTablesHeld() = NameTables{};
}

const char* GetArmyName(int index) {
    return TextAt(NameTablesHeld().armyNames, index);
}

const char* GetArmyAbbreviation(int index) {
    return TextAt(NameTablesHeld().armyAbbreviations, index);
}

const char* GetArmyHeadingName(int index) {
    return TextAt(NameTablesHeld().armyHeadings, index);
}

const char* GetHeroName(int index) {
    return TextAt(NameTablesHeld().heroNames, index);
}

const char* GetBuildingName(int index) {
    return TextAt(NameTablesHeld().buildingNames, index);
}

const char* GetBuildingHeadingName(int index) {
    return TextAt(NameTablesHeld().buildingHeadings, index);
}

const char* GetFeatureName(int index) {
    return TextAt(NameTablesHeld().featureNames, index);
}

const char* GetItemSetText(int set, int entry) {
    const NameTables& t = NameTablesHeld();
    if (set < 0 || set >= t.itemSetCount || entry < 0 || entry >= ItemSetNameEntries)
        return nullptr;
    return t.itemSets[static_cast<size_t>(set) * ItemSetNameEntries + static_cast<size_t>(entry)]
        .c_str();
}

const char* FindEventText(uint32_t code) {
    const NameTables& t = NameTablesHeld();
    if (t.events.empty()) return nullptr;
    for (const KeyedNameRecord& r : t.events) {
        if (r.code == code) return r.text.c_str();
    }
    // An unknown code shows the last event's text, so the order of the event lines in the file
    // matters.
    return t.events.back().text.c_str();
}

const char* FindEventTextByChars(char a, char b, char c, char d) {
    return FindEventText(tess::bytes::MakeFourCC(a, b, c, d));
}

const char* FindCustomAiText(std::string_view key) {
    const KeyedNameRecord* r = FindKeyed(NameTablesHeld().personalities, key);
    return r ? r->text.c_str() : nullptr;
}

const char* FindCustomUnitAIName(std::string_view key) {
    const KeyedNameRecord* r = FindKeyed(NameTablesHeld().unitAIScripts, key);
    return r ? r->text.c_str() : nullptr;
}

// A script without a "[CUAI_DESC_" line gives an empty text; null means that the key itself is
// unknown.
const char* FindCustomUnitAIDescription(std::string_view key) {
    const KeyedNameRecord* r = FindKeyed(NameTablesHeld().unitAIScripts, key);
    return r ? r->description.c_str() : nullptr;
}
