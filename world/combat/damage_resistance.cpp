/*
 * Turns raw damage into what the target actually loses: limit to 16 bits, scale by the step, then
 * apply the percentage of the resistance level. For instance, 40 damage at step 2 against level 5
 * gives 40 * 50 / 100 = 20.
 */
#include "world/combat/damage_resistance.h"

#include <algorithm>

#include "frame/system/saturate.h"

namespace {

constexpr int ResistancePercent[ImmuneResistanceLevel + 1] = {150, 120, 100, 80, 60,
                                                              50,  40,  30,  20, 0};

// Levels outside 0..9 take the nearest end of the table instead of reading past it.
int Percent(int level) {
    return ResistancePercent[std::clamp(level, 0, ImmuneResistanceLevel)];
}

int Scale(int damage, int step) {
    switch (step) {
        case 0:
            return SaturateToInt16(damage * 4);
        case 1:
            return SaturateToInt16(damage * 2);
        case 3:
            return damage >> 1;
        case 4:
            return 1;
        default:
            return damage;
    }
}

}  // namespace

int16_t ApplyDamageResistance(int damage, int scaleStep, int damageType,
                              const ValueRecord& levels) {
    // Limiting the damage first keeps the multiplications here and below within int.
    int d = Scale(SaturateToInt16(damage), scaleStep);
    if (damageType >= 0 && damageType <= 4) {
        const int level = levels.values[damageType];
        if (level >= ImmuneResistanceLevel) return 0;
        d = d * Percent(level) / 100;
    } else if (damageType == 6) {
        const int first = levels.values[0], third = levels.values[3];
        // Immunity to type 6 needs both levels at 9; one alone still lets at least 1 point
        // through.
        if (first >= ImmuneResistanceLevel && third >= ImmuneResistanceLevel) return 0;
        d = d * Percent(first) / 100;
        // This term runs from +5 at level 0 to 0 at level 9. With 40 damage, first level 3 and
        // third level 5: 32 - 3 + 5 = 34.
        d = d - (third + 1) / 2 + 5;
        return d >= 2 ? SaturateToInt16(d) : int16_t{1};
    }
    // Large raw damage stays large: 150 % of a big blow is held at the limit, never wrapped round
    // to a negative value that would heal.
    return d > 1 ? SaturateToInt16(d) : int16_t{1};
}
