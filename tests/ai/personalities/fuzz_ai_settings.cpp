// Feeds any bytes to the ".ai" reader: it may refuse them, never read outside them, and a refused
// file leaves the body as it was.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "ai/personalities/ai_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    AISettings settings;
    const AISettings before = settings;
    if (ReadAISettings(settings, data, size, "fuzz.ai") == 0 && settings.body != before.body) {
        std::abort();
    }
    uint32_t lo = 0, hi = 0;
    for (int t = 0; t < AIGroupTypes; ++t) {
        settings.GroupSizes(t, lo, hi);
        if (lo > MaxAIGroupSize || hi > MaxAIGroupSize) std::abort();
    }
    return 0;
}
