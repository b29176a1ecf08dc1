// What the world asks of the battle map's fog of war above it: whether the fog or the shroud is
// on, whether the local side sees or has explored a cell, the cells around a cell marked for a
// sight re-check, the vision passes run, the area around a point revealed, and the fog switched
// off for good. The battle map serves it (InstallMapServices in map/); until then the world sees
// every cell, as with both switches clear, and every update does nothing.
#pragma once

struct MapSight {
    bool (*fogOn)() = [] { return false; };
    bool (*shroudOn)() = [] { return false; };
    bool (*cellVisible)(int x, int y) = [](int, int) { return true; };
    bool (*cellExplored)(int x, int y) = [](int, int) { return true; };
    void (*markSightStale)(int x, int y, int radius) = [](int, int, int) {};
    // The fog's and the shroud's vision pass over the viewers of the local side and its allies.
    void (*fogVisionPass)() = [] {};
    void (*shroudVisionPass)() = [] {};
    // Reveals the cells a viewer at (x, y) would see as explored.
    bool (*revealExplored)(int x, int y, int radius, int facing, int coneKind, int unused,
                           int heightBonus) = [](int, int, int, int, int, int, int) {
        return false;
    };
    // The local side sees the whole map from now on.
    void (*switchOff)() = [] {};
};

MapSight& GetMapSight();
