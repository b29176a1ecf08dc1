/*
 * Finds the best thing to attack within a rectangle of cells. SearchAutoTarget first rules out
 * searchers that cannot attack, then walks the passability grid and filters each occupant by
 * layer, sight and side. What passes is scored as an enemy, a hunted animal or a neutral building,
 * tried in that order, and a score of 0 drops it. The three kinds compete on one scale held in one
 * byte, so a change to one formula shifts the choice between them.
 */
#include "world/combat/auto_target.h"

#include <algorithm>
#include <cstdlib>

#include "platform/bytes/bytes.h"
#include "records/game_mode.h"
#include "terrain/paths/pass_grid.h"
#include "world/mapservices/map_sight.h"
#include "world/objects/object_map_links.h"
#include "world/objects/object_registry.h"
#include "world/sides/side_records.h"
#include "world/sprites/map_sprite.h"
#include "world/technology/battle_rules.h"
#include "world/types/army_types.h"
#include "world/types/building_types.h"
#include "world/units/unit.h"
#include "world/units/unit_values.h"

using tess::bytes::FourCC;

namespace {

constexpr uint16_t TutorialGameMode = 3;
constexpr uint16_t IndestructibleFlagGameType = 12;

// Which layers a searcher attacks: 1 the ground layer only, 2 both but on the ground buildings
// only, 3 both; anything else attacks nothing.
int AttackLayers(const WorldObject* searcher) {
    if (searcher->sprite == nullptr) return 0;
    if (searcher->kind == ObjectKindUnitValue) {
        const ArmyTypeRecord* type = FindArmyType(searcher->sprite->code);
        return type != nullptr ? type->U16(ArmyField::AttackLayers) : 0;
    }
    const BuildingTypeRecord* type = FindBuildingType(searcher->sprite->code);
    return type != nullptr ? type->U16(BuildingField::AttackLayers) : 0;
}

int16_t EffectiveDamage(const WorldObject* object) {
    StatusRecord status;
    const_cast<WorldObject*>(object)->FillStatusRecord(&status, 1);
    return status.values[0];
}

bool IsCodeOf(const WorldObject* object, const char* code) {
    return object->sprite != nullptr && object->sprite->code == FourCC(code);
}

bool IsEnemy(const WorldObject* occupant, int side) {
    if (occupant->kind != ObjectKindUnitValue && occupant->kind != ObjectKindBuildingValue) {
        return false;
    }
    return occupant->owner != side && occupant->owner != NeutralSide &&
           !AreSidesAllied(side, occupant->owner) && !occupant->IsDead();
}

// A neutral building that can be taken, outside the tutorial.
bool IsTakeableNeutralBuilding(const WorldObject* occupant) {
    if (occupant->kind != ObjectKindBuildingValue || occupant->owner != NeutralSide ||
        occupant->IsDead() || occupant->sprite == nullptr) {
        return false;
    }
    const BuildingTypeRecord* type = FindBuildingType(occupant->sprite->code);
    return type != nullptr && type->I16(BuildingField::TowerAttack) >= 1 &&
           GetGameMode() != TutorialGameMode;
}

}  // namespace

bool IsHunterCode(uint32_t code) {
    static constexpr const char* Hunters[] = {"AMIX", "ABHX", "AMGX", "AMMX", "ASCA",
                                              "AOMX", "AADE", "AVGX", "AVHX"};
    return std::any_of(std::begin(Hunters), std::end(Hunters),
                       [code](const char* h) { return code == FourCC(h); });
}

// Scores by need: the more hit points or mana the hunter lacks, the more an animal is worth, and a
// hunter that lacks nothing gets 0 and leaves it alone. ASCA and AOMX take their one prey at a
// fixed 1 instead, which an enemy's score outbids.
uint8_t ScoreHuntedAnimal(const WorldObject* hunterObject, const WorldObject* animal) {
    if (hunterObject->kind != ObjectKindUnitValue || animal->sprite == nullptr) return 0;
    const Unit* hunter = static_cast<const Unit*>(hunterObject);
    const uint32_t prey = animal->sprite->code;
    auto preyIs = [prey](std::initializer_list<const char*> codes) {
        return std::any_of(codes.begin(), codes.end(),
                           [prey](const char* c) { return prey == FourCC(c); });
    };
    const int current = hunter->GetHitPoints();
    const int maximum = hunter->record.I16(unit_record::MaxHitPoints);
    // A quarter of the missing hit points, capped so that it fits the byte, plus 1 so that the
    // slightest wound counts. At 60 of 100 it is (40 >> 2) + 1 = 11; from 800 missing it stays at
    // 201.
    const int need = std::min((maximum - current) >> 2, 200) + 1;
    const bool wounded = maximum > current;
    if (IsCodeOf(hunter, "AMIX")) {
        return wounded && preyIs({"ACSH", "ACCO", "ACCA", "ACPE"}) ? static_cast<uint8_t>(need) : 0;
    }
    if (IsCodeOf(hunter, "ABHX") || IsCodeOf(hunter, "AMGX") || IsCodeOf(hunter, "AMMX")) {
        return wounded && preyIs({"ACSH", "ACCO", "ACCA", "ACPE", "ACGO"})
                   ? static_cast<uint8_t>(need)
                   : 0;
    }
    if (IsCodeOf(hunter, "ASCA")) return preyIs({"ACCO"}) ? 1 : 0;
    if (IsCodeOf(hunter, "AOMX")) return preyIs({"ACSH"}) ? 1 : 0;
    if (IsCodeOf(hunter, "AADE") || IsCodeOf(hunter, "AVGX") || IsCodeOf(hunter, "AVHX")) {
        // A unit without mana reads its level as -1.
        const int level = static_cast<int16_t>(GetManaBarLevel(hunter));
        if (!preyIs({"ACSO"}) || level >= 7) return 0;
        // Level 3 gives (7 - 3) * 4 + 1 = 17 and level 6 gives 5; a reading of -1 gives 33.
        return static_cast<uint8_t>(std::min((7 - level) * 4, 200) + 1);
    }
    return 0;
}

uint8_t ScoreAutoTarget(const WorldObject* searcher, const WorldObject* target) {
    if (searcher == nullptr || target == nullptr || target->sprite == nullptr ||
        searcher->sprite == nullptr) {
        return 0;
    }
    const uint32_t code = target->sprite->code;
    if (code == FourCC("BMFL") && GetGameTypeWord() == IndestructibleFlagGameType) return 0;
    if ((code & 0xFF) == 'B' && ((code >> 8) & 0xFF) == 'R') return 0;

    // The longer of the two axis distances, so a diagonal step counts as one cell.
    const int d = std::max(std::abs(target->sprite->cellX - searcher->sprite->cellX),
                           std::abs(target->sprite->cellY - searcher->sprite->cellY));
    // 50 plus up to 11 for nearness; from 11 cells on, distance no longer matters. A target 4
    // cells off starts at 57, rises to 87 when it aims at the searcher's side, and loses 40 if it
    // deals no damage. The result stays within 10 to 91 and so is never mistaken for the 0 that
    // means no target.
    int s = std::max(11 - d, 0) + 50;
    const WorldObject* aim = nullptr;
    if (target->kind == ObjectKindUnitValue) {
        aim = GetCurrentTarget(static_cast<const Unit*>(target));
        // A unit that aims at nothing keeps its distance score and skips the damage test below.
        if (aim == nullptr) return static_cast<uint8_t>(s);
        // The alliance table holds each side as allied with itself.
        if (aim->owner == searcher->owner || AreSidesAllied(aim->owner, searcher->owner)) s += 30;
    } else if (target->kind == ObjectKindBuildingValue) {
        aim = GetTowerTarget(static_cast<const Building*>(target));
        if (aim == nullptr) return static_cast<uint8_t>(s);
        if (aim->owner == searcher->owner) s += 30;
    } else {
        return static_cast<uint8_t>(s);
    }
    if (EffectiveDamage(target) <= 0) s -= 40;
    return static_cast<uint8_t>(s);
}

// The rectangle includes right and bottom and is cut to the grid. The side decides who is an enemy
// and what is visible, while the scoring reads searcher->owner, so the two should name the same
// side. Returns null with a score of 0 when nothing qualifies.
WorldObject* ObjectRegistry::SearchAutoTarget(int side, int left, int right, int top, int bottom,
                                              WorldObject* searcher, uint8_t& scoreOut) {
    scoreOut = 0;
    if (searcher == nullptr || EffectiveDamage(searcher) < 1) return nullptr;
    if (searcher->kind != ObjectKindUnitValue && searcher->kind != ObjectKindBuildingValue) {
        return nullptr;
    }
    const int layers = AttackLayers(searcher);
    if (layers < 1 || layers > 3) return nullptr;
    const PassGrid* grid = GetPassGrid();
    if (grid == nullptr || !grid->ready) return nullptr;

    const bool localSearcher = side == LocalSide();
    const bool computer = IsSideComputerControlled(side);
    const bool fogged = GetMapSight().fogOn() || GetMapSight().shroudOn();
    const bool hunter = searcher->kind == ObjectKindUnitValue && searcher->sprite != nullptr &&
                        IsHunterCode(searcher->sprite->code);
    const int topLayer = layers == 1 ? 0 : 1;

    WorldObject* best = nullptr;
    uint8_t bestScore = 0;
    for (int y = std::max(top, 0); y <= bottom && y < grid->height; ++y) {
        for (int x = std::max(left, 0); x <= right && x < grid->width; ++x) {
            for (int layer = 0; layer <= topLayer; ++layer) {
                const PassCell& cell = grid->Cell(layer, x, y);
                WorldObject* occupant = cell.occupant;
                if ((cell.flags & CellOccupied) == 0 || occupant == nullptr) continue;
                const bool building = occupant->kind == ObjectKindBuildingValue;
                // For the local side, towers pass over every building, and units pass over
                // buildings not yet discovered while fog or shroud is on. This comes before the
                // scoring, so neutral buildings are held back too.
                if (building && localSearcher &&
                    (searcher->kind == ObjectKindBuildingValue ||
                     (fogged && occupant->sprite != nullptr && !occupant->sprite->discovered))) {
                    continue;
                }
                // With value 2 the ground layer counts for its buildings only, so units and
                // animals there are passed over.
                if (!building && layer == 0 && layers == 2) continue;

                uint8_t score = 0;
                bool neutralBuilding = false;
                if (IsEnemy(occupant, side)) {
                    // Sight is tested cell by cell, so one visible cell of a large building is
                    // enough. Computer sides are not bound by it, and animals and neutral
                    // buildings do not come to this test.
                    if (!computer && !GetMapSight().cellVisible(x, y)) continue;
                    if (occupant->kind == ObjectKindUnitValue) {
                        const Unit* unit = static_cast<const Unit*>(occupant);
                        if (unit->inside || unit->secondMark) continue;
                    } else if (localSearcher &&
                               IsBuildingHeld(static_cast<const Building*>(occupant))) {
                        continue;
                    }
                    score = ScoreAutoTarget(searcher, occupant);
                } else if (hunter && IsCritterType(occupant)) {
                    score = ScoreHuntedAnimal(searcher, occupant);
                } else if (IsTakeableNeutralBuilding(occupant)) {
                    score = NeutralBuildingScore;
                    neutralBuilding = true;
                }
                if (score == 0) continue;
                // The first find is taken at any score; later ones must score higher, so on a tie
                // the earlier cell wins, and the ground layer before the upper one. An enemy at 57
                // replaces a neutral building at 21, but one at 10 does not.
                if (best == nullptr ||
                    (score > bestScore && (!neutralBuilding || bestScore < NeutralBuildingScore))) {
                    best = occupant;
                    bestScore = score;
                }
            }
        }
    }
    scoreOut = best != nullptr ? bestScore : 0;
    return best;
}
