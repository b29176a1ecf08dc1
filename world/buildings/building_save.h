// A building in saved games: chunk "SDAB" (a 248-byte body behind its 8-byte header), then the
// 2,054-byte quest record of a quest building, then the building's own order list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class Building;
class SavedGameStream;

inline constexpr size_t BuildingChunkSize = 256;
inline constexpr size_t BuildingChunkBodySize = 248;
static_assert(BuildingChunkSize == 8 + BuildingChunkBodySize);

void WriteBuildingBody(const Building& building, uint8_t out[BuildingChunkBodySize]);
// Header, body, quest record, order list; false at the first failed write.
bool SaveBuildingChunk(const Building& building, SavedGameStream& stream);
// Puts a saved body back into the building. The body is checked first (its size, the state, the
// garrison count and ids, the flags); a body that fails leaves the building unchanged, answers
// false and says why in `error`. The quest flag of the body says whether a quest record follows.
bool LoadBuildingChunk(Building* building, const uint8_t* body, size_t size,
                       std::string* error = nullptr);
// Reads what follows the "SDAB" header from a stream: the body, the quest record when the body's
// quest flag is set, and the order list. False (with `error`) on a short read or a bad body.
bool ReadBuildingChunk(Building* building, SavedGameStream& stream, std::string* error = nullptr);
