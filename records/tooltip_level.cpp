/*
 * Keeps one program-wide level, initially 2, and stores larger values as 2.
 */
#include "records/tooltip_level.h"

namespace {

uint16_t& Level() {
    static uint16_t level = 2;
    return level;
}

}  // namespace

void SetTooltipLevel(uint16_t level) {
    Level() = level <= 2 ? level : 2;
}

uint16_t GetTooltipLevel() {
    return Level();
}
