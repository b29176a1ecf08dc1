// Operations of the battle map that are not built yet, with minimal bodies in not_yet_built.cpp
// until they are. (The map view record, the view geometry and the passability grid are built:
// map/map_view.h, map/view_geometry.h, map/pass_grid.h.)
#pragma once

#include <cstdint>

class MapView;

// Draws one frame of the battle view (mode 0, then -1, -1, -1, -1: no restricted rectangle).
void RenderMapView(MapView* view, int mode, int x, int y, int width, int height);

// The map effects: their tables, the built-in effect types and their release.
bool AllocEffectTables(int16_t effectTypes, int16_t instances);
void RegisterEffectTypes();
void FreeEffectTables();
void FreeMapEffects();
// The map effects of a battle made (false when they cannot be), and the fog of war with its fog
// and shroud flags.
bool CreateMapEffects();
void CreateFogOfWar(uint8_t fog, uint8_t shroud);

// The map countdown of the map view.
bool IsMapTimerRunning();
uint32_t GetMapTimerDuration();
uint32_t GetMapTimerElapsed();
void SetMapTimerDuration(uint32_t ms);
void SetMapTimerElapsed(uint32_t ms);

// The release of the minimap's pictures and of the fog of war (deleted, pointer cleared).
void FreeMinimapPictures();
void FreeFogOfWar();
// True when the local player sees the cell through the fog of war.
bool IsCellVisible(int32_t x, int32_t y);
// The fog of war and shroud flags of the local player (false while there is no fog object), the
// vision passes run every fourth frame, the marking of the cells around a cell for a sight
// re-check, the end of the map effects whose time has passed, and the drawing of the map effects
// of a band of rows and columns within a clip rectangle (map pixels) before any sprite.
bool IsFogOfWarOn();
bool IsShroudOn();
void FogVisionPass();
void ShroudVisionPass();
void MarkSightStale(int x, int y, int radius);
void ExpireEffects();
void DrawEffectsInRows(int firstRow, int lastRow, int firstColumn, int lastColumn, int clipLeft,
                       int clipTop, int clipRight, int clipBottom);
