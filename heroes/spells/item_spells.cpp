/*
 * Puts the item picked in the spell book on the ground, on the one machine that runs the caster.
 * MakeSpellItem fetches it through GetChosenItem, looks for a cell with HasRoom, places it for the
 * caster's side and then flashes the caster's sprite. CastItemSpell passes straight on to it.
 */
#include "heroes/spells/item_spells.h"

#include "frame/clock/game_clock.h"
#include "heroes/items/item_piles.h"
#include "heroes/spells/spell_book_actions.h"
#include "messages/authority/authority.h"
#include "world/objects/world_object.h"
#include "world/placement/object_placement.h"
#include "world/sprites/map_sprite.h"
#include "world/units/unit.h"

namespace {

constexpr int Neighbours[8][2] = {{1, 0}, {-1, 0}, {0, 1},  {0, -1},
                                  {1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
constexpr int MadeItemFlash = 2;
constexpr uint32_t MadeItemFlashMs = 400;

// A cell takes the item when it has no pile or its pile has room.
bool HasRoom(int x, int y) {
    const GroundItem* pile = FindPileOnCell(x, y);
    return pile == nullptr || (!IsPileHidden(*pile) && PileItemCount(*pile) < PileSlots);
}

}  // namespace

int MakeSpellItem(Unit* caster, int power) {
    (void)power;  // the item's level was decided by the choice
    if (caster == nullptr || caster->sprite == nullptr || !IsUnitRunLocally(caster)) return 0;
    MapSprite* s = caster->sprite;
    const int x = s->cellX, y = s->cellY;
    int px = x, py = y;
    if (!HasRoom(x, y)) {
        for (const auto& n : Neighbours) {
            int fx = 0, fy = 0;
            // The room test is made on the cell the search returned, which need not be the
            // neighbour asked for. If no neighbour passes, px and py still name the caster's own
            // cell.
            if (FindFreeCellNear(x + n[0], y + n[1], fx, fy, 1, 0) && HasRoom(fx, fy)) {
                px = fx;
                py = fy;
                break;
            }
        }
    }
    // A refused placement returns before the flash is set.
    if (!PlaceItemOnCell(GetChosenItem(), px, py, caster->owner)) return 0;
    s->orderFlashKind = MadeItemFlash;
    s->orderFlashEnd = GetGameClock() + MadeItemFlashMs;
    s->InvalidateSprite();
    return 1;
}

int CastItemSpell(Unit* caster, int power) {
    return MakeSpellItem(caster, power);
}
