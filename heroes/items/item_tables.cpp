/*
 * Turns an item's bonuses and part types into its value, its name pieces and its bonus text by
 * looking them up in fixed tables. A bonus first becomes a level 0..9, and that level picks the
 * entry for the part type. The value also depends on the current kind, which is kept in the heroes
 * state, so a kind has to be selected before an item is valued. FinalizeItem runs these steps in
 * the needed order for a record.
 */
#include "heroes/items/item_tables.h"

#include <algorithm>

#include "frame/texts/string_table.h"
#include "frame/texts/text_format.h"
#include "heroes/heroes_state.h"
#include "heroes/items/item_generation.h"
#include "interface/interface_system.h"
#include "platform/bytes/bytes.h"

namespace {

// Rows go by part type minus 1 and columns by level minus 5, so the columns stand for bonuses
// 1..5.
constexpr int PositiveValues[ItemPartTypeCount][5] = {
    {4, 8, 16, 32, 64},  {2, 4, 8, 16, 32},  {5, 10, 20, 40, 80}, {2, 4, 8, 16, 32},
    {4, 8, 16, 32, 64},  {3, 6, 10, 20, 40}, {4, 8, 16, 30, 50},  {5, 10, 20, 40, 80},
    {5, 10, 20, 32, 50}, {4, 8, 16, 32, 50}, {4, 8, 16, 32, 64},
};
// Indexed by the level itself and shared by the eleven part types; the last entry also serves a
// bonus of 0.
constexpr int CursedValues[5] = {-8, -6, -3, -2, -1};

// Some literals in Names are split after a hex escape, because an escape takes in every hex digit
// that follows: unsplit, the "e" of "el." would become part of the character's code.
struct PartNames {
    const char* adjectives[6];  // the cursed one, then levels 5..9
    const char* complements[6];
};

// Single-byte texts of code page 1252.
constexpr PartNames Names[ItemPartTypeCount] = {
    // 1
    {{"Prokl.",
      "\xC2"
      "el.",
      "Ocel.", "Zlat\xE9", "Mithri.", "Adamantov\xE9"},
     {"P\xE1traj\xED.", "Bystrosti",
      "P\xE4"
      "esnos.",
      "\xDAto\xE0n\xE9", "Bol.", "Smrt."}},
    // 2
    {{"Naka\xE2li.",
      "\xC2"
      "el.",
      "Ocel.", "Zlat\xE9", "Mithri.", "Adamantov\xE9"},
     {"Nemoci", "V\xFBle", "B\xFD\xE0\xED", "Medv.", "Golem\xFB", "Neovladat."}},
    // 3
    {{"Prokl.", "Mys.", "Mys.", "Vynikaj\xED.", "Mudrc.", "Mudrc."},
     {"Stupidn\xED",
      "Pou\xE0"
      "en\xED",
      "Pou\xE0"
      "en\xED",
      "U\xE0"
      "enc\xFB",
      "Moudr.", "Moudr."}},
    // 4
    {{"Prokl.", "Jemn\xE9", "Jemn\xE9", "Charismati.", "Charismati.", "Pozoru."},
     {"Nen\xE1v.", "Vlivn\xE9", "Vlivn\xE9", "M\xEDro.", "M\xEDro.", "Spojen\xED"}},
    // 5
    {{"T\xEA\xE2k\xE9",
      "St\xE4\xED"
      "b.",
      "St\xE4\xED"
      "b.",
      "Rtu\xF4ov\xE9", "Rtu\xF4ov\xE9", "Bleskov\xE9"},
     {"Pomal\xE9", "Rych.", "Rych.", "Rychlosti", "Rychlosti", "Rtu\xF4ov\xE9"}},
    // 6
    {{"Prokl.", "Tem.", "Tem.", "No\xE0n\xED", "No\xE0n\xED",
      "\xC0"
      "ern\xE9"},
     {"P\xFBvabn\xE9",
      "Hl\xED"
      "daj.",
      "Hl\xED"
      "daj.",
      "Prosebn\xE9", "Prosebn\xE9", "Antimagic."}},
    // 7
    {{"Prokl.", "R\xE1zn\xE9", "R\xE1zn\xE9", "Nezlomn\xE9", "Nezlomn\xE9", "Proslul\xE9"},
     {"Zas.", "Nad.", "Nad.", "V\xEDt\xEAzn\xE9", "V\xEDt\xEAzn\xE9",
      "N\xE1"
      "dh."}},
    // 8
    {{"Prokl.", "Mod.", "Mod.", "Azur.", "Azur.", "Saf\xEDrov\xE9"},
     {"Zapom\xEAn\xED", "Magi.", "Magi.", "Magi.", "Magi.", "Arcim\xE1gst."}},
    // 9
    {{"Prokl.", "B\xEDl\xE9", "B\xEDl\xE9", "Argen.", "Argen.", "Diaman."},
     {"Vlhk\xE9", "Kouze.", "Kouze.", "Mistr.", "Mistr.", "Velmistrovs."}},
    // 10
    {{"Prokl.",
      "V\xE4"
      "el\xE9",
      "V\xE4"
      "el\xE9",
      "Z\xE1\xE4\xED"
      "c\xED",
      "Z\xE1\xE4\xED"
      "c\xED",
      "Proslul\xE9"},
     {"Odd\xEAlen\xE9", "Sv\xEAt.", "Sv\xEAt.", "Osl\xF1uj.", "Osl\xF1uj.", "T\xE4pytiv\xE9"}},
    // 11
    {{"Lumpovo", "Ryt\xED\xE4sk\xE9", "Ryt\xED\xE4sk\xE9", "Kr\xE1l.", "Kr\xE1l.", ""},
     {"Por.", "Smlouv\xE1n\xED", "Smlouv\xE1n\xED",
      "V\xFD"
      "d\xEAl.",
      "V\xFD"
      "d\xEAl.",
      "Svobod."}},
};

// The row number is the kind. While row 5, 10, 11 or 12 is current, IsFavouredPart is false for
// all the parts 1..11.
constexpr ItemKindRow Kinds[ItemKindCount] = {
    {{1, 7, 10}, {5, 4, 3}, {-5, -4, -3}},  {{11, 8, 9}, {3, 4, 5}, {-3, -4, -5}},
    {{1, 2, 6}, {4, 3, 4}, {-4, -3, -4}},   {{8, 2, 4}, {5, 3, 4}, {-5, -3, -4}},
    {{2, 6, 1}, {5, 4, 3}, {-5, -4, -3}},   {{0, 0, 0}, {5, 0, 0}, {-5, 0, 0}},
    {{10, 11, 4}, {5, 4, 3}, {-5, -4, -3}}, {{1, 6, 3}, {5, 4, 3}, {-5, -4, -3}},
    {{7, 10, 4}, {4, 3, 5}, {-4, -3, 5}},   {{5, 3, 0}, {5, 4, 0}, {-5, -4, 0}},
    {{0, 0, 0}, {1, 1, 1}, {1, 1, 1}},      {{13, 0, 0}, {1, 1, 1}, {1, 1, 1}},
    {{12, 0, 0}, {1, 1, 1}, {1, 1, 1}},
};

// Guards the lookups by type - 1: 0, -1 and numbers above 11 are no bonus parts and are passed
// over when an item is valued or described.
bool IsBonusPart(int32_t type) {
    return type >= 1 && type <= ItemPartTypeCount;
}

// 1.5 times a value, truncated toward zero.
int32_t OneAndHalf(int32_t v) {
    // Multiplying first keeps the half until the division: 5 gives 15 / 2 = 7, and -1 gives -1.
    return tess::bytes::DivTrunc(3 * v, 2);
}

}  // namespace

int ItemBonusLevel(int32_t bonus) {
    const int32_t b = std::clamp<int32_t>(bonus, -5, 5);
    if (b < 0) return b + 5;
    if (b > 0) return b + 4;
    // A bonus of 0 shares the level of -1, so a part with it is worth -1 and takes the cursed
    // texts.
    return 4;
}

int ItemPartValue(int partType, int level) {
    if (!IsBonusPart(partType) || level < 0 || level > 9) return 0;
    // Part 3 with bonus 4 has level 8 and reads PositiveValues[2][3], which is 40.
    return level < 5 ? CursedValues[level] : PositiveValues[partType - 1][level - 5];
}

const char* ItemPartAdjective(int partType, int level) {
    if (!IsBonusPart(partType) || level < 0 || level > 9) return "";
    // Levels 0..4 share text 0, and levels 5..9 take texts 1..5: level 7 reads text 3.
    return Names[partType - 1].adjectives[level < 5 ? 0 : level - 4];
}

const char* ItemPartComplement(int partType, int level) {
    if (!IsBonusPart(partType) || level < 0 || level > 9) return "";
    return Names[partType - 1].complements[level < 5 ? 0 : level - 4];
}

const ItemKindRow& ItemKind(int kind) {
    return Kinds[kind >= 0 && kind < ItemKindCount ? kind : 0];
}

std::string ItemKindNoun(int kind) {
    if (kind == 12) return "Klam.";
    if (kind < 0 || kind > 11) return {};
    std::string noun = GetString(434 + kind, nullptr, 0);
    if (noun.size() > 19) noun.resize(19);
    return noun;
}

void SelectItemKind(int kind) {
    // The choice stays current for later valuations until another valid kind is selected.
    if (kind >= 0 && kind < ItemKindCount) GetHeroesState().currentItemKind = kind;
}

int CurrentItemKind() {
    return GetHeroesState().currentItemKind;
}

bool IsFavouredPart(int partType) {
    const ItemKindRow& row = ItemKind(CurrentItemKind());
    // The test above 0 keeps the unused zero entries of a row from matching part type 0.
    return partType > 0 && (partType == row.favoured[0] || partType == row.favoured[1] ||
                            partType == row.favoured[2]);
}

// Favoured parts are judged by the current kind, not by the item's own, so SelectItemKind has to
// come first or the value follows another kind's row.
int16_t ComputeItemValue(const ItemRecord& item) {
    if (item.kindCopy == 10 || item.partType[0] >= TreasurePartBase) return 500;
    int32_t p[3] = {0, 0, 0};
    int32_t d[3] = {0, 0, 0};
    int32_t b[3] = {0, 0, 0};
    bool present[3] = {false, false, false};
    for (int i = 0; i < 3; ++i) {
        if (!IsBonusPart(item.partType[i])) continue;
        present[i] = true;
        b[i] = item.bonus[i];
        p[i] = ItemPartValue(item.partType[i], ItemBonusLevel(b[i]));
        // A favoured part counts once and any other part double.
        d[i] = IsFavouredPart(item.partType[i]) ? p[i] : 2 * p[i];
    }
    int32_t v = 0;
    // An absent part keeps bonus 0 and so never leads to the cursed branches. With kind 0 current,
    // part 1 at bonus 5, part 7 at 4 and part 2 at 1 give d = 64, 30 and 4, so the value is 64 +
    // 45 + 8 = 117.
    if (b[0] >= 0 && b[1] >= 0 && b[2] >= 0) {
        if (present[0] && present[1] && present[2]) {
            v = d[0] + OneAndHalf(d[1]) + 2 * d[2];
        } else if (present[0] && present[1]) {
            v = d[0] + OneAndHalf(d[1]);
        } else if (present[0] && present[2]) {
            v = d[0] + OneAndHalf(d[2]);
        } else if (present[0]) {
            v = d[0];
        } else if (present[1]) {
            v = present[2] ? d[1] + OneAndHalf(d[2]) : d[1];
        } else {
            v = d[2];  // only part 2: counted as a first part would be
        }
    } else if (b[0] < 0) {
        // The cursed first part enters with its plain p, not d. With kind 0 current, part 1 at -5
        // and part 7 at 3 alone give -8 + 24 = 16.
        if (b[1] > 0) {
            v = b[2] > 0 ? p[0] + 2 * d[1] + 2 * d[2] : p[0] + OneAndHalf(d[1]) + p[2];
        } else {
            v = present[2] ? p[0] + p[1] + 2 * d[2] : p[0] + p[1];
        }
    } else if (b[1] < 0) {
        if (b[0] > 0) {
            v = b[2] > 0 ? OneAndHalf(d[0]) + 2 * d[2] + p[1] : OneAndHalf(d[0]) + p[1] + p[2];
        } else {
            v = b[2] > 0 ? p[0] + OneAndHalf(d[2]) + p[1] : p[0] + p[1] + p[2];
        }
    } else {  // b2 < 0, b0 and b1 not negative
        // With kind 0 current, part 1 at 2, part 7 at 3 and part 2 at -2 give 12 + 32 - 2 = 42.
        if (b[0] > 0) {
            v = b[1] > 0 ? OneAndHalf(d[0]) + 2 * d[1] + p[2] : OneAndHalf(d[0]) + p[1] + p[2];
        } else {
            v = b[1] > 0 ? p[0] + OneAndHalf(d[1]) + p[2] : p[0] + p[1] + p[2];
        }
    }
    // The largest sum the tables allow is 160 + 240 + 320 = 720, so the narrowing loses nothing.
    return tess::bytes::AsInt16(v);
}

int16_t SumItemBonuses(const ItemRecord& item) {
    // Added in 64 bits, so that extreme bonuses cannot overflow before the sum is narrowed.
    return tess::bytes::AsInt16(static_cast<int64_t>(item.bonus[0]) + item.bonus[1] +
                                item.bonus[2]);
}

std::string BuildItemBonusText(const ItemRecord& item) {
    std::string out;
    if (item.slotInUse == -1) return out;
    InterfaceSystem* system = GetInterfaceSystem();
    for (int i = 0; i < 3; ++i) {
        const int32_t t = item.partType[i];
        if (!IsBonusPart(t)) continue;
        const bool good = item.bonus[i] > 0;
        // Part 10 with bonus 3 reads group 228, entry 1; a bonus of 0 takes the same texts as a
        // negative one.
        const int group = t <= 8 ? (good ? 227 : 188) : (good ? 228 : 189);
        const int entry = t <= 8 ? t - 1 : t - 9;
        const char* format = system ? system->GetInterfaceText(group, entry) : nullptr;
        std::string piece;
        // A part whose text is missing or fails to format is left out, and the others still
        // appear.
        if (format && FormatText(piece, format, {static_cast<int>(item.bonus[i])})) {
            out += piece;
            out += "  ";
        }
    }
    return out;
}

void FinalizeItem(ItemRecord& out, const int32_t bonuses[3], const int32_t partTypes[3],
                  int32_t kind, int32_t pictureVariant) {
    // Has to precede ComputeItemValue, which reads the current row. The kind stays selected after
    // the return.
    SelectItemKind(kind);
    for (int i = 0; i < 3; ++i) {
        out.partType[i] = partTypes[i];
        out.bonus[i] = bonuses[i];
    }
    out.field128 = 0;
    out.field124 = 0;
    out.value = 0;
    out.kind = kind;
    out.kindCopy = kind;
    out.slotInUse = 1;
    out.pictureVariant = pictureVariant;
    // Needs the parts, bonuses and kindCopy set above; the name comes last, composed from the
    // filled record.
    out.value = ComputeItemValue(out);
    out.name = ComposeItemName(out);
}
