// Computer players fight the sample battles without a window, each side played by the computer or
// side 0 left to a person who gives no input: the battle ends by the scenario's own events, and a
// seed decides the whole of it.

#include "tests/support/headless_battle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "ai/ai_state.h"
#include "ai/manager/ai_manager.h"
#include "ai/personalities/ai_settings.h"
#include "ai/players/ai_player.h"
#include "platform/bytes/bytes.h"
#include "sample/scenario/ai_scenarios.h"
#include "scenario/battle/battle_world.h"
#include "tests/support/newcomer.h"
#include "world/buildings/building.h"
#include "world/buildings/production_costs.h"
#include "world/buildings/records_from_types.h"
#include "world/buildings/work_orders.h"
#include "world/conversion/hold_abilities.h"
#include "world/heroes/hero_unit_values.h"
#include "world/objects/object_registry.h"
#include "world/objects/world_object.h"
#include "world/orders/order_list.h"
#include "world/orders/orders.h"
#include "world/sides/side_records.h"
#include "world/sprites/map_sprite.h"
#include "world/technology/tech_records.h"
#include "world/types/army_types.h"
#include "world/types/building_types.h"
#include "world/types/type_tables_state.h"
#include "world/units/build_options.h"
#include "world/units/unit.h"
#include "worldmessages/world_handlers.h"

namespace {

// Game time a skirmish may take before the run counts as stuck.
constexpr uint32_t SkirmishLimitMs = 40 * 60 * 1000;

struct Outcome {
    std::vector<headless::RecordedMessage> log;
    bool decided = false;
    int winner = -1;
    uint64_t hash = 0;
    uint32_t gameMs = 0;
};

Outcome PlaySkirmish(uint32_t seed, bool mustEnd = true) {
    headless::HeadlessBattle battle;
    headless::BattleOptions options;
    options.scenario = samplescenario::SkirmishName;
    options.seed = seed;
    options.keepMessages = true;
    EXPECT_TRUE(battle.Start(options)) << battle.Result().report;
    const headless::BattleResult& r = battle.RunUntilDecided(SkirmishLimitMs);
    if (mustEnd) EXPECT_TRUE(r.decided) << "seed " << seed << ": " << r.report;
    return {r.log, r.decided, r.winner, r.messageHash, r.gameMs};
}

// Where two runs' messages part, for the failure message.
std::string FirstDifference(const std::vector<headless::RecordedMessage>& a,
                            const std::vector<headless::RecordedMessage>& b) {
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        if (a[i].code == b[i].code && a[i].payload == b[i].payload) continue;
        std::string text = ": message " + std::to_string(i) + " at " + std::to_string(a[i].gameMs) +
                           " ms, codes " + std::to_string(a[i].code) + " and " +
                           std::to_string(b[i].code) + ", bytes";
        for (size_t k = 0; k < std::max(a[i].payload.size(), b[i].payload.size()); ++k) {
            const int x = k < a[i].payload.size() ? a[i].payload[k] : -1;
            const int y = k < b[i].payload.size() ? b[i].payload[k] : -1;
            text += " " + std::to_string(x) + (x == y ? "" : "/" + std::to_string(y));
        }
        return text;
    }
    return a.size() == b.size() ? "" : ": one run has more messages";
}

class AIHeadlessSkirmish : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(std::filesystem::path(TESS_SAMPLE_INSTALL_DIR) / "Scenario" /
                                     (std::string(samplescenario::SkirmishName) + ".SCN"))) {
            GTEST_SKIP() << "the sample install is not built";
        }
    }
};

TEST_F(AIHeadlessSkirmish, RunsToItsEndTheSameWayForASeedAndOtherwiseForAnother) {
    const Outcome first = PlaySkirmish(1234);
    ASSERT_TRUE(first.decided);
    EXPECT_TRUE(first.winner == 0 || first.winner == 1) << first.winner;

    const Outcome again = PlaySkirmish(1234);
    EXPECT_EQ(again.winner, first.winner);
    EXPECT_EQ(again.hash, first.hash)
        << "the same seed posted other messages" << FirstDifference(first.log, again.log);
    EXPECT_EQ(again.gameMs, first.gameMs);

    // Another seed plays another battle, ended or not within the limit: since the Orc warrior
    // fights with its table's values this one ends in a stand-off of the two computers.
    const Outcome other = PlaySkirmish(98765, false);
    EXPECT_NE(other.hash, first.hash) << "another seed played the same battle";
}

// A battle played for a while: its messages and their hash.
Outcome PlayFor(const headless::BattleOptions& base, uint32_t gameMs) {
    headless::HeadlessBattle battle;
    headless::BattleOptions options = base;
    options.keepMessages = true;
    EXPECT_TRUE(battle.Start(options)) << battle.Result().report;
    battle.RunFor(gameMs);
    const headless::BattleResult& r = battle.Result();
    return {r.log, r.decided, r.winner, r.messageHash, r.gameMs};
}

// Where the parent of the test below hands the hash of its second battle to the new process.
constexpr const char* AfterAnotherHashVariable = "TESS_TEST_AFTER_ANOTHER_HASH";

// A second battle of a run plays as the first battle of a new run does: nothing of the battle
// before (its units' pool slots, counters or caches) reaches it. The battle before fights long
// enough for units that were hit to die. The new run is a new process (a death test of the
// "threadsafe" style runs the test binary again), as earlier tests of this one have played
// battles of their own.
TEST_F(AIHeadlessSkirmish, ABattleAfterAnotherPlaysAsTheFirstOfTheRun) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    headless::BattleOptions later;
    later.scenario = samplescenario::SkirmishName;
    later.seed = 1234;
    headless::BattleOptions before = later;
    before.seed = 98765;
    if (std::getenv(AfterAnotherHashVariable) == nullptr) {
        PlayFor(before, 180000);
        const Outcome after = PlayFor(later, 20000);
        ::setenv(AfterAnotherHashVariable, std::to_string(after.hash).c_str(), 1);
    }
    EXPECT_EXIT(
        {
            const Outcome fresh = PlayFor(later, 20000);
            const std::string hash = std::to_string(fresh.hash);
            std::fprintf(stderr, "the first battle of a run: hash %s, after another: %s\n",
                         hash.c_str(), std::getenv(AfterAnotherHashVariable));
            std::exit(hash == std::getenv(AfterAnotherHashVariable) ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    ::unsetenv(AfterAnotherHashVariable);
}

// What a side owns now: the ids of its living units and buildings.
struct Holdings {
    std::set<uint32_t> units, buildings;
};
Holdings HoldingsOf(int side) {
    Holdings h;
    for (const WorldObject* o = GetObjectRegistry()->sideHeads[side]; o != nullptr;
         o = o->sideNext) {
        if (o->inactive != 0 || o->IsDead()) continue;
        if (o->kind == ObjectKindUnitValue) h.units.insert(o->id);
        if (o->kind == ObjectKindBuildingValue) h.buildings.insert(o->id);
    }
    return h;
}
int CountNew(const std::set<uint32_t>& now, const std::set<uint32_t>& before) {
    int n = 0;
    for (uint32_t id : now) n += before.count(id) == 0 ? 1 : 0;
    return n;
}

// A computer unit this close (cells, either axis) to one of the person's buildings is attacking.
constexpr int AttackReach = 4;

// Whether one of side 1's units stands within AttackReach of one of side 0's buildings.
bool ComputerAtThePersonsBuildings() {
    for (const WorldObject* b = GetObjectRegistry()->sideHeads[0]; b != nullptr; b = b->sideNext) {
        if (b->kind != ObjectKindBuildingValue || b->IsDead() || b->sprite == nullptr) continue;
        for (const WorldObject* u = GetObjectRegistry()->sideHeads[1]; u != nullptr;
             u = u->sideNext) {
            if (u->kind != ObjectKindUnitValue || u->inactive != 0 || u->IsDead() ||
                u->sprite == nullptr)
                continue;
            if (std::abs(u->sprite->cellX - b->sprite->cellX) <= AttackReach &&
                std::abs(u->sprite->cellY - b->sprite->cellY) <= AttackReach)
                return true;
        }
    }
    return false;
}

// A person who gives no input against side 1's computer. On the open sample map against the
// sample's Normal computer the person keeps everything for the first minutes while the computer
// spends its start on buildings and troops and works its mines; then its army gathers and comes
// for the person. On the small map the level-6 warlord, whose army stands near its population
// limit, rides out and takes the lone keep.
struct IdleCase {
    const char* name;
    std::string scenario;
    int computerLevel;
    uint32_t gameMs;
    // The person's objects all still stand after gameMs; else the computer wins within it.
    bool personHolds;
    int trainedAtLeast;
    int builtAtLeast;
    // When not 0: after gameMs the computer attacks (comes at the person's buildings or takes
    // something of the person's) before this much game time has passed in all.
    uint32_t attackBeforeMs;
};

// On Greenfield each side owns a large gold and a large metal mine (site count 14 each), so the
// Normal computer starts each troop kind again after one to one and a half minutes (a troop of
// 60 gold, two or three kinds wished at priority 50: 60 x 100..150 / (8 x 50 + 1) x 4 s); its
// army gathers within about five minutes and then crosses the map. It has held off past four
// minutes and come before five on every seed tried: the person holds for three, and the attack
// must come before ten.
const IdleCase IdleCases[] = {
    {"OpenMapNormalComputer", "Greenfield", 3, 3 * 60 * 1000, true, 3, 1, 10 * 60 * 1000},
    {"LoneKeepLevelSixComputer", samplescenario::LastKeepName,
     samplescenario::LastKeepComputerLevel, SkirmishLimitMs, false, 0, 0, 0},
};

// Steps the battle until the computer attacks or `untilMs` passed; the game time of the attack,
// or 0 when none came.
uint32_t FirstAttackMs(headless::HeadlessBattle& battle, const Holdings& person, uint32_t untilMs) {
    while (battle.Result().gameMs < untilMs && !battle.Result().decided) {
        const Holdings now = HoldingsOf(0);
        if (ComputerAtThePersonsBuildings() || now.units != person.units ||
            now.buildings != person.buildings)
            return battle.Result().gameMs;
        battle.RunFor(5000);
    }
    return battle.Result().decided ? battle.Result().gameMs : 0;
}

void PlayIdleCase(const IdleCase& c) {
    headless::HeadlessBattle battle;
    headless::BattleOptions options;
    options.scenario = c.scenario;
    options.seed = 77;
    options.idlePersonOnSideZero = true;
    ASSERT_TRUE(battle.Start(options)) << battle.Result().report;
    EXPECT_EQ(GetSideRecord(1)->aiLevel, c.computerLevel);
    EXPECT_FALSE(IsSideComputerControlled(0));
    EXPECT_TRUE(IsSideComputerControlled(1));
    const Holdings person = HoldingsOf(0), computer = HoldingsOf(1);

    if (!c.personHolds) {
        const headless::BattleResult& r = battle.RunUntilDecided(c.gameMs);
        ASSERT_TRUE(r.decided) << r.report;
        EXPECT_EQ(r.winner, 1);
        EXPECT_TRUE(r.sides[0].out);
        return;
    }
    battle.RunFor(c.gameMs);
    EXPECT_FALSE(battle.Result().decided) << battle.CountsText();
    const Holdings personNow = HoldingsOf(0), computerNow = HoldingsOf(1);
    EXPECT_EQ(personNow.units, person.units) << battle.CountsText();
    EXPECT_EQ(personNow.buildings, person.buildings) << battle.CountsText();
    EXPECT_GE(CountNew(computerNow.units, computer.units), c.trainedAtLeast) << battle.CountsText();
    EXPECT_GE(CountNew(computerNow.buildings, computer.buildings), c.builtAtLeast)
        << battle.CountsText();
    const SidePopulation population = GetSidePopulation(1);
    EXPECT_GT(population.limit, 0u);
    EXPECT_LE(population.unitCount, population.limit);
    if (c.attackBeforeMs == 0) return;
    const uint32_t attackMs = FirstAttackMs(battle, person, c.attackBeforeMs);
    EXPECT_NE(attackMs, 0u) << "no attack within " << c.attackBeforeMs << " ms; "
                            << battle.CountsText();
    std::printf("%s: first attack at %u ms game time\n", c.name, attackMs);
}

TEST_F(AIHeadlessSkirmish, AnIdlePersonAgainstTheComputerOfEachSampleMap) {
    for (const IdleCase& c : IdleCases) {
        SCOPED_TRACE(c.name);
        PlayIdleCase(c);
    }
}

// The computer takes the keep and the person's units within six minutes and the mines within ten.
constexpr uint32_t MinesOnlyLimitMs = 15 * 60 * 1000;

// A person who gives no input loses the keep, the hero and every unit, and keeps only the mines
// the side's workers held: the computer comes back for the mines, so the battle ends in that
// side's defeat instead of running on with a side that can do nothing. Without the unit scripts:
// with them the person's units guard themselves and outlive the buildings, and the side is out
// before it is left with only its mines.
TEST_F(AIHeadlessSkirmish, AnIdlePersonWithOnlyMinesLeftIsDefeated) {
    headless::HeadlessBattle battle;
    headless::BattleOptions options;
    options.scenario = "Greenfield";
    // A seed on which the person's units fall before the last of its mines is taken.
    options.seed = 4;
    options.idlePersonOnSideZero = true;
    options.unitScripts = false;
    ASSERT_TRUE(battle.Start(options)) << battle.Result().report;
    // The side is seen on the way with nothing left but buildings that yield a resource.
    bool onlyMines = false;
    while (!battle.Result().decided && battle.Result().gameMs < MinesOnlyLimitMs) {
        battle.RunFor(5000);
        const Holdings h = HoldingsOf(0);
        bool mines = h.units.empty() && !h.buildings.empty();
        for (uint32_t id : h.buildings) {
            const auto* b =
                static_cast<const Building*>(GetObjectRegistry()->GetObjectById(id, -1));
            mines = mines && b != nullptr && b->HasResourceYield();
        }
        onlyMines = onlyMines || mines;
    }
    const headless::BattleResult& r = battle.Result();
    EXPECT_TRUE(onlyMines);
    ASSERT_TRUE(r.decided) << battle.CountsText();
    EXPECT_EQ(r.winner, 1);
    EXPECT_TRUE(r.sides[0].out);
}

// A side-1 unit of a code near a cell, placed as the host places a spawned unit.
Unit* PlaceUnit(const char* code, int x, int y) {
    SpawnRecord r;
    r.id = GetObjectRegistry()->AllocObjectId(1);
    r.owner = 1;
    r.code = tess::bytes::FourCC(code);
    r.x = static_cast<int16_t>(x);
    r.y = static_cast<int16_t>(y);
    r.notCounted = 1;
    return SpawnUnit(r);
}

// The computer's race in this battle has a line the sample races lack: its workers are "AEBX",
// four of which combine into one "AEAX" once the side owns "PWSP"; and one of its troops may hold
// buildings. Within two minutes of game time the computer merges its four workers and its
// Conversion group holds the enemy mine nearest its home from a cell beside it and takes it.
TEST_F(AIHeadlessSkirmish, AComputerMergesItsWorkersAndTakesAMineByHolding) {
    using tess::bytes::FourCC;
    headless::HeadlessBattle battle;
    headless::BattleOptions options;
    options.scenario = "Greenfield";
    options.seed = 5;
    options.idlePersonOnSideZero = true;
    ASSERT_TRUE(battle.Start(options)) << battle.Result().report;
    ASSERT_NE(GetAIManager(), nullptr);
    ASSERT_NE(GetAIManager()->Player(1), nullptr);

    // The race line of the test: "AEBX" is the race's worker (the sample's "AEBX" troop, given
    // the work ability), the merged "AEAX" and the research "PWSP" belong to the race, and the
    // side owns the research.
    ArmyTypeRecord* merging = FindArmyType(FourCC("AEBX"));
    ASSERT_NE(merging, nullptr);
    merging->SetU16(ArmyField::Abilities, 50);
    GetAIState().valueTablesBuilt = 0;
    const int race = GetSideRecord(1)->race;
    for (const char* code : {"AEAX", "AEBX", "PWSP"}) {
        DependencyRecord r;
        r.race = static_cast<uint16_t>(race);
        r.objectCode = FourCC(code);
        GetTypeTablesState().buildings.dependencies.push_back(r);
    }
    AppendOwnedCode(1, FourCC("PWSP"));
    GetSideRecord(1)->stocks[ResourceCrystal] = 2000;
    // The computer side takes up the line.
    GetAIManager()->players[1].reset();
    CreateAIPlayerForSlot(1);
    AIPlayer* player = GetAIManager()->Player(1);
    ASSERT_NE(player, nullptr);
    ASSERT_EQ(static_cast<uint32_t>(player->workerCode), FourCC("AEBX"));

    // The enemy mine nearest the computer's start, and a holder between the two.
    const SideRecord* home = GetSideRecord(1);
    Building* mine = nullptr;
    int best = 1 << 30;
    for (int side = 0; side < SideCount; ++side) {
        if (side == 1) continue;
        for (WorldObject* o = GetObjectRegistry()->sideHeads[side]; o != nullptr; o = o->sideNext) {
            auto* b = o->kind == ObjectKindBuildingValue ? static_cast<Building*>(o) : nullptr;
            if (b == nullptr || b->IsDead() || b->sprite == nullptr || !b->HasResourceYield())
                continue;
            const int d = std::max(std::abs(b->sprite->cellX - home->startX),
                                   std::abs(b->sprite->cellY - home->startY));
            if (d < best) best = d, mine = b;
        }
    }
    ASSERT_NE(mine, nullptr);
    const int enemy = mine->owner;
    const int mx = mine->sprite->cellX, my = mine->sprite->cellY;
    const int hx = (mx + home->startX) / 2, hy = (my + home->startY) / 2;
    // The holder is a troop of the race's own, of the first kind that is no worker.
    uint32_t troop = 0;
    for (int i = 0; i < player->unitKindCount && troop == 0; ++i) {
        const uint32_t code = player->unitKinds[static_cast<size_t>(i)].code;
        const ArmyTypeRecord* type = FindArmyType(code);
        if (type != nullptr && code != FourCC("AEBX") && code != FourCC("AEAX") &&
            type->U16(ArmyField::Abilities) != 50 && ((code >> 16) & 0xFF) != 'H')  // not the hero
            troop = code;
    }
    ASSERT_NE(troop, 0u);
    const std::string troopCode(reinterpret_cast<const char*>(&troop), 4);
    Unit* holder = PlaceUnit(troopCode.c_str(), hx, hy);
    ASSERT_NE(holder, nullptr);
    holder->holdAbility = 1;
    for (int i = 0; i < 4; ++i)
        ASSERT_NE(PlaceUnit("AEBX", home->startX + 3 + i, home->startY + 3), nullptr);

    bool merged = false, held = false;
    for (uint32_t ms = 0; ms < 120000 && !(merged && mine->owner == 1); ms += 1000) {
        battle.RunFor(1000);
        for (WorldObject* o = GetObjectRegistry()->sideHeads[1]; o != nullptr; o = o->sideNext) {
            if (o->kind != ObjectKindUnitValue || o->IsDead() || o->sprite == nullptr) continue;
            auto* u = static_cast<Unit*>(o);
            if (u->Code() == FourCC("AEAX")) merged = true;
            if (u->orders.head != nullptr && u->orders.head->type == OrderTimedAction) held = true;
        }
    }
    EXPECT_TRUE(merged) << battle.CountsText();
    EXPECT_TRUE(held) << battle.CountsText();
    EXPECT_EQ(mine->owner, 1) << "the mine of side " << enemy << " at " << mx << "," << my;
    std::printf("the mine of side %d: %u ms game time\n", enemy, battle.Result().gameMs);
}

}  // namespace

namespace {

// --- A newcomer against the computer the set-up offers -----------------------------------------

// On the map and against the computer the set-up offers by default (a random map of its reset
// choices, a Normal computer of the sample's skirmish personality, which takes a side's last
// mines), a person who does nothing loses: one of the ten seeds that bench/ai/newcomer_bench
// plays, where the scripted newcomer's wins are counted.
constexpr uint32_t IdleLosingSeed = 2;

TEST_F(AIHeadlessSkirmish, TheDefaultComputerPlaysTheSkirmishPersonalityAndBeatsAnIdlePerson) {
    {
        // The random map's computer plays the personality the set-up gives it.
        headless::HeadlessBattle battle;
        ASSERT_TRUE(battle.Start(headless::DefaultSkirmish(IdleLosingSeed)))
            << battle.Result().report;
        battle.RunFor(1000);
        const AIPlayer* computer = GetAIManager() ? GetAIManager()->Player(1) : nullptr;
        ASSERT_NE(computer, nullptr);
        ASSERT_NE(computer->Settings(), nullptr);
        EXPECT_EQ(computer->Settings()->Name(), "Skirmish");
        EXPECT_EQ(computer->Settings()->TargetSwitch(), 1);
    }
    const headless::NewcomerOutcome idle = headless::PlayDefaultSkirmish(IdleLosingSeed, true);
    ASSERT_TRUE(idle.started) << idle.text;
    EXPECT_TRUE(idle.decided && idle.winner == 1)
        << "winner " << idle.winner << " after " << idle.gameMs / 1000 << " s; " << idle.text;
}

}  // namespace
