#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "frame/clock/game_clock.h"
#include "terrain/paths/pass_grid.h"
#include "tests/world/world_builder.h"
#include "world/types/type_tables_state.h"
#include "world/units/unit.h"

namespace {

using world_test::WorldBuilder;

constexpr uint32_t TurnsFromStanding = 1u << 0;
constexpr uint32_t DiesFacingNorth = 1u << 1;
constexpr uint32_t NoWalkAnimation = 1u << 5;

class UnitFigure : public ::testing::Test {
protected:
    WorldBuilder world;

    // A one-cell walking type with flag bits and movement ratios (straight, diagonal).
    ArmyTypeRecord& AddType(const char* code, uint32_t flags, int16_t straightNum = 1,
                            int16_t straightDen = 1, int16_t diagNum = 1, int16_t diagDen = 1) {
        world.AddArmyType(code, 0);
        ArmyTypeRecord& type = GetTypeTablesState().armies.types.back();
        type.SetU32(ArmyField::Flags, flags);
        const int16_t ratios[4] = {straightNum, straightDen, diagNum, diagDen};
        for (size_t i = 0; i < 4; ++i) type.SetI16(ArmyField::MovementRatios + 2 * i, ratios[i]);
        for (size_t i = 0; i < ArmyField::WalkWeightCount; ++i) {
            type.SetU8(ArmyField::WalkWeights + i, 1);
        }
        return type;
    }

    UnitSprite* Figure(Unit* unit) { return static_cast<UnitSprite*>(unit->sprite); }

    // Runs frames every `step` ms from now until `until` (inclusive).
    void RunUntil(uint32_t until, uint32_t step = 5) {
        for (uint32_t t = GetGameClock(); t <= until; t += step) {
            SetGameClock(t);
            world.Sprites().UpdateAllSprites();
        }
        SetGameClock(until);
        world.Sprites().UpdateAllSprites();
    }
};

TEST_F(UnitFigure, StepGoesOneCellAndArrivesExactlyWithTheLastEntry) {
    AddType("AHSW", 0);
    Unit* unit = world.AddUnit("AHSW", 0, 10, 10);
    unit->record.SetI16(unit_record::Speed, 22);  // 275 ms a cell
    UnitSprite* figure = Figure(unit);
    SetGameClock(1000);
    figure->SpriteMoveTo(12, 10, 0);
    // The figure holds its next cell (and the grid) from the start; the picture follows.
    EXPECT_EQ(figure->row, 2);
    EXPECT_EQ(figure->cellX, 11);
    EXPECT_EQ(figure->cellY, 10);
    EXPECT_EQ(world.Grid().Cell(0, 11, 10).occupant, unit);
    EXPECT_EQ(world.Grid().Cell(0, 10, 10).occupant, nullptr);
    // 16 frames (no walk sequence), 17 ms apart: the last entry is due at 1272.
    ASSERT_EQ(figure->lastStep, 16);
    EXPECT_EQ(figure->steps[16].time, 1000u + 16 * 17);
    RunUntil(1000 + 14 * 17);
    EXPECT_LT(figure->pixelX, 11 * 32 + 16);
    EXPECT_GT(figure->pixelX, 10 * 32 + 16);
    EXPECT_EQ(figure->sequence, FigureWalking);
    RunUntil(1272);
    EXPECT_EQ(figure->pixelX, 11 * 32 + 16);
    EXPECT_EQ(figure->pixelY, 10 * 24 + 12);
    EXPECT_EQ(figure->sequence, FigureStanding);
    EXPECT_FALSE(figure->inActiveList);
}

TEST_F(UnitFigure, NeighbourAndFacingForEveryDirection) {
    AddType("AHSW", 0);
    struct Case {
        int dx, dy, facing, ndx, ndy;  // target and expected cell relative to the figure
    };
    const Case cases[] =
        {
            {0, -3, 0, 0, -1}, {4, -4, 1, 1, -1}, {15, 0, 2, 1, 0},  {2, 4, 3, 1, 1},
            {0, 4, 4, 0, 1},   {-4, 3, 5, -1, 1}, {-5, 0, 6, -1, 0}, {-3, -5, 7, -1, -1},
            {0, 0, 4, 0, 1},  // its own cell counts as south
        };
    int i = 0;
    for (const Case& c : cases) {
        const int x = 5 + (i % 3) * 10, y = 5 + (i / 3) * 10;
        ++i;
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
        Unit* unit = world.AddUnit("AHSW", 0, x, y);
        Figure(unit)->SpriteMoveTo(x + c.dx, y + c.dy, 0);
        EXPECT_EQ(Figure(unit)->row, c.facing);
        EXPECT_EQ(Figure(unit)->cellX, x + c.ndx);
        EXPECT_EQ(Figure(unit)->cellY, y + c.ndy);
    }
}

TEST_F(UnitFigure, TurnsInHalfStepsTheShorterWayWhenTheTypeAllowsIt) {
    AddType("AHTU", TurnsFromStanding);
    AddType("AHNT", 0);
    struct Case {
        const char* code;
        int from;
        int dx, dy;                                // target relative to the figure
        std::vector<std::pair<int, int>> turning;  // (facing, frame)
    };
    const Case cases[] = {
        {"AHTU", 2, -5, 0, {{1, 1}, {1, 0}, {0, 1}, {0, 0}, {7, 1}, {7, 0}, {6, 1}}},
        {"AHTU", 2, 5, 5, {{2, 1}}},
        {"AHTU", 6, 5, 0, {{6, 1}, {7, 0}, {7, 1}, {0, 0}, {0, 1}, {1, 0}, {1, 1}}},
        {"AHNT", 2, -5, 0, {}},
    };
    int x = 6;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << " from " << c.from);
        Unit* unit = world.AddUnit(c.code, 0, x, 10);
        UnitSprite* figure = Figure(unit);
        figure->row = c.from;
        SetGameClock(5000);
        figure->SpriteMoveTo(x + c.dx, 10 + c.dy, 0);
        ASSERT_EQ(figure->lastStep, static_cast<int>(c.turning.size()) + 16);
        std::vector<std::pair<int, int>> turning;
        for (size_t k = 0; k < c.turning.size(); ++k) {
            const SpriteStep& s = figure->steps[k];
            EXPECT_EQ(s.dx, 0);
            EXPECT_EQ(s.dy, 0);
            EXPECT_EQ(s.sequenceOverride, FigureStanding);
            turning.push_back({s.facing, s.frame});
        }
        EXPECT_EQ(turning, c.turning);
        x += 6;
    }
}

TEST_F(UnitFigure, HeightsChangeTheWalkingSpeed) {
    struct Case {
        int speed, from, to;
        bool climber, air;
        int result;
        int32_t cellTime;
    };
    const Case cases[] = {
        {10, 0, 1, false, false, 2, 800},   // climbing
        {10, 0, 1, true, false, 8, 475},    // a climber loses less
        {25, 2, 1, false, false, 30, 235},  // descending, capped
        {3, 0, 2, false, false, 0, 1200},   // never below 0
        {10, 0, 1, false, true, 10, 430},   // in the air heights do not count
        {50, 0, 0, false, false, 30, 235},  // flat ground is capped too
    };
    for (const Case& c : cases) {
        bool climbing = false, descending = false;
        const int speed =
            StepSpeedForHeights(c.speed, c.from, c.to, c.climber, c.air, climbing, descending);
        EXPECT_EQ(speed, c.result) << c.speed << " " << c.from << "->" << c.to;
        EXPECT_EQ(GetCellTimeForSpeed(speed), c.cellTime);
    }
    // The whole attack animation by speed; the table ends below its last rows' start.
    EXPECT_EQ(GetActionTimeForSpeed(0), 3000);
    EXPECT_EQ(GetActionTimeForSpeed(11), 1000);
    EXPECT_EQ(GetActionTimeForSpeed(21), 500);
    EXPECT_EQ(GetActionTimeForSpeed(32), 420);
    EXPECT_EQ(GetActionTimeForSpeed(42), 400);
    EXPECT_EQ(GetActionTimeForSpeed(95), 347);
    EXPECT_EQ(GetActionTimeForSpeed(99), 353);
    EXPECT_EQ(GetActionTimeForSpeed(400), 353);
}

TEST_F(UnitFigure, DataThatWouldOverrunOrDivideByZeroIsBounded) {
    // Weights of zero, a ratio that asks for 160 entries, a diagonal ratio over zero, a figure
    // without walk animation that turns.
    ArmyTypeRecord& zero = AddType("AHZW", NoWalkAnimation | TurnsFromStanding, 10, 1, 3, 0);
    for (size_t i = 0; i < ArmyField::WalkWeightCount; ++i)
        zero.SetU8(ArmyField::WalkWeights + i, 0);
    Unit* unit = world.AddUnit("AHZW", 0, 10, 10);
    UnitSprite* figure = Figure(unit);
    figure->row = 2;
    SetGameClock(100);
    figure->SpriteMoveTo(0, 10, 0);
    ASSERT_EQ(figure->lastStep, SpriteStepCapacity - 1);  // 7 turning entries, 37 + 1 walking
    int sumX = 0;
    for (int i = 7; i <= figure->lastStep; ++i) {
        sumX += figure->steps[i].dx;
        EXPECT_EQ(figure->steps[i].frame, 0);
        EXPECT_EQ(figure->steps[i].sequenceOverride, FigureStanding);
    }
    EXPECT_EQ(sumX, -32);  // evenly, and all the way
    RunUntil(100 + 1500, 20);
    EXPECT_EQ(figure->pixelX, 9 * 32 + 16);
    EXPECT_FALSE(figure->animating);
    figure->SpriteMoveTo(0, 0, 0);
    EXPECT_EQ(figure->cellX, 8);
    EXPECT_EQ(figure->cellY, 9);
    EXPECT_LE(figure->lastStep, SpriteStepCapacity - 1);
}

TEST_F(UnitFigure, WalkersStartedTogetherTakeDifferentPhases) {
    // Distinct weights per walk frame show where in its cycle a figure starts.
    ArmyTypeRecord& type = AddType("AHSW", 0);
    for (size_t i = 0; i < ArmyField::WalkWeightCount; ++i) {
        type.SetU8(ArmyField::WalkWeights + i, static_cast<uint8_t>(1 + i));
    }
    Unit* a = world.AddUnit("AHSW", 0, 5, 5);
    Unit* b = world.AddUnit("AHSW", 0, 5, 8);
    SetGameClock(0);
    Figure(a)->SpriteMoveTo(9, 5, 0);
    Figure(b)->SpriteMoveTo(9, 8, 0);
    auto offsets = [&](Unit* u) {
        std::vector<int> out;
        for (int i = 0; i <= Figure(u)->lastStep; ++i) out.push_back(Figure(u)->steps[i].dx);
        return out;
    };
    EXPECT_NE(offsets(a), offsets(b));
}

TEST_F(UnitFigure, DyingBodyMovesBehindAtHalfAndIsRemovedAfterThirtySeconds) {
    AddType("AHDY", DiesFacingNorth);
    Unit* unit = world.AddUnit("AHDY", 0, 10, 10);
    UnitSprite* figure = Figure(unit);
    figure->row = 3;
    unit->state = ObjectStateDead;
    unit->record.SetI16(unit_record::HitPoints, 0);
    SetGameClock(1000);
    figure->StartDying();
    EXPECT_EQ(figure->sequence, FigureDying);
    EXPECT_EQ(figure->row, 0);  // the type dies facing north
    RunUntil(1200);
    EXPECT_EQ(figure->cellY, 6);  // drawn behind the figures around it
    RunUntil(1000 + 30000, 50);
    EXPECT_EQ(world.Sprites().GetSpriteAtCell(10, 6), figure);
    RunUntil(1000 + 30200);
    EXPECT_EQ(world.Sprites().GetSpriteAtCell(10, 6), nullptr);
}

TEST_F(UnitFigure, AttackTimingFollowsSpeedAndWindUp) {
    AddType("AHNW", NoWalkAnimation);  // plays 16 entries of its standing frame
    Unit* unit = world.AddUnit("AHNW", 0, 10, 10);
    UnitSprite* figure = Figure(unit);
    SetGameClock(0);
    figure->StartAttackAnimation(5, 11);  // 1000 ms for the whole animation
    ASSERT_EQ(figure->lastStep, 16);
    EXPECT_EQ(figure->row, 5);
    EXPECT_EQ(figure->steps[16].time, 16u * 62);
    unit->attackWindUp = 3u | (40u << 16);  // three frames, 40 ms more each
    figure->StartAttackAnimation(-1, 11);
    EXPECT_EQ(figure->steps[1].time, 62u + 40);
    EXPECT_EQ(figure->steps[2].time, 124u + 80);
    EXPECT_EQ(figure->steps[3].time, 186u + 80);
    // Attack sequences without frames still take their time, standing.
    AddType("AHWA", 0);
    Unit* other = world.AddUnit("AHWA", 0, 12, 12);
    Figure(other)->StartAttackAnimation(2, 11);
    EXPECT_TRUE(Figure(other)->animating);
    EXPECT_EQ(Figure(other)->lastStep, 16);
    EXPECT_EQ(Figure(other)->steps[3].sequenceOverride, FigureStanding);
}

}  // namespace
