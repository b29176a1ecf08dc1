// The random particle trajectories: 3 speed tiers x 8 kinds x 50 trajectories of 42 points,
// rolled once at start-up, so that no particle is simulated during play.
#pragma once

#include <cstdint>

inline constexpr int TrajectoryTiers = 3;
inline constexpr int TrajectoryKinds = 8;
inline constexpr int TrajectoriesPerKind = 50;
inline constexpr int TrajectoriesPerTier = TrajectoryKinds * TrajectoriesPerKind;
inline constexpr int TrajectoryLength = 42;
inline constexpr int16_t TrajectoryEnd = 666;
inline constexpr int TrajectoryBox = 239;

struct TrajectoryPoint {
    int16_t x = 0, y = 0;  // pixel offsets; 666 once the trajectory has ended
    uint8_t progress = 0;
    uint8_t fadeOut = 0;
    uint8_t fadeIn = 0;
    uint8_t cycle = 0;
    uint8_t cycleReversed = 0;
    uint8_t growth = 0;
    uint8_t shrink = 0;
    uint8_t pingPong = 0;
};
static_assert(sizeof(TrajectoryPoint) == 12);
inline constexpr int TrajectoryTableBytes =
    TrajectoryTiers * TrajectoriesPerTier * TrajectoryLength * 12;
static_assert(TrajectoryTableBytes == 604800);

// One trajectory of 42 points: visible from `first` to `last` (length points), turning with
// the period (positive falls, negative rises) from direction -11..12, at speed tier 1..3.
void BuildTrajectory(int first, int last, int length, int period, int direction, int tier,
                     TrajectoryPoint* out, bool bounce);
// Point `age` of trajectory t (0..399) of a tier; an age beyond the last point is the end mark.
const TrajectoryPoint& GetTrajectoryPoint(int tier, int trajectory, int age);
// Rolls every trajectory of the table; once, at start-up.
void BuildTrajectoryTables();
// The next value of the rolling trajectory counter (0..49).
int NextTrajectoryNumber();
