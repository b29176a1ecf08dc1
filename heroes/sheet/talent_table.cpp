/*
 * Keeps the specialities as compact groups, each tied to one race or one profession, and flattens
 * them on first use into a single list of records. The position in that list is the identity of a
 * speciality: lookups take it, MatchingSpecialities returns it and the text keys contain it, so
 * the order of the groups must not change. LoadSpecialityNames works on the same list and replaces
 * the built-in names with those of the language folder, leaving prices, keys and effects as they
 * are.
 */
#include "heroes/sheet/talent_table.h"

#include <array>

#include "frame/settings/command_line.h"
#include "frame/texts/keyed_text.h"
#include "frame/texts/text_format.h"

namespace {

struct Row {
    const char* name;
    int32_t price;
    // Not unique: 37 and 38 occur in many groups under different names. The effect can therefore
    // not serve to identify a speciality.
    int32_t effect;
};
struct Group {
    // Decides what the key means: a race when nonzero, a profession when zero. The same number can
    // stand for both, so the two must be read together.
    uint8_t racial;
    int32_t key;
    std::array<Row, 4> rows;
    // Racial groups fill three of the four rows. The last row is then left empty and must not be
    // read as an entry.
    int count;
};

// Grouped by key, in table order.
constexpr Group Groups[] = {
    {1, 0, {{{"Jack Of All Trades", 5, 0}, {"Research", 5, 1}, {"Knight Commander", 6, 2}}}, 3},
    {1, 1, {{{"Rune Lore", 5, 3}, {"Dwarven Armor", 4, 4}, {"Dwarven Hammer", 5, 5}}}, 3},
    {1, 2, {{{"Wraithmaster", 5, 6}, {"Dark Summons", 6, 7}, {"Skull Lord", 5, 8}}}, 3},
    {1, 6, {{{"Elcor's Path", 5, 9}, {"Golden General", 8, 10}, {"Golden Host", 3, 11}}}, 3},
    {1, 7, {{{"Druidic Magic", 5, 12}, {"Scouting", 3, 13}, {"Skylord", 3, 14}}}, 3},
    {1, 8, {{{"Dark Blade", 5, 15}, {"Dark Rituals", 5, 16}, {"Sorcery", 3, 17}}}, 3},
    {1, 4, {{{"Fire Priest", 5, 18}, {"Gore", 4, 19}, {"Charge", 3, 20}}}, 3},
    {1, 5, {{{"Hordemaster", 5, 21}, {"Orc Lord", 5, 22}, {"Chanting", 5, 23}}}, 3},
    {1, 9, {{{"Faery Dust", 6, 73}, {"Faery Wings", 5, 74}, {"Rainbow", 7, 75}}}, 3},
    {1, 10, {{{"Dark Runes", 10, 76}, {"Engineer", 7, 77}, {"Dark Mail", 4, 78}}}, 3},
    {1, 11, {{{"Black Gate", 5, 79}, {"Insubstantial", 6, 80}, {"Immolation", 12, 81}}}, 3},
    {1, 3, {{{"Tracking", 4, 82}, {"Plainsman", 8, 83}, {"Slayer", 10, 84}}}, 3},
    {0,
     8,
     {{{"Weaponsmaster", 6, 30},
       {"Arms Lore", 8, 31},
       {"Weapons Lore", 6, 32},
       {"General", 5, 33}}},
     4},
    {0,
     10,
     {{{"Herbalism", 5, 34},
       {"Forest Lord", 5, 35},
       {"Taming", 7, 36},
       {"Nature Mastery", 12, 37}}},
     4},
    {0, 9, {{{"Scouting", 3, 13}, {"Riding", 8, 39}, {"Running", 9, 40}, {"Shaman", 5, 41}}}, 4},
    {0,
     6,
     {{{"Conversion", 5, 42},
       {"Meditation", 9, 43},
       {"Grand Paladin", 10, 96},
       {"Spell Mastery", 14, 37}}},
     4},
    {0,
     15,
     {{{"Elcor's Aura", 3, 44},
       {"Touch of Purity", 5, 45},
       {"Healing Mastery", 12, 37},
       {"Healing Grandmastery", 20, 38}}},
     4},
    {0,
     14,
     {{{"Artifice", 5, 46},
       {"Book of Wisdom", 5, 47},
       {"Rune Mastery", 12, 37},
       {"Rune Grandmastery", 20, 38}}},
     4},
    {0,
     7,
     {{{"Animal Training", 8, 48},
       {"Treemaster", 5, 49},
       {"Nature Mastery", 12, 37},
       {"Nature Grandmastery", 20, 38}}},
     4},
    {0,
     11,
     {{{"Banditry", 4, 50}, {"Haggling", 9, 51}, {"Disguise", 7, 52}, {"Backstab", 10, 53}}},
     4},
    {0,
     13,
     {{{"Song of Heroes", 4, 54},
       {"Song of Battle", 5, 55},
       {"Song of Charming", 4, 56},
       {"Song of Stone", 5, 57}}},
     4},
    {0,
     12,
     {{{"Assassinate", 5, 58}, {"Poison", 5, 59}, {"Killing Blow", 5, 60}, {"Garrotting", 5, 61}}},
     4},
    {0,
     0,
     {{{"Spell Immunity", 8, 62},
       {"Arcane Lore", 5, 63},
       {"The Ten Circles", 12, 97},
       {"Magic Academy", 12, 98}}},
     4},
    {0,
     1,
     {{{"Vampirism", 8, 64},
       {"Gates of Hell", 5, 65},
       {"Death Mastery", 12, 37},
       {"Death Grandmastery", 20, 38}}},
     4},
    {0,
     5,
     {{{"Fires of Hades", 5, 66},
       {"Daemonlord", 5, 67},
       {"Summons Mastery", 12, 37},
       {"Summons Grandmastery", 20, 38}}},
     4},
    {0,
     3,
     {{{"Flamewalk", 8, 68},
       {"Firestarter", 6, 69},
       {"Fire Mastery", 12, 37},
       {"Fire Grandmastery", 20, 38}}},
     4},
    {0,
     4,
     {{{"Herbalism", 5, 34},
       {"Healing Potion", 5, 70},
       {"Alchemy Mastery", 12, 37},
       {"Alchemy Grandmastery", 20, 38}}},
     4},
    {0,
     2,
     {{{"Shadowcall", 5, 71},
       {"Magic Voice", 5, 72},
       {"Illusion Mastery", 12, 37},
       {"Illusion Grandmastery", 20, 38}}},
     4},
    {0,
     19,
     {{{"Secrets", 5, 85},
       {"Frozen Lord", 7, 86},
       {"Inhuman Strength", 6, 87},
       {"Chaos Mastery", 14, 37}}},
     4},
    {0,
     17,
     {{{"Master Merchant", 9, 88}, {"Trading", 6, 89}, {"Wealth", 6, 90}, {"Presence", 4, 91}}},
     4},
    {0,
     16,
     {{{"Omen", 9, 92},
       {"Commune", 5, 93},
       {"Chaos Mastery", 12, 37},
       {"Chaos Grandmastery", 20, 38}}},
     4},
    {0,
     18,
     {{{"Shards", 6, 94},
       {"Ice Armor", 10, 95},
       {"Ice Mastery", 12, 37},
       {"Ice Grandmastery", 20, 38}}},
     4},
};

// Copies group by group and row by row, passing the group's flag and key on to each record. The 12
// racial groups come first and take indexes 0 to 35, so the first profession group starts at 36.
std::vector<SpecialityRecord> BuildTable() {
    std::vector<SpecialityRecord> table;
    for (const Group& g : Groups) {
        for (int k = 0; k < g.count; ++k) {
            const Row& r = g.rows[static_cast<size_t>(k)];
            table.push_back({r.name, g.racial, r.price, g.key, r.effect});
        }
    }
    return table;
}

std::vector<SpecialityRecord>& Table() {
    // Built once, at the first call, and kept until the program ends. It is not constant, because
    // the names are replaced later.
    static std::vector<SpecialityRecord> table = BuildTable();
    return table;
}

}  // namespace

// An index out of range yields the first record, so the caller gets a valid reference but cannot
// tell the mistake from it.
const SpecialityRecord& GetSpecialityRecord(int index) {
    const std::vector<SpecialityRecord>& t = Table();
    return t[index >= 0 && index < static_cast<int>(t.size()) ? static_cast<size_t>(index) : 0];
}

// Unlike the record lookup, this reports a bad index with -1, since the first record's effect 0
// would look like a real result.
int GetSpecialityEffectNumber(int index) {
    if (index < 0 || index >= static_cast<int>(Table().size())) return -1;
    return GetSpecialityRecord(index).effect;
}

// Returns table indexes in rising order, so racial specialities precede those of the profession.
// Race 0 with profession 8 gives 0, 1, 2 and then 36 to 39. If neither matches, the list is empty.
std::vector<int16_t> MatchingSpecialities(int16_t race, int16_t profession) {
    std::vector<int16_t> list;
    const std::vector<SpecialityRecord>& t = Table();
    for (size_t i = 0; i < t.size(); ++i) {
        const bool match = t[i].racial ? t[i].key == race : t[i].key == profession;
        if (match) list.push_back(static_cast<int16_t>(i));
    }
    return list;
}

void LoadSpecialityNames() {
    KeyedTextFile file;
    // If the file cannot be loaded, the built-in names stay in use.
    if (!file.Load(GetLanguageFolder() + "Skills.cfg")) return;
    std::vector<SpecialityRecord>& t = Table();
    for (size_t i = 0; i < t.size(); ++i) {
        std::string name;
        // Once the file is loaded, a missing key leaves the name empty and does not fall back to
        // the built-in one. Record 7 is looked up as [SPECL_HEAD_007].
        if (!CfgGetText(file, FormatText("[SPECL_HEAD_%03d]", {static_cast<int>(i)}), name, 64))
            name.clear();
        t[i].name = name;
    }
}
