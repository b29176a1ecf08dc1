// The hero values of units: the hold ability's time and radius, the aura, the leadership, the
// special defence, the kill value and the title rank.

#include "world/heroes/hero_unit_values.h"

#include <gtest/gtest.h>

#include "audio/sound/audio_state.h"
#include "frontend/menu/main_menu.h"
#include "heroes/sheet/talent_table.h"
#include "platform/bytes/bytes.h"
#include "tests/world/world_builder.h"
#include "world/heroes/hero_block.h"
#include "world/sides/side_records.h"
#include "world/sides/sides_state.h"
#include "world/technology/tech_records.h"
#include "world/units/unit.h"
#include "world/units/unit_values.h"
#include "world/upgrades/upgrade_effects.h"

namespace {

using tess::bytes::FourCC;

constexpr int Side = 2;  // not the local side: its specialities are the block's

class HeroUnitValues : public ::testing::Test {
protected:
    void SetUp() override {
        ResetHeroBlocks();
        ResetTechRecords();
        for (const char* code : {"PHOC", "PDAO", "PBLP", "PMO0"}) RegisterTechCode(FourCC(code));
        hero = world.AddUnit("AHHX", Side, 10, 10, 200);
        hero->record.SetU8(unit_record::HeroFlag, 1);
        SetSideHeroUnit(Side, hero, 3);
    }
    void TearDown() override {
        ResetHeroBlocks();
        ResetTechRecords();
        ResetSidesState();
        SetGameMode(GameModeNone);
    }
    static void SetStat(int stat, int value) {
        GetPlayerHeroBlock(Side)->values[static_cast<size_t>(stat - 1)] =
            static_cast<int16_t>(value);
    }
    static void TakeSpeciality(int slot, int effect) {
        for (int index = 0; index < 116; ++index) {
            if (GetSpecialityEffectNumber(index) == effect) {
                GetHeroBlocksState().specialities[Side][static_cast<size_t>(slot)] = {
                    1, static_cast<int16_t>(index)};
                return;
            }
        }
        FAIL() << "no speciality of effect " << effect;
    }
    Unit* Troop(const char* code, bool hold = false) {
        Unit* u = world.AddUnit(code, Side, 3 + placed++, 3);
        u->holdAbility = hold ? 1 : 0;
        return u;
    }
    world_test::WorldBuilder world;
    Unit* hero = nullptr;
    int placed = 0;
};

TEST_F(HeroUnitValues, HoldTimeAndRadiusForHeroesAndTroops) {
    int seconds = 0, radius = 0;
    const auto params = [&](const Unit* u) { return GetHoldAbilityParams(u, seconds, radius); };

    // A hero's time comes from its hold level (6 or below: 45 s), its radius from its aura.
    SetStat(4, 3);
    SetStat(10, 7);
    ASSERT_TRUE(params(hero));
    EXPECT_EQ(seconds, 45);
    EXPECT_EQ(radius, 7);
    SetStat(4, 12);
    SetStat(10, 25);
    ASSERT_TRUE(params(hero));
    EXPECT_EQ(seconds, 30);
    EXPECT_EQ(radius, 19);
    EXPECT_EQ(GetHoldAbilityLevel(hero), 12);

    // Troops need the ability; a hero of hold level above 10 shortens their time, to 20 at least.
    EXPECT_FALSE(params(Troop("AHSX")));
    const Unit* holder = Troop("AHSX", true);
    ASSERT_TRUE(params(holder));
    EXPECT_EQ(seconds, 45 - 2);
    EXPECT_EQ(radius, 4);
    EXPECT_EQ(GetHoldAbilityLevel(holder), 5);
    SetStat(4, 60);
    ASSERT_TRUE(params(holder));
    EXPECT_EQ(seconds, 20);
    SetStat(4, 0);
    hero->record.SetI16(unit_record::HitPoints, 0);  // a dead hero shortens nothing
    ASSERT_TRUE(params(holder));
    EXPECT_EQ(seconds, 45);

    // Each quarter off: the upgrade, AWGX, the tutorial; the flag bearer keeps the defaults.
    EXPECT_TRUE(params(Troop("AWGX", true)));
    EXPECT_EQ(seconds, 33);
    AcquireCode(Side, FourCC("PHOC"));
    SetGameMode(3);
    EXPECT_TRUE(params(Troop("AWGX", true)));
    EXPECT_EQ(seconds, 18);  // 45 -> 33 -> 24 -> 18
    EXPECT_TRUE(params(Troop("AAPH")));
    EXPECT_EQ(seconds, 45);
    EXPECT_FALSE(GetHoldAbilityParams(nullptr, seconds, radius));
}

TEST_F(HeroUnitValues, AuraLeadershipKillValueAndRank) {
    SetStat(10, 6);
    EXPECT_EQ(GetAuraRadius(hero, 1), 6);
    SetUpgradeFlag(Side, FlagPDKL);
    EXPECT_EQ(GetAuraRadius(hero, 1), 14);
    // Troops reach 8 cells, one more on a computer side; the PDKL flag is the heroes' alone.
    Unit* troop = Troop("AHSX");
    troop->record.SetU8(unit_record::AuraRadius, 3);
    EXPECT_EQ(GetAuraRadius(troop, 1), 8);
    SetSideComputerControlled(Side, true);
    EXPECT_EQ(GetAuraRadius(troop, 1), 9);
    SetSideComputerControlled(Side, false);

    SetStat(7, 5);
    Troop("AHEX");
    Troop("AHEX");
    world.AddUnit("AHEX", 1, 20, 20);  // another side's
    EXPECT_EQ(GetHeroSkillBonus7(hero, 1), 7);
    AcquireCode(Side, FourCC("PMO0"));  // the first level of PMOX
    EXPECT_EQ(GetHeroSkillBonus7(hero, 1), 9);
    EXPECT_EQ(GetHeroSkillBonus7(Troop("AHSX"), 1), 0);

    EXPECT_TRUE(GainsKillValue(Troop("AUKX")));
    EXPECT_TRUE(GainsKillValue(Troop("AUXX")));
    EXPECT_FALSE(GainsKillValue(Troop("AHSX")));

    EXPECT_EQ(GetHeroBlockRank(Side), 3);
    EXPECT_EQ(GetHeroBlockRank(9), -1);
}

TEST_F(HeroUnitValues, SkillsAddTheSkillTablesBonusOfTheSecondStat) {
    GetPlayerHeroBlock(Side)->schools[3] = 5;
    struct Case {
        int secondStat, skill;
    };
    // The table's low end takes away, its high end (from 31 every fifth point) adds.
    for (const Case& c :
         {Case{0, 5 - 10}, Case{10, 5}, Case{20, 5 + 3}, Case{99, 5 + 22}, Case{150, 5 + 22}}) {
        SetStat(8, c.secondStat);
        EXPECT_EQ(GetHeroSkillValue(hero, 3), c.skill) << c.secondStat;
    }
    // A skill the hero has not learnt stays 0 whatever its stats; a troop answers 10.
    EXPECT_EQ(GetHeroSkillValue(hero, 4), 0);
    EXPECT_EQ(GetHeroSkillValue(Troop("AHSX"), 3), 10);
}

TEST_F(HeroUnitValues, SpecialDefenceOfHeroesAndTroops) {
    struct Case {
        std::vector<int> effects;
        int defence;
    };
    const Case cases[] = {{{}, 0},       {{15}, 4},     {{58}, 4},
                          {{15, 58}, 8}, {{59, 61}, 8}, {{15, 58, 59, 60, 61, 53}, 23}};
    for (const Case& c : cases) {
        for (auto& slot : GetHeroBlocksState().specialities[Side]) slot = {};
        for (size_t k = 0; k < c.effects.size(); ++k)
            TakeSpeciality(static_cast<int>(k), c.effects[k]);
        EXPECT_EQ(GetSpecialDefence(hero), c.defence) << c.effects.size();
    }
    const Unit* guard = Troop("AKJX");
    EXPECT_EQ(GetSpecialDefence(guard), 4);
    EXPECT_EQ(GetSpecialDefence(Troop("AHSX")), 0);
    AcquireCode(Side, FourCC("PDAO"));
    EXPECT_EQ(GetSpecialDefence(guard), 7);
    AcquireCode(Side, FourCC("PBLP"));
    EXPECT_EQ(GetSpecialDefence(guard), 10);
}

TEST_F(HeroUnitValues, KillValueOfTroopsAndHeroes) {
    Unit* troop = Troop("AHSX");
    tess::bytes::StoreU32(&troop->record.bytes[unit_record::Experience], 37);
    EXPECT_EQ(GetExperienceValue(troop), 37);
    // A hero is worth its block's experience, held at 32767 rather than wrapping negative.
    GetPlayerHeroBlock(Side)->experience = 1250;
    EXPECT_EQ(GetExperienceValue(hero), 1250);
    GetPlayerHeroBlock(Side)->experience = 90000;
    EXPECT_EQ(GetExperienceValue(hero), 32767);
    EXPECT_EQ(GetExperienceValue(nullptr), 0);
}

TEST_F(HeroUnitValues, MissileResistantTypes) {
    struct Case {
        const char* code;
        bool flag;
        bool resistant;
    } cases[] = {
        {"ADGX", false, true}, {"ADSX", false, true},  {"AUIX", false, true}, {"AUCX", false, true},
        {"AADU", false, true}, {"AOIX", false, false}, {"AOIX", true, true},  {"AHSX", true, false},
    };
    for (const Case& c : cases) {
        ResetTechRecords();
        if (c.flag) SetUpgradeFlag(Side, FlagPNOP);
        EXPECT_EQ(IsMissileResistant(Troop(c.code)), c.resistant) << c.code << " " << c.flag;
    }
}

}  // namespace

namespace {

// What the sound code and the start-up read of the hero blocks: the sides' hero names, the
// speciality table and the local hero's code.
TEST_F(HeroUnitValues, HeroNamesSpecialityTableAndTheLocalHerosCode) {
    SetPlayerHeroName(1, "Brannoc");
    SetPlayerHeroName(4, "Averyveryverylongheroname");  // kept as its first 19 characters
    const struct {
        const char* name;
        bool active;
    } names[] = {{"Brannoc", true},
                 {"brannoc", false},
                 {"Bran", false},
                 {"", false},
                 {"Averyveryverylonghe", true},
                 {"Averyveryverylongheroname", true}};
    for (const auto& c : names) EXPECT_EQ(IsActiveSideHeroName(c.name), c.active) << c.name;

    TakeSpeciality(3, 15);
    ASSERT_TRUE(PlayerHasSpeciality(Side, 15));
    ClearHeroSpecialityTable();
    EXPECT_FALSE(PlayerHasSpeciality(Side, 15));
    for (const auto& side : GetHeroBlocksState().specialities) {
        for (const SpecialitySlot& slot : side) {
            EXPECT_EQ(slot.taken, 0);
            EXPECT_EQ(slot.index, -1);
        }
    }

    // The hero of another side is not the local hero; the sound catalogue's hook reads the code.
    const int local = LocalSide();
    ASSERT_NE(local, Side);
    EXPECT_EQ(GetLocalHeroCode(), 0u);
    Unit* lord = world.AddUnit("AHWZ", local, 20, 20, 200);
    lord->record.SetU8(unit_record::HeroFlag, 1);
    SetSideHeroUnit(local, lord, 2);
    EXPECT_EQ(GetLocalHeroCode(), FourCC("AHWZ"));
    EXPECT_EQ(SoundWorldHooks{}.localHeroCode(), FourCC("AHWZ"));
}

}  // namespace
