// What a unit's death tells the hero's retinue: the unit of a retinue slot fell, with its
// killer's army type index and side (-1 none), which the current hero's record keeps. The
// heroes' retinue installs it at start-up (InstallRetinueNotices); while it is empty nothing is
// kept.
#pragma once

#include <cstdint>

struct RetinueNotices {
    void (*slotLost)(int16_t slot, int16_t killerValue, int16_t killerOwner) = nullptr;
};

RetinueNotices& GetRetinueNotices();

void ReportRetinueSlotLost(int16_t slot, int16_t killerValue, int16_t killerOwner);
