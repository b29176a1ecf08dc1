/*
 * Connects the world's slot-lost notice to MarkRetinueSlotLost, replacing any earlier handler.
 */
#include "heroes/retinue/retinue_notices_install.h"

#include "heroes/retinue/retinue_collect.h"
#include "world/units/retinue_notices.h"

void InstallRetinueNotices() {
    GetRetinueNotices().slotLost = &MarkRetinueSlotLost;
}
