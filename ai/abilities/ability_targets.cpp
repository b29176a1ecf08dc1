// The weighted target search of the abilities: objects and effect figures around a cell.

#include <algorithm>

#include "ai/abilities/abilities.h"
#include "ai/world_reads/ai_world.h"
#include "map/map_links.h"
#include "platform/bytes/bytes.h"
#include "world/buildings/building.h"
#include "world/objects/world_object.h"
#include "world/sprites/map_sprite.h"
#include "world/sprites/sprite_manager.h"
#include "world/types/army_types.h"
#include "world/types/type_records.h"
#include "world/units/unit.h"

namespace {

using tess::bytes::FourCC;

// Search kind 3 tests this bit of a unit's flags; AreEnemiesNear and routine A9 depend on it.
constexpr uint32_t StatusFlag27 = 1u << 27;

// Neutral objects are settled first, so the friend and enemy rules below compare only sided
// objects. A sided searcher meets neutrals only with TargetsAllSides. A neutral searcher takes
// them with every relation but TargetsEnemies, even with TargetsAllButNeutral.
bool SideTaken(int objectSide, const AbilityTargetQuery& q) {
    if (objectSide == NeutralSide) {
        return q.relation == TargetsAllSides ||
               (q.side == NeutralSide && q.relation != TargetsEnemies);
    }
    switch (q.relation) {
        case TargetsAllSides:
        case TargetsAllButNeutral:
            return true;
        case TargetsFriends:
            return objectSide == q.side || AreSidesAllied(q.side, objectSide);
        case TargetsEnemies:
            return objectSide != q.side && !AreSidesAllied(q.side, objectSide);
        default:
            return false;
    }
}

// A class outside 0 to 2, such as 65535, matches no object, which leaves a search with effect
// figures alone.
bool ClassTaken(uint16_t objectKind, int objectClass) {
    if (objectClass == 0) return true;
    if (objectClass == 1) return objectKind == ObjectKindUnitValue;
    if (objectClass == 2) return objectKind == ObjectKindBuildingValue;
    return false;
}

// Filter 2 means alive and more than 40 points below the maximum: with a maximum of 100, 1 to 59
// pass and 60 does not. An object whose maximum is 41 or less can never pass it.
bool HealthTaken(int hp, int maxHp, int health) {
    switch (health) {
        case 0:
            return true;
        case 1:
            return hp <= 0;
        case 2:
            return hp >= 1 && hp < maxHp - 40;
        case 3:
            return hp >= maxHp;
        case 4:
            return hp >= 1;
        default:
            return false;
    }
}

// A unit without a type record reads as 0, so kind 4 refuses it while kind 8 accepts it.
int ArmyTypeValue(const Unit* unit, size_t offset) {
    const ArmyTypeRecord* type = FindArmyType(unit->Code());
    return type != nullptr ? type->U16(offset) : 0;
}

// Kinds 1 to 4 refuse buildings. Kind 5 lets every object through, so such a search adds objects
// to the death figures, while kind 7 falls to the default and counts debris only.
bool KindTaken(WorldObject* object, int kind) {
    Unit* unit = object->kind == ObjectKindUnitValue ? static_cast<Unit*>(object) : nullptr;
    switch (kind) {
        case 0:
        case 5:
            return true;
        case 1:
            return unit != nullptr && unit->mana >= 20;
        case 2:
            return unit != nullptr && (unit->poisoned != 0 || unit->diseased != 0);
        case 3:
            return unit != nullptr && (unit->flags & StatusFlag27) != 0;
        case 4:
            // The army class stands in the high byte of the type's class word.
            return unit != nullptr && (ArmyTypeValue(unit, ArmyField::ClassWord) >> 8) == 3;
        case 6: {
            const Building* b = ai_world::BuildingOf(object);
            return b != nullptr && b->questFlag != 0 && b->questWaiting == 0;
        }
        case 8:
            // Units that act on nothing of their own accord, and every building.
            return unit == nullptr || ArmyTypeValue(unit, ArmyField::TargetClass) == 0;
        default:
            return false;
    }
}

// Death figures (kind 5) and debris (kind 7) count one each.
bool EffectFigureCounts(uint32_t code, int kind) {
    if (kind == 5) {
        return code == FourCC("EDTH") || code == FourCC("EDT1") || code == FourCC("EDT2");
    }
    if (kind == 7) {
        return code == FourCC("EDB0") || code == FourCC("EDB1") || code == FourCC("EDB2");
    }
    return false;
}

}  // namespace

// Walks the sprite rows of a square clipped to the map and adds up weights until q.need is
// reached. The result may exceed need, and a larger total is cut short, so a caller comparing it
// with a threshold must pass a need at least that high.
int FindAbilityTargets(int x, int y, const AbilityTargetQuery& q, WorldObject** last) {
    const SpriteManager* sprites = GetSpriteManager();
    if (sprites == nullptr) return 0;
    const int left = std::max(0, x - q.radius);
    const int right = std::min(ai_world::MapWidth() - 1, x + q.radius);
    const int top = std::max(0, y - q.radius);
    const int bottom = std::min(ai_world::MapHeight() - 1, y + q.radius);
    int count = 0;
    for (int row = top; row <= bottom; ++row) {
        for (MapSprite* s = sprites->GetRowSprites(row); s != nullptr; s = s->rowNext) {
            if (s->cellX < left || s->cellX > right) continue;
            WorldObject* o = s->owner;
            const bool isObject = o != nullptr && (o->kind == ObjectKindUnitValue ||
                                                   o->kind == ObjectKindBuildingValue);
            if (!isObject) {
                // Effect figures are judged by sprite code alone: the side, class and health
                // filters do not apply to them, and they leave `last` untouched.
                if (EffectFigureCounts(s->code, q.kind)) ++count;
            } else {
                if (!ClassTaken(o->kind, q.objectClass) || !SideTaken(o->owner, q) ||
                    o->inactive != 0) {
                    continue;
                }
                if (o->kind == ObjectKindUnitValue && static_cast<Unit*>(o)->secondMark != 0) {
                    continue;
                }
                if (o->kind == ObjectKindBuildingValue && ((s->code >> 8) & 0xFF) == 'R') continue;
                const int maxHp = o->GetMaxHitPoints(1);
                if (!HealthTaken(o->GetHitPoints(), maxHp, q.health) || !KindTaken(o, q.kind)) {
                    continue;
                }
                // Thresholds are weights, not heads: a maximum of 31 weighs 1, 100 weighs 100 / 32
                // + 1 = 4, and 640 weighs 21. One sturdy object can therefore satisfy a need of 4.
                count += maxHp / 32 + 1;
                if (last != nullptr) *last = o;
            }
            if (count >= q.need) return count;
        }
    }
    return count;
}

bool AreEnemiesNear(const WorldObject* object) {
    int x = 0, y = 0;
    if (object == nullptr || !ai_world::CellOf(object, x, y)) return false;
    // The query asks for living units (health 4) that also carry StatusFlag27 (kind 3); enemies
    // without that flag do not count.
    return FindAbilityTargets(x, y, {14, object->owner, TargetsEnemies, 1, 4, 3, 1}) >= 1;
}
