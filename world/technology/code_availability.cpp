#include "world/technology/code_availability.h"

#include <array>
#include <cstddef>

#include "messages/messages_state.h"
#include "world/sides/local_side.h"
#include "world/sides/providing_building.h"
#include "world/sides/side_records.h"
#include "world/sides/sides_state.h"
#include "world/technology/tech_records.h"

namespace {

SideStatisticsState& AvailabilityStats() {
    return GetSidesState().statistics;
}

// Whether the record of a code exists (or, with `missingMeets`, need not) and every prerequisite
// the local race lists for it is available to the local side.
bool PrerequisitesMet(uint32_t code, bool missingMeets) {
    const int local = LocalSide();
    const TechRecord* record = FindUpgradeRecord(code);
    if (record == nullptr) return missingMeets;
    const int race = GetSideRace(local);
    if (race < 0 || race >= TechRaces) return true;
    for (uint32_t required : record->requirements[static_cast<size_t>(race)]) {
        if (required == 0) break;
        if (!IsUpgradeAvailable(local, required)) return false;
    }
    return true;
}

template <size_t N>
bool CheckTracked(const std::array<uint32_t, N>& codes, std::array<uint8_t, N>& available,
                  bool units) {
    bool changed = false;
    for (size_t i = 0; i < N && codes[i] != 0xFFFFFFFFu; ++i) {
        bool now = PrerequisitesMet(codes[i], units);
        if (units && now) now = IsUpgradeAvailable(LocalSide(), GetLocalRaceVariant(codes[i]));
        if (now && !available[i]) changed = true;
        available[i] = now ? 1 : 0;
    }
    return changed;
}

// Nothing is announced once the local side's game has ended, lost or won; a side that is out of
// the game has lost it.
bool LocalGameOver() {
    return GetMessagesState().localGameOver != 0 || IsSideOut(LocalSide());
}

}  // namespace

bool CheckNewUpgrades() {
    SideStatisticsState& s = AvailabilityStats();
    if (LocalGameOver()) return false;
    if (!s.firstUpgradeCheckDone) {
        s.firstUpgradeCheckDone = 1;
        s.announceUpgrades = 1;
    }
    return CheckTracked(s.trackedBuildings, s.buildingAvailable, false);
}

bool CheckNewUnits() {
    SideStatisticsState& s = AvailabilityStats();
    if (LocalGameOver()) return false;
    if (!s.firstUnitCheckDone) {
        s.firstUnitCheckDone = 1;
        s.announceUnits = 1;
    }
    return CheckTracked(s.trackedUnits, s.unitAvailable, true);
}

uint32_t GetLocalRaceVariant(uint32_t code) {
    const int64_t building = FindProvidingBuildingForSlot(code, LocalSide());
    return building < 0 ? NoRaceVariant : static_cast<uint32_t>(building);
}
