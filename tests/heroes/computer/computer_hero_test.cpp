// Computer heroes drawn over many seeds: the bounds every hero keeps, the presets and switches
// that fix the level, race, class and profession, and the specialities taken by level.

#include "heroes/computer/computer_hero.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "frame/system/random_numbers.h"
#include "frontend/menu/main_menu.h"
#include "heroes/archive/hero_archive.h"
#include "heroes/campaign_link/campaign_queries.h"
#include "heroes/heroes_state.h"
#include "heroes/sheet/talent_table.h"
#include "records/computer_heroes.h"
#include "records/options_record.h"
#include "scenario/battle/battle_world.h"
#include "tests/heroes/hero_test_util.h"
#include "world/sides/side_records.h"
#include "world/sides/sides_state.h"
#include "world/units/unit.h"

namespace {

constexpr int Side = 1;
constexpr int Seeds = 300;

class ComputerHero : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSidesState();
        ResetHeroesState();
        ResetBattleState();
        ResetProgramOptions();
        ResetComputerHeroSettings();
        SetGameMode(0);
        SetSidePresent(0, true);
        SetSidePresent(Side, true);
        SetSideComputerControlled(Side, true);
        GetSideRecord(Side)->race = 0;
        SetCurrentLevel(10);
    }
    void TearDown() override {
        ResetComputerHeroSettings();
        ResetProgramOptions();
        ResetSidesState();
        ResetHeroesState();
    }
    static void SetCurrentLevel(int16_t level) {
        HeroRecord current = herotest::MakeHero("Ann");
        current.level = level;
        GetCurrentHeroRecord() = herotest::HeroArray(current);
    }
    static ComputerHeroSettings& Preset() { return GetComputerHeroSettings()[Side]; }
    static HeroRecord Draw(uint32_t seed) {
        SeedGameRandom(seed);
        HeroRecord hero;
        EXPECT_TRUE(GenerateComputerHero(hero, Side));
        return hero;
    }
    static bool Taken(const HeroRecord& hero, int index) {
        for (size_t slot = 0; slot < 8; ++slot)
            if (hero.specialities[slot] == index) return hero.specialityTaken[slot] != 0;
        return false;
    }
};

TEST_F(ComputerHero, EveryDrawKeepsItsBoundsAndItsRecordReadsBack) {
    for (int race = 0; race < 12; ++race) {
        GetSideRecord(Side)->race = static_cast<uint16_t>(race);
        for (int aiLevel : {0, 1, 2}) {
            GetSideRecord(Side)->aiLevel = static_cast<uint16_t>(aiLevel);
            for (uint32_t seed = 1; seed <= Seeds / 10; ++seed) {
                const HeroRecord hero = Draw(seed * 131 + race);
                SCOPED_TRACE(testing::Message() << "race " << race << " seed " << seed);
                EXPECT_GE(hero.level, 3);
                EXPECT_LE(hero.level, 50);
                ASSERT_GE(hero.heroClass, 0);
                ASSERT_LE(hero.heroClass, 3);
                ASSERT_GE(hero.profession, 0);
                ASSERT_LE(hero.profession, 19);
                for (const HeroValue& skill : hero.skills) EXPECT_LE(skill.current, 99);
                // The slots hold the hero's own table entries, race first.
                ASSERT_GE(hero.specialities[0], 0);
                const SpecialityRecord& first = GetSpecialityRecord(hero.specialities[0]);
                EXPECT_EQ(first.racial, 1);
                EXPECT_EQ(first.key, hero.race);
                EXPECT_FALSE(hero.name.empty());
                // What the battle start does with it: the checked reader accepts it.
                std::vector<uint8_t> bytes = HeroRecordToBytes(hero);
                HeroRecord back;
                std::string why;
                EXPECT_TRUE(HeroRecordFromBytes(bytes.data(), bytes.size(), back, &why)) << why;
            }
        }
    }
}

TEST_F(ComputerHero, LevelFollowsPresetsSwitchesAndTheHumanHeroes) {
    // A human level 1 hero still meets level-3 computer heroes, even on the weakest AI level.
    SetCurrentLevel(1);
    GetSideRecord(Side)->aiLevel = 1;
    for (uint32_t seed = 1; seed <= 50; ++seed) EXPECT_EQ(Draw(seed).level, 3);
    // Presets are clamped to 3..50.
    for (auto [preset, expected] : {std::pair{1, 3}, {4, 4}, {77, 50}}) {
        Preset().level = static_cast<int16_t>(preset);
        EXPECT_EQ(Draw(5).level, expected) << preset;
    }
    Preset().level = -1;
    // The level-50 switch: level 50 and its experience, also over a set-up preset level.
    GetProgramOptions().advanced.fixedRules = 1;
    for (int preset : {-1, 4, 20}) {
        Preset().level = static_cast<int16_t>(preset);
        for (uint32_t seed = 1; seed <= 20; ++seed) {
            const HeroRecord hero = Draw(seed);
            EXPECT_EQ(hero.level, 50) << "preset " << preset;
            EXPECT_EQ(hero.experience, 19000) << "preset " << preset;
        }
    }
    Preset().level = -1;
    // The campaign's own preset level is not overridden: level 10 against a level-10 hero.
    SetGameMode(2);
    SetCurrentLevel(10);
    GetHeroCampaignQueries().heroPreset = [](int, CampaignHeroPreset& out) {
        out.level = 10;
        return true;
    };
    EXPECT_EQ(Draw(7).level, 10);
    GetHeroCampaignQueries().heroPreset = nullptr;
    SetGameMode(0);
    GetProgramOptions().advanced.fixedRules = 0;
    // The fixed level of the advanced options replaces the human heroes' level.
    GetProgramOptions().advanced.fixedHeroLevelOn = 1;
    GetProgramOptions().advanced.fixedHeroLevel = 12;
    GetSideRecord(Side)->aiLevel = 0;
    EXPECT_EQ(Draw(9).level, 12);
    GetProgramOptions().advanced.fixedHeroLevelOn = 0;
    // Otherwise within two levels of the strongest human hero (a remote one here).
    SetSidePresent(2, true);
    GetBattleState().setupHeroLevels[2] = 30;
    int low = 99, high = 0;
    SeedGameRandom(3);
    for (int draw = 0; draw < Seeds; ++draw) {
        HeroRecord hero;
        ASSERT_TRUE(GenerateComputerHero(hero, Side));
        const int level = hero.level;
        low = std::min(low, level);
        high = std::max(high, level);
    }
    EXPECT_EQ(low, 28);
    EXPECT_EQ(high, 32);
}

TEST_F(ComputerHero, RaceIsTheSidesOrItsNeighboursOutsideTheCampaign) {
    GetSideRecord(Side)->race = 4;
    int own = 0, neighbour = 0;
    for (uint32_t seed = 1; seed <= Seeds; ++seed) {
        const int race = Draw(seed).race;
        ASSERT_TRUE(race == 4 || race == 5) << race;
        (race == 4 ? own : neighbour)++;
    }
    EXPECT_GT(own, neighbour);
    EXPECT_GT(neighbour, 0);
    SetGameMode(2);
    for (uint32_t seed = 1; seed <= Seeds; ++seed) EXPECT_EQ(Draw(seed).race, 4);
    SetGameMode(0);
    Preset().race = 9;
    for (uint32_t seed = 1; seed <= 20; ++seed) EXPECT_EQ(Draw(seed).race, 9);
}

TEST_F(ComputerHero, ClassesTheRaceLacksTakeItsFirstProfession) {
    struct Case {
        int race, heroClass;
        std::vector<int> professions;
    };
    const Case cases[] = {
        {6, 3, {6, 15}},  // the priest's third roll names none: the first, 6
        {2, 1, {19}},     // no thief row for race 2: the row's first profession
        {9, 0, {18}},     // no warrior row for race 9
        {4, 1, {12}},    {0, 2, {2, 0, 3, 18, 1, 4, 5}},
    };
    for (const Case& c : cases) {
        Preset().race = static_cast<int16_t>(c.race);
        Preset().heroClass = static_cast<int16_t>(c.heroClass);
        std::vector<int> seen;
        for (uint32_t seed = 1; seed <= Seeds; ++seed) {
            const HeroRecord hero = Draw(seed);
            EXPECT_EQ(hero.heroClass, c.heroClass);
            if (std::find(seen.begin(), seen.end(), hero.profession) == seen.end())
                seen.push_back(hero.profession);
        }
        std::sort(seen.begin(), seen.end());
        std::vector<int> expected = c.professions;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(seen, expected) << "race " << c.race << " class " << c.heroClass;
    }
}

TEST_F(ComputerHero, SpecialitiesAndSpellsFollowTheLevel) {
    Preset().race = 0;
    Preset().heroClass = 2;
    Preset().profession = 0;
    struct Case {
        int level;
        bool index2, index0;
    };
    // Human specialities: index 2 from level 5, index 0 from level 9; none at level 4.
    for (const Case c : {Case{4, false, false}, Case{5, true, false}, Case{9, true, true}}) {
        Preset().level = static_cast<int16_t>(c.level);
        for (uint32_t seed = 1; seed <= 30; ++seed) {
            const HeroRecord hero = Draw(seed);
            EXPECT_EQ(Taken(hero, 2), c.index2) << c.level;
            EXPECT_EQ(Taken(hero, 0), c.index0) << c.level;
            EXPECT_FALSE(Taken(hero, 1));
            if (c.level == 4) {
                EXPECT_EQ(std::count(hero.specialityTaken.begin(), hero.specialityTaken.end(), 1),
                          0);
            }
        }
    }
    // Profession 0 knows node 0 of every school but draws further nodes only in the first eight;
    // a level-50 hero learns all of those.
    Preset().level = 50;
    GetSideRecord(Side)->race = 3;  // no race bonus school
    Preset().race = 3;
    Preset().heroClass = 0;
    for (uint32_t seed = 1; seed <= 30; ++seed) {
        const HeroRecord hero = Draw(seed);
        for (size_t school = 0; school < 10; ++school) {
            EXPECT_EQ(hero.knownSpells[10 * school], 1) << school;
            const int further = std::count(hero.knownSpells.begin() + 10 * school + 1,
                                           hero.knownSpells.begin() + 10 * school + 10, 1);
            EXPECT_EQ(further, school < 8 ? 9 : 0) << school;
            // Schools 0..7 grow by level - 3; Ice and Chaos keep their 3.
            EXPECT_EQ(hero.schools[school].current, school < 8 ? 3 + 47 : 3) << school;
        }
        for (const HeroValue& skill : hero.skills) EXPECT_LE(skill.current, 99);
    }
}

TEST_F(ComputerHero, ItemsGoToTheSlotsAfterTheWornOnes) {
    int withItems = 0;
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        const HeroRecord hero = Draw(seed);
        for (size_t slot = 0; slot < 7; ++slot) EXPECT_TRUE(hero.items[slot].IsEmpty());
        bool gap = false;
        for (size_t slot = 7; slot < 11; ++slot) {
            if (hero.items[slot].IsEmpty())
                gap = true;
            else
                EXPECT_FALSE(gap) << "slot " << slot;
        }
        withItems += hero.items[7].IsEmpty() ? 0 : 1;
    }
    EXPECT_GT(withItems, 0);
}

}  // namespace
