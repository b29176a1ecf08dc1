// Feeds any bytes to the unit chunk and figure chunk readers: they may refuse them, never read
// outside them or leave a unit or figure half loaded.

#include <cstddef>
#include <cstdint>
#include <string>

#include "world/sprites/map_sprite.h"
#include "world/sprites/unit_figure_save.h"
#include "world/units/unit.h"
#include "world/units/unit_save.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Unit unit;
    static UnitSprite figure;
    std::string error;
    LoadUnitChunk(&unit, data, size, &error);
    RestoreUnitSprite(figure, data, size, &error);
    return 0;
}
