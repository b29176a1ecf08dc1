// What the world asks of the battle map's effects above it (the marks left on cells: blood,
// scorch marks, rubble): a mark made by code or type, the marks an object takes with it removed,
// the type of the fire breath's scorch mark, the marks expired and drawn under the sprites of a
// band of rows. The battle map serves it (InstallMapServices in map/); until then no mark is
// made and nothing is drawn.
#pragma once

#include <cstdint>

class MapSprite;

struct MapEffectRequests {
    // A mark of the effect type with that code on a cell; its instance, or -1 when refused.
    int (*spawn)(uint32_t code, int variant, int x, int y, const MapSprite* owner) =
        [](uint32_t, int, int, int, const MapSprite*) { return -1; };
    bool (*spawnOfType)(int type, int x, int y,
                        const void* owner) = [](int, int, int, const void*) { return false; };
    void (*removeOfObject)(MapSprite* sprite) = [](MapSprite*) {};
    // The scorch mark's type, -1 when the data define none (or there are no tables).
    int (*scorchMarkType)() = [] { return -1; };
    void (*expire)() = [] {};
    void (*drawInRows)(int firstRow, int lastRow, int firstColumn, int lastColumn, int clipLeft,
                       int clipTop, int clipRight,
                       int clipBottom) = [](int, int, int, int, int, int, int, int) {};
};

MapEffectRequests& GetMapEffectRequests();
