/*
 * Forwards sector notices through one shared table of function pointers, with false as the answer
 * where a result is wanted.
 */
#include "world/objects/sector_notices.h"

SectorNotices& GetSectorNotices() {
    static SectorNotices notices;
    return notices;
}

void NoteSectorPassabilityChange(int x, int y, int width, int height) {
    if (auto* f = GetSectorNotices().passabilityChanged) f(x, y, width, height);
}

// False has two meanings: no function is installed, or the installed one answered false.
bool ReserveSectorSite(int x, int y, int width, int height) {
    auto* f = GetSectorNotices().reserveSite;
    return f != nullptr && f(x, y, width, height);
}

bool ReleaseSectorSite(int x, int y, int width, int height) {
    auto* f = GetSectorNotices().releaseSite;
    return f != nullptr && f(x, y, width, height);
}

void SetSectorSearchUnitOf(uint16_t unitId) {
    if (auto* f = GetSectorNotices().searchUnit) f(unitId);
}
