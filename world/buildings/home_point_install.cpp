// The buildings serve the statistics' home point: the local side's best keep, else its start cell
// with level -1, looked up again whenever the counters see the local side's buildings change.
#include "world/objects/object_registry.h"
#include "world/objects/world_object.h"
#include "world/sides/local_side.h"
#include "world/sides/side_records.h"
#include "world/sides/side_statistics.h"
#include "world/sides/sides_state.h"
#include "world/sprites/map_sprite.h"

namespace {

// Starts from the fallback and improves on it, so either early return still leaves a usable
// result: level -1 with the start cell, or with cell 0, 0 when the local side has no record.
void RecomputeHomePoint() {
    HomeBuildingRecord& home = GetSidesState().statistics.home;
    const int local = LocalSide();
    home.level = -1;
    const SideRecord* record = GetSideRecord(local);
    home.x = record ? static_cast<uint16_t>(record->startX) : 0;
    home.y = record ? static_cast<uint16_t>(record->startY) : 0;
    ObjectRegistry* registry = GetObjectRegistry();
    if (registry == nullptr || record == nullptr) return;
    for (WorldObject* o = registry->sideHeads[local]; o != nullptr; o = o->sideNext) {
        if (o->kind != ObjectKindBuildingValue || o->GetHitPoints() <= 0 || o->sprite == nullptr) {
            continue;
        }
        // The code packs its four characters from the low byte up: BKP3 has K in bits 8 to 15 and
        // 3 in bits 24 to 31, giving level 3.
        const uint32_t code = o->sprite->code;
        char second = static_cast<char>((code >> 8) & 0xFF);
        if (second >= 'a' && second <= 'z') second = static_cast<char>(second - 'a' + 'A');
        if (second != 'K') continue;
        const int level = static_cast<int>((code >> 24) & 0xFF) - '0';
        // Strictly greater, so among equal levels the building met first in the side's list is
        // kept.
        if (level > home.level) {
            home.level = static_cast<int16_t>(level);
            home.x = static_cast<uint16_t>(o->sprite->cellX);
            home.y = static_cast<uint16_t>(o->sprite->cellY);
        }
    }
}

}  // namespace

void InstallHomePoint() {
    // Registers the callback only; nothing is computed here.
    GetStatisticsNotices().homeBuildingsChanged = RecomputeHomePoint;
}
