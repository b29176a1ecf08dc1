// The heroes' spell kits on a small battle: what a computer and the local hero carry in which
// slot, which slot a hero casts from in which situation, and a computer hero's quest reward.

#include "ai/abilities/hero_abilities.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ai/abilities/abilities.h"
#include "ai/ai_state.h"
#include "frame/clock/game_clock.h"
#include "heroes/archive/hero_archive.h"
#include "heroes/spells/spell_casting.h"
#include "heroes/spells/spell_tables.h"
#include "messages/dispatch/net_message.h"
#include "platform/bytes/bytes.h"
#include "platform/clock/clock.h"
#include "records/game_rules.h"
#include "records/hero_record.h"
#include "scenario/battle/battle_world.h"
#include "scenario/events/event_state.h"
#include "scenario/events/event_world.h"
#include "tests/ai/ai_fixture.h"
#include "world/buildings/building.h"
#include "world/heroes/hero_block.h"
#include "world/objects/object_registry.h"
#include "world/objects/world_object.h"
#include "world/units/effect_list.h"
#include "world/units/unit.h"
#include "worldmessages/world_handlers.h"

namespace {

std::vector<int> g_casts;
int g_housing = 0;

void RecordCast(const NetMessageHeader&, const uint8_t* payload, size_t size) {
    if (size >= PendingSpellCastSize) g_casts.push_back(ReadPendingSpellCast(payload).spell);
}

class AiHeroAbilities : public ai_test::AiFixture {
protected:
    void SetUp() override {
        AiFixture::SetUp();
        installedHousing = GetRegistryHooks().buildingHousing;
        SetNetCodeHandler(NetCodeCastSpell, RecordCast);
        g_casts.clear();
        MakeSide(0, -1);
        MakeSide(1, 5);
        MakeSide(2, -1);
        SetGameClock(100000);
        GetBattleState().playMode = 0;
        GetCurrentHeroRecord().fill(0);
    }
    void TearDown() override {
        SetNetCodeHandler(NetCodeCastSpell, nullptr);
        GetRegistryHooks().buildingHousing = installedHousing;
        GetBattleState().playMode = 1;
        GetCurrentHeroRecord().fill(0);
        AiFixture::TearDown();
    }
    int (*installedHousing)(const WorldObject*) = nullptr;
    // A side's hero with its block: level, mana and the school words given (index 0 is the
    // enabled word).
    Unit* Hero(int side, int x, int y, int level, std::vector<std::pair<int, int>> schools = {},
               int mana = 500) {
        Unit* hero = world->AddUnit("AHSX", side, x, y, 120);
        hero->record.SetU8(unit_record::HeroFlag, 1);
        hero->record.SetI16(unit_record::MaxHitPoints, 120);
        SetSideHeroUnit(side, hero, 0);
        PlayerHeroBlock* block = GetPlayerHeroBlock(side);
        block->level = static_cast<int16_t>(level);
        block->mana = block->maxMana = static_cast<int16_t>(mana);
        for (auto [school, value] : schools) {
            block->schools[static_cast<size_t>(school)] = static_cast<int16_t>(value);
        }
        return hero;
    }
    static HeroAbilityKit& Kit(int side) {
        return GetAIState().abilityPasses.heroKits.kits[static_cast<size_t>(side)];
    }
    static int Slot(int side, int slot) { return Kit(side).spells[static_cast<size_t>(slot - 1)]; }
};

// The school entries by level: "above", "between" and "outside" ranges, a later entry of a slot
// winning. School 6 writes slots 1, 3, 4, 7 and 8; the enabled word puts spell 0 in slot 4 first.
TEST_F(AiHeroAbilities, ComputerKitFollowsSchoolsAndLevels) {
    struct Case {
        int level;
        std::vector<std::pair<int, int>> slots;  // slot, spell (-1 empty)
    };
    const Case cases[] = {
        {3, {{1, -1}, {3, -1}, {4, 0}, {7, -1}, {8, 53}}},
        {5, {{1, -1}, {3, 59}, {4, 56}, {7, 57}, {8, 53}}},
        {7, {{1, 61}, {3, 59}, {4, 56}, {7, 60}, {8, 57}}},
        {9, {{1, 61}, {3, 59}, {4, 56}, {7, 62}, {8, 57}}},
        {2, {{1, -1}, {3, -1}, {4, 0}, {7, 62}, {8, 57}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        world.reset();
        world = std::make_unique<world_test::WorldBuilder>(64);
        world->AddArmyType("AHSX", 0);
        GetAIState().abilityPasses = AbilityPassState{};
        Hero(1, 20, 20, c.level, {{0, 6}, {6, 6}});
        InitHeroAbilityKits();
        EXPECT_EQ(Kit(1).enabled, 1);
        EXPECT_EQ(Slot(1, 2), 1) << "the common spells come with the enabled word";
        for (auto [slot, spell] : c.slots) EXPECT_EQ(Slot(1, slot), spell) << "slot " << slot;
    }
}

// Spells 101 and 102 are the last two of the table: a level-10 chaos hero carries both.
TEST_F(AiHeroAbilities, KitTakesTheTableLastSpellsAndNoCommonOnesWithoutTheEnabledWord) {
    Hero(1, 20, 20, 10, {{10, 5}});
    InitHeroAbilityKits();
    EXPECT_EQ(Kit(1).enabled, 0);
    EXPECT_EQ(Slot(1, 2), 101);
    EXPECT_EQ(Slot(1, 1), 102);
    EXPECT_EQ(Slot(1, 4), -1);
    EXPECT_EQ(Kit(1).heroTier, 1);
}

// The local hero's slots come from the spells its record knows (spell n is flag n - 3); the last
// known spell of a slot's list wins. Another human side gets no kit.
TEST_F(AiHeroAbilities, LocalKitTakesTheLastKnownSpellOfEachList) {
    HeroRecordBytes& record = GetCurrentHeroRecord();
    for (int spell : {21, 39, 101, 15, 4}) record[hero_offset::KnownSpells + spell - 3] = 1;
    Hero(0, 20, 20, 5, {{0, 6}});
    Hero(2, 40, 40, 20, {{0, 6}, {6, 6}});
    InitHeroAbilityKits();
    EXPECT_EQ(Kit(0).enabled, 1);
    EXPECT_EQ(Slot(0, 1), 101);
    EXPECT_EQ(Slot(0, 2), 15);
    EXPECT_EQ(Slot(0, 4), 0);
    EXPECT_EQ(Slot(0, 6), 2);
    EXPECT_EQ(Slot(0, 11), 4);
    EXPECT_EQ(Slot(0, 3), -1);
    EXPECT_EQ(Kit(2).enabled, 0);
    EXPECT_EQ(Slot(2, 1), -1);
}

// The first ability pass of the battle makes the kits; a hero that was not on the map then gets
// its kit when it first acts.
TEST_F(AiHeroAbilities, HeroAppearingLaterGetsItsKit) {
    AIUseAbilities(1);
    EXPECT_EQ(GetAIState().abilityPasses.heroKits.filled, 1);
    EXPECT_EQ(Kit(1).made, 0);
    Unit* hero = Hero(1, 20, 20, 8, {{0, 6}, {1, 6}});
    UseHeroAbilities(hero);
    EXPECT_EQ(Kit(1).made, 1);
    EXPECT_EQ(Slot(1, 10), 7);
    EXPECT_EQ(Slot(1, 9), 10);
}

// Which slot a computer hero casts from: enemies call for the combat slots, the hero's wounds
// for slot 10, and with nothing to do only peacetime slots remain, while the mana is above the
// reserve target.
TEST_F(AiHeroAbilities, StepCastsTheFirstSlotThatIsReadyAndCalledFor) {
    // A spell of its own in every slot; none needs a cell or a choice.
    const int spells[HeroKitSlots] = {21, 15, 11, 64, 8, 5, 3, 25, 7, 34, 4, 26};
    struct Case {
        const char* name;
        int enemyWeight;  // units of 31 hit points: weight 1 each
        int heroHitPoints;
        int reserveTarget;
        bool carriesSlotFive;
        int housing;   // the side's population limit
        int expected;  // the spell cast, -1 none
    };
    const Case cases[] = {
        {"four enemies: slot 1", 4, 120, -1, false, 0, 21},
        {"two enemies: slot 2", 2, 120, -1, false, 0, 15},
        {"one enemy, hero hurt: slot 10", 1, 99, -1, false, 0, 34},
        {"peacetime, room for four more: slot 7", 0, 120, -1, false, 4, 3},
        {"peacetime, room for three: slot 5", 0, 120, -1, false, 3, 8},
        {"slot 5 still carried: slot 6", 0, 120, -1, true, 0, 5},
        {"mana below the reserve: nothing", 0, 120, 501, false, 4, -1},
        {"reserve 0 is never peacetime", 0, 120, 0, false, 4, -1},
        {"mana below the reserve, hero hurt: slot 10", 0, 99, 501, false, 4, 34},
    };
    // An AI level of 0 adds nothing to the side's population limit: its houses alone make it.
    MakeSide(1, 0);
    GetRegistryHooks().buildingHousing = [](const WorldObject*) { return g_housing; };
    int x = 6;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.reset();
        world = std::make_unique<world_test::WorldBuilder>(64);
        world->AddArmyType("AHSX", 0);
        GetAIState().abilityPasses = AbilityPassState{};
        Unit* hero = Hero(1, x, 30, 8, {{0, 6}});
        hero->record.SetI16(unit_record::HitPoints, static_cast<int16_t>(c.heroHitPoints));
        for (int i = 0; i < c.enemyWeight; ++i) {
            Unit* enemy = world->AddUnit("AHSX", 0, x + 1 + i, 31, 31);
            enemy->record.SetI16(unit_record::MaxHitPoints, 31);
        }
        // A hero takes no room; the house alone gives the limit.
        g_housing = c.housing;
        world->AddBuilding("BBHX", 1, x, 50);
        GetObjectRegistry()->UpdatePlayerCounts(1);
        InitHeroAbilityKits();
        HeroAbilityKit& kit = Kit(1);
        for (int s = 0; s < HeroKitSlots; ++s) kit.spells[static_cast<size_t>(s)] = spells[s];
        kit.reserveTarget = static_cast<int16_t>(c.reserveTarget);
        if (c.carriesSlotFive) {
            const int32_t words[EffectDataWords] = {};
            AddEffect(hero, words, tess::clock::TimeGetTime() + 30000, nullptr, 8);
        }
        g_casts.clear();
        EXPECT_EQ(UseSpecialAbility(hero), c.expected >= 0);
        ASSERT_EQ(g_casts.size(), c.expected >= 0 ? 1u : 0u);
        if (c.expected < 0) continue;
        EXPECT_EQ(g_casts[0], c.expected);
        if (c.carriesSlotFive) {
            EXPECT_EQ(kit.readyTime[4], GetGameClock() + 30000) << "slot 5 waits for the effect";
        }
        // The slot rests for its delay: the next step does not cast it again.
        g_casts.clear();
        UseHeroAbilities(hero);
        for (int spell : g_casts) EXPECT_NE(spell, c.expected);
    }
}

// A new reserve target lies between the current and the maximum mana; a hero above its maximum
// keeps its mana as the target instead of rolling a die of no sides.
TEST_F(AiHeroAbilities, ReserveTargetIsDrawnBetweenManaAndMaximum) {
    Unit* hero = Hero(1, 20, 20, 8, {{0, 6}}, 300);
    PlayerHeroBlock* block = GetPlayerHeroBlock(1);
    block->mana = 120;
    for (int i = 0; i < 20; ++i) {
        GetAIState().abilityPasses.heroKits.kits[1].reserveTarget = -1;
        UseHeroAbilities(hero);
        const int target = Kit(1).reserveTarget;
        EXPECT_GE(target, 120);
        EXPECT_LE(target, 300);
    }
    block->mana = 350;
    Kit(1).reserveTarget = -1;
    UseHeroAbilities(hero);
    EXPECT_EQ(Kit(1).reserveTarget, 350);
}

// The units and the code the quest record gives, through a world that records them.
class RecordingWorld : public EventWorld {
public:
    // Reward units are asked of the host (250), which makes them on every machine.
    int ArmyTypeIndex(uint32_t) override { return 0; }
    void PostToHost(int16_t code, const uint8_t* payload, size_t size) override {
        SpawnRecord s;
        if (code == 250 && ReadSpawnRecord(payload, size, s)) units.push_back({s.owner, s.code});
    }
    void Post(int16_t code, const uint8_t* payload, size_t size) override {
        posts.push_back({code, std::vector<uint8_t>(payload, payload + size)});
    }
    struct Made {
        int side;
        uint32_t code;
    };
    std::vector<Made> units;
    std::vector<std::pair<int16_t, std::vector<uint8_t>>> posts;
};

// Every roll gives a reward that reaches the side: an upgrade code (one in ten), one strong unit
// (three in ten), a troop of at least two, or both kinds of unit. The giver goes back to waiting
// and the side's quest ends.
TEST_F(AiHeroAbilities, QuestRewardReachesTheSideAndTheGiverWaits) {
    world->AddBuildingType("BQST", 2, 2);
    RecordingWorld recording;
    SetEventWorld(&recording);
    Unit* hero = Hero(1, 20, 20, 8);
    Building* giver = world->AddBuilding("BQST", NeutralSide, 22, 20);
    ASSERT_NE(giver, nullptr);
    int codes = 0, strong = 0, troops = 0;
    for (int i = 0; i < 200; ++i) {
        giver->questFlag = 1;
        giver->questWaiting = 0;
        recording.units.clear();
        recording.posts.clear();
        TakeRandomQuestReward(hero, giver);
        ASSERT_EQ(GetWorldObjectsState().heroQuests[1].running, 0);
        EXPECT_EQ(giver->questWaiting, 1);
        bool code = false;
        for (const auto& [msg, payload] : recording.posts) code = code || msg == 251;
        for (const auto& u : recording.units) EXPECT_EQ(u.side, 1);
        const size_t n = recording.units.size();
        ASSERT_NE(code, n > 0) << "a visit gives a code or units, never both nor neither";
        EXPECT_LE(n, 11u);
        codes += code ? 1 : 0;
        strong += n == 1 ? 1 : 0;
        troops += n >= 2 ? 1 : 0;
    }
    SetEventWorld(nullptr);
    EXPECT_GT(codes, 5);
    EXPECT_GT(strong, 30);
    EXPECT_GT(troops, 80);
}

// A computer side's hero standing by a quest building takes its reward only while the battle's
// quest setting (the rules block's quest byte) is on; the local player's hero never does.
TEST_F(AiHeroAbilities, AComputerHeroVisitsAQuestGiverOnlyWithTheQuestSettingOn) {
    world->AddBuildingType("BQST", 2, 2);
    RecordingWorld recording;
    SetEventWorld(&recording);
    auto& rules = GetBattleGameRules();
    const auto saved = rules;
    Building* giver = world->AddBuilding("BQST", NeutralSide, 22, 20);
    ASSERT_NE(giver, nullptr);
    struct Case {
        int side;
        uint8_t setting;
        bool visits;
    };
    for (const Case& c : {Case{1, 0, false}, Case{1, 1, true}, Case{LocalSide(), 1, false}}) {
        SCOPED_TRACE(testing::Message() << "side " << c.side << " setting " << int(c.setting));
        rules[game_rules::QuestSetting] = c.setting;
        EXPECT_EQ(IsQuestSettingOn(), c.setting != 0);
        giver->questFlag = 1;
        giver->questWaiting = 0;
        Unit* hero = Hero(c.side, 21, 20, 8);
        UseHeroAbilities(hero);
        EXPECT_EQ(giver->questWaiting, c.visits ? 1 : 0);
        hero->record.SetI16(unit_record::HitPoints, 0);
    }
    rules = saved;
    SetEventWorld(nullptr);
}

}  // namespace
