// The saved game's keyboard block "SDIG": the unit groups, the function-key spells, the unit-ring
// switch and the alert points, field by field.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "battlescreen/keyboard_state.h"
#include "platform/bytes/bytes.h"

class SavedGameStream;

inline constexpr size_t KeyboardStateChunkSize = 2068;  // the 8-byte header included
inline constexpr size_t KeyboardStateBodySize = 2060;
inline constexpr size_t UnitGroupRecordSize = 196;
inline constexpr int16_t HighestStoredSpell = 102;

void WriteKeyboardStateBody(tess::bytes::ByteWriter& w, const SavedKeyboardState& state);
// Reads a body of 2060 bytes into `out` (false, `out` unchanged, when it is cut short). Entries
// out of range are cleared and counted in `cleared`: a spell outside -1..102 becomes -1, a cycle
// position outside 0..7 becomes 0, a group slot with an owner outside 0..6 or an id outside
// -1..13,999 becomes empty.
bool ReadKeyboardStateBody(tess::bytes::ByteReader& r, SavedKeyboardState& out, int& cleared);
// A whole chunk (header and body): false with an error when the tag is not "SDIG", the size
// field is not 2068 or the bytes are fewer.
bool ReadKeyboardStateChunk(const uint8_t* data, size_t size, SavedKeyboardState& out, int& cleared,
                            std::string& error);

// Writes the header and the body of the battle's block; true when both writes succeed.
bool SaveKeyboardStateChunk(SavedGameStream& stream);
// Reads the body that follows the header (the caller read the header and checked the tag) over
// the battle's block; false, with the block unchanged, when it is cut short. Cleared entries
// are logged once.
bool LoadKeyboardStateChunk(SavedGameStream& stream);
