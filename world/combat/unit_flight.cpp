/*
 * Chooses cells for units that flee or wander, and carries out deaths by petrifying and
 * crystallizing. RunAwayFrom and WanderRandomly look for a usable cell in the pass grid, give up
 * if the grid is not ready, and pass the cell to OrderMoveTo. PetrifyUnit and CrystallizeUnit
 * share TurnToStone, which shows the effect, takes the unit off the map and ends in UnitDie.
 * UnitDie in turn calls ScatterDeathShards for tower units.
 */
#include <algorithm>
#include <cstring>

#include "audio/sound/positional_sound.h"
#include "frame/system/random_numbers.h"
#include "interface/campaign_map_links.h"
#include "platform/bytes/bytes.h"
#include "terrain/paths/pass_grid.h"
#include "terrain/paths/path_planner.h"
#include "world/combat/combat_effects.h"
#include "world/combat/unit_combat.h"
#include "world/objects/game_run_state.h"
#include "world/objects/object_map_links.h"
#include "world/objects/object_pools.h"
#include "world/objects/object_registry.h"
#include "world/orders/order_execution.h"
#include "world/orders/orders.h"
#include "world/sprites/map_sprite.h"
#include "world/sprites/sprite_manager.h"
#include "world/units/unit.h"

namespace {

// Neighbouring entries are 45 degrees apart, so adding 1 to an index is one turn and adding 4
// reverses it. FlightStep depends on this order and on DirectionToCell numbering its results the
// same way.
constexpr int Directions[8][2] = {{0, -1}, {1, -1}, {1, 0},  {1, 1},
                                  {0, 1},  {-1, 1}, {-1, 0}, {-1, -1}};
constexpr int RunningGameState = 2;
enum FlightSoundSlot { SoundPetrify = 2, SoundCrystal = 3, SoundShardsA = 4, SoundShardsB = 5 };

// One flight step of 4 cells: the first of the directions d, d+1, d-1, d+2, ... that leads to a
// free cell the unit can stand on.
bool FlightStep(const Unit* unit, int fromX, int fromY, int d, int& outX, int& outY) {
    const PassGrid* grid = GetPassGrid();
    if (grid == nullptr || !grid->ready) return false;
    const int kind = GetUnitMovementKind(unit);
    int layer = 0, medium = 0;
    GetMovementLayer(kind, layer, medium);
    // Tries the wanted direction first, then ever wider turns to both sides, and straight back
    // last. outX and outY are written only on success.
    static constexpr int Offsets[8] = {0, 1, -1, 2, -2, 3, -3, 4};
    for (int offset : Offsets) {
        // The second modulo brings negative sums back into range: d = 0 with offset -1 gives 7.
        const int dir = ((d + offset) % 8 + 8) % 8;
        const int x = fromX + 4 * Directions[dir][0], y = fromY + 4 * Directions[dir][1];
        if (!grid->InMap(x, y)) continue;
        // A cost above 100 counts as ground that the unit cannot stand on.
        if (MovementCost(kind, GetPathCostClass(x, y)) > 100) continue;
        if (IsCellOccupied(grid, x, y, layer, true, true, nullptr, nullptr)) continue;
        outX = x;
        outY = y;
        return true;
    }
    return false;
}

void TurnToStone(Unit* unit, int side, int32_t casterId, bool crystal) {
    if (unit == nullptr || unit->sprite == nullptr) return;
    // The cell is copied while the figure is still on the map; effects and sound use it before
    // TakeOffMap. A unit without a figure has already been turned away, so it does not die here.
    const int x = unit->sprite->cellX, y = unit->sprite->cellY;
    if (crystal) {
        ShowParticleBurst(unit->sprite, 8, 2);
    } else if (EffectSprite* e = AllocEffectSprite(tess::bytes::FourCC("EZ42"), 0, 0, 0, 1, -1)) {
        e->PlaceSprite(unit->sprite->pixelX, unit->sprite->pixelY, nullptr);
        e->MoveSpriteToTile(x, y);
    }
    // Only the players of the unit's side and of the casting side hear the sound.
    if (unit->owner == LocalSide() || side == LocalSide()) {
        PlayThrottledCombatSound(crystal ? SoundCrystal : SoundPetrify,
                                 crystal ? "Crystallize.wav" : "Petrify.wav", x, y);
    }
    unit->TakeOffMap();
    ObjectRegistry* registry = GetObjectRegistry();
    WorldObject* caster =
        registry != nullptr && casterId >= 0 ? registry->GetObjectById(casterId, side) : nullptr;
    // If the caster can no longer be found, the unit still dies, but without a killer and with
    // side -1, so no side is credited.
    UnitDie(unit, caster, caster != nullptr ? caster->owner : -1);
}

}  // namespace

bool RunAwayFrom(Unit* unit, WorldObject* threat) {
    if (unit == nullptr || threat == nullptr || unit->sprite == nullptr ||
        threat->sprite == nullptr || CurrentGameRunState() != RunningGameState) {
        return false;
    }
    if (AreSidesAllied(unit->owner, threat->owner)) return false;
    // The direction runs from the threat to the unit, which means away. With the threat at (10,
    // 10) and the unit at (14, 10), the steps try (18, 10) and then (22, 10).
    const int d = DirectionToCell(threat->sprite->cellX, threat->sprite->cellY, unit->sprite->cellX,
                                  unit->sprite->cellY);
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    if (!FlightStep(unit, unit->sprite->cellX, unit->sprite->cellY, d, x1, y1)) return false;
    if (FlightStep(unit, x1, y1, d, x2, y2)) {
        return OrderMoveTo(unit, static_cast<uint16_t>(x2), static_cast<uint16_t>(y2),
                           NoSpeedOverride, BehaviourDropNew, 0, QueueReplace, false, nullptr);
    }
    // The second step was blocked all round, so the unit goes just the first 4 cells. Both orders
    // replace the queue.
    return OrderMoveTo(unit, static_cast<uint16_t>(x1), static_cast<uint16_t>(y1), NoSpeedOverride,
                       BehaviourDropNew, 1, QueueReplace, false, nullptr);
}

bool WanderRandomly(Unit* unit) {
    const PassGrid* grid = GetPassGrid();
    if (unit == nullptr || unit->sprite == nullptr || grid == nullptr || !grid->ready) return false;
    const int size = GetUnitFootprintSize(unit), kind = GetUnitMovementKind(unit);
    for (int tries = 0; tries < 100; ++tries) {
        // The die gives 1 to 8, shifted to an index of 0 to 7; the distance comes out as 5 to 10
        // cells.
        const int dir = RollDice(1, 8, 0) - 1;
        const int distance = RollDice(1, 6, 0) + 4;
        // Clamping keeps the target off the outermost cells: on a map 100 wide, x stays within 1
        // to 98.
        const int x =
            std::clamp(unit->sprite->cellX + Directions[dir][0] * distance, 1, grid->width - 2);
        const int y =
            std::clamp(unit->sprite->cellY + Directions[dir][1] * distance, 1, grid->height - 2);
        if (!CanEnterCell(grid, x, y, size, kind)) continue;
        // The order joins the back of the queue, so orders already given run first. True means
        // that a cell was found; the result of OrderMoveTo is not passed on.
        OrderMoveTo(unit, static_cast<uint16_t>(x), static_cast<uint16_t>(y), NoSpeedOverride,
                    BehaviourDropNew, 0, QueueAtBack, false, nullptr);
        return true;
    }
    return false;
}

void PetrifyUnit(Unit* unit, int side, int32_t casterId) {
    TurnToStone(unit, side, casterId, false);
}

void CrystallizeUnit(Unit* unit, int side, int32_t casterId) {
    TurnToStone(unit, side, casterId, true);
}

void ScatterDeathShards(Unit* unit) {
    if (unit == nullptr || unit->sprite == nullptr) return;
    const char third = static_cast<char>(unit->sprite->code >> 16);
    // strchr also finds the closing null of its string, so a zero character has to be ruled out
    // separately.
    const bool bright = std::strchr("VAFKU", third) != nullptr && third != '\0';
    const int x = unit->sprite->cellX, y = unit->sprite->cellY;
    PlaySoundAtPoint(bright ? "STEZ23.wav" : "STEZ47.wav", x, y);
    PlaySoundAtPoint("STEZ27.wav", x, y);
    const PassGrid* grid = GetPassGrid();
    // The first two numbers are cell offsets from the unit; the third is handed on to
    // AllocMissileEx.
    static constexpr int Shards[10][3] = {{-5, 5, 0},  {-3, -11, 1}, {7, 4, 0},   {1, -4, 1},
                                          {-6, 12, 2}, {11, -8, 1},  {1, -12, 0}, {-11, -4, 0},
                                          {2, 8, 1},   {4, -3, 2}};
    const uint32_t effect = tess::bytes::FourCC(bright ? "EMTM" : "EMTF");
    for (const auto& s : Shards) {
        const int tx = x + s[0], ty = y + s[1];
        // Targets off the map are skipped, so a unit near the edge throws fewer than ten shards.
        // Without a grid only the sounds remain.
        if (grid == nullptr || !grid->InMap(tx, ty)) continue;
        MissileSprite* shard =
            AllocMissileEx(effect, unit->sprite, tx, ty, 0, 0, 0, s[2], 1, x, y, unit->owner);
        if (shard == nullptr) continue;
        shard->LaunchMissile();
        if (SpriteManager* manager = GetSpriteManager()) manager->AddToActiveList(shard);
    }
}
