/*
 * Rolls a fixed table of random flight paths once and then just hands out points from it.
 * BuildTrajectoryTables chooses span, turning period and direction by kind and lets
 * BuildTrajectory walk the path. GetTrajectoryPoint looks up a point by tier, path and age, while
 * NextTrajectoryNumber deals out path numbers within a kind. They share one static state whose
 * points are all zero until the tables are built, so building must come first.
 */
#include "world/particles/trajectory_tables.h"

#include <algorithm>
#include <cstdlib>

#include "frame/system/random_numbers.h"

namespace {

struct TrajectoryState {
    TrajectoryPoint points[TrajectoryTiers][TrajectoriesPerTier][TrajectoryLength];
    int rollingCounter = 0;
};

TrajectoryState& State() {
    static TrajectoryState state;
    return state;
}

// Readers test x alone; 666 lies outside the 239 pixel box, so no real point can be mistaken for
// it.
const TrajectoryPoint EndMark{TrajectoryEnd, TrajectoryEnd};

// Hundredths of a pixel per step and tier, by direction 0 (up) .. 12 (down); the sign of x
// follows the direction's sign.
constexpr int SpeedX[13] = {0, 25, 50, 70, 85, 95, 100, 95, 85, 70, 50, 25, 0};
constexpr int SpeedY[13] = {-100, -95, -85, -70, -50, -25, 0, 25, 50, 70, 85, 95, 100};
// The y offset beyond which a bouncing path turns back, indexed by its starting direction plus 11.
constexpr int BounceFloor[24] = {8,  5,  4,  3,  2,  0, -2, -3, -4, -5, -8, -10,
                                 -8, -5, -4, -3, -2, 0, 2,  3,  4,  5,  8,  10};

// The heading changes how soon a path turns. A falling path turns sooner the nearer it points to
// straight up: p0 = 10 gives 4 at d = 1 but 9 at d = 6. A rising path does the same near straight
// down. A period that is at least the length is not adjusted by heading.
int AdjustedPeriod(int p0, int length, int d, bool falling) {
    if (p0 >= length) return std::max(p0, 2);
    const int a = std::abs(d);
    int p = p0;
    if (falling) {
        if (d == 0)
            p -= 7;
        else if (a <= 6)
            p -= 7 - a;
        else if (a == 10 || a == 11)
            p += 1;
    } else {
        if (d == 12)
            p -= 7;
        else if (a == 11)
            p -= 6;
        else if (a >= 6 && a <= 10)
            p -= a - 5;
        else if (a == 1 || a == 2)
            p += 1;
    }
    // The result is used as a modulus, so it must not reach 0 or less: p0 = 5 falling at d = 0
    // would give -2.
    return std::max(p, 2);
}

int Roll(int sides) {
    return RollDice(1, static_cast<int16_t>(std::max(sides, 1)), 0);
}

}  // namespace

void BuildTrajectory(int first, int last, int length, int period, int d, int tier,
                     TrajectoryPoint* out, bool bounce) {
    std::fill(out, out + TrajectoryLength, TrajectoryPoint{});
    const bool falling = period > 0;
    const int p0 = std::abs(period);
    int ax = 0, ay = 0;
    int floorLevel = BounceFloor[std::clamp(d, -11, 12) + 11];
    int sinceBounce = 0;
    for (int i = 1; i < TrajectoryLength; ++i) {
        if (i < first) continue;
        if (i > last) {
            out[i] = EndMark;
            continue;
        }
        out[i] = out[i - 1];
        const int index = std::abs(d);
        const int sx = d < 0 ? -SpeedX[index] : SpeedX[index];
        ax += std::abs(sx) * tier;
        ay += std::abs(SpeedY[index]) * tier;
        if (ax > 100) {
            // ax and ay carry hundredths of a pixel between steps. Whole pixels are taken out and
            // 1..100 stays behind: a sum of 200 moves 1 pixel and leaves 100.
            const int m = (ax - 1) / 100;
            out[i].x = static_cast<int16_t>(out[i].x + (sx < 0 ? -m : m));
            ax -= 100 * m;
        }
        if (ay > 100) {
            const int m = (ay - 1) / 100;
            out[i].y = static_cast<int16_t>(out[i].y + (SpeedY[index] < 0 ? -m : m));
            ay -= 100 * m;
        }
        if (std::abs(out[i].x) > TrajectoryBox || std::abs(out[i].y) > TrajectoryBox) {
            for (int k = i; k < TrajectoryLength; ++k) out[k] = EndMark;
            // Pulls the end in to this point so that fadeOut below follows the early end.
            last = i;
            break;
        }
        const int p = AdjustedPeriod(p0, length, d, falling);
        if ((i + 1) % p == 0 && Roll(100) < 100) {
            // A falling path leaves 0 to a random side and steps towards 12, where it stays; a
            // rising one goes from 12 towards 0 in the same way.
            if (falling) {
                if (d == 0)
                    d = Roll(100) > 49 ? -1 : 1;
                else if (d >= 1 && d <= 11)
                    ++d;
                else if (d <= -1 && d >= -11)
                    --d;
                if (d == -12) d = 12;
            } else {
                if (d == 12)
                    d = Roll(100) > 49 ? -11 : 11;
                else if (d >= 1 && d <= 11)
                    --d;
                else if (d <= -1 && d >= -11)
                    ++d;
            }
        }
        // A bounce mirrors the heading vertically, 9 to 3 and -9 to -3, and needs five points
        // since the last one. The floor then moves away from 0 by half its value: 8, 12, 18.
        if (bounce && out[i].y > floorLevel && sinceBounce >= 5 && std::abs(d) >= 7) {
            d = d > 0 ? 12 - d : -12 - d;
            sinceBounce = 0;
            floorLevel += floorLevel / 2;
        } else {
            ++sinceBounce;
        }
    }
    // The point bytes, over the visible points that remain.
    for (int i = first; i <= last && i < TrajectoryLength; ++i) {
        if (out[i].x == TrajectoryEnd) break;
        TrajectoryPoint& p = out[i];
        p.progress =
            static_cast<uint8_t>(std::clamp(12 * (i - first) / std::max(length, 1), 0, 12));
        // fadeOut climbs to 12 at the last point; ten points before it the value is 12 - 5 = 7.
        // fadeIn falls from 12 to 0 within six points of the first.
        p.fadeOut = static_cast<uint8_t>(std::max(0, 12 - (last - i) / 2));
        p.fadeIn = static_cast<uint8_t>(std::max(0, 12 + 2 * first - 2 * i));
        p.cycle = static_cast<uint8_t>((i / 2) % 4);
        p.cycleReversed = static_cast<uint8_t>(3 - p.cycle);
        p.growth = static_cast<uint8_t>(std::min(3, 4 * (i - first) / std::max(length, 1)));
        p.shrink = static_cast<uint8_t>(3 - p.growth);
        const int k = (i - first) % 6;
        p.pingPong = static_cast<uint8_t>(k <= 3 ? k : 6 - k);
    }
}

void BuildTrajectoryTables() {
    TrajectoryState& state = State();
    for (int t = 1; t <= TrajectoryTiers; ++t) {
        const int q = 2 * t + 1;
        for (int j = 0; j < TrajectoryKinds; ++j) {
            for (int n = 0; n < TrajectoriesPerKind; ++n) {
                const int first = Roll(4);
                // The highest roll gives 21 + 20 = 41, the last index of a path.
                const int last = j == 6 ? Roll(21) + 13 : Roll(21) + 20;
                const int length = last - first + 1;
                int period = 0;
                switch (j) {
                    case 0:
                    case 2:
                        period = std::max(3, Roll(length / q) - 1);
                        break;
                    case 1:
                    case 3:
                        // Longer than the visible span, so the path is straight but for at most
                        // one turn near its end.
                        period = length + 2;
                        break;
                    case 4:
                    case 5:
                        period = std::min(-3, -(Roll(length / q) - 1));
                        break;
                    case 6:
                        period = std::max(3, Roll(4));
                        break;
                    default:
                        period = std::max(3, Roll(length / (q + 1)) - 1);
                        break;
                }
                const bool wide = j == 0 || j == 1 || j == 4;
                // Wide kinds start in any direction from -11 to 12, the others from -5 to 5, which
                // all head upwards.
                const int direction = wide ? Roll(24) - 12 : Roll(11) - 6;
                BuildTrajectory(first, last, length, period, direction, t,
                                state.points[t - 1][j * TrajectoriesPerKind + n], j == 7);
            }
        }
    }
    state.rollingCounter = 0;
}

const TrajectoryPoint& GetTrajectoryPoint(int tier, int trajectory, int age) {
    if (age < 0 || age >= TrajectoryLength || tier < 0 || tier >= TrajectoryTiers ||
        trajectory < 0 || trajectory >= TrajectoriesPerTier) {
        // An age past the table reads as ended, so callers may let ages run on.
        return EndMark;
    }
    return State().points[tier][trajectory][age];
}

int NextTrajectoryNumber() {
    TrajectoryState& state = State();
    const int value = state.rollingCounter;
    state.rollingCounter = (state.rollingCounter + 1) % TrajectoriesPerKind;
    return value;
}
