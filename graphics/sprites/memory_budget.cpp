/*
 * Reads the machine's memory through sysinfo and divides the physical part between the tile cache
 * and the animation frames. SetMemoryBudget stores the result in one shared record that the
 * getters read. Before that call they return the defaults from the header, with an animation
 * budget of 0.
 */
#include "graphics/sprites/memory_budget.h"

#include <sys/sysinfo.h>

#include <algorithm>

namespace {

MemoryBudgets g_budgets;

uint32_t CapU32(uint64_t bytes) {
    return static_cast<uint32_t>(std::min<uint64_t>(bytes, UINT32_MAX));
}

}  // namespace

void GetMemoryStatus(MemoryStatusRecord& out) {
    out = {};
    struct sysinfo info {};
    // On failure the record stays all zero, as cleared above.
    if (sysinfo(&info) != 0) return;
    const uint64_t unit = info.mem_unit != 0 ? info.mem_unit : 1;
    const uint64_t total = static_cast<uint64_t>(info.totalram) * unit;
    const uint64_t free = static_cast<uint64_t>(info.freeram + info.bufferram) * unit;
    out.totalPhysical = CapU32(total);
    out.availablePhysical = CapU32(free);
    out.totalPageFile = CapU32(static_cast<uint64_t>(info.totalswap) * unit);
    out.availablePageFile = CapU32(static_cast<uint64_t>(info.freeswap) * unit);
    // A 32-bit program's address space.
    out.totalVirtual = CapU32(uint64_t{2} << 30);
    out.availableVirtual = out.totalVirtual;
    // Uses the uncapped 64-bit counts, so the percentage stays right above 4 GiB; a quarter free
    // gives 75.
    out.memoryLoad =
        total == 0 ? 0 : static_cast<uint16_t>(100 - std::min<uint64_t>(free * 100 / total, 100));
}

MemoryBudgets ComputeMemoryBudgets(uint64_t totalPhysical) {
    const int64_t physical =
        static_cast<int64_t>(std::min(totalPhysical, MaxBudgetedPhysicalMemory));
    // With 128 MiB, (134217728 - 20000000) / 1048576 gives 108, which selects 30 MiB of tiles.
    const int64_t m = (physical - 20000000) / 1048576;  // rounds toward zero
    int64_t tilesMiB = 40;
    if (m < 16) {
        tilesMiB = 8;
    } else if (m < 24) {
        tilesMiB = 12;
    } else if (m < 32) {
        tilesMiB = 14;
    } else if (m < 50) {
        tilesMiB = 16;
    } else if (m < 100) {
        tilesMiB = 24;
    } else if (m < 200) {
        tilesMiB = 30;
    }
    MemoryBudgets b;
    b.TileCacheBudget = static_cast<int32_t>(tilesMiB * 1048576);
    // The animation frames get what is left after the tiles and the same 20000000 bytes: 82760448
    // for 128 MiB.
    b.AnimationBudget = static_cast<int32_t>(physical - b.TileCacheBudget - 20000000);
    return b;
}

void SetMemoryBudget() {
    MemoryStatusRecord status;
    GetMemoryStatus(status);
    g_budgets = ComputeMemoryBudgets(status.totalPhysical);
}

const MemoryBudgets& GetMemoryBudgets() {
    return g_budgets;
}

int32_t GetPictureCacheLimit() {
    return g_budgets.MenuPictureCacheLimit;
}

int32_t GetMapBitmapBudget() {
    return g_budgets.TileCacheBudget;
}
