// Operations of the battle map that other subsystems call: effects, fog and shroud, the frame,
// displays, the small map, messages and sites. (The map view record, the view geometry and the
// passability grid: map/map_view.h, map/view_geometry.h, map/pass_grid.h.)
#pragma once

#include <cstdint>

class MapView;
struct DirtyRect;

// The map effects: their tables, the built-in effect types and their release.
bool AllocEffectTables(int16_t effectTypes, int16_t instances);
void RegisterEffectTypes();
void FreeEffectTables();
void FreeMapEffects();
// The map effects of a battle made (false when they cannot be), and the fog of war with its fog
// and shroud flags.
bool CreateMapEffects();
void CreateFogOfWar(uint8_t fog, uint8_t shroud);

// The map countdown of the map view, the frame drawing (built: map/displays, map/frame).
#include "map/displays/on_map_displays.h"
#include "map/frame/render_frame.h"

// The minimap (built: map/minimap).
#include "map/minimap/minimap.h"
// The release of the fog of war (deleted, pointer cleared).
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
// The fog's classification of a rectangle of map pixels (0 all seen, 1 none seen, 2 mixed), the
// first fog piece of the block that holds a cell, the fog and shroud region updates and their
// drawing over a view rectangle (null: the whole view).
int ClassifyFogRect(int16_t x, int16_t y, int16_t width, int16_t height);
uint8_t GetFogBlockFirstPiece(int cellX, int cellY);
void UpdateFogRegion(int x, int y, int width, int height, bool listChanges);
void UpdateShroudRegion(int x, int y, int width, int height, bool listChanges);
void DrawFogRect(const DirtyRect* rect);
void DrawShroudRect(const DirtyRect* rect);
// The chat line, the unit rings and the waypoint markers (built: map/messages).
#include "map/messages/map_overlays.h"
// The sites recharge (every 18th running tick).
#include "map/sites/map_sites.h"
