/*
 * Counts what a gatherer can reach and checks claimed amounts against that count.
 * LookForGatherings walks the sprite rows around the unit and fills a GatherFinds;
 * GatheringWithinFinds then works from those numbers alone and reads nothing from the world. With
 * no sprite manager, unit or unit sprite the finds stay zero, so only amounts of zero pass.
 */
#include "worldmessages/gathering.h"

#include <algorithm>
#include <initializer_list>

#include "platform/bytes/bytes.h"
#include "world/objects/world_object.h"
#include "world/sprites/map_sprite.h"
#include "world/sprites/sprite_manager.h"
#include "world/units/unit.h"

using tess::bytes::FourCC;

namespace {

bool IsGatherCode(uint32_t code, std::initializer_list<const char*> codes) {
    for (const char* c : codes) {
        if (code == FourCC(c)) return true;
    }
    return false;
}

// The most one die gives: a corpse's 1d20; a debris pile's 1d100 + 100 or 1d200 + 100 for each
// resource its roll names, 800 in all when the roll names all four.
constexpr int CorpseMost = 20;
constexpr int DebrisMost[4] = {200, 300, 200, 300};
constexpr int DebrisMostInAll = 800;

}  // namespace

GatherFinds LookForGatherings(const Unit* unit, bool debris) {
    GatherFinds f;
    const SpriteManager* m = GetSpriteManager();
    if (m == nullptr || unit == nullptr || unit->sprite == nullptr) return f;
    const int cx = unit->sprite->cellX, cy = unit->sprite->cellY;
    // The row band reaches 7 cells, but the distance tests decide: both mean a squared distance of
    // at most 36. An offset of (4, 4) gives 32 and counts, while (5, 4) gives 41 and does not.
    const int first = std::max(cy - 7, 0), last = std::min(cy + 7, m->GetRowCount() - 1);
    for (int row = first; row <= last; ++row) {
        for (const MapSprite* s = m->GetRowSprites(row); s != nullptr; s = s->rowNext) {
            const int dx = s->cellX - cx, dy = s->cellY - cy, d2 = dx * dx + dy * dy;
            if (debris) {
                if (IsGatherCode(s->code, {"EDB0", "EDB1", "EDB2"}) && d2 < 37) ++f.piles;
                continue;
            }
            if (IsGatherCode(s->code, {"EDTH", "EDT1", "EDT2"}) && d2 <= 36) {
                ++f.piles;
            } else if (s->spriteClass == SpriteClassUnit && s->owner != nullptr &&
                       s->owner->IsDead() && s->owner->inside == 0 && d2 < 37) {
                ++f.bodies;
            }
        }
    }
    return f;
}

bool GatheringWithinFinds(bool debris, const GatherFinds& finds, const int amounts[4]) {
    int total = 0;
    for (int k = 0; k < 4; ++k) {
        if (amounts[k] < 0) return false;
        total += amounts[k];
    }
    if (debris) {
        for (int k = 0; k < 4; ++k) {
            if (amounts[k] > DebrisMost[k] * finds.piles) return false;
        }
        // The total needs its own test: for one pile, 200, 300, 200 and 300 each pass alone but
        // add up to 1000, over the 800 allowed.
        return total <= DebrisMostInAll * finds.piles;
    }
    // Piles give gold only; a fallen figure gives any one of the four.
    const int notGold = total - amounts[0];
    // With two piles and one body, at most 20 may be other than gold and at most 60 may be claimed
    // in all.
    return notGold <= CorpseMost * finds.bodies &&
           total <= CorpseMost * (finds.piles + finds.bodies);
}
