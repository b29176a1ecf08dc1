/*
 * Rolls random items and composes their names. GenerateItem takes a record from
 * GenerateItemRecord, selects its kind, then fills in the value and the name. The record is either
 * a treasure or a rolled kind with one to three parts, each with a bonus. A first part type at or
 * above TreasurePartBase marks a treasure, and naming tests this before anything else. Both
 * treasure pickers collect candidate numbers in a list and roll an index into it, leaving the
 * output untouched when the list is empty.
 */
#include "heroes/items/item_generation.h"

#include <vector>

#include "frame/settings/command_line.h"
#include "frame/system/naming_sets.h"
#include "frame/system/random_numbers.h"
#include "frame/texts/string_table.h"
#include "frame/texts/text_format.h"
#include "heroes/heroes_state.h"
#include "heroes/items/item_tables.h"
#include "platform/bytes/bytes.h"
#include "world/types/item_tables.h"

namespace {

constexpr size_t ItemNameLimit = ItemNameSize - 1;

// Treasure t held by a hero: the first part of one of its slots in use is 100 + t.
bool HoldsTreasure(const HeroRecord& hero, int t) {
    for (const ItemRecord& item : hero.items) {
        if (!item.IsEmpty() && item.partType[0] == TreasurePartBase + t) return true;
    }
    return false;
}

// Starts from an empty record, so nothing of the caller's old item survives. A treasure without a
// name in the table gets an empty one.
void FillTreasure(ItemRecord& out, int t) {
    out = ItemRecord{};
    out.partType = {TreasurePartBase + t, 0, 0};
    out.bonus = {GetTreasureColumn4(t), 0, 0};
    out.value = 500;
    out.kind = GetTreasureColumn1(t);
    out.kindCopy = out.kind;
    const char* name = GetItemSetName(t);
    out.name = name ? name : "";
    if (out.name.size() > ItemNameLimit) out.name.resize(ItemNameLimit);
    out.pictureVariant = GetTreasureColumn2(t);
    out.slotInUse = 1;
    out.inPlayIndex = 0;
}

// A random part type other than the favoured ones and those already taken.
int RandomPart(const ItemKindRow& row, const int32_t types[3]) {
    // The loop can end because at most five of the eleven types are barred: three favoured and two
    // taken. Slots not yet filled hold -1, which no roll matches.
    for (;;) {
        const int t = RollDice(1, 11, 0);
        if (t == row.favoured[0] || t == row.favoured[1] || t == row.favoured[2]) continue;
        if (t == types[0] || t == types[1]) continue;
        return t;
    }
}

std::string NounWithName(const std::string& noun) {
    std::string name = GenerateName(static_cast<int16_t>(RollDice(1, 15, -1)));
    if (name.size() > 19) name.resize(19);
    // The name's first letter chooses between the two format strings; an empty name counts as
    // having no vowel.
    const bool vowel =
        !name.empty() && std::string_view("AEIOUaeiou").find(name[0]) != std::string_view::npos;
    const char* format = GetString(vowel ? 447 : 446, nullptr, 0);
    std::string out;
    // A missing, empty or failing format falls back to the noun, a space and the name.
    if (format == nullptr || *format == 0 || !FormatText(out, format, {noun, name})) {
        out = noun + " " + name;
    }
    return out;
}

}  // namespace

bool MakeTreasureItem(ItemRecord& out) {
    const int count = GetTreasureCount();
    std::vector<int> candidates;
    const HeroesState& s = GetHeroesState();
    for (int t = 0; t < count; ++t) {
        bool held = false;
        for (const BattleHero& hero : s.battleHeroes) {
            // Only heroes both present and alive block a treasure, so one held by a fallen hero
            // can turn up again.
            held = held || (hero.present && hero.alive && HoldsTreasure(hero.record, t));
        }
        if (!held) candidates.push_back(t);
    }
    if (candidates.empty()) return false;
    // The -1 makes the roll a zero-based index: four candidates give 0 to 3.
    const int pick = RollDice(1, static_cast<int16_t>(candidates.size()), -1);
    FillTreasure(out, candidates[static_cast<size_t>(pick)]);
    return true;
}

bool MakeTreasureForCurrentHero(ItemRecord& out) {
    HeroRecord hero;
    const HeroRecordBytes& bytes = GetHeroesState().currentHero;
    HeroRecordFromBytes(bytes.data(), bytes.size(), hero, nullptr, {}, false);
    const int count = GetTreasureCount();
    // Treasures are grouped in threes by t / 3. The extra flag covers a last, partial group: with
    // 10 treasures, number 9 belongs to group 3 and there are 4 flags.
    std::vector<bool> begun(static_cast<size_t>(count / 3 + 1), false);
    for (int t = 0; t < count; ++t) {
        if (HoldsTreasure(hero, t)) begun[static_cast<size_t>(t / 3)] = true;
    }
    std::vector<int> entries;
    for (int t = 0; t < count; ++t) {
        if (HoldsTreasure(hero, t)) continue;
        // Weighting works by repetition in the list. A hero holding treasure 4 has begun group 1,
        // so 3 and 5 are entered five times each, while a treasure of an untouched group is
        // entered once.
        const int times = begun[static_cast<size_t>(t / 3)] ? 5 : 1;
        for (int k = 0; k < times; ++k) entries.push_back(t);
    }
    if (entries.empty()) return false;
    // The cap keeps the count within int16_t, so the roll never gets a negative number of sides.
    const int pick = RollDice(1, static_cast<int16_t>(std::min<size_t>(entries.size(), 32767)), -1);
    FillTreasure(out, entries[static_cast<size_t>(pick)]);
    return true;
}

ItemRecord GenerateItemRecord(bool superior, bool treasureAllowed, bool curseAllowed) {
    ItemRecord item;
    if (treasureAllowed) {
        // The dice come first, so the search for a free treasure runs on a roll of 1 alone. If no
        // treasure is free, generation goes on to an ordinary item.
        if (RollDice(1, 250, 0) == 1 && MakeTreasureItem(item)) return item;
        if (superior && RollDice(1, 250, 0) == 1 && MakeTreasureItem(item)) return item;
    }
    const int kind = RollDice(1, 10, -1);
    SelectItemKind(kind);
    const ItemKindRow& row = ItemKind(kind);

    int count = 1;
    if (superior) {
        // Superior items have two or three parts; others have one in 70, two in 25 and three in 5
        // of 100 rolls.
        count = RollDice(1, 2, 1);
    } else {
        const int r = RollDice(1, 100, 0);
        count = r <= 70 ? 1 : r <= 95 ? 2 : 3;
    }
    // A favoured part type of 0 means that the kind has none in that place.
    bool free[3] = {row.favoured[0] != 0, row.favoured[1] != 0, row.favoured[2] != 0};
    int32_t types[3] = {-1, -1, -1};
    // Classes 1 to 3 stand for the favoured part used, plus one; 4 stands for a random part.
    int classes[3] = {4, 4, 4};
    for (int i = 0; i < count; ++i) {
        const int r = RollDice(1, 100, 0);
        int taken = -1;
        // A roll falls through to lower favoured places when its own is taken: 80 tries place 2,
        // then 1, then 0. A roll of 50 or less tries place 0 alone. Superior items, rolls above 90
        // and rolls that find nothing free get a random part.
        if (r <= 90 && !superior) {
            if (r > 70 && free[2]) {
                taken = 2;
            } else if (r > 50 && free[1]) {
                taken = 1;
            } else if (free[0]) {
                taken = 0;
            }
        }
        if (taken >= 0) {
            free[taken] = false;
            types[i] = row.favoured[taken];
            classes[i] = taken + 1;
        } else {
            types[i] = RandomPart(row, types);
            classes[i] = 4;
        }
    }

    int32_t bonus[3] = {0, 0, 0};
    for (int i = 0; i < count; ++i) {
        const int r = RollDice(1, 100, 0);
        // For a random part k is 3, so the row's curse and good limits are read for favoured parts
        // only.
        const int k = classes[i] - 1;
        const bool favoured = classes[i] <= 3;
        // One curse at most: a negative bonus on either earlier part closes the chance for the
        // next. Items with a single part are never cursed.
        const bool curseOpen =
            curseAllowed && count > 1 && favoured && bonus[0] >= 0 && bonus[1] >= 0;
        if (superior) {
            bonus[i] = RollDice(1, 3, 2);
        } else if (curseOpen && r > 95) {
            const int limit = row.curse[k];
            // Between the limit and -1; a limit that is not negative leaves only -1.
            bonus[i] = limit < 0 ? RollDice(1, static_cast<int16_t>(-limit), limit - 1) : -1;
        } else if (curseOpen && r > 90) {
            bonus[i] = -1;
        } else if (r > 85) {
            const int good = favoured ? row.good[k] : 0;
            // A good limit of 4 gives 1 to 3 plus 1, so 2 to 4; subtracting one from the sides
            // keeps the top at the limit.
            bonus[i] = !favoured  ? 2
                       : good > 1 ? RollDice(1, static_cast<int16_t>(good - 1), 1)
                                  : 1;
        } else if (r > 70) {
            const int good = favoured ? row.good[k] : 0;
            bonus[i] = !favoured ? RollDice(1, 2, 0) : good > 0 ? RollDice(1, good, 0) : 1;
        } else if (r > 50) {
            bonus[i] = 2;
        } else {
            bonus[i] = 1;
        }
    }

    int total = 0;
    for (int i = 0; i < count; ++i) total += bonus[i];
    // An item must be worth at least 1 in total, or its curse is lifted: 1 and -3 become 1 and 1,
    // while 3 and -2 stay.
    if (total < 1) {
        for (int i = 0; i < count; ++i) {
            if (bonus[i] < 0) bonus[i] = 1;
        }
    } else if (total > 9) {
        // Cuts from the last part backwards and never touches the first. Bonuses 5, 5, 4 total 14:
        // the third drops to 1 (total 11), then the second to 3 (total 9).
        for (int i = 2; i >= 1; --i) {
            while (total > 9 && i < count && bonus[i] > 1) {
                --bonus[i];
                --total;
            }
        }
    }

    item = ItemRecord{};
    for (int i = 0; i < 3; ++i) {
        // Unused places keep part type -1, which ComposeItemName skips.
        item.partType[i] = types[i];
        item.bonus[i] = i < count ? bonus[i] : 0;
    }
    item.kind = kind;
    item.kindCopy = kind;
    item.pictureVariant = RollDice(1, 5, -1);
    item.slotInUse = 1;
    item.inPlayIndex = 0;
    return item;
}

void GenerateItem(ItemRecord& out, bool superior, bool treasureAllowed, bool curseAllowed) {
    out = GenerateItemRecord(superior, treasureAllowed, curseAllowed);
    // Needed for treasures, whose kind comes from the table and was not selected on the way. The
    // value computed next replaces the 500 that FillTreasure set.
    SelectItemKind(out.kind);
    out.value = ComputeItemValue(out);
    out.name = ComposeItemName(out);
}

// Ordinary items may get a randomly generated name, so a second call for the same item can give a
// different result; keep the stored name instead of composing it again.
std::string ComposeItemName(const ItemRecord& item) {
    if (item.partType[0] >= TreasurePartBase) {
        const char* name = GetItemSetName(item.partType[0] - TreasurePartBase);
        std::string out = name ? name : "";
        if (out.size() > ItemNameLimit) out.resize(ItemNameLimit);
        return out;
    }
    SelectItemKind(item.kind);
    std::string a[3], b[3];
    bool all = true;
    for (int i = 0; i < 3; ++i) {
        const int32_t t = item.partType[i];
        if (t < 1 || t > ItemPartTypeCount) {
            all = false;
            continue;
        }
        const int level = ItemBonusLevel(item.bonus[i]);
        a[i] = ItemPartAdjective(t, level);
        b[i] = ItemPartComplement(t, level);
    }
    const std::string noun = ItemKindNoun(item.kind);
    std::string out;
    // Three valid parts, or a language folder other than English, lead to the noun with a
    // generated name.
    if (all || !tess::bytes::EqualsNoCase(GetLanguageFolder(), "English\\")) {
        out = NounWithName(noun);
    } else if (!a[0].empty()) {
        // The first part that has an adjective supplies it, and only later parts add complements:
        // adjective, noun, second complement, then " & " and the third. Each of these forms starts
        // with a space.
        out = " " + a[0] + " " + noun;
        if (!b[1].empty()) {
            out += " " + b[1];
            if (!b[2].empty()) out += " & " + b[2];
        } else if (!b[2].empty()) {
            out += " " + b[2];
        }
    } else if (!a[1].empty()) {
        out = " " + a[1] + " " + noun;
        if (!b[2].empty()) out += " " + b[2];
    } else if (!a[2].empty()) {
        out = " " + a[2] + " " + noun;
    } else {
        // No piece has a text (a single part whose adjective is empty): the noun with a name.
        out = NounWithName(noun);
    }
    if (out.size() > ItemNameLimit) out.resize(ItemNameLimit);
    return out;
}
