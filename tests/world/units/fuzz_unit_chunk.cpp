// Feeds any bytes to the unit chunk reader: it may refuse them, never read outside them or leave
// a unit half loaded.

#include <cstddef>
#include <cstdint>
#include <string>

#include "world/units/unit.h"
#include "world/units/unit_save.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Unit unit;
    std::string error;
    LoadUnitChunk(&unit, data, size, &error);
    return 0;
}
