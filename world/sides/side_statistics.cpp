/*
 * Counts what happens to each side in a battle: player events, resources, units and buildings. The
 * counting functions first ask Counting, which turns away sides that are absent, out or outside
 * the range, then change counters in the shared statistics state. Apart from resource counting,
 * they end by re-evaluating the scenario events that depend on such counters, so the conditions
 * see the new values. ResetStatistics needs the local side's race to be known, since it also
 * rebuilds the tracked code lists.
 */
#include "world/sides/side_statistics.h"

#include "audio/sound/positional_sound.h"
#include "platform/bytes/bytes.h"
#include "world/records/play_mode_source.h"
#include "world/sides/local_side.h"
#include "world/sides/providing_building.h"
#include "world/sides/scenario_event_source.h"
#include "world/sides/side_records.h"
#include "world/sides/sides_state.h"
#include "world/types/army_types.h"
#include "world/types/building_types.h"

using tess::bytes::FourCC;

namespace {

SideStatisticsState& Stats() {
    return GetSidesState().statistics;
}

bool Counting(int side) {
    return CurrentPlayMode() != 0 && side >= 0 && side < StatSides && IsSidePresent(side) &&
           !IsSideOut(side);
}

void Raise(uint16_t& counter) {
    ++counter;
}
// A loss may concern a unit or building that was not counted as gained; stopping at zero keeps the
// counter from wrapping to 65535.
void Lower(uint16_t& counter) {
    if (counter > 0) --counter;
}

// Re-evaluates the scenario events whose condition is one of `kinds` for the side.
void ReevaluateEvents(int side, std::initializer_list<int> kinds) {
    const int count = ScenarioEventCount();
    for (int i = 0; i < count; ++i) {
        const int kind = ScenarioEventConditionKind(i);
        for (int k : kinds) {
            if (k == kind) {
                // Leaving the inner loop after a match checks an event once per call. An event
                // that is not in use has kind -1, which none of the lists contain.
                CheckScenarioEvent(side, i, nullptr);
                break;
            }
        }
    }
}

bool IsStatType(int type, int limit) {
    return type >= 0 && type < limit;
}

}  // namespace

StatisticsNotices& GetStatisticsNotices() {
    static StatisticsNotices notices;
    return notices;
}

void ResetStatistics() {
    SideStatisticsState& s = Stats();
    // The assignment wipes the tracked code lists too, so BuildTrackedCodeLists has to come after
    // it.
    s = SideStatisticsState{};
    // The out flags live outside the statistics state, and one left set would keep Counting false
    // for its side.
    for (int side = 0; side < StatSides; ++side) SetSideOut(side, false);
    BuildTrackedCodeLists(GetSideRace(LocalSide()));
}

bool CountPlayerEvent(int side, int kind, int) {
    if (!Counting(side) || kind < 3 || kind > 9) return false;
    SideStatisticsState& s = Stats();
    // Kind 5 is accepted but raises no counter; it still triggers the event check below.
    if (kind != 5) Raise(s.events[static_cast<size_t>(kind)][static_cast<size_t>(side)]);
    if (kind == 3 && side == LocalSide() &&
        s.events[3][static_cast<size_t>(side)] > s.heroKillThreshold) {
        PlayAnnouncement(HeroKillAnnouncement);
        // The test is strict and the step is 50: with the threshold at 50, the 51st kill plays the
        // announcement and the next one comes at 101.
        s.heroKillThreshold += 50;
    }
    ReevaluateEvents(side, {3, 4, 5, 6, 27});
    return true;
}

bool CountResourceFlow(int side, int kind, int direction, int amount) {
    if (!Counting(side)) return false;
    // An unknown resource index returns true although nothing is added; false means only that the
    // side is not being counted.
    if (kind < 0 || kind > 3) return true;
    // Any direction but 1 counts as spent. The cast wraps a negative amount modulo 2^32, so in
    // 32-bit arithmetic adding -30 to 100 gives 70.
    SideResourceTotals& t = Stats().resources[static_cast<size_t>(side)];
    (direction == 1 ? t.gained : t.spent)[static_cast<size_t>(kind)] +=
        static_cast<uint32_t>(amount);
    return true;
}

bool CountKill(int type, int kind, int side, int victim) {
    if (!Counting(side)) return false;
    SideUnitStatistics& u = Stats().units[static_cast<size_t>(side)];
    const bool typed = IsStatType(type, StatUnitTypes);
    // For a type out of range this index is meaningless; it is used only where typed is true, and
    // such a type enters just the totals.
    const size_t t = static_cast<size_t>(type);
    switch (kind) {
        case StatGained:
            Raise(u.gained);
            if (typed) {
                Raise(u.gainedByType[t]);
                Raise(u.aliveByType[t]);
            }
            break;
        case StatLost:
            Raise(u.lost);
            if (typed) Lower(u.aliveByType[t]);
            break;
        case StatKilled: {
            // A victim of -1 returns before the event check; the side itself or another invalid
            // victim counts nothing but still reaches it.
            if (victim == -1) return false;
            if (side == victim || victim < 0 || victim >= StatSides) break;
            const size_t v = static_cast<size_t>(victim);
            Raise(u.kills);
            // Column 0 holds all kills against that victim and column 1 + t those of one type, so
            // type 4 goes to column 5.
            Raise(u.killMatrix[v][0]);
            if (typed) {
                Raise(u.killsByType[t]);
                Raise(u.killMatrix[v][1 + t]);
                const uint32_t code = GetArmyCode(type);
                if (code == FourCC("AADR") || code == FourCC("AADU")) {
                    Raise(u.specialKillsA);
                } else if (((code >> 8) & 0xFF) == 'T') {
                    Raise(u.specialKillsB);
                }
            }
            break;
        }
        default:
            break;
    }
    ReevaluateEvents(side, {4, 5, 6});
    return true;
}

bool CountGameEvent(int type, int kind, int side, int victim, int flag) {
    if (!Counting(side)) return false;
    SideStatisticsState& s = Stats();
    SideBuildingStatistics& b = s.buildings[static_cast<size_t>(side)];
    const bool typed = IsStatType(type, StatBuildingTypes);
    const size_t t = static_cast<size_t>(type);
    bool homeChanges = false;
    switch (kind) {
        case StatGained:
            Raise(b.gained);
            if (typed) {
                Raise(b.gainedByType[t]);
                Raise(b.standingByType[t]);
            }
            homeChanges = side == LocalSide();
            break;
        case StatCaptured:
            Raise(s.events[9][static_cast<size_t>(side)]);
            Raise(b.gained);
            if (typed && flag) {
                Raise(b.gainedByType[t]);
                Raise(b.standingByType[t]);
            }
            homeChanges = true;
            break;
        case StatGainedUncounted:
            // The per-type counters rise here, but the side's total of gained buildings does not.
            if (typed) {
                Raise(b.gainedByType[t]);
                Raise(b.standingByType[t]);
            }
            homeChanges = side == LocalSide();
            break;
        case StatLost:
            Raise(b.lost);
            if (typed) Lower(b.standingByType[t]);
            homeChanges = side == LocalSide();
            break;
        case StatKilled:
            if (victim == -1) return false;
            if (side != victim && victim >= 0 && victim < StatSides) {
                const size_t v = static_cast<size_t>(victim);
                Raise(b.destroyed);
                Raise(b.destructionMatrix[v][0]);
                if (typed) {
                    Raise(b.destroyedByType[t]);
                    Raise(b.destructionMatrix[v][1 + t]);
                }
            }
            break;
        default:
            break;
    }
    if (homeChanges && GetStatisticsNotices().homeBuildingsChanged != nullptr) {
        GetStatisticsNotices().homeBuildingsChanged();
    }
    ReevaluateEvents(side, {3, 8, 9, 27});
    return true;
}

const HomeBuildingRecord& GetHomeBuilding() {
    return Stats().home;
}

// Only the local side's home point is kept: the attack announcements are the local player's.
bool GetSideHomePoint(int side, int& x, int& y) {
    if (side != LocalSide()) return false;
    const HomeBuildingRecord& home = Stats().home;
    x = home.x;
    y = home.y;
    return true;
}

void BuildTrackedCodeLists(int race) {
    SideStatisticsState& s = Stats();
    // 0xFFFFFFFF marks an unused entry. Matching codes are packed from the front: if types 0, 2
    // and 5 fit the race they fill entries 0, 1 and 2, and matches beyond the capacity are left
    // out.
    s.trackedBuildings.fill(0xFFFFFFFFu);
    s.trackedUnits.fill(0xFFFFFFFFu);
    s.buildingAvailable.fill(0);
    s.unitAvailable.fill(0);
    int n = 0;
    for (int i = 0; i < GetBuildingCount() && n < TrackedBuildingCapacity; ++i) {
        if (GetBuildingRaceFlagA(i, race))
            s.trackedBuildings[static_cast<size_t>(n++)] = GetBuildingCode(i);
    }
    n = 0;
    for (int i = 0; i < GetArmyCount() && n < TrackedUnitCapacity; ++i) {
        if (GetArmyRaceFlag(i, race)) s.trackedUnits[static_cast<size_t>(n++)] = GetArmyCode(i);
    }
}

namespace {
// Maps counter numbers to rows of events, so counter 2 reads kind 6. Kind 5, which
// CountPlayerEvent does not raise, has no counter number.
constexpr int CounterKinds[6] = {3, 4, 6, 7, 8, 9};
}

uint16_t GetPlayerStatCounter(int side, int counter) {
    if (side < 0 || side >= StatSides || counter < 0 || counter >= 6) return 0;
    return Stats().events[static_cast<size_t>(CounterKinds[counter])][static_cast<size_t>(side)];
}

// Writes the value without the Counting test and without re-evaluating scenario events.
void SetPlayerStatCounter(int side, int counter, uint16_t value) {
    if (side < 0 || side >= StatSides || counter < 0 || counter >= 6) return;
    Stats().events[static_cast<size_t>(CounterKinds[counter])][static_cast<size_t>(side)] = value;
}
