#include "ai/sectors/sector_notices_install.h"

#include "ai/sectors/sector_graph.h"
#include "world/objects/sector_notices.h"

namespace {

// Only a graph that exists follows the change; the next battle's graph is built whole.
void PassabilityChanged(int x, int y, int width, int height) {
    if (SectorGraphExists()) RebuildSectors(x, y, width, height);
}

}  // namespace

void InstallSectorNotices() {
    SectorNotices& notices = GetSectorNotices();
    notices.passabilityChanged = &PassabilityChanged;
    notices.reserveSite = &ReserveSiteCells;
    notices.releaseSite = &ReleaseSectorMarks;
    notices.searchUnit = &SetSectorSearchUnit;
}
