// Feeds any bytes to the group-effect chunk reader: it may refuse them, never read outside them
// or leave the table half loaded.

#include <cstddef>
#include <cstdint>
#include <string>

#include "world/conversion/group_effects.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    ReadGroupEffectChunk(data, size, error);
    return 0;
}
