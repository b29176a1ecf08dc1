#include "world/combat/damage_resistance.h"

#include <algorithm>

namespace {

constexpr int ResistancePercent[ImmuneResistanceLevel + 1] = {150, 120, 100, 80, 60,
                                                              50,  40,  30,  20, 0};

int Percent(int level) {
    return ResistancePercent[std::clamp(level, 0, ImmuneResistanceLevel)];
}

// Large raw damage stays large: a scaled value is held at the 16-bit limits rather than wrapped
// round to a small or negative one.
int Saturate16(int value) {
    return std::clamp(value, -32768, 32767);
}

int Scale(int damage, int step) {
    switch (step) {
        case 0:
            return Saturate16(damage * 4);
        case 1:
            return Saturate16(damage * 2);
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
    int d = Scale(Saturate16(damage), scaleStep);
    if (damageType >= 0 && damageType <= 4) {
        const int level = levels.values[damageType];
        if (level >= ImmuneResistanceLevel) return 0;
        d = d * Percent(level) / 100;
    } else if (damageType == 6) {
        const int first = levels.values[0], third = levels.values[3];
        if (first >= ImmuneResistanceLevel && third >= ImmuneResistanceLevel) return 0;
        d = d * Percent(first) / 100;
        d = d - (third + 1) / 2 + 5;
        return static_cast<int16_t>(d >= 2 ? Saturate16(d) : 1);
    }
    return static_cast<int16_t>(d > 1 ? d : 1);
}
