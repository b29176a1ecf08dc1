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

// The map countdown of the map view.
bool IsMapTimerRunning();
uint32_t GetMapTimerDuration();
uint32_t GetMapTimerElapsed();
void SetMapTimerDuration(uint32_t ms);
void SetMapTimerElapsed(uint32_t ms);

// The release of the minimap's pictures and of the fog of war (deleted, pointer cleared).
void FreeMinimapPictures();
void FreeFogOfWar();
