/*
 * Checks which enemy, building or animal the registry picks for a unit looking for something to
 * attack, and the score it reports with it. Each test places its objects, sets the few fields that
 * sway the choice and runs Search; ScoreAutoTarget is asked directly where the number behind a
 * choice matters. The score is passed by reference and the variable is reused between searches, so
 * later expectations depend on the search writing it again.
 */
#include "world/combat/auto_target.h"

#include <gtest/gtest.h>

#include "platform/bytes/bytes.h"
#include "tests/world/combat/combat_fixture.h"
#include "world/types/army_types.h"
#include "world/types/building_types.h"
#include "world/units/unit.h"

namespace {

using combat_test::CombatWorld;

class WorldCombatAutoTarget : public CombatWorld {
protected:
    WorldObject* Search(Unit* searcher, uint8_t& score, int radius = 6) {
        return world->Registry().SearchAutoTarget(
            searcher->owner, searcher->sprite->cellX - radius, searcher->sprite->cellX + radius,
            searcher->sprite->cellY - radius, searcher->sprite->cellY + radius, searcher, score);
    }
    // The type is registered first because the lookup that follows is used without a null check.
    Building* AddNeutralBuilding(const char* code, int x, int y) {
        world->AddBuildingType(code, 1, 1);
        FindBuildingType(tess::bytes::FourCC(code))->SetI16(BuildingField::TowerAttack, 1);
        Building* b = world->AddBuilding(code, NeutralSide, x, y);
        if (b != nullptr) b->sprite->discovered = 1;
        return b;
    }
};

TEST_F(WorldCombatAutoTarget, AnEnemyAttackingOurSideOutranksACloserIdleOne) {
    Unit* searcher = AddFighter("AHSW", 0, 10, 10, 5);
    Unit* friendUnit = AddFighter("AHSW", 0, 14, 10, 5);
    Unit* idle = AddFighter("AHSW", 1, 11, 10, 5);
    Unit* attacker = AddFighter("AHSW", 1, 13, 10, 5);
    ASSERT_TRUE(searcher && friendUnit && idle && attacker);
    // Aiming at a unit of side 0 is worth 30 points, 80 instead of 50. The rest falls with
    // distance, 10 at one cell and 8 at three, so 88 beats the 60 of the nearer idle unit.
    attacker->action.target = friendUnit;

    EXPECT_EQ(ScoreAutoTarget(searcher, idle), 50 + 10);
    EXPECT_EQ(ScoreAutoTarget(searcher, attacker), 80 + 8);
    uint8_t score = 0;
    EXPECT_EQ(Search(searcher, score), attacker);
    EXPECT_EQ(score, 88);

    // A searcher without damage finds nothing at all.
    searcher->record.SetI16(unit_record::Damage, 0);
    EXPECT_EQ(Search(searcher, score), nullptr);
    // The variable still held 88, so a search without a result has to clear it.
    EXPECT_EQ(score, 0);
}

TEST_F(WorldCombatAutoTarget, AnUnarmedEnemyLosesToANeutralBuildingWhicheverIsScannedFirst) {
    Unit* third = AddFighter("AHSW", 2, 30, 30, 5);
    ASSERT_NE(third, nullptr);
    // Two corners of the map, scanned by rows: in the first the building's row comes first, in
    // the second the unarmed unit's.
    for (int corner : {5, 20}) {
        const bool buildingFirst = corner == 5;
        Unit* searcher = AddFighter("AHSW", 0, corner, corner, 5);
        Unit* unarmed = AddFighter("AHSW", 1, corner, corner + (buildingFirst ? 1 : -1), 0);
        Building* neutral = AddNeutralBuilding(buildingFirst ? "BNA1" : "BNA2", corner + 1,
                                               corner + (buildingFirst ? -1 : 1));
        ASSERT_TRUE(searcher && unarmed && neutral);
        unarmed->action.target = third;  // busy with someone else: no bonus
        // 50 + 10 for an enemy one cell away, less 40 for having no damage, leaves 20. The neutral
        // building wins in both scan orders, so its score must be above 20; a tie would go to
        // whichever is scanned first.
        EXPECT_EQ(ScoreAutoTarget(searcher, unarmed), 60 - 40);
        uint8_t score = 0;
        EXPECT_EQ(Search(searcher, score, 2), neutral) << "building first " << buildingFirst;
        EXPECT_EQ(score, NeutralBuildingScore);
    }
}

TEST_F(WorldCombatAutoTarget, OnlyAHumanSideIsStoppedByCellsItCannotSee) {
    Unit* searcher = AddFighter("AHSW", 2, 10, 10, 5);
    Unit* enemy = AddFighter("AHSW", 1, 12, 12, 5);
    ASSERT_TRUE(searcher && enemy);
    combat_test::SetCellVisible(12, 12, false);
    uint8_t score = 0;
    EXPECT_EQ(Search(searcher, score), nullptr);
    // Side 2 was human until here, since SetUp clears the computer flags. The cell stays hidden,
    // so the flag alone changes the answer: 50 plus 9, two diagonal steps counting as distance 2.
    combat_test::SetSideComputer(2, true);
    EXPECT_EQ(Search(searcher, score), enemy);
    EXPECT_EQ(score, 59);
}

TEST_F(WorldCombatAutoTarget, TiesGoToTheFirstScannedAndBrBuildingsAreNeverChosen) {
    Unit* searcher = AddFighter("AHSW", 0, 10, 10, 5);
    // Both enemies are two cells away and score the same. Row 9 is scanned before row 11, and the
    // unit in row 11 is created first, so creation order cannot be what decides.
    Unit* later = AddFighter("AHSW", 1, 12, 11, 5);
    Unit* first = AddFighter("AHSW", 1, 8, 9, 5);
    ASSERT_TRUE(searcher && later && first);
    uint8_t score = 0;
    EXPECT_EQ(Search(searcher, score), first);

    world->AddBuildingType("BRA1", 1, 1);
    // One cell away and so nearer than both units, but a score of 0 keeps it from being chosen.
    Building* ruin = world->AddBuilding("BRA1", 1, 10, 11);
    ASSERT_NE(ruin, nullptr);
    EXPECT_EQ(ScoreAutoTarget(searcher, ruin), 0);
    EXPECT_EQ(Search(searcher, score), first);
}

TEST_F(WorldCombatAutoTarget, AWoundedHunterPrefersItsPreyAndAnUnwoundedOneIgnoresIt) {
    Unit* hunter = AddFighter("AMIX", 0, 10, 10, 5, 100);
    Unit* cow = AddFighter("ACCO", NeutralSide, 11, 10, 0);
    Unit* enemy = AddFighter("AHSW", 1, 10, 11, 5);
    ASSERT_TRUE(hunter && cow && enemy);
    uint8_t score = 0;
    EXPECT_EQ(Search(hunter, score), enemy);

    hunter->record.SetI16(unit_record::HitPoints, 2);  // need (98 >> 2) + 1 = 25 < 60
    EXPECT_EQ(ScoreHuntedAnimal(hunter, cow), 25);
    EXPECT_EQ(Search(hunter, score), enemy);
    // (398 >> 2) + 1 = 100, now above the enemy's 60.
    hunter->record.SetI16(unit_record::MaxHitPoints, 400);  // need 100
    EXPECT_EQ(Search(hunter, score), cow);
    EXPECT_EQ(score, 100);
    // (1998 >> 2) + 1 would be 500, too large for the byte that carries the score.
    hunter->record.SetI16(unit_record::MaxHitPoints, 2000);  // the need is capped
    EXPECT_EQ(Search(hunter, score), cow);
    EXPECT_EQ(score, 201);
}

TEST_F(WorldCombatAutoTarget, AnAirAttackerOfLayersTwoTakesOnlyBuildingsOnTheGround) {
    Unit* searcher = AddFighter("AHGR", 0, 10, 10, 5);
    Unit* walker = AddFighter("AHSW", 1, 11, 10, 5);
    ASSERT_TRUE(searcher && walker);
    // AddFighter writes 3 into this field of the type, so the 2 has to be set after it.
    FindArmyType(tess::bytes::FourCC("AHGR"))->SetU16(ArmyField::AttackLayers, 2);
    uint8_t score = 0;
    EXPECT_EQ(Search(searcher, score), nullptr);
    world->AddBuildingType("BHA1", 1, 1);
    Building* barracks = world->AddBuilding("BHA1", 1, 12, 12);
    ASSERT_NE(barracks, nullptr);
    barracks->sprite->discovered = 1;
    EXPECT_EQ(Search(searcher, score), barracks);
}

}  // namespace
