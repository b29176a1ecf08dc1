// Map effects: still marks on the ground (footprints, blood, the marks around buildings), one
// frame of an animation per cell, kept in fixed tables with a list per map row ordered by column
// and a list of the timed ones ordered by end time. They cost no sprite and are drawn by the
// sprite pass under everything else of their row.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

inline constexpr int EffectRowLists = 321;
inline constexpr int BuiltInEffectTypes = 14;
inline constexpr int NoEffect = -1;

struct MapEffectType {
    uint32_t code = 0;
    uint16_t animation = 0xFFFF;
    uint16_t direction = 0;
    uint16_t frameCount = 0;
    uint8_t priority = 0;
    uint32_t duration = 0;  // ms; 0 lasts until removed
    uint8_t visibleOnly = 0;
    uint8_t randomFrame = 0;
    uint8_t inUse = 0;
};

struct MapEffectInstance {
    uint8_t inUse = 0;
    uint8_t priority = 0;
    int16_t type = 0;
    uint16_t animation = 0xFFFF;
    int16_t x = 0, y = 0;
    uint16_t frame = 0, direction = 0;
    uint32_t endTime = 0;
    const void* owner = nullptr;
    int32_t nextInRow = NoEffect;
    int32_t nextInTime = NoEffect;
};

struct MapEffectTables {
    std::vector<MapEffectType> types;
    std::vector<MapEffectInstance> instances;
    std::array<int32_t, EffectRowLists> rows{};
    int32_t timeHead = NoEffect;
    // The type numbers of the built-in types, in registration order (-1 when not registered).
    std::array<int16_t, BuiltInEffectTypes> builtIn{};
    // The type of the fire breath's scorch mark (-1 when the data define none).
    int16_t scorchMarkType = NoEffect;
};

// The tables (null before AllocEffectTables or after FreeEffectTables).
MapEffectTables* GetMapEffectTables();
// Registers a type in the first free slot; its number, or -1 when the table is full.
int RegisterEffectType(uint32_t code, int direction, uint32_t duration, bool visibleOnly,
                       bool randomFrame, int frameCount, int priority);
// Makes a mark of a type on a cell (owner: the object that takes it away when it goes, or null).
// False when it is refused: slow frames, the options, an occupied cell of higher priority, a
// full table, a blood mark on an impassable cell.
bool SpawnMapEffectOfType(int type, int x, int y, const void* owner);
// Removes every effect ending at or before `now` (game clock).
void ExpireEffectsAt(uint32_t now);
// Removes every effect on the map (a new battle starts with none).
void ClearMapEffectInstances();
// The effect on a cell (its instance index), -1 when none.
int FindMapEffectAt(int x, int y);

// The map effects' life: their tables, the built-in effect types and their release.
bool AllocEffectTables(int16_t effectTypes, int16_t instances);
void RegisterEffectTypes();
void FreeEffectTables();
// A mark of the effect type with that code and variant on a cell (footprints, blood), owned by a
// sprite whose removal takes it away (or none); -1 when the map effects do not exist, else 1 when
// it was made and 0 when it was refused.
class MapSprite;
int SpawnMapEffect(uint32_t code, int variant, int x, int y, const MapSprite* owner = nullptr);
// The marks tied to a sprite are removed with it.
void RemoveEffectsOfObject(MapSprite* sprite);
// The end of the effects whose time has passed, and the drawing of the effects of a band of rows
// and columns within a clip rectangle (map pixels, right and bottom excluded) before any sprite.
// The marks are not drawn while the frame rate is low (MapEffectsShedByLoad).
constexpr int EffectsShedSlowness = 12;
bool MapEffectsShedByLoad();
void ExpireEffects();
void DrawEffectsInRows(int firstRow, int lastRow, int firstColumn, int lastColumn, int clipLeft,
                       int clipTop, int clipRight, int clipBottom);
