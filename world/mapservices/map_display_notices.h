// What the world tells the battle map's displays above it: the local population changed, a
// resource counter changed, the features on the map changed (the small map shows them). The
// battle map serves it (InstallMapServices in map/); an entry not installed does nothing.
#pragma once

struct MapDisplayNotices {
    void (*populationChanged)() = [] {};
    void (*resourceCounterChanged)(int counter) = [](int) {};
    void (*featuresChanged)() = [] {};
};

MapDisplayNotices& GetMapDisplayNotices();
