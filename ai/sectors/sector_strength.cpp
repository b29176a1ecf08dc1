// The enemy strength map of the sector graph: per side, the fighting value of the units and
// armed buildings of the sides it is not allied with, per 16 x 16-cell square, spread to the
// neighbouring squares.

#include <algorithm>

#include "ai/sectors/sector_graph.h"
#include "map/map_links.h"
#include "platform/clock/clock.h"
#include "world/objects/world_object.h"
#include "world/sides/side_records.h"
#include "world/sprites/sprite_manager.h"
#include "world/units/unit.h"
#include "world/units/unit_values.h"

namespace {

constexpr uint8_t UnitFigureClass = 1;
constexpr uint8_t BuildingSpriteClass = 3;
constexpr int NeutralStrengthSide = 6;

// Gives one number for an object's fighting value. A unit with attack 20, range 8, 100 hit points,
// speed 12 and combat value 35 gives (20 + 8 + 25 + 12 + 35) >> 2 = 25. A building with attack 30,
// range 10 and 400 hit points gives 30 + 5 + 200 = 235, and one without attack gives 0. Anything
// that is not a unit is valued as a building, so the caller filters the kinds first.
int32_t ObjectStrength(WorldObject* object) {
    StatusRecord status;
    object->FillStatusRecord(&status, 1);
    const int attack = status.values[0];
    const int range = status.values[2];
    const int maxHitPoints = object->GetMaxHitPoints(1);
    if (object->GetKind() == ObjectKindUnitValue) {
        const Unit* unit = static_cast<const Unit*>(object);
        return (attack + range + (maxHitPoints >> 2) + GetSpeed(unit, 1) +
                GetCombatValue(unit, 1)) >>
               2;
    }
    return attack > 0 ? attack + (range >> 1) + (maxHitPoints >> 1) : 0;
}

}  // namespace

void UpdateSectorStrength() {
    SectorGraph* g = GetSectorGraph();
    if (g == nullptr) return;
    const uint32_t now = tess::clock::TimeGetTime();
    if (tess::clock::TimeDiff(now, g->nextStrengthRefresh) <= 0) return;
    // Set before the work, so a call that finds no sprite manager also waits the full interval
    // before the next try.
    g->nextStrengthRefresh = now + StrengthRefreshMs;
    for (SectorStrengthSquare& square : g->strength) square = SectorStrengthSquare{};
    // The squares were just zeroed, which already changes what floods read. Kept floods must turn
    // stale here because the next return can skip the spreading.
    NoteSectorGraphChange(*g);
    const SpriteManager* sprites = GetSpriteManager();
    if (sprites == nullptr) return;
    bool present[SectorSides];
    for (int s = 0; s < SectorSides; ++s) present[s] = IsSidePresent(s);
    for (int row = 0; row < g->height; ++row) {
        for (MapSprite* sprite = sprites->GetRowSprites(row); sprite != nullptr;
             sprite = sprite->rowNext) {
            if (sprite->spriteClass != UnitFigureClass &&
                sprite->spriteClass != BuildingSpriteClass) {
                continue;
            }
            WorldObject* object = sprite->owner;
            if (object == nullptr) continue;
            const uint16_t kind = object->GetKind();
            if (kind != ObjectKindUnitValue && kind != ObjectKindBuildingValue) continue;
            // Division rounds towards zero, so a cell of -5 would be counted in square 0 if it
            // were not skipped.
            if (sprite->cellX < 0 || sprite->cellY < 0) continue;
            const int sx = std::min(sprite->cellX / SectorSquareCells, g->squaresPerSide - 1);
            const int sy = std::min(sprite->cellY / SectorSquareCells, g->squaresPerSide - 1);
            SectorStrengthSquare& square =
                g->strength[static_cast<size_t>(sy) * g->squaresPerSide + sx];
            const int32_t value = ObjectStrength(object);
            for (int s = 0; s < SectorSides; ++s) {
                // Side 6 collects every counted object, with no test of presence or alliance. The
                // other sides collect only while present, and only from owners they are not allied
                // with.
                if (s == NeutralStrengthSide || (present[s] && !AreSidesAllied(s, object->owner))) {
                    square.raw[s] += value;
                }
            }
        }
    }
    SpreadSectorStrength();
}

// Builds each square's spread from raw values alone, so the order of the squares doesn't matter
// and a repeated call gives the same result. An object therefore weighs fully in its own square
// and half in each of the up to eight around it.
void SpreadSectorStrength() {
    SectorGraph* g = GetSectorGraph();
    if (g == nullptr) return;
    NoteSectorGraphChange(*g);
    const int w = g->squaresPerSide;
    bool present[SectorSides];
    for (int s = 0; s < SectorSides; ++s) present[s] = IsSidePresent(s);
    for (int sy = 0; sy < w; ++sy) {
        for (int sx = 0; sx < w; ++sx) {
            SectorStrengthSquare& square = g->strength[static_cast<size_t>(sy) * w + sx];
            for (int s = 0; s < SectorSides; ++s) {
                // An absent side reads 0 everywhere, even where raw strength was summed for it.
                if (!present[s]) {
                    square.spread[s] = 0;
                    continue;
                }
                int32_t spread = square.raw[s];
                // Halves of the eight neighbours; a square on the left or right edge has none
                // beyond it (the next row's end is no neighbour).
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = sx + dx, ny = sy + dy;
                        if ((dx == 0 && dy == 0) || nx < 0 || ny < 0 || nx >= w || ny >= w) {
                            continue;
                        }
                        // Each neighbour is halved by itself: a raw 40 with neighbours of 21 and 8
                        // gives 40 + 10 + 4 = 54.
                        spread += g->strength[static_cast<size_t>(ny) * w + nx].raw[s] >> 1;
                    }
                }
                square.spread[s] = spread;
            }
        }
    }
}

// Returns the spread value, not the raw one, as of the last refresh; it doesn't refresh the map
// itself. Unusable sides and negative cells give 0, while cells beyond the far edges read the last
// square.
int32_t GetSectorStrength(int side, int x, int y) {
    const SectorGraph* g = GetSectorGraph();
    if (g == nullptr || side < 0 || side >= SectorSides || x < 0 || y < 0) return 0;
    const int sx = std::min(x / SectorSquareCells, g->squaresPerSide - 1);
    const int sy = std::min(y / SectorSquareCells, g->squaresPerSide - 1);
    return g->strength[static_cast<size_t>(sy) * g->squaresPerSide + sx].spread[side];
}
