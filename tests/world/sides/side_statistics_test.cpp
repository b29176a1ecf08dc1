// Per-side statistics: kill and building tables, event counters and the home point.

#include "world/sides/side_statistics.h"

#include <gtest/gtest.h>

#include "messages/messages_state.h"
#include "platform/bytes/bytes.h"
#include "tests/world/world_builder.h"
#include "world/sides/side_records.h"
#include "world/sides/sides_state.h"
#include "world/technology/code_availability.h"
#include "world/technology/tech_records.h"
#include "world/types/building_types.h"
#include "world/types/type_tables_state.h"
#include "world/units/unit.h"

using tess::bytes::FourCC;

namespace {

// Drives the kill, building, event and resource counters through their free functions and reads
// the results back through getters or straight from the tables. The fixture makes its own
// SidesState the current one, so every counter the tests touch is the one that stats refers to.
// The sides are marked present and the statistics reset only after that switch, since both calls
// work on the current state. TearDown puts the previous state back.
class WorldStatistics : public ::testing::Test {
protected:
    SidesState sides;
    SidesState* previous = nullptr;
    SideStatisticsState& stats = sides.statistics;

    void SetUp() override {
        previous = SetCurrentSidesState(&sides);
        for (int side : {0, 1, 2}) SetSidePresent(side, true);
        ResetStatistics();
    }
    void TearDown() override { SetCurrentSidesState(previous); }
};

// In killMatrix the first index is the victim's side. Column 0 counts all types and column type +
// 1 the single type, so a kill of type 5 shows in columns 0 and 6.
TEST_F(WorldStatistics, KillsFillTheTablesExceptBetweenUnitsOfOneSide) {
    EXPECT_TRUE(CountKill(5, StatKilled, 0, 1));
    EXPECT_TRUE(CountKill(5, StatKilled, 0, 0));    // own unit: counted nowhere
    EXPECT_FALSE(CountKill(5, StatKilled, 0, -1));  // no victim side
    EXPECT_EQ(stats.units[0].kills, 1);
    EXPECT_EQ(stats.units[0].killsByType[5], 1);
    EXPECT_EQ(stats.units[0].killMatrix[1][0], 1);
    EXPECT_EQ(stats.units[0].killMatrix[1][6], 1);
    EXPECT_EQ(stats.units[0].killMatrix[0][0], 0);

    // One gain followed by two losses takes the living count 1, 0, 0, while the losses still add
    // up to 2.
    CountKill(3, StatGained, 1, 0);
    CountKill(3, StatLost, 1, 0);
    CountKill(3, StatLost, 1, 0);  // already 0 alive: stays 0
    EXPECT_EQ(stats.units[1].gained, 1);
    EXPECT_EQ(stats.units[1].lost, 2);
    EXPECT_EQ(stats.units[1].aliveByType[3], 0);
    // A side that is out counts nothing.
    SetSideOut(2, true);
    EXPECT_FALSE(CountKill(1, StatGained, 2, 0));
    EXPECT_EQ(stats.units[2].gained, 0);
}

// An announcement is visible here only as a change of heroKillThreshold, so each pass compares it
// before and after. The threshold is the last silent count: 149 after the hundredth kill puts the
// next announcement at 150.
TEST_F(WorldStatistics, TheHeroKillAnnouncementComesAtFiftyAndEveryFiftyAfter) {
    std::vector<int> announcedAt;
    for (int kill = 1; kill <= 120; ++kill) {
        const int32_t before = stats.heroKillThreshold;
        CountPlayerEvent(0, 3, 1);
        if (stats.heroKillThreshold != before) announcedAt.push_back(kill);
    }
    EXPECT_EQ(announcedAt, (std::vector<int>{50, 100}));
    // Another side's hero kills count but announce nothing here.
    for (int kill = 1; kill <= 60; ++kill) CountPlayerEvent(1, 3, 1);
    EXPECT_EQ(GetPlayerStatCounter(1, 0), 60);
    EXPECT_EQ(stats.heroKillThreshold, 149);
}

// A destroyed building takes two calls, StatKilled for the destroyer and StatLost for the owner.
// The capture puts one building of type 7 on side 1, and the loss brings it back to 0. The
// destruction matrix uses column type + 1, here 8.
TEST_F(WorldStatistics, BuildingEventsAndCaptures) {
    CountGameEvent(7, StatCaptured, 1, 0, 1);
    CountGameEvent(7, StatKilled, 0, 1, 0);
    CountGameEvent(7, StatLost, 1, 0, 0);
    EXPECT_EQ(stats.buildings[1].gained, 1);
    EXPECT_EQ(stats.buildings[1].standingByType[7], 0);
    EXPECT_EQ(GetPlayerStatCounter(1, 5), 1);  // buildings captured
    EXPECT_EQ(stats.buildings[0].destructionMatrix[1][8], 1);
    SetPlayerStatCounter(2, 3, 9);
    EXPECT_EQ(GetPlayerStatCounter(2, 3), 9);
    EXPECT_EQ(GetPlayerStatCounter(2, 6), 0);
}

TEST_F(WorldStatistics, TheHomePointIsTheHighestKeepElseTheStartCell) {
    world_test::WorldBuilder world;
    GetSideRecord(0)->startX = 4;
    GetSideRecord(0)->startY = 5;
    // With no keep on the map the level is -1 and the point falls back to the side's start cell.
    CountGameEvent(0, StatGained, 0, -1, 0);
    EXPECT_EQ(GetHomeBuilding().level, -1);
    EXPECT_EQ(GetHomeBuilding().x, 4);
    EXPECT_EQ(GetHomeBuilding().y, 5);

    world.AddBuilding("BKD1", 0, 10, 12);
    world.AddBuilding("BKD3", 0, 20, 22);
    world.AddBuilding("BWTA", 0, 2, 2);
    world.AddBuilding("BKD4", 1, 1, 1);  // another side's
    // The event follows the placing of the buildings, so that a home point worked out during it
    // can see them. BKD3 wins over BKD1, and the point moves from the start cell to 20, 22.
    CountGameEvent(0, StatGained, 0, -1, 0);
    EXPECT_EQ(GetHomeBuilding().level, 3);
    EXPECT_EQ(GetHomeBuilding().x, 20);
    EXPECT_EQ(GetHomeBuilding().y, 22);
}

// The third argument is the direction: 1 adds to gained, 0 to spent.
TEST_F(WorldStatistics, ResourceTotalsByDirection) {
    CountResourceFlow(0, 2, 1, 30);
    CountResourceFlow(0, 2, 0, 12);
    CountResourceFlow(0, 7, 1, 99);  // no such resource
    EXPECT_EQ(stats.resources[0].gained[2], 30u);
    EXPECT_EQ(stats.resources[0].spent[2], 12u);
}

TEST_F(WorldStatistics, ANewUnitNeedsTheBuildingThatProvidesItForTheLocalRace) {
    ResetTypeTablesState();
    ResetTechRecords();
    const int local = LocalSide();
    GetSideRecord(local)->race = 0;
    // The lookup goes from a unit to the building that lists it among its products, so AHKX leads
    // to BBHX. AOWX stands in no record and gives NoRaceVariant.
    ProductionRecord barracks;
    barracks.buildingCode = FourCC("BBHX");
    barracks.products[0] = FourCC("AHKX");
    GetTypeTablesState().buildings.productions.push_back(barracks);
    RegisterTechCode(FourCC("BBHX"));
    EXPECT_EQ(GetLocalRaceVariant(FourCC("AHKX")), FourCC("BBHX"));
    EXPECT_EQ(GetLocalRaceVariant(FourCC("AOWX")), NoRaceVariant);
    GetSideRecord(local)->race = 2;  // the undead raise their basic unit in their own building
    EXPECT_EQ(GetLocalRaceVariant(FourCC("AUIX")), FourCC("BAGY"));
    GetSideRecord(local)->race = 0;

    stats.trackedUnits.fill(0xFFFFFFFFu);
    stats.trackedUnits[0] = FourCC("AHKX");
    EXPECT_FALSE(CheckNewUnits());
    EXPECT_EQ(stats.unitAvailable[0], 0);
    // CheckNewUnits reports a tracked unit once the local side's counter for its providing
    // building is above zero, and sets the unit's flag.
    FindUpgradeRecord(FourCC("BBHX"))->sideCounters[static_cast<size_t>(local)] = 1;
    EXPECT_TRUE(CheckNewUnits());
    EXPECT_EQ(stats.unitAvailable[0], 1);
    // Once the local game is over, won as well as lost, nothing more is announced.
    stats.unitAvailable[0] = 0;
    GetMessagesState().localGameOver = 1;
    EXPECT_FALSE(CheckNewUnits());
    GetMessagesState().localGameOver = 0;
    // TearDown restores the sides state alone, so this test clears the shared tables itself.
    ResetTechRecords();
    ResetTypeTablesState();
}

}  // namespace
