// What the start synchronisation asks of the battle map and the ground below it: the parts of a
// battle released when a network game is torn down (the small map's pictures, the occupants of
// the passability grid, the view, the map effects, the fog and the grid), and the battle's
// countdown kept in step with the host's. The battle map serves it (InstallMapServices in map/);
// an entry not installed does nothing or answers "no countdown".
#pragma once

#include <cstdint>

struct BattleMapRelease {
    void (*freeMinimapPictures)() = [] {};
    void (*clearGridOccupants)() = [] {};
    void (*discardView)() = [] {};
    void (*freeMapEffects)() = [] {};
    void (*freeFogOfWar)() = [] {};
    void (*discardGrid)() = [] {};
};

BattleMapRelease& GetBattleMapRelease();

struct MapCountdown {
    bool (*running)() = [] { return false; };
    uint32_t (*duration)() = [] { return uint32_t{0}; };
    uint32_t (*elapsed)() = [] { return uint32_t{0}; };
    void (*setDuration)(uint32_t duration) = [](uint32_t) {};
    void (*setElapsed)(uint32_t elapsed) = [](uint32_t) {};
};

MapCountdown& GetMapCountdown();
