// Chunks whose owner keeps nothing to save yet: the writer keeps the file's layout with a body of
// zeros of the format's length, the reader takes such a body and changes nothing.
#pragma once

#include <cstddef>

#include "records/saved_game_stream.h"

// Writes the chunk header (tag, body length plus 8) and bodySize zero bytes.
bool WriteZeroChunk(SavedGameStream& stream, const char* tag, size_t bodySize);
// Reads and drops a body of bodySize bytes (the loader has read its header).
bool SkipChunkBody(SavedGameStream& stream, size_t bodySize);
