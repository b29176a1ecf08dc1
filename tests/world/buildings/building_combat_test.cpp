/*
 * Drives buildings through a fixture world and checks what they leave behind: tower fire, damage,
 * ruin and loot, repair, quest timers, then their sprites and the missiles they launch. A test
 * registers a type with AddType before Make places a building of it, then calls the building's
 * methods directly. Messages the game posts are kept by the fixture and read back by number
 * through Messages(). Times are absolute game milliseconds handed to the update calls, and the
 * expected deadlines count from a game clock of 10000. Game rules, program options, selection and
 * sound hooks are global, so tests that change them have to keep one case from leaking into the
 * next.
 */
#include <gtest/gtest.h>

#include "records/options_record.h"
#include "scenario/battle/battle_world.h"
#include "terrain/grid/terrain_view.h"
#include "terrain/grid/view_frame.h"
#include "tests/world/buildings/building_fixture.h"
#include "world/mapservices/map_sight.h"
#include "world/objects/object_pools.h"
#include "world/objects/object_registry.h"
#include "world/orders/order_execution.h"
#include "world/selection/selection.h"
#include "world/sides/sides_state.h"
#include "world/sprites/missile_sprite.h"
#include "world/sprites/sprite_sounds.h"
#include "world/units/unit.h"
#include "world/units/unit_resume.h"

using building_test::BuildingWorld;
using tess::bytes::FourCC;
using tess::bytes::LoadU16;
using tess::bytes::LoadU32;

namespace {

class WorldBuildingCombat : public BuildingWorld {
protected:
    // The record values are fixed here because the tests below calculate from them: attack 12,
    // second value 3, range 6, on a type of 100 hit points, so damage in points reads as a
    // percentage.
    Building* Tower(int side, int x, int y) {
        AddType("BHTW", 2, 2, 100, 4);
        Building* t = Make("BHTW", side, x, y);
        t->SetRecI16(building_record::TowerAttack, 12);
        t->SetRecI16(building_record::TowerSecond, 3);
        t->SetRecI16(building_record::Range, 6);
        return t;
    }
    // The host's new hit points reach every machine; here the handler's part is run directly.
    void Hit(Building* b, int damage, WorldObject* attacker) {
        // The new total is worked out from the current one, so successive hits add up: 30 and then
        // 20 take a tower from 100 to 70 to 50. ApplyBuildingDamage comes second, when the
        // building already has its reduced hit points, and receives the damage alone.
        const int before = b->GetHitPoints();
        b->ChangeHitPoints(before - damage, attacker, 1);
        b->ApplyBuildingDamage(attacker, damage);
    }
};

TEST_F(WorldBuildingCombat, CompletionLossAndKillReachTheSidesStatistics) {
    // Both sides are marked present and the counters cleared first, so the exact counts below come
    // from this one building.
    for (int side : {0, 1}) SetSidePresent(side, true);
    ResetStatistics();
    AddType("BHBA", 3, 3, 100);
    Building* b = Make("BHBA", 0, 10, 10);
    Unit* attacker = world->AddUnit("AHSW", 1, 14, 10);
    ASSERT_TRUE(b && attacker);
    // The type index is read while the building still stands; the checks after its destruction use
    // only this copy and the side tables.
    const size_t type = b->typeIndex;
    b->CompleteConstruction();
    b->BuildingDestroyed(attacker, 0, attacker->owner);
    const SideStatisticsState& stats = GetSidesState().statistics;
    const SideBuildingStatistics& own = stats.buildings[0];
    const SideBuildingStatistics& enemy = stats.buildings[1];
    EXPECT_EQ(own.gained, 1);
    EXPECT_EQ(own.gainedByType[type], 1);
    EXPECT_EQ(own.lost, 1);
    // Completion raised the standing count to one and the loss took it back to zero, while gained
    // and lost each keep their one.
    EXPECT_EQ(own.standingByType[type], 0);
    EXPECT_EQ(own.destroyed, 0);
    EXPECT_EQ(enemy.destroyed, 1);
    EXPECT_EQ(enemy.destroyedByType[type], 1);
    // The row is the side that lost the building, here 0. Column 0 is not a type, so the columns
    // of the types start at 1 and the index has to be shifted.
    EXPECT_EQ(enemy.destructionMatrix[0][0], 1);
    EXPECT_EQ(enemy.destructionMatrix[0][1 + type], 1);
    EXPECT_EQ(enemy.lost, 0);
}

TEST_F(WorldBuildingCombat, TablesOfShotIntervalsAndHitChances) {
    EXPECT_EQ(ShotIntervalForRate(0), 6000);
    EXPECT_EQ(ShotIntervalForRate(7), 1000);
    // Rates 16 and 20 give the same 300 ms: a higher rate no longer shortens the interval.
    EXPECT_EQ(ShotIntervalForRate(16), 300);
    EXPECT_EQ(ShotIntervalForRate(20), 300);
    // Values at both extremes still give a usable chance: 10 for a negative value, 99 rather than
    // certainty for 40.
    EXPECT_EQ(BuildingHitChanceForValue(-3), 10);
    EXPECT_EQ(BuildingHitChanceForValue(13), 78);
    EXPECT_EQ(BuildingHitChanceForValue(40), 99);
}

TEST_F(WorldBuildingCombat, ATowerWithATargetFiresAtItsIntervalThroughTheHost) {
    Building* tower = Tower(0, 10, 10);
    Unit* enemy = world->AddUnit("AOGR", 1, 12, 12);
    ASSERT_TRUE(tower && enemy);
    tower->SetRecI16(building_record::FireRate, 20);
    // The interval is kept in a field of its own, so it is recomputed after the fire rate in the
    // record changes.
    tower->RecomputeShotInterval();
    EXPECT_EQ(tower->shotInterval, 300);
    // The second argument makes this a forced target, in contrast to one picked by the side's AI
    // pass, which leaves forcedTarget at 0.
    tower->SetTowerTarget(static_cast<int32_t>(enemy->id), 1);
    // The first update fires at once and starts the 300 ms wait: 10100 is too early, 10300 is
    // exactly due. Three updates therefore post two shots.
    tower->BuildingUpdate(10000);
    tower->BuildingUpdate(10100);  // before the next shot
    tower->BuildingUpdate(10300);
    ASSERT_EQ(Messages(311).size(), 2u);
    ObjectAction a;
    ASSERT_TRUE(DecodeObjectAction(Messages(311)[0].data(), Messages(311)[0].size(), a));
    EXPECT_EQ(a.objectId, tower->id);
    EXPECT_EQ(a.targetId, enemy->id);
    EXPECT_EQ(a.damage, 12);
    // This is the 3 that Tower() stores as TowerSecond, not the tower's reach of 6.
    EXPECT_EQ(a.range, 3);
    EXPECT_EQ(a.targetX, 12);

    // A forced target beyond the range is dropped without a shot.
    enemy->sprite->MoveSpriteToTile(30, 30);
    EXPECT_FALSE(tower->TowerFire(1, static_cast<int32_t>(enemy->id)));
    EXPECT_EQ(tower->hasTarget, 0);
    // Without a second status value nothing is fired.
    tower->SetRecI16(building_record::TowerSecond, 0);
    // The enemy is put back in range so that the missing second value is the only reason left for
    // the refusal.
    enemy->sprite->MoveSpriteToTile(12, 12);
    EXPECT_FALSE(tower->TowerFire(1, static_cast<int32_t>(enemy->id)));
    // Still the two shots from before: neither refused call posted a message.
    EXPECT_EQ(Messages(311).size(), 2u);
}

TEST_F(WorldBuildingCombat, TheSidesAIPassGivesATowerTheEnemyInItsRange) {
    Building* tower = Tower(0, 10, 10);
    // The type must be able to attack the target's layer for the pass to choose it, whatever the
    // distance.
    FindBuildingType(FourCC("BHTW"))->SetU16(BuildingField::AttackLayers, 3);  // both layers
    Unit* near = world->AddUnit("AOGR", 1, 13, 12);
    Unit* far = world->AddUnit("AOGR", 1, 28, 28);
    // From the tower at 10,10 with range 6, the unit at 13,12 is within reach and the one at 28,28
    // is far outside it.
    ASSERT_TRUE(tower && near && far);
    RunPlayerObjectAI(0);
    EXPECT_EQ(tower->hasTarget, 1);
    EXPECT_EQ(tower->forcedTarget, 0);
    EXPECT_EQ(tower->targetId, static_cast<int32_t>(near->id));
    EXPECT_EQ(tower->targetOwner, 1);

    // Once the enemy has walked off, the next pass finds nobody in range.
    near->sprite->MoveSpriteToTile(28, 2);
    RunPlayerObjectAI(0);
    EXPECT_EQ(tower->hasTarget, 0);
    // -1 stands for no target; the pass clears an old target as well as setting a new one.
    EXPECT_EQ(tower->targetId, -1);
}

TEST_F(WorldBuildingCombat, TheFlagStandsOnlyInTheGameTypeThatMakesItIndestructible) {
    AddType("BMFL", 1, 1, 100);
    Building* flag = Make("BMFL", 0, 10, 10);
    ASSERT_NE(flag, nullptr);
    // A reference to the global rules, so the stores below take effect for the game code at once.
    // The copy in `saved` puts back the whole block, and the checks in between are EXPECTs, which
    // do not leave the test before that happens.
    auto& rules = GetBattleGameRules();
    const auto saved = rules;
    tess::bytes::StoreU16(rules.data() + game_rules::GameType, 12);
    flag->ChangeHitPoints(40, nullptr, 1);
    // Under game type 12 the change to 40 is ignored altogether; under 11 the same call goes
    // through.
    EXPECT_EQ(flag->GetHitPoints(), 100);
    tess::bytes::StoreU16(rules.data() + game_rules::GameType, 11);
    flag->ChangeHitPoints(40, nullptr, 1);
    EXPECT_EQ(flag->GetHitPoints(), 40);
    rules = saved;
}

TEST_F(WorldBuildingCombat, ASelectedBuildingKeepsTheAIScriptItWasGiven) {
    Building* tower = Tower(0, 10, 10);
    ASSERT_NE(tower, nullptr);
    ASSERT_TRUE(tower->SelectObject(0));
    // -1 means that no script has been given yet.
    EXPECT_EQ(GetSelectionAIScript(), -1);
    SetSelectionAIScript(4);
    EXPECT_EQ(GetSelectionAIScript(), 4);
    // The selection is global and would otherwise still point to this tower after the test.
    ClearSelection();
}

TEST_F(WorldBuildingCombat, GarrisonAddsToTheTowerAndDamageMarksComeAtTheirThresholds) {
    Building* tower = Tower(0, 10, 10);
    Unit* archer = world->AddUnit("AHAR", 0, 3, 3);
    Unit* hero = world->AddUnit("AHHE", 0, 4, 3);
    // The garrison bonus depends on what a unit is, so the archer gets its flag bit and the hero
    // its record flag before either goes in.
    archer->flags |= 1u << 18;
    hero->record.SetU8(unit_record::HeroFlag, 1);
    tower->GarrisonUnit(archer);
    tower->GarrisonUnit(hero);
    StatusRecord status;
    tower->FillStatusRecord(&status, 1);
    // The first term is the tower's own value and the others come from the garrison: 12 + 10 + 20
    // = 42 for attack, 6 + 1 + 2 = 9 for range.
    EXPECT_EQ(status.values[0], 12 + 10 + 20);
    EXPECT_EQ(status.values[2], 6 + 1 + 2);
    tower->SetRecI16(building_record::AttackStrength, 5);
    EXPECT_EQ(tower->GetBuildingStat(1), 5 + 6);
    EXPECT_EQ(tower->GetBuildingFireRate(1), 2);

    // 100 -> 70 crosses three quarters; 70 -> 50 a half.
    auto* sprite = static_cast<BuildingSprite*>(tower->sprite);
    // With 100 hit points the marks belong to 75 and 50. 70 is below the first only; the second
    // hit lands on exactly 50, which already counts as reaching the half.
    Hit(tower, 30, nullptr);
    EXPECT_NE(sprite->damageMarks[0], nullptr);
    EXPECT_EQ(sprite->damageMarks[1], nullptr);
    Hit(tower, 20, nullptr);
    EXPECT_NE(sprite->damageMarks[1], nullptr);
    // One message per hit. The second carries the building's id at byte 0, the hit points left
    // (50) at byte 6 and the damage (20) at byte 8.
    ASSERT_EQ(Messages(312).size(), 2u);
    const std::vector<uint8_t>& m = Messages(312)[1];
    ASSERT_EQ(m.size(), 15u);
    EXPECT_EQ(LoadU16(&m[0]), tower->id);
    EXPECT_EQ(static_cast<int16_t>(LoadU16(&m[6])), 50);
    EXPECT_EQ(LoadU16(&m[8]), 20);
    // Healing past the half takes that mark away again.
    tower->AdvanceBuildingProgress(10);
    EXPECT_EQ(sprite->damageMarks[1], nullptr);
    EXPECT_NE(sprite->damageMarks[0], nullptr);
}

TEST_F(WorldBuildingCombat, ADestroyedTowerGivesFourExperienceAndThrowsOutItsGarrison) {
    struct Case {
        bool tower;
        int experience;
    };
    // The same building is destroyed twice, once with its attack value and once with it set to 0.
    // The attack value alone makes it count as a tower, worth 4 experience instead of 3.
    for (const Case c : {Case{true, 4}, Case{false, 3}}) {
        SCOPED_TRACE(c.tower);
        // Posted messages outlive a pass of the loop, so they are cleared for the counts of one to
        // hold in the second case too.
        building_test::Posted().clear();
        Building* b = Tower(1, 10, 10);
        if (!c.tower) b->SetRecI16(building_record::TowerAttack, 0);
        Unit* inside = world->AddUnit("AOGR", 1, 3, 3, 50);
        b->GarrisonUnit(inside);
        Unit* attacker = world->AddUnit("AHSW", 0, 13, 13);
        const int before = attacker->record.I16(unit_record::Experience);
        Hit(b, 100, attacker);
        EXPECT_EQ(b->state, ObjectStateDead);
        EXPECT_EQ(attacker->record.I16(unit_record::Experience) - before, c.experience);
        // The garrisoned unit survives the fall but pays for it: it entered with 50 hit points and
        // comes out with 20.
        EXPECT_EQ(inside->GetHitPoints(), 20);
        EXPECT_EQ(Messages(523).size(), 1u);
        EXPECT_EQ(Messages(322).size(), 1u);
        // The dead building can no longer be found by its id, although its object can still be
        // read through the pointer.
        EXPECT_EQ(world->Registry().GetObjectById(b->id, 1), nullptr);
    }
}

TEST_F(WorldBuildingCombat, APermanentBuildingBecomesANeutralRuinThatRisesAgain) {
    AddType("BTCE", 3, 3, 120);
    Building* temple = Make("BTCE", 1, 10, 10, 120);
    ASSERT_NE(temple, nullptr);
    Hit(temple, 120, nullptr);
    // At zero hit points this type does not die: it changes owner and waits as a ruin until
    // restoreTime, two minutes after the fall.
    EXPECT_EQ(temple->owner, NeutralSide);
    EXPECT_EQ(temple->ruined, 1);
    EXPECT_EQ(temple->restoreTime, 10000u + 120000u);
    EXPECT_EQ(temple->sprite->sequence, 5);
    EXPECT_EQ(Messages(600).size(), 1u);
    // The ruin's picture follows the time elapsed: frame 1 after 60 of the 120 seconds, frame 2
    // after 100. At the deadline itself the building is whole again, with all its hit points and
    // its standing sequence.
    temple->BuildingUpdate(10000 + 60000);
    EXPECT_EQ(temple->sprite->frame, 1);
    temple->BuildingUpdate(10000 + 100000);
    EXPECT_EQ(temple->sprite->frame, 2);
    temple->BuildingUpdate(10000 + 120000);
    EXPECT_EQ(temple->ruined, 0);
    EXPECT_EQ(temple->GetHitPoints(), 120);
    EXPECT_EQ(temple->sprite->sequence, 0);
}

TEST_F(WorldBuildingCombat, AFallenMineGivesItsLootAndKeepsTheRest) {
    AddType("BRGM", 3, 3, 80);
    Building* mine = Make("BRGM", 1, 10, 10, 80);
    mine->SetStock(0, 1000);
    mine->SetRate(0, 4);
    Unit* attacker = world->AddUnit("AHSW", 0, 14, 14);
    Hit(mine, 80, attacker);
    // 1000 - 2 x 300 = 400, so enough remains for the mine to stay as a neutral ruin.
    EXPECT_EQ(mine->Stock(0), 400);  // 300 looted, twice that taken
    EXPECT_EQ(mine->ruined, 1);
    EXPECT_EQ(mine->owner, NeutralSide);
    EXPECT_NE(mine->state, ObjectStateDead);
    EXPECT_EQ(mine->restoreTime, 10000u + 240000u);

    // A mine with too little left is gone.
    Building* poor = Make("BRGM", 1, 20, 10, 80);
    poor->SetStock(0, 100);
    poor->SetRate(0, 4);
    Hit(poor, 80, attacker);
    EXPECT_EQ(poor->state, ObjectStateDead);
}

TEST_F(WorldBuildingCombat, RepairOfNoDurationRestoresAtOnce) {
    AddType("BHBA");
    Building* b = Make("BHBA", 0, 10, 10);
    b->SetHitPoints(40);
    // Even with no duration the points arrive at the next RepairTick, not here, so the building
    // counts as repairing in between. That tick gives all 30: 40 becomes 70.
    b->StartRepair(1, 30, 0);
    EXPECT_TRUE(b->repairing);
    b->RepairTick(GetGameClock());
    EXPECT_EQ(b->GetHitPoints(), 70);
    EXPECT_FALSE(b->repairing);

    // 40 points over 10 seconds: after 5000 ms half of them are in, 70 + 20 = 90. The full 40
    // would make 110, so the end is held at the maximum of 100.
    b->StartRepair(1, 40, 10);
    b->RepairTick(GetGameClock() + 5000);
    EXPECT_EQ(b->GetHitPoints(), 90);
    b->RepairTick(GetGameClock() + 10000);
    EXPECT_EQ(b->GetHitPoints(), 100);  // capped
    EXPECT_FALSE(b->repairing);
}

TEST_F(WorldBuildingCombat, QuestTimersOfferAndWait) {
    AddType("BQSH");
    Building* shrine = Make("BQSH", 6, 10, 10);
    shrine->questFlag = 1;
    // The argument picks the phase. 1 runs for 240 seconds and leaves the shrine not waiting when
    // it ends; 0 runs for 260 seconds and its end sets questWaiting.
    shrine->SetQuestTimer(1);
    EXPECT_EQ(shrine->questTimer, 10000u + 240000u);
    shrine->BuildingUpdate(10000 + 240000);
    EXPECT_EQ(shrine->questWaiting, 0);
    shrine->SetQuestTimer(0);
    // Counted from the game clock, which is still 10000: the time passed to BuildingUpdate does
    // not move it.
    EXPECT_EQ(shrine->questTimer, 10000u + 260000u);
    shrine->BuildingUpdate(10000 + 260000);
    EXPECT_EQ(shrine->questOffered, 0);
    EXPECT_EQ(shrine->questWaiting, 1);
}

// Keeps the global spriteEffects option as it was before each test, since the fade test overwrites
// it. It is put back before the base fixture is torn down.
class WorldBuildingSprite : public BuildingWorld {
protected:
    uint8_t savedOption = 0;
    void SetUp() override {
        BuildingWorld::SetUp();
        savedOption = GetProgramOptions().options.spriteEffects;
    }
    void TearDown() override {
        GetProgramOptions().options.spriteEffects = savedOption;
        BuildingWorld::TearDown();
    }
};

TEST_F(WorldBuildingSprite, FlamesDifferPerMarkAndDepthGrowsWithTheFootprint) {
    const uint32_t code = FourCC("BHBA");
    // All three pairs are compared, because two unequal neighbours would not show that the first
    // and third marks differ.
    EXPECT_NE(FlameCodeFor(code, 0), FlameCodeFor(code, 1));
    EXPECT_NE(FlameCodeFor(code, 1), FlameCodeFor(code, 2));
    EXPECT_NE(FlameCodeFor(code, 0), FlameCodeFor(code, 2));
    AddType("BHBA", 3, 3);
    AddType("BHWL", 1, 1);
    Building* big = Make("BHBA", 0, 10, 10);
    Building* wall = Make("BHWL", 0, 20, 10);
    // Subtracting pixelY removes the place on the map and leaves the part due to the footprint: 24
    // for 3 x 3 cells, 1 for a single cell.
    EXPECT_EQ(big->sprite->GetDrawDepth() - big->sprite->pixelY, 24);
    EXPECT_EQ(wall->sprite->GetDrawDepth() - wall->sprite->pixelY, 1);
}

// The smokehouse smokes every 9 steps, by its playback record: its plume starts two cells below.
TEST_F(WorldBuildingSprite, SmokeComesFromTheBuildingPlaybackTable) {
    GetProgramOptions().options.visualEffects = 3;
    GetWorldObjectsState().frameSlowness = 0;
    BuildingTypeRecord& type = AddType("BASM", 2, 2);
    type.SetI16(BuildingField::SmokePoints, 10);
    type.SetI16(BuildingField::SmokePoints + 2, 4);
    Building* b = Make("BASM", 0, 10, 10);
    ASSERT_NE(b, nullptr);
    auto* s = static_cast<BuildingSprite*>(b->sprite);
    EXPECT_EQ(s->smokeInterval, 9);
    // The counter may start anywhere below the interval, so the first plume can come at any of the
    // next nine steps; nine steps hold exactly one whatever the start.
    EXPECT_LT(s->smokeCounter, 9);
    auto plumes = [] {
        std::vector<MapSprite*> found;
        for (MapSprite* m = GetSpriteManager()->activeHead; m != nullptr; m = m->activeNext) {
            if (m->spriteClass == SpriteClassParticle) found.push_back(m);
        }
        return found;
    };
    // Counted before stepping, so that particles already active do not pass for smoke.
    const size_t before = plumes().size();
    for (int step = 0; step < 9; ++step) s->StepSprite(GetGameClock());
    const std::vector<MapSprite*> after = plumes();
    ASSERT_EQ(after.size(), before + 1);
    EXPECT_EQ(after.front()->cellY, 12);
}

// A building off screen is heard falling when the middle of the view is a seen place, whether or
// not its own cell is.
TEST_F(WorldBuildingSprite, AFallIsHeardByWhatTheMiddleOfTheViewSees) {
    // The hooks below are lambdas without captures, so whatever they share with the test has to be
    // static. The loop therefore sets these values afresh for each case.
    static int falls = 0;
    static bool centreSeen = false;
    static int centreX = 0, centreY = 0;
    const TerrainView* view = GetTerrainView();
    ASSERT_NE(view, nullptr);
    centreX = GetViewCenterX(view);
    centreY = GetViewCenterY(view);
    const SpriteSounds savedSounds = GetSpriteSounds();
    const MapSight savedSight = GetMapSight();
    GetSpriteSounds().event = [](MapSprite*, int flag, int event) {
        if (flag == 1 && event == 9) ++falls;
    };
    // Only the middle of the view is seen, or every cell but it.
    GetMapSight().cellVisible = [](int x, int y) {
        // With centreSeen true this holds for the middle cell alone; with it false, for every
        // other cell. In the second case the building's own cell is seen, yet the fall must stay
        // silent.
        return (x == centreX && y == centreY) == centreSeen;
    };
    for (const bool seen : {true, false}) {
        SCOPED_TRACE(seen);
        centreSeen = seen;
        falls = 0;
        AddType("BHBA", 3, 3);
        Building* b = Make("BHBA", 1, 3, 3);
        ASSERT_NE(b, nullptr);
        // Off screen, so that hearing the fall depends on the view's middle and not on the sprite
        // being shown.
        b->sprite->visible = 0;
        b->sprite->StartDying();
        EXPECT_EQ(falls, seen ? 1 : 0);
    }
    // Both hooks are global and would go on calling this test's lambdas in later ones.
    GetSpriteSounds() = savedSounds;
    GetMapSight() = savedSight;
}

TEST_F(WorldBuildingSprite, ADestroyedBuildingFadesInItsStepsAndLeavesItsRemains) {
    struct Case {
        uint8_t option;
        int steps;  // steps that return true before the one that ends it
    };
    // With the option at 0 the first step already ends the sprite; at 1 it lives through 28 steps
    // and the 29th ends it.
    for (const Case c : {Case{0, 0}, Case{1, 28}}) {
        SCOPED_TRACE(c.option);
        GetProgramOptions().options.spriteEffects = c.option;
        AddType("BHBA", 3, 3);
        Building* b = Make("BHBA", 1, 10, 10);
        ASSERT_NE(b, nullptr);
        b->BuildingDestroyed(nullptr, 0, -1);
        auto* s = static_cast<BuildingSprite*>(b->sprite);
        EXPECT_EQ(s->dying, 1);
        // The dying sprite has to stay in the active list, or the game would not step it to its
        // end.
        EXPECT_EQ(s->inActiveList, 1);
        int steps = 0;
        // No drawing at all: the fade must finish from the steps alone.
        while (s->StepSprite(GetGameClock()) && steps < 100) ++steps;
        EXPECT_EQ(steps, c.steps);
    }
}

}  // namespace

namespace {

TEST_F(WorldBuildingCombat, AShotAtAFallenTargetEndsTheForcedTarget) {
    Building* tower = Tower(0, 10, 10);
    AddType("BRGM", 3, 3, 80);
    Building* mine = Make("BRGM", 1, 14, 10, 80);
    mine->SetRate(0, 4);
    tower->SetTowerTarget(static_cast<int32_t>(mine->id), 1);
    BuildingShoot(tower, mine);
    EXPECT_EQ(tower->forcedTarget, 1);  // standing: the shot flies
    // Only the ruin flag is set and the hit points are left alone, so the flag by itself must end
    // both the forced target and the target.
    mine->ruined = 1;
    BuildingShoot(tower, mine);
    EXPECT_EQ(tower->forcedTarget, 0);
    EXPECT_EQ(tower->hasTarget, 0);
}

// A target that left the map (inside a building) is shot at its remembered cell; with no cell
// either, nothing flies.
TEST_F(WorldBuildingCombat, AShotWithoutATargetOnTheMapFliesToTheRememberedCell) {
    Building* tower = Tower(0, 10, 10);
    ASSERT_NE(tower, nullptr);
    // Counts missiles by their actual class among all active sprites. The checks compare with the
    // count taken beforehand, so other sprites do not matter.
    auto activeMissiles = [] {
        int n = 0;
        for (MapSprite* s = GetSpriteManager()->activeHead; s != nullptr; s = s->activeNext) {
            n += dynamic_cast<MissileSprite*>(s) != nullptr ? 1 : 0;
        }
        return n;
    };
    const int before = activeMissiles();
    // With neither a target nor coordinates there is nowhere to aim. The second call differs only
    // in giving the cell 14,12, and that is enough to launch one missile.
    BuildingShoot(tower, nullptr);
    EXPECT_EQ(activeMissiles(), before);
    BuildingShoot(tower, nullptr, 14, 12);
    EXPECT_EQ(activeMissiles(), before + 1);
}

}  // namespace
