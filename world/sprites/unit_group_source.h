// The control group (0..9) that holds a unit, as a figure's drawing shows it; -1 for none. The
// battle screen's unit groups answer it, installed at start-up (InstallUnitGroupSource); while
// none is installed no unit is in a group.
#pragma once

#include <cstdint>

struct UnitGroupSource {
    int (*groupOf)(uint32_t id) = nullptr;
};

UnitGroupSource& GetUnitGroupSource();

int GetUnitGroup(uint32_t id);
