/*
 * Forwards a lost retinue slot to the one installed handler, and drops it without one.
 */
#include "world/units/retinue_notices.h"

RetinueNotices& GetRetinueNotices() {
    static RetinueNotices notices;
    return notices;
}

void ReportRetinueSlotLost(int16_t slot, int16_t killerValue, int16_t killerOwner) {
    if (auto* f = GetRetinueNotices().slotLost) f(slot, killerValue, killerOwner);
}
