#include <gtest/gtest.h>

#include "battlescreen/results/statistics_screen.h"
#include "dialogs/battle/objectives_message.h"
#include "frontend/setup/setup_state.h"
#include "world/heroes/hero_block.h"
#include "world/sides/side_records.h"
#include "world/sides/sides_state.h"
#include "world/units/unit.h"

namespace {

TEST(StatisticsBars, GaugeLengthsArePercentagesOfTheirColumn) {
    struct Case {
        int32_t v, max, length;
    };
    const Case cases[] = {{0, 0, 100}, {7, 7, 100}, {50, 200, 25}, {1, 3, 33}, {-5, 10, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(StatisticsPercent(c.v, c.max), c.length) << c.v << " of " << c.max;
    EXPECT_EQ(StatisticsPairPercent(30, 60, 120), 25);
    EXPECT_EQ(StatisticsPairPercent(30, 120, 60), 25);

    // Three rows: a column of zeros is full everywhere; gathered and spent of one resource share
    // one scale; the local side's victims are measured against row 0's own total.
    std::array<StatisticsRow, StatisticsRowRoom> table{};
    table[0].values[1][0] = 100;  // gold gathered
    table[1].values[1][5] = 400;  // gold spent
    table[2].values[1][0] = 200;
    table[0].values[2][2] = 40;  // kills of row 0
    table[1].values[2][3] = 10;  // row 1's units killed by row 0
    table[2].values[2][3] = 40;
    std::array<StatisticsRow, StatisticsRowRoom> bars{};
    ComputeBars(table, 3, bars);
    for (int r = 0; r < 3; ++r) EXPECT_EQ(bars[static_cast<size_t>(r)].values[0][0], 100);
    EXPECT_EQ(bars[0].values[1][0], 25);
    EXPECT_EQ(bars[2].values[1][0], 50);
    EXPECT_EQ(bars[1].values[1][5], 100);
    EXPECT_EQ(bars[1].values[2][3], 25);
    EXPECT_EQ(bars[2].values[2][3], 100);
}

TEST(StatisticsBars, ColoursSixAndSevenTakeTheGreyBar) {
    EXPECT_EQ(BarPictureOfColour(0), 583);
    EXPECT_EQ(BarPictureOfColour(5), 584);
    EXPECT_EQ(BarPictureOfColour(6), BarPictureOfColour(4));
    EXPECT_EQ(BarPictureOfColour(7), 579);
}

class StatisticsRows : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSidesState();
        ResetHeroBlocks();
        GetGameSetupState() = GameSetupState{};
        GetGameSetupState().localPlayerIndex = 0;
        GetGameSetupState().sideOfPlayer[0] = 2;
        GetStatisticsScreenState().spentDie = [] { return die; };
    }
    void TearDown() override {
        GetStatisticsScreenState().spentDie = nullptr;
        GetGameSetupState() = GameSetupState{};
        ResetSidesState();
    }
    static inline int32_t die = 1;
};

TEST_F(StatisticsRows,
       TheLocalSideComesFirstTheNeutralSideNotAtAllAndSpentGoldIsShownBelowGathered) {
    SetSidePresent(0, true);
    SetSidePresent(2, true);
    SetSidePresent(5, true);
    // The neutral side takes part and gathers, but is no player: it has no row.
    SetSidePresent(NeutralSide, true);
    GetSidesState().statistics.resources[NeutralSide].gained[ResourceGold] = 186;
    SetPlayerHeroName(2, "Ann");
    SideResourceTotals& local = GetSidesState().statistics.resources[2];
    local.gained[ResourceGold] = 200;
    local.spent[ResourceGold] = 250;
    local.gained[ResourceMetal] = 100;
    local.spent[ResourceMetal] = 300;
    GetSidesState().statistics.units[2].killMatrix[5][0] = 6;
    GetSidesState().statistics.events[StatHeroKills][2] = 4;
    GetSidesState().statistics.events[StatEffectsCreated][2] = 9;
    for (die = 1; die <= 5; ++die) {
        std::array<StatisticsRow, StatisticsRowRoom> rows{};
        ASSERT_EQ(BuildStatisticsTable(rows), 3);
        EXPECT_EQ(rows[0].name, "Ann");
        EXPECT_EQ(rows[0].values[0][0], 4);              // units the hero killed
        EXPECT_EQ(rows[0].values[0][1], 9);              // abilities and spells the hero used
        EXPECT_EQ(rows[0].values[1][5], 200 - 2 * die);  // gold spent: 190 to 198
        EXPECT_EQ(rows[0].values[1][6], 300);            // metal spent as it is
        EXPECT_EQ(rows[0].values[1][9], 200 - 2 * die + 300);
        EXPECT_EQ(rows[2].values[2][3], 6);  // side 5's units killed by the local side
    }
}

TEST(ObjectiveTexts, TheVictoryConditionChoosesTheLines) {
    struct Case {
        int32_t condition;
        std::array<ObjectiveLine, 3> lines;
    };
    const Case cases[] = {
        {3, {{{172, 3}, {196, 3}, {-1, 0}}}},  {9, {{{173, 1}, {197, 1}, {197, 5}}}},
        {10, {{{173, 2}, {197, 2}, {-1, 0}}}}, {11, {{{173, 3}, {197, 3}, {197, 4}}}},
        {12, {{{173, 4}, {197, 6}, {-1, 0}}}},
    };
    for (const Case& c : cases) {
        const auto lines = ObjectiveLinesOf(c.condition);
        for (size_t n = 0; n < 3; ++n) {
            EXPECT_EQ(lines[n].group, c.lines[n].group) << c.condition << " line " << n;
            if (c.lines[n].group >= 0) EXPECT_EQ(lines[n].entry, c.lines[n].entry);
        }
    }
}

}  // namespace
