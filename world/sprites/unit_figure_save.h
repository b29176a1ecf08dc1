// The unit figure in saved games: chunk "SDSA" (8-byte header, 216-byte body) with the unit's
// record and the figure's state, then the figure's child effects and the unit's own chunk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "world/types/playback_tables.h"  // PlaybackRecordSize

class UnitSprite;
class SavedGameStream;

inline constexpr size_t FigureChunkSize = 224;
inline constexpr size_t FigureChunkBodySize = 216;
static_assert(FigureChunkSize == 8 + FigureChunkBodySize);

// A child effect of a figure: chunk "SDIE" (8-byte header, 20-byte body), then, for an effect
// that carries a particle emitter, chunk "SEMC" with its playback record.
inline constexpr size_t ChildEffectChunkSize = 28;
inline constexpr size_t EmitterChunkSize = 8 + PlaybackRecordSize;
// The figure in a scenario file: chunk "ARMH" (8-byte header, 132-byte body).
inline constexpr size_t ScenarioFigureChunkSize = 140;

void WriteFigureBody(const UnitSprite& figure, uint8_t out[FigureChunkBodySize]);
class MapSprite;
bool WriteChildEffect(const MapSprite& child, SavedGameStream& stream);
// Puts the saved figure values back. A body of another size, or with a sequence, frame, facing
// or step index outside the figure's tables, is refused (false, `error` says why) and the
// figure is left as it was.
bool RestoreUnitSprite(UnitSprite& figure, const uint8_t* body, size_t size,
                       std::string* error = nullptr);
