/*
 * Loads the feature types and the four lists that group them, then prepares their type records and
 * animations. ParseFeatureCfg turns the text into FeatureTables without touching shared state;
 * LoadFeatureCfg runs it on the shared tables and goes on to the type records. A feature's index
 * is its line position in "[FEATURES]", and the lists, type records and animation slots all use
 * that index. The getters at the end answer from the loaded tables and give a fallback value when
 * nothing matches.
 */
#include "world/types/feature_types.h"

#include "graphics/pictures/pixel_colour.h"
#include "graphics/sprites/animation_set.h"
#include "graphics/sprites/memory_budget.h"
#include "graphics/sprites/sprite_preload.h"
#include "platform/bytes/bytes.h"
#include "world/types/cfg_reading.h"
#include "world/types/display_names.h"
#include "world/types/type_record_load.h"
#include "world/types/type_tables_state.h"

namespace {
constexpr const char* FeatureFile = "Feature.cfg";
constexpr size_t FeatureNameChars = 23;
// The second number starts at column 19 and is five wide, which makes column 23 the last one
// needed.
constexpr size_t FeatureTypeLineColumns =
    24;  // the last fixed column is 23; the name follows from 25
constexpr const char* ListSections[FeatureListCount] = {"[PLANTS]", "[ROCKS]", "[STRUCTURES]",
                                                        "[MISC]"};

// The number counts data lines within the section from 1; it is not the line number in the file.
std::string FeatureWhere(std::string_view section, size_t lineIndex) {
    return std::string(section) + " line " + std::to_string(lineIndex + 1);
}

FeatureTables& FeatureTablesHeld() {
    return GetTypeTablesState().features;
}

// One character as a digit of base 36: "0".."9" give 0..9, "A" and the letters after it 10 on.
int16_t ClassDigit(char c, const std::string& where) {
    if (c >= '0' && c <= '9') return static_cast<int16_t>(c - '0');
    if (c >= 'A') return static_cast<int16_t>(c - 'A' + 10);
    ReportTableProblem(FeatureFile, where + ": column 11 holds no class digit; 0 taken");
    return 0;
}

int32_t ValueColumn(const std::string& line, size_t column, const std::string& where) {
    int32_t v = 0;
    // The column is tested first because substr throws beyond the end of the line. The width of 5
    // includes a sign: "-1234" is read whole, while "123456" gives 12345.
    if (column >= line.size() ||
        ScanText(std::string_view(line).substr(column), "%5ld", {&v}) != 1) {
        ReportTableProblem(FeatureFile,
                           where + ": no number at column " + std::to_string(column) + "; 0 taken");
        return 0;
    }
    return v;
}

// A faulty line is reported but still gives a record with the missing parts zero or empty.
// Dropping it would shift the index of every later feature.
FeatureCfgRecord ParseFeatureLine(const std::string& line, size_t lineIndex) {
    FeatureCfgRecord r;
    const std::string where = FeatureWhere("[FEATURES]", lineIndex);
    if (line.size() < FeatureTypeLineColumns)
        ReportTableProblem(FeatureFile, where + ": shorter than its " +
                                            std::to_string(FeatureTypeLineColumns) + " columns");
    r.codeText = ColumnText(line, 4, 4);
    if (r.codeText.size() < 4) ReportTableProblem(FeatureFile, where + ": no four-letter code");
    r.code = tess::bytes::FourCC(r.codeText);
    r.classDigit = ClassDigit(ColumnChar(line, 11), where);
    r.value1 = ValueColumn(line, 13, where);
    r.value2 = ValueColumn(line, 19, where);
    r.name = TextFrom(line, 25, FeatureNameChars);
    return r;
}

const FeatureCfgRecord* FeatureRecordAt(int index) {
    const FeatureTables& t = FeatureTablesHeld();
    if (index < 0 || static_cast<size_t>(index) >= t.records.size()) return nullptr;
    return &t.records[static_cast<size_t>(index)];
}
}  // namespace

// All sections are read and the count is checked before the first record is stored, so a false
// return leaves `tables` empty.
bool ParseFeatureCfg(KeyedTextFile& file, FeatureTables& tables) {
    tables = FeatureTables{};
    std::vector<std::string> features;
    std::vector<std::string> lists[FeatureListCount];
    if (!ReadCfgSection(file, FeatureFile, "[FEATURES]", features)) return false;
    for (int k = 0; k < FeatureListCount; ++k) {
        if (!ReadCfgSection(file, FeatureFile, ListSections[k], lists[k])) return false;
    }
    if (features.size() > MaxFeatureTypes) {
        ReportTableProblem(FeatureFile, std::to_string(features.size()) +
                                            " feature types; the tables hold " +
                                            std::to_string(MaxFeatureTypes));
        return false;
    }
    for (size_t i = 0; i < features.size(); ++i)
        tables.records.push_back(ParseFeatureLine(features[i], i));
    for (int k = 0; k < FeatureListCount; ++k) {
        for (size_t i = 0; i < lists[k].size(); ++i) {
            // List lines carry the code in columns 0 to 3, while "[FEATURES]" lines carry it in
            // columns 4 to 7.
            const std::string code = ColumnText(lists[k][i], 0, 4);
            const uint32_t value = tess::bytes::FourCC(code);
            bool found = false;
            // The list stores the index of the first feature with the code: if it stands on the
            // third "[FEATURES]" line, 2 is stored. Entries keep the order of the file, and an
            // unknown code leaves no gap, so later entries move up.
            for (size_t f = 0; f < tables.records.size() && !found; ++f) {
                if (tables.records[f].code == value) {
                    tables.lists[static_cast<size_t>(k)].push_back(static_cast<uint16_t>(f));
                    found = true;
                }
            }
            if (!found)
                ReportTableProblem(FeatureFile, FeatureWhere(ListSections[k], i) + ": \"" + code +
                                                    "\" is no feature type; skipped");
        }
    }
    return true;
}

int LoadFeatureCfg() {
    FreeFeatureCfg();
    KeyedTextFile file;
    if (!ReadLanguageTable(FeatureFile, file)) return 0;
    // A reference into the shared state, so the parsed records are visible through
    // FeatureTablesHeld at once.
    FeatureTables& t = FeatureTablesHeld();
    if (!ParseFeatureCfg(file, t)) {
        FreeFeatureCfg();
        return 0;
    }
    const size_t count = t.records.size();
    // One record per feature has to exist before the loop below loads them by index.
    t.types.assign(count, FeatureTypeRecord{});
    for (size_t i = 0; i < count; ++i) {
        if (!LoadFeatureTypeRecord(static_cast<int>(i), FeatureTablesHeld().records[i].codeText))
            return 0;
    }
    // Set only after every type record has loaded.
    t.typeCount = static_cast<int16_t>(count);
    AnimationManager* animations = GetAnimationManager();
    // Slots for the whole count are reserved before the first animation is loaded into one.
    ReserveAnimationSlots(animations, 2, static_cast<int16_t>(count));
    for (size_t i = 0; i < count; ++i) {
        LoadAnimation(animations, 2, static_cast<int16_t>(i), t.types[i].Code());
        // The name field of the type record takes the name from this table, cut to 23 characters
        // when the line was parsed.
        t.types[i].SetText(FeatureField::Name, FeatureField::NameSize, t.records[i].name);
    }
    return 1;
}

void FreeFeatureCfg() {
    FeatureTablesHeld() = FeatureTables{};
}

// An unknown list counts as empty, so a loop over its entries simply does not run.
uint16_t GetFeatureListCount(int list) {
    if (list < 0 || list >= FeatureListCount) return 0;
    return static_cast<uint16_t>(FeatureTablesHeld().lists[static_cast<size_t>(list)].size());
}

uint16_t GetFeatureListEntry(int list, int index) {
    if (list < 0 || list >= FeatureListCount) return NoFeatureIndex;
    const std::vector<uint16_t>& entries = FeatureTablesHeld().lists[static_cast<size_t>(list)];
    if (index < 0 || static_cast<size_t>(index) >= entries.size()) return NoFeatureIndex;
    return entries[static_cast<size_t>(index)];
}

// The name comes from the tables of "Names.cfg", not from the record parsed here, so LoadNamesCfg
// must have run. The "[FEAT_NAME" indices have to match the line order of "[FEATURES]".
const char* GetFeatureTypeName(int index) {
    return GetFeatureName(index);
}

uint32_t GetFeatureCode(int index) {
    const FeatureCfgRecord* r = FeatureRecordAt(index);
    return r ? r->code : 0;
}

int32_t GetFeatureValue1(int index) {
    const FeatureCfgRecord* r = FeatureRecordAt(index);
    return r ? r->value1 : 0;
}

int32_t GetFeatureValue2(int index) {
    const FeatureCfgRecord* r = FeatureRecordAt(index);
    return r ? r->value2 : 0;
}

// Searches from the start, so a duplicated code resolves to its first line, the same choice that
// ParseFeatureCfg makes for the lists.
uint16_t FindFeatureCfgIndex(uint32_t code) {
    const FeatureTables& t = FeatureTablesHeld();
    for (size_t i = 0; i < t.records.size(); ++i) {
        if (t.records[i].code == code) return static_cast<uint16_t>(i);
    }
    return NoFeatureIndex;
}

// An unknown code gives 0, which is also a valid class digit. Call FindFeatureCfgIndex first where
// the difference matters.
int16_t GetFeatureClassDigit(uint32_t code) {
    const uint16_t index = FindFeatureCfgIndex(code);
    const FeatureCfgRecord* r = index == NoFeatureIndex ? nullptr : FeatureRecordAt(index);
    return r ? r->classDigit : 0;
}
