// What reaches every building of a side at once, and what a building's removal takes from its
// side's technology counters.

#include <gtest/gtest.h>

#include "platform/bytes/bytes.h"
#include "tests/world/buildings/building_fixture.h"
#include "world/sides/sides_state.h"
#include "world/technology/tech_records.h"
#include "world/upgrades/upgrade_effects.h"

namespace {

using building_test::BuildingWorld;
using tess::bytes::FourCC;

// Sides and technology records are global state, so they are cleared both before and after each
// test; counters or owned codes left by one test would change what the next one sees.
class BuildingValues : public BuildingWorld {
protected:
    void SetUp() override {
        BuildingWorld::SetUp();
        ResetSidesState();
        ResetTechRecords();
    }
    // Undoes SetUp in reverse, with the base world going last.
    void TearDown() override {
        ResetTechRecords();
        ResetSidesState();
        BuildingWorld::TearDown();
    }
};

TEST_F(BuildingValues, TheEngineeringUpgradeStrengthensOnlyCompletedStandingBuildings) {
    RegisterTechCode(FourCC("PENG"));
    AddType("BHBA", 3, 3, 200);
    Building* done = Make("BHBA", 1, 5, 5, 200);
    done->SetHitPoints(120);  // damaged: both values grow by a quarter
    Building* site = Make("BHBA", 1, 12, 5, 200);
    site->working = 1;
    Building* ruin = Make("BHBA", 1, 19, 5, 200);
    ruin->ruined = 1;
    Building* other = Make("BHBA", 2, 5, 12, 200);
    ASSERT_TRUE(done && site && ruin && other);

    // Acquiring the code is the only trigger here: 200 becomes 250 and 120 becomes 150, with no
    // separate call to scale the values.
    AcquireCode(1, FourCC("PENG"));
    EXPECT_EQ(done->RecI16(building_record::MaxHitPoints), 250);
    EXPECT_EQ(done->GetHitPoints(), 150);
    for (const Building* b : {site, ruin, other}) {
        EXPECT_EQ(b->RecI16(building_record::MaxHitPoints), 200);
        EXPECT_EQ(b->GetHitPoints(), 200);
    }
    // The values stay within 16 bits.
    done->SetRecI16(building_record::MaxHitPoints, 30000);
    done->SetHitPoints(30000);
    // 125 is a percentage: 30000 would become 37500, so both values are held at 32767.
    ScaleBuildingValues(1, 125);
    EXPECT_EQ(done->RecI16(building_record::MaxHitPoints), 32767);
    EXPECT_EQ(done->GetHitPoints(), 32767);
}

TEST_F(BuildingValues, RemovingABuildingLowersItsOwnCounterOnlyDownToZero) {
    const uint32_t code = FourCC("BHFA");
    RegisterTechCode(code);
    AddType("BHFA");
    Building* first = Make("BHFA", 1, 5, 5);
    Building* second = Make("BHFA", 1, 12, 5);
    ASSERT_TRUE(first && second);
    // One count for two standing buildings: the first removal takes it from 1 to 0, and the second
    // must not push it below zero.
    AddOwnedCode(1, code);
    ASSERT_TRUE(IsUpgradeAvailable(1, code));

    first->RemoveFromWorld();
    EXPECT_FALSE(IsUpgradeAvailable(1, code));
    second->RemoveFromWorld();  // the counter is 0 already
    EXPECT_EQ(FindUpgradeRecord(code)->sideCounters[1], 0);
    // A site still being built never counted.
    AddOwnedCode(1, code);
    Building* site = Make("BHFA", 1, 19, 5);
    // The counter is back at 1 and the building is marked as under construction, so its removal
    // must leave the code available.
    site->working = 1;
    site->RemoveFromWorld();
    EXPECT_TRUE(IsUpgradeAvailable(1, code));
}

}  // namespace
