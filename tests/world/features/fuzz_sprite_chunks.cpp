// Feeds any bytes to the feature, item and attached-effect chunk reader: it may refuse them,
// never read outside them.

#include <cstddef>
#include <cstdint>
#include <string>

#include "world/features/feature_chunks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SpriteChunk chunk;
    size_t used = 0;
    std::string error;
    while (size > 0 && ReadSpriteChunk(data, size, chunk, used, error)) {
        data += used;
        size -= used;
    }
    return 0;
}
