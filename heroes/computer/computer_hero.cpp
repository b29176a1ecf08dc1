// The heroes of computer sides.

#include "heroes/computer/computer_hero.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <utility>
#include <vector>

#include "frame/system/naming_sets.h"
#include "frame/system/random_numbers.h"
#include "heroes/archive/hero_archive.h"
#include "heroes/campaign_link/campaign_queries.h"
#include "heroes/campaign_links.h"
#include "heroes/hero_battle.h"
#include "heroes/items/item_generation.h"
#include "heroes/sheet/talent_table.h"
#include "interface/campaign_map_links.h"
#include "records/computer_heroes.h"
#include "records/game_mode.h"
#include "records/hero_record.h"
#include "records/options_record.h"
#include "world/heroes/hero_block.h"
#include "world/sides/side_records.h"
#include "world/units/experience.h"
#include "world/units/unit.h"

namespace {

// The length of the tables indexed by race. A side's race at or above it falls back to race 0, and
// a preset race outside 0 to 11 is ignored, so the lookups stay in range.
constexpr int ComputerRaceCount = 12;
constexpr int CampaignGameMode = 2;
constexpr int AllLevel50GameType = 10;

// Record school indices.
enum School {
    // The values index hero.schools and, times ten, hero.knownSpells. The order matters as well:
    // the loops that stop at Rune (7) leave out Ice (8) and Chaos (9).
    Healing,
    Necromancy,
    Pyromancy,
    Nature,
    Alchemy,
    Summoning,
    Illusion,
    Rune,
    Ice,
    Chaos
};

// Indexed by the side's race. The relation is not mutual: race 11 leads to 8, but race 8 leads to
// 2.
constexpr std::array<int, ComputerRaceCount> NeighbourRace = {1, 0, 8, 0, 5, 4, 0, 6, 2, 7, 11, 8};
// Indexed by the hero's final race, once presets and the neighbour roll have settled it.
constexpr std::array<int16_t, ComputerRaceCount> NamingSetByRace = {2, 8, 1,  12, 1, 1,
                                                                    7, 7, 11, 15, 8, 1};
// Indexed by a ten-sided roll less 1: two rolls in ten give no item, five give one, two give two
// and one gives three.
constexpr std::array<int, 10> ComputerHeroItemCount = {0, 0, 1, 1, 1, 1, 1, 2, 2, 3};

// The result runs from 1 to sides, so callers subtract 1 where they need an index.
int Roll(int sides) {
    return RollDice(1, static_cast<int16_t>(sides), 0);
}
// Gives 0 or 1. It serves both as a coin toss and as the random rise of one in stats and skills.
int Pick() {
    return Roll(2) - 1;
}
// Of two values joined by "or" the first is taken on a pick of 1.
int Either(int first, int second) {
    return Pick() == 1 ? first : second;
}
// A list drawn with 1dN: the first value belongs to the lowest roll.
int OneOf(std::initializer_list<int> values) {
    // The list must not be empty, since its size is the number of sides.
    const int roll = Roll(static_cast<int>(values.size()));
    return *(values.begin() + (roll - 1));
}

// Draws a class that the race's row in FirstProfession lists, so a drawn class does not need the
// fallback to another class. The ten-sided die is thrown for every race, also for 0, 1 and 7,
// which then throw a second one. Race 4, for example, gets class 0 on 1 to 4, class 3 on 5 to 7
// and class 1 on 8 to 10.
int DrawClass(int race) {
    const int d = Roll(10);
    switch (race) {
        case 0:
        case 1:
        case 7:
            return Roll(4) - 1;
        case 2:
        case 11:
            return d <= 4 ? 0 : 2;
        case 3:
            return d <= 5 ? 0 : 3;
        case 4:
        case 5:
            return d <= 4 ? 0 : d <= 7 ? 3 : 1;
        case 6:
            return d <= 3 ? 0 : d <= 6 ? 3 : 2;
        case 8:
            return d <= 3 ? 0 : d <= 6 ? 1 : 2;
        case 9:
            return d <= 5 ? 2 : 3;
        default:
            return d >= 6 ? 1 : 3;  // race 10
    }
}

// The first profession a race's row names: for the class when the row lists it, else for the
// row's first class. A class the row lacks (a preset) and the third outcome of race 6's priests
// take it.
int FirstProfession(int race, int heroClass) {
    static constexpr int None = -1;
    // race x class: the first profession of each class, None where the row lacks the class
    static constexpr int First[ComputerRaceCount][4] = {
        {8, 11, 2, 6},     {8, 17, 14, 14},      {19, None, 1, None},  {10, None, None, 16},
        {9, 12, None, 16}, {9, 11, None, 16},    {8, None, 0, 6},      {10, 13, 4, 15},
        {19, 12, 1, None}, {None, None, 18, 15}, {None, 12, None, 14}, {19, None, 5, None},
    };
    // Both indices go in unchecked: the race must be 0 to 11 and the class 0 to 3, which the
    // caller settles beforehand.
    const int row = race;
    if (First[row][heroClass] != None) return First[row][heroClass];
    // Each row holds at least one profession. Race 9 with a preset class 0 has None there and in
    // class 1, so it takes 18 from class 2.
    for (int c = 0; c < 4; ++c)
        if (First[row][c] != None) return First[row][c];
    return 8;
}

// The profession drawn for the race and class.
int DrawProfession(int race, int heroClass) {
    // Uses no dice, so a combination that the race does not offer always ends in the same
    // profession.
    auto fallback = [&] { return FirstProfession(race, heroClass); };
    switch (race) {
        case 0:
            switch (heroClass) {
                case 0:
                    return OneOf({8, 9, 10});
                case 1:
                    return OneOf({11, 17, 13});
                case 2:
                    return OneOf({2, 0, 3, 18, 1, 4, 5});
                default:
                    return OneOf({6, 15, 7});
            }
        case 1:
            switch (heroClass) {
                case 0:
                    return 8;
                case 1:
                    return 17;
                default:
                    return 14;
            }
        case 2:
            if (heroClass == 0) return Either(19, 8);
            if (heroClass == 2) return Either(1, 2);
            return fallback();
        case 3:
            if (heroClass == 0) return Either(10, 9);
            if (heroClass == 3) return Either(16, 15);
            return fallback();
        case 4:
        case 5:
            if (heroClass == 0) return Either(9, 8);
            // Race 4 gets 12 without a roll, while race 5 tosses between 11 and 12.
            if (heroClass == 1) return race == 4 ? 12 : Either(11, 12);
            if (heroClass == 3) return 16;
            return fallback();
        case 6:
            if (heroClass == 0) return 8;
            if (heroClass == 2) return OneOf({0, 18, 4});
            if (heroClass == 3) {
                // The fallback gives 6 for this row, so rolls 1 and 3 both end in 6 and roll 2 in
                // 15: two chances in three against one.
                const int roll = Roll(3);
                return roll == 1 ? 6 : roll == 2 ? 15 : fallback();
            }
            return fallback();
        case 7:
            switch (heroClass) {
                case 0:
                    return Either(10, 8);
                case 1:
                    return Either(13, 11);
                case 2:
                    return Either(4, 2);
                default:
                    return Either(15, 7);
            }
        case 8:
            if (heroClass == 0) return Either(19, 8);
            if (heroClass == 1) return 12;
            if (heroClass == 2) return OneOf({1, 18, 5});
            return fallback();
        case 9:
            if (heroClass == 2) return Either(18, 0);
            if (heroClass == 3) return 15;
            return fallback();
        case 10:
            if (heroClass == 1) return Either(12, 17);
            if (heroClass == 3) return 14;
            return fallback();
        default:  // race 11
            if (heroClass == 0) return 19;
            if (heroClass == 2) return Either(5, 3);
            return fallback();
    }
}

// What a profession gives a new hero before level, race and luck are added.
struct ProfessionStart {
    // In the order of hero.attributes; each number goes into all three parts of its attribute.
    std::array<int16_t, 4> stats;
    std::array<std::pair<int, int16_t>, 2> schools;  // (school, level); school -1 none
    int dice;                                        // the known-spell dice: j + dice sides
};
// Only its schools are used, as the empty pair for professions that start without magic.
constexpr ProfessionStart NoSchool = {{0, 0, 0, 0}, {{{-1, 0}, {-1, 0}}}, 0};
// Indexed by profession, so the row order is fixed and a profession must lie between 0 and 19.
constexpr std::array<ProfessionStart, 20> ProfessionStarts = {{
    {{3, 4, 4, 6}, {{{-1, 0}, {-1, 0}}}, 3},  // every school, handled apart
    {{3, 5, 3, 6}, {{{Necromancy, 10}, {-1, 0}}}, 1},
    {{3, 5, 4, 5}, {{{Illusion, 10}, {-1, 0}}}, 1},
    {{5, 3, 4, 5}, {{{Pyromancy, 10}, {-1, 0}}}, 1},
    {{4, 5, 3, 5}, {{{Alchemy, 10}, {-1, 0}}}, 1},
    {{4, 4, 3, 5}, {{{Summoning, 10}, {-1, 0}}}, 1},
    {{4, 4, 4, 5}, {{{Alchemy, 6}, {Healing, 6}}}, 2},
    {{3, 4, 5, 4}, {{{Nature, 10}, {-1, 0}}}, 1},
    {{5, 4, 4, 4}, NoSchool.schools, 0},
    {{6, 4, 4, 3}, NoSchool.schools, 0},
    {{4, 4, 5, 4}, {{{Nature, 5}, {-1, 0}}}, 1},
    {{3, 6, 3, 5}, NoSchool.schools, 0},
    {{4, 5, 3, 5}, NoSchool.schools, 0},
    {{4, 4, 5, 4}, NoSchool.schools, 0},
    {{4, 4, 4, 5}, {{{Rune, 10}, {-1, 0}}}, 1},
    {{5, 4, 3, 5}, {{{Healing, 10}, {-1, 0}}}, 2},
    {{5, 4, 7, 6}, {{{Chaos, 10}, {-1, 0}}}, 2},
    {{4, 4, 6, 6}, NoSchool.schools, 0},
    {{4, 5, 7, 4}, {{{Ice, 10}, {-1, 0}}}, 2},
    {{6, 5, 5, 5}, {{{Chaos, 5}, {-1, 0}}}, 2},
}};

// Sets current, copy and base alike. Later rises that touch current alone then stand out against
// the other two.
void SetValue(HeroValue& value, int16_t to) {
    value = {to, to, to};
}

// The spells lie in one flat array with ten nodes to a school, so node 3 of Rune (7) is entry 73.
// The reference lets callers both test and set the mark.
uint8_t& Known(HeroRecord& hero, int school, int node) {
    return hero.knownSpells[static_cast<size_t>(10 * school + node)];
}

// Node 0 of the school is known; node j then follows while a roll of j + dice sides plus 2 stays
// below the level, up to the first failure.
void LearnNodes(HeroRecord& hero, int school, int dice, int level) {
    Known(hero, school, 0) = 1;
    for (int j = 1; j <= 9; ++j) {
        // The lowest possible result is 3, so a level 3 hero knows just node 0. At level 5 with
        // dice 1, node 1 rolls 3 or 4 and always follows, while node 3 rolls 3 to 6 and ends the
        // run half the time.
        if (RollDice(1, static_cast<int16_t>(j + dice), 2) >= level) break;
        Known(hero, school, j) = 1;
    }
}

// A bonus school: five more on its three values, node 0 known, then further nodes (a node already
// known costs no roll and does not end the run).
void AddBonusSchool(HeroRecord& hero, int school, int plus, int level) {
    // A school the profession did not give goes from 0 to 5 here. As its current value is then
    // above 0, it also gets the later rise by level if it is not Ice or Chaos.
    HeroValue& value = hero.schools[static_cast<size_t>(school)];
    value.current = static_cast<int16_t>(value.current + 5);
    value.copy = static_cast<int16_t>(value.copy + 5);
    value.base = static_cast<int16_t>(value.base + 5);
    Known(hero, school, 0) = 1;
    for (int j = 1; j <= 9; ++j) {
        if (Known(hero, school, j) != 0) continue;
        // With plus 2 at level 6, nodes 1 and 2 reach at most 4 and 5 and are certain; node 3 can
        // reach 6 and fail. With plus 4 at level 9, nodes 1 to 3 are certain.
        if (RollDice(1, static_cast<int16_t>(j + 1), static_cast<int32_t>(plus)) >= level) break;
        Known(hero, school, j) = 1;
    }
}

// The race's bonus schools (-1: none).
std::array<int, 2> RaceBonusSchools(int race, int level) {
    switch (race) {
        case 0:
            return {Alchemy, -1};
        case 1:
            return {Rune, -1};
        case 2:
            // The one entry that looks at the level: the second school joins at level 8, while the
            // caller grants the first from level 6.
            return {Necromancy, level >= 8 ? Summoning : -1};
        case 4:
            return {Pyromancy, -1};
        case 5:
        case 8:
        case 11:
            return {Summoning, -1};
        case 6:
            return {Healing, -1};
        case 7:
            return {Nature, -1};
        case 9:
            return {Illusion, -1};
        case 10:
            return {Rune, Chaos};
        default:
            return {-1, -1};
    }
}

// The school a profession adds from level 9 outside campaigns, or -1 for none. It can be the
// race's bonus school too: race 8 with profession 1 names Summoning twice and gains ten in it.
int ProfessionBonusSchool(int profession) {
    switch (profession) {
        case 1:
            return Summoning;
        case 2:
            return Necromancy;
        case 4:
            return Healing;
        case 5:
            return Pyromancy;
        case 9:
        case 16:
            return Nature;
        case 11:
            return Illusion;
        case 14:
            return Alchemy;
        case 19:
            return Ice;
        default:
            return -1;
    }
}

// A speciality that a computer hero has already taken once it reaches a level.
struct TakenSpeciality {
    // A race in RaceSpecialities, a profession in ProfessionSpecialities.
    int key;
    // Compared with the effect number of the hero's specialities, not with the entries in its
    // slots.
    int effect;
    int fromLevel;
};
// A race may have several rows, and all that its level reaches are taken: race 0 gets effect 2
// from level 5 and effect 0 as well from level 9.
constexpr TakenSpeciality RaceSpecialities[] = {
    {0, 2, 5},  {0, 0, 9},  {1, 4, 5},   {1, 5, 7},   {2, 8, 7},   {3, 83, 5},
    {3, 84, 9}, {4, 19, 6}, {5, 21, 8},  {6, 11, 5},  {7, 14, 5},  {8, 17, 5},
    {8, 15, 7}, {9, 75, 6}, {10, 77, 7}, {10, 78, 5}, {11, 80, 5}, {11, 81, 10},
};
constexpr TakenSpeciality ProfessionSpecialities[] = {
    {0, 62, 8},  {1, 64, 6},  {3, 68, 9},  {3, 69, 10},  {5, 67, 8},   {6, 43, 7},
    {7, 48, 7},  {7, 49, 9},  {8, 32, 6},  {9, 39, 7},   {10, 35, 10}, {10, 36, 8},
    {11, 50, 6}, {12, 58, 6}, {12, 59, 8}, {12, 60, 10}, {12, 61, 12}, {15, 44, 5},
    {15, 45, 7}, {17, 90, 5}, {18, 94, 5}, {18, 95, 9},  {19, 87, 6},
};

// Marks the first slot whose speciality has this effect; without a match nothing changes. The
// slots must be filled before the call, because it searches the hero and not the full speciality
// table.
void TakeSpeciality(HeroRecord& hero, int effect) {
    for (size_t slot = 0; slot < 7; ++slot) {
        if (GetSpecialityEffectNumber(hero.specialities[slot]) == effect) {
            hero.specialityTaken[slot] = 1;
            return;
        }
    }
}

// Reads the level out of the stored bytes of the current hero. If they do not decode it returns 0
// and leaves campaignStrength as it was, so the caller must give that a starting value.
int16_t CurrentHeroLevel(uint16_t* campaignStrength) {
    HeroRecord current;
    const HeroRecordBytes& bytes = GetCurrentHeroRecord();
    if (!HeroRecordFromBytes(bytes.data(), bytes.size(), current, nullptr, {}, false)) return 0;
    if (campaignStrength != nullptr) *campaignStrength = current.campaignStrength;
    return current.level;
}

// The rules' game type word (the victory condition's number); 0 without a battle to ask.
int BattleGameType() {
    // The hook may be unset, hence the test before the call.
    const HeroBattle& battle = GetHeroBattle();
    return battle.gameType != nullptr ? battle.gameType() : 0;
}

// The highest level among the heroes of the present human sides, at least 3.
int HighestHumanLevel() {
    // The floor of 3 also stands when no human side is present or no level can be read.
    int highest = 3;
    const HeroBattle& battle = GetHeroBattle();
    for (int side = 0; side < HeroBattlePlayableSides; ++side) {
        const SideRecord* record = GetSideRecord(side);
        if (record == nullptr || record->present == 0 || IsSideComputerControlled(side)) continue;
        // The local side's level comes from the current hero record, that of other human sides
        // from the battle set-up. The latter is capped at 50, and counts as 0 when the hook is
        // unset.
        const int level =
            side == LocalSide()
                ? CurrentHeroLevel(nullptr)
                : static_cast<int>(std::min<uint32_t>(
                      battle.setupHeroLevel != nullptr ? battle.setupHeroLevel(side) : 0, 50));
        highest = std::max(highest, level);
    }
    return highest;
}

}  // namespace

// Builds the hero in a local record and copies it to `out` at the very end, so `out` is untouched
// when the side has no record and the call returns false. The steps depend on each other: level
// and race come first, then class, profession, schools, stats, skills, specialities and items.
// Moving a step that rolls also changes which dice the later ones get.
bool GenerateComputerHero(HeroRecord& out, int side) {
    const SideRecord* sideRecord = GetSideRecord(side);
    if (sideRecord == nullptr) return false;
    HeroRecord hero;
    const bool campaign = GetGameMode() == CampaignGameMode;
    CampaignHeroPreset campaignPreset;
    // The preset is asked for in campaign mode alone; elsewhere the flag is false and
    // campaignPreset must not be read.
    const bool hasCampaignPreset = campaign && GetCampaignHeroPreset(side, campaignPreset);
    // Means something only while campaignBattle is true: 0 is both the starting value and one of
    // the kinds tested further down.
    int campaignKind = 0;
    const bool campaignBattle = campaign && GetCampaignBattleKind(campaignKind);
    ComputerHeroSettings preset;
    // A side without a slot keeps the default-built settings.
    if (side >= 0 && side < ComputerHeroSlotCount)
        preset = GetComputerHeroSettings()[static_cast<size_t>(side)];
    // Starts at 1 so that a current hero that cannot be read does not count as strength 0, which
    // selects the weaker formulas below.
    uint16_t strength = 1;
    const int currentLevel = CurrentHeroLevel(&strength);
    const AdvancedOptionsRecord& advanced = GetProgramOptions().advanced;
    // Byte 6 of the advanced options is the switch that makes computer heroes level 50.
    const bool level50Switch = advanced.fixedRules != 0;

    // Level.
    int level = 0;
    // A campaign preset level below 3 counts as none and leads to the other branch.
    if (hasCampaignPreset && campaignPreset.level >= 3) {
        level = campaignPreset.level;
        // A preset well below the current hero stays as it is; one from two levels below upwards
        // is drawn towards the hero. With preset 20 and current level 12, strength 0 gives (20 +
        // 36) / 4 = 14 and any other strength gives 16. Preset 9 would stay 9.
        if (level >= currentLevel - 2)
            level = strength == 0 ? (level + 3 * currentLevel) / 4 : (level + currentLevel) / 2;
        level = std::clamp(level, 3, HeroMaxLevel);
    } else {
        if (preset.level > 0) {
            level = preset.level;
        } else {
            if (advanced.fixedHeroLevelOn != 0) {
                level = advanced.fixedHeroLevel;
            } else {
                // The rolled level lies within two of the highest human level. With 10 and a step
                // of 2 it is 12 or 8; from 8, aiLevel 1 makes 2, which the clamp lifts to 3, and
                // aiLevel 2 makes 5.
                const int highest = HighestHumanLevel();
                const int step = Roll(3) - 1;
                level = Pick() == 1 ? highest + step : highest - step;
                if (sideRecord->aiLevel == 1) level /= 3;
                if (sideRecord->aiLevel == 2) level = 2 * level / 3;
            }
            // Lowers a fixed or rolled level, but not one from the set-up's preset. The result may
            // drop below 3 or below zero until the clamp.
            if (campaignBattle) level = strength == 0 ? level / 2 : level - 4;
        }
        // The level-50 switch overrides every level but the campaign's preset, the set-up's
        // preset among them.
        level = level50Switch ? HeroMaxLevel : std::clamp(level, 3, HeroMaxLevel);
    }
    // Comes after both branches, so this game type overrides the campaign preset too.
    if (BattleGameType() == AllLevel50GameType) level = HeroMaxLevel;
    hero.level = static_cast<int16_t>(level);
    hero.experience = level < HeroMaxLevel
                          ? static_cast<int16_t>(GetLevelExperience(static_cast<int16_t>(level)))
                          : 19000;

    // Race.
    const int sideRace = sideRecord->race < ComputerRaceCount ? sideRecord->race : 0;
    int race = sideRace;
    // A campaign preset wins over the set-up's, and either one skips the neighbour roll.
    if (hasCampaignPreset && campaignPreset.race >= 0 && campaignPreset.race < ComputerRaceCount) {
        race = campaignPreset.race;
    } else if (preset.race >= 0 && preset.race < ComputerRaceCount) {
        race = preset.race;
    } else if (Roll(10) >= 8 && !campaign) {
        // Reached on three rolls in ten outside campaigns. The die stands first in the condition,
        // so it is thrown in a campaign as well; swapping the two tests would shift the later dice
        // there.
        race = NeighbourRace[static_cast<size_t>(sideRace)];
    }
    hero.race = static_cast<int16_t>(race);
    hero.raceGroup = 0;

    hero.name = GenerateName(NamingSetByRace[static_cast<size_t>(race)]);
    // Longer names are cut to 19 characters.
    if (hero.name.size() > 19) hero.name.resize(19);

    // Class and profession.
    int heroClass = -1;
    int profession = -1;
    // The campaign's class is taken only along with a valid campaign profession; otherwise both
    // values may come from the set-up, one without the other.
    if (hasCampaignPreset && campaignPreset.profession >= 0 && campaignPreset.profession < 20) {
        profession = campaignPreset.profession;
        heroClass = campaignPreset.heroClass;
    } else {
        if (preset.heroClass >= 0 && preset.heroClass < 4) heroClass = preset.heroClass;
        if (preset.profession >= 0 && preset.profession < 20) profession = preset.profession;
    }
    // After this the class is 0 to 3, which DrawProfession needs for its table lookup. The draw
    // looks at the race and not at a preset profession, so the two need not match.
    if (heroClass < 0 || heroClass > 3) heroClass = DrawClass(race);
    if (profession < 0) profession = DrawProfession(race, heroClass);
    hero.heroClass = static_cast<int16_t>(heroClass);
    hero.profession = static_cast<int16_t>(profession);

    // Start values, schools and known spells.
    const ProfessionStart& start = ProfessionStarts[static_cast<size_t>(profession)];
    for (size_t i = 0; i < 4; ++i) SetValue(hero.attributes[i], start.stats[i]);
    hero.knownSpells.fill(0);
    for (HeroValue& school : hero.schools) school = {};
    // Profession 0 gets all ten schools at 3, but runs through the nodes only up to Rune; Ice and
    // Chaos stay at node 0. With its 3 dice, nodes 1 to 4 are certain at level 10.
    if (profession == 0) {
        for (int s = 0; s < 10; ++s) {
            SetValue(hero.schools[static_cast<size_t>(s)], 3);
            if (s <= Rune)
                LearnNodes(hero, s, start.dice, level);
            else
                Known(hero, s, 0) = 1;
        }
    } else {
        for (const auto& [school, value] : start.schools)
            if (school >= 0) SetValue(hero.schools[static_cast<size_t>(school)], value);
        for (const auto& [school, value] : start.schools)
            if (school >= 0) LearnNodes(hero, school, start.dice, level);
    }

    if (!campaign) {
        // A race without a bonus returns -1 twice and is skipped.
        if (level >= 6)
            for (int school : RaceBonusSchools(race, level))
                if (school >= 0) AddBonusSchool(hero, school, 2, level);
        const int bonus = ProfessionBonusSchool(profession);
        // Runs after the race's bonus, so in a shared school it passes over the nodes learned
        // there and rolls for the next unknown one.
        if (level >= 9 && bonus >= 0) AddBonusSchool(hero, bonus, 4, level);
    }

    // Stats and skills.
    for (int round = 0; round < level / 10 + 1; ++round)
        for (size_t stat : {0, 3, 2, 1})
            hero.attributes[stat].current =
                static_cast<int16_t>(hero.attributes[stat].current + Pick());
    // Reads current after the rises above, so the skills build on the raised attributes. Level 25
    // has made three rounds by then, adding 0 to 3 to each attribute.
    const auto stat = [&](size_t i) { return hero.attributes[i].current; };
    // Each skill is the sum of two attributes, or one attribute twice: attributes 5, 4, 4, 4 give
    // 10 for skill 0 and 9 for skill 1.
    const std::array<int, 10> skills = {
        2 * stat(0), stat(0) + stat(1), 2 * stat(1),       stat(1) + stat(2), 2 * stat(2),
        2 * stat(3), stat(1) + stat(3), stat(0) + stat(3), stat(0) + stat(2), stat(2) + stat(3)};
    for (size_t i = 0; i < 10; ++i) SetValue(hero.skills[i], static_cast<int16_t>(skills[i]));
    // Level 10 makes four rounds, so a skill gains 0 to 4. From here on only current grows, while
    // copy and base keep the plain sum.
    for (int round = 0; round < level / 3 + 1; ++round)
        for (HeroValue& skill : hero.skills)
            skill.current = static_cast<int16_t>(skill.current + Pick());

    // The size of the class bonus. Level 20 has 6, plus 3, plus 3, plus 2 for reaching 20, so 14;
    // level 50 has 13 + 6 + 14 = 33.
    int n = level / 4 + 1;
    if (level >= 10) n += 3;
    if (level >= 15) n += 3;
    for (int reached = 20; reached <= 50; reached += 5)
        if (level >= reached) n += 2;
    std::array<int, 10> add{};
    switch (heroClass) {
        case 0:
            // With n at 14, skill 0 gains 17, skill 1 gains 14, skills 2, 3 and 5 gain 7 and skill
            // 6 gains 4.
            add[0] += n + 3, add[5] += n / 2, add[3] += n / 2, add[2] += n / 2, add[6] += n / 3;
            add[1] += n;
            break;
        case 1:
            add[7] += n, add[2] += n + 2, add[3] += n / 2, add[6] += 1, add[1] += n / 2;
            break;
        case 2:
            add[4] += n, add[3] += n / 3, add[5] += n / 2, add[6] += 2, add[2] += n / 2;
            add[1] += 1;
            break;
        default:
            add[4] += n, add[5] += n / 2, add[3] += n / 2, add[6] += 3, add[2] += n / 2;
            add[1] += 1;
            break;
    }
    // Added for all classes, on top of the class's own share.
    add[3] += 2, add[1] += 2, add[2] += 4;
    if (profession == 4)
        for (int& a : add) a += 4;
    if (profession == 17) add[9] += 12, add[6] += 4;
    // The cap of 99 is applied to the int sum before it is narrowed.
    for (size_t i = 0; i < 10; ++i)
        hero.skills[i].current =
            static_cast<int16_t>(std::min(hero.skills[i].current + add[i], 99));

    // A school with no value stays at 0. The rise starts from level 3, so a school at 10 reaches
    // 27 on level 20.
    for (size_t s = 0; s <= Rune; ++s)
        if (hero.schools[s].current > 0)
            hero.schools[s].current = static_cast<int16_t>(hero.schools[s].current + level - 3);

    // Specialities.
    hero.specialityTaken.fill(0);
    // An entry of -1 marks a slot without a speciality.
    hero.specialities.fill(-1);
    hero.improvementPoints = 0;
    const std::vector<int16_t> matched =
        MatchingSpecialities(static_cast<int16_t>(race), static_cast<int16_t>(profession));
    // Matches beyond the number of slots are dropped. This must come before the two loops below,
    // which look for effects in these slots.
    for (size_t i = 0; i < matched.size() && i < hero.specialities.size(); ++i)
        hero.specialities[i] = matched[i];
    for (const TakenSpeciality& s : RaceSpecialities)
        if (s.key == race && level >= s.fromLevel) TakeSpeciality(hero, s.effect);
    for (const TakenSpeciality& s : ProfessionSpecialities)
        if (s.key == profession && level >= s.fromLevel) TakeSpeciality(hero, s.effect);

    for (RetinueEntry& entry : hero.retinue) entry.inUse = 0;

    // Items.
    for (ItemRecord& item : hero.items) EmptyHeroBlockItem(item);
    int items = ComputerHeroItemCount[static_cast<size_t>(Roll(10) - 1)];
    // The count is rolled first and then dropped, so the die is used in these battles too.
    if ((campaignBattle && (campaignKind == 0 || campaignKind == 3)) || BattleGameType() == 3)
        items = 0;
    for (int k = 0; k < items; ++k) {
        // Two dice of level + 2 sides plus 1 must reach 45. Below level 20 that is impossible; at
        // level 20 it takes 22 on both dice.
        const bool superior = RollDice(2, static_cast<int16_t>(level + 2), 1) >= 45;
        // The items go into slots 7, 8 and 9, as the count is at most three.
        GenerateItem(hero.items[static_cast<size_t>(7 + k)], superior, true, true);
    }
    out = hero;
    return true;
}
