// What effects and missiles give off: the particle system of a playback record with a light
// beside it, lights at a cell, and the effects of a playback table started on a figure.
#pragma once

#include <cstdint>

struct PlaybackRecord;
class MapSprite;
class LightSprite;
class EffectSprite;

// A light of a colour 0..6, intensity 0..2 and duration 0..2 at a cell within the view widened by
// 4 cells, at the cell's centre and two rows further down. The lights option 0 shows none, 1 takes
// one from the intensity and two from the duration (none when both were 0), 2 one from each.
// Null when refused.
LightSprite* SpawnLightAtCell(int x, int y, int colour, int intensity, int duration);
// One emission of a record: with a count, a particle system at (pixel x + pixel dx, pixel y +
// pixel dy), moved to the cell plus the record's cell offset when that is not (0, 0); with the
// light flag and `light`, a light at (light x, light y) plus the cell offset. Nothing outside the
// view widened by 4 cells around (cell x, cell y).
void EmitPlaybackAt(const PlaybackRecord& record, int pixelX, int pixelY, int cellX, int cellY,
                    bool light, int lightX, int lightY);
// An effect's emission: EmitPlaybackAt at its position and cell, the light at its cell.
void EmitPlayback(const MapSprite& carrier, const PlaybackRecord& record);
// An effect of the effect table (its animation and emitter) played once on a figure; null when
// the pool is full.
EffectSprite* StartTableEffectOnFigure(MapSprite* figure, uint32_t code);
// An effect of the effect table played once on a figure that lies within the view widened by 4
// cells: at the figure's position less its anchor, drawn `rowOffset` rows lower, in the base
// palette, with a sound at the figure when one is named. Null when refused or the pool is full.
EffectSprite* SpawnEffectOnFigure(MapSprite* figure, uint32_t code, int rowOffset,
                                  const char* sound);
// An effect of the effect table at a cell (detached, a row offset, a sound at the cell).
void SpawnEffectAtCell(int x, int y, uint32_t code, int detached, int rowOffset, const char* sound);
// The same at an exact map pixel; the cell places the row offset and the sound.
void SpawnEffectAtPixel(int x, int y, int pixelX, int pixelY, uint32_t code, int detached,
                        int rowOffset, const char* sound);
