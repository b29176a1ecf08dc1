// Per-side statistics: units and buildings gained, standing, lost and destroyed by type, who
// killed whose, resources gained and spent, and the event counters (hero kills, heroes killed,
// buildings captured). Every machine counts the same events, so every machine holds the same
// tables; the counters feed the scenario's event conditions the moment they change. The local
// side's home point and the tracked codes whose availability is announced live here too.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

inline constexpr int StatSides = 7;
inline constexpr int StatUnitTypes = 144;
inline constexpr int StatBuildingTypes = 200;
inline constexpr size_t UnitStatisticsCounters = 1452;
inline constexpr size_t BuildingStatisticsCounters = 2010;
inline constexpr int TrackedBuildingCapacity = 30;
inline constexpr int TrackedUnitCapacity = 25;
inline constexpr int32_t HeroKillThresholdStart = 49;
inline constexpr int HeroKillAnnouncement = 14;

struct SideUnitStatistics {
    uint16_t gained = 0;
    uint16_t kills = 0;
    uint16_t lost = 0;
    std::array<uint16_t, StatUnitTypes> gainedByType{};
    std::array<uint16_t, StatUnitTypes> aliveByType{};
    std::array<uint16_t, StatUnitTypes> killsByType{};
    std::array<std::array<uint16_t, StatUnitTypes + 1>, StatSides> killMatrix{};
    uint16_t specialKillsA = 0;
    uint16_t specialKillsB = 0;
};
static_assert(sizeof(SideUnitStatistics) == UnitStatisticsCounters * 2);

struct SideBuildingStatistics {
    uint16_t gained = 0;
    uint16_t destroyed = 0;
    uint16_t lost = 0;
    std::array<uint16_t, StatBuildingTypes> gainedByType{};
    std::array<uint16_t, StatBuildingTypes> standingByType{};
    std::array<uint16_t, StatBuildingTypes> destroyedByType{};
    std::array<std::array<uint16_t, StatBuildingTypes + 1>, StatSides> destructionMatrix{};
};
static_assert(sizeof(SideBuildingStatistics) == BuildingStatisticsCounters * 2);

struct SideResourceTotals {
    std::array<uint32_t, 4> gained{};
    std::array<uint32_t, 4> spent{};
};

struct HomeBuildingRecord {
    int16_t level = -1;
    uint16_t x = 0;
    uint16_t y = 0;
};

struct SideStatisticsState {
    std::array<SideUnitStatistics, StatSides> units{};
    std::array<SideBuildingStatistics, StatSides> buildings{};
    std::array<SideResourceTotals, StatSides> resources{};
    // Event counters by kind 3 (hero kills), 4, 6, 7 (heroes killed), 8 and 9 (buildings
    // captured), per side.
    std::array<std::array<uint16_t, StatSides>, 10> events{};
    int32_t heroKillThreshold = HeroKillThresholdStart;
    HomeBuildingRecord home{};
    std::array<uint32_t, TrackedBuildingCapacity> trackedBuildings{};
    std::array<uint32_t, TrackedUnitCapacity> trackedUnits{};
    std::array<uint8_t, TrackedBuildingCapacity> buildingAvailable{};
    std::array<uint8_t, TrackedUnitCapacity> unitAvailable{};
    uint8_t firstUpgradeCheckDone = 0;
    uint8_t firstUnitCheckDone = 0;
    // The two availability announcement switches (buildings and upgrades, units).
    uint8_t announceUpgrades = 0;
    uint8_t announceUnits = 0;
};

// Kinds of CountPlayerEvent, and the rows of `events` that count them: units killed by the side's
// hero, effects a hero of the side created with a spell or an ability, enemy heroes the side
// killed.
inline constexpr int StatHeroKills = 3;
inline constexpr int StatEffectsCreated = 6;
inline constexpr int StatHeroesKilled = 7;

// Kinds of CountKill and CountGameEvent.
inline constexpr int StatLost = 0;
inline constexpr int StatGained = 1;
inline constexpr int StatKilled = 2;
inline constexpr int StatGainedUncounted = 10;
inline constexpr int StatCaptured = 11;

void ResetStatistics();
bool CountPlayerEvent(int side, int kind, int count);
bool CountResourceFlow(int side, int kind, int direction, int amount);
bool CountKill(int typeIndex, int kind, int side, int victim);
bool CountGameEvent(int typeIndex, int kind, int side, int victim, int flag);
void BuildTrackedCodeLists(int race);
// The local side's home point: its best keep, else its start cell with level -1. It is recomputed
// from the side's buildings when the local side gains or loses one (or any side captures one).
const HomeBuildingRecord& GetHomeBuilding();
// The home point of a side as the attack announcements read it: known for the local side only.
bool GetSideHomePoint(int side, int& x, int& y);

// The six counters of the host's player-counter message, 0..5: the event counters of kinds 3,
// 4, 6, 7, 8 and 9.
uint16_t GetPlayerStatCounter(int side, int counter);
void SetPlayerStatCounter(int side, int counter, uint16_t value);

// What the counters ask of the buildings above them: the local side's home point recomputed from
// its buildings (installed by the buildings; null: the home point stays as it is).
struct StatisticsNotices {
    void (*homeBuildingsChanged)() = nullptr;
};
StatisticsNotices& GetStatisticsNotices();
