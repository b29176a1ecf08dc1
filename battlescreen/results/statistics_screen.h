// The battle statistics over the result window: one row per side of the battle (the local side
// first) and four pages of gauges (heroes, resources, units, buildings) that grow to their
// lengths when a page is shown. The values are taken once when the screen opens; a gauge's length
// is its value as a percentage of the largest value of its column.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "interface/interface_types.h"

inline constexpr int32_t StatisticsWindow = 324;
inline constexpr int32_t FirstStatisticsPage = 325;
inline constexpr int32_t StatisticsPages = 4;
inline constexpr int32_t FirstPageButton = 330;
inline constexpr int32_t StatisticsBack = 327;
inline constexpr int32_t RowGauge = 15009;
inline constexpr int32_t RowNameLabel = 12063;
inline constexpr int32_t RowLevelLabel = 12064;
inline constexpr int32_t DeadMark = 21435;
inline constexpr int32_t LevelUpMark = 21436;
inline constexpr int32_t PageTab = 21437;
inline constexpr int32_t ResourceFrame = 21438;
inline constexpr int32_t EmptyRowPicture = 593;
inline constexpr int StatisticsRowRoom = 8;
inline constexpr int StatisticsColumns = 10;

// The gauges a page shows, per row: page 0 hero kills, abilities used, battles, experience;
// page 1 gold, metal, stone, crystal and the total gathered, then the same spent; page 2 units
// gained, lost, kills, kills by the local side; page 3 buildings built, lost, destroyed,
// captured, destroyed by the local side.
inline constexpr std::array<int, StatisticsPages> PageColumns = {4, 10, 4, 5};

struct StatisticsRow {
    std::string name;
    uint8_t levelUp = 0;
    uint8_t dead = 0;
    int32_t level = 0;
    int32_t barPicture = 0;
    std::array<std::array<int32_t, StatisticsColumns>, StatisticsPages> values{};
};

struct StatisticsScreenState {
    std::array<StatisticsRow, StatisticsRowRoom> table{};
    std::array<StatisticsRow, StatisticsRowRoom> bars{};
    int32_t page = 0;
    int32_t rowCount = 0;
    uint8_t won = 0;
    int32_t barStep = 0;
    int32_t hover = -1;
    int32_t animated = -1;
    int32_t frame = 0;
    int32_t tickParity = 0;
    // The roll that shows a spent amount above the gathered one: 1 to 5; tests replace it.
    int32_t (*spentDie)() = nullptr;
};

StatisticsScreenState& GetStatisticsScreenState();

void OpenStatisticsScreen(uint8_t won);
int32_t StatisticsWindowHandler(InterfaceEvent* event);
void ShowStatisticsPage(int32_t page);
void ShowHeroStatisticsPage();
void ShowResourceStatisticsPage();
void ShowUnitStatisticsPage();
void ShowBuildingStatisticsPage();
void CloseStatisticsPage(int32_t page);
void ShowStatisticsNames();
void ComputeStatisticsBars();
void AnimateStatisticsBars();

// Fills the rows from the battle's sides (the local side first); the number of rows.
int32_t BuildStatisticsTable(std::array<StatisticsRow, StatisticsRowRoom>& rows);
// A spent amount above the gathered one g is shown as g - (g / 100) * d with the die d.
int32_t ShownSpent(int32_t gathered, int32_t spent, int32_t die);
int32_t StatisticsPercent(int32_t v, int32_t max);
int32_t StatisticsPairPercent(int32_t v, int32_t a, int32_t b);
// The gauge lengths of the table's columns.
void ComputeBars(const std::array<StatisticsRow, StatisticsRowRoom>& table, int32_t rowCount,
                 std::array<StatisticsRow, StatisticsRowRoom>& bars);
// The gauge picture of a side's colour number.
int32_t BarPictureOfColour(int32_t colour);
