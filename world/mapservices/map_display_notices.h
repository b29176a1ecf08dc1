// What the world tells the battle map's displays above it: the local population changed, a
// resource counter changed, the features on the map changed (the small map shows them); and the
// display mutex it holds around changes the render thread draws from. The
// battle map serves it (InstallMapServices in map/); an entry not installed does nothing.
#pragma once

struct MapDisplayNotices {
    void (*populationChanged)() = [] {};
    void (*resourceCounterChanged)(int counter) = [](int) {};
    void (*featuresChanged)() = [] {};
    // Takes (true) or gives back (false) the display mutex around a change that the render
    // thread draws from.
    void (*lockDisplay)(bool take) = [](bool) {};
};

MapDisplayNotices& GetMapDisplayNotices();
