#include "world/combat/damage_resistance.h"

#include <gtest/gtest.h>

namespace {

ValueRecord Levels(int16_t a, int16_t b, int16_t c, int16_t d, int16_t e) {
    ValueRecord r;
    r.values[0] = a;
    r.values[1] = b;
    r.values[2] = c;
    r.values[3] = d;
    r.values[4] = e;
    return r;
}

TEST(WorldCombatResistance, ScalesByStepThenCutsByTheLevelOfTheType) {
    struct Case {
        int damage, step, type;
        ValueRecord levels;
        int expected;
    };
    const Case cases[] = {
        {10, 2, 2, Levels(0, 0, 2, 0, 0), 10},        // level 2: full damage
        {10, 2, 2, Levels(9, 9, 0, 9, 9), 15},        // level 0: 150 %
        {10, 2, 2, Levels(0, 0, 8, 0, 0), 2},         // level 8: 20 %
        {10, 2, 2, Levels(0, 0, 9, 0, 0), 0},         // immune
        {1, 2, 3, Levels(0, 0, 0, 8, 0), 1},          // never below 1 unless immune
        {20, 2, 6, Levels(2, 9, 9, 7, 9), 21},        // 20 - 4 + 5
        {20, 2, 6, Levels(9, 0, 0, 7, 0), 1},         // level 0 immune, level 3 not: at least 1
        {20, 2, 6, Levels(9, 0, 0, 9, 0), 0},         // both immune
        {7, 2, 5, Levels(9, 9, 9, 9, 9), 7},          // type 5 is never resisted
        {7, 2, 11, Levels(9, 9, 9, 9, 9), 7},         // unknown types neither
        {10, 0, 2, Levels(2, 2, 2, 2, 2), 40},        // x4
        {10, 1, 2, Levels(2, 2, 2, 2, 2), 20},        // x2
        {-3, 3, 2, Levels(2, 2, 2, 2, 2), 1},         // halved towards minus infinity, then floor 1
        {11, 3, 0, Levels(2, 2, 2, 2, 2), 5},         // halved
        {500, 4, 1, Levels(2, 0, 2, 2, 2), 1},        // one point, then 120 % rounds down to 1
        {20000, 0, 2, Levels(2, 2, 2, 2, 2), 32767},  // held at the 16-bit limit, not wrapped
        {21845, 2, 0, Levels(0, 2, 2, 2, 2), 32767},  // 150 % of the last value that fits
        {21846, 2, 0, Levels(0, 2, 2, 2, 2), 32767},  // 150 % past the limit: held, never negative
        {32767, 2, 4, Levels(2, 2, 2, 2, 1), 32767},  // 120 % of the largest value
        {32767, 1, 0, Levels(0, 2, 2, 2, 2), 32767},  // doubled, then 150 %
        {21846, 2, 6, Levels(0, 2, 2, 0, 2), 32767},  // type 6 at 150 % plus five
        {-21846, 2, 0, Levels(0, 2, 2, 2, 2), 1},     // a negative blow is one point
        {-40000, 0, 2, Levels(2, 2, 2, 2, 2), 1},     // below the 16-bit range, x4
        {100000, 3, 0, Levels(0, 2, 2, 2, 2), 24574},  // held before it is halved
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ApplyDamageResistance(c.damage, c.step, c.type, c.levels), c.expected)
            << "damage " << c.damage << " step " << c.step << " type " << c.type;
    }
}

}  // namespace
