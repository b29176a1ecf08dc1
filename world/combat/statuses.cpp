/*
 * Lays a status on a unit and answers which sounds belong to it. ApplyStatusEffect turns the
 * status bit into an immunity kind, asks GetStatusImmunity, and passes the remaining flags on to
 * the countdown. The status bits gather in the unit's condition word, but all of them share one
 * countdown. The sound queries read the army type's fields, and GetImpactSoundKind also consults
 * the effective attack and the current or remembered target.
 */
#include "world/combat/statuses.h"

#include "platform/bytes/bytes.h"
#include "world/objects/object_map_links.h"
#include "world/objects/object_registry.h"
#include "world/orders/order_execution.h"
#include "world/orders/order_list.h"
#include "world/orders/orders.h"
#include "world/sprites/map_sprite.h"
#include "world/sprites/sprite_sounds.h"
#include "world/types/army_types.h"
#include "world/units/status_pass.h"
#include "world/units/unit.h"
#include "world/units/unit_abilities.h"

using tess::bytes::FourCC;

namespace {

constexpr uint32_t FlagImmuneToAll = 1u << 14;
constexpr uint32_t FlagBit23 = 1u << 23;

// A unit without a sprite, or whose code has no army type, reads as 0 in every field.
int16_t ArmyValue(const Unit* unit, size_t field) {
    const ArmyTypeRecord* type =
        unit->sprite != nullptr ? FindArmyType(unit->sprite->code) : nullptr;
    return type != nullptr ? type->I16(field) : 0;
}

}  // namespace

uint8_t GetStatusImmunity(const Unit* unit, int kind) {
    if (unit == nullptr) return 0;
    // Any one of these makes the unit immune to every kind, before its class flags are looked at.
    if (unit->wardActive || IsWardActive(unit) || (unit->flags & FlagImmuneToAll) ||
        unit->towerUnit || IsCritterType(unit)) {
        return 1;
    }
    const uint32_t f = unit->flags;
    const uint8_t otherwise23 = (f & FlagBit23) ? 1 : 0;
    // Within a kind the first matching flag wins, so the order of the tests is part of the rule. A
    // unit with both 0x100 and 8 gets 16 for kind 1, a longer status, and not the immunity that 8
    // alone would give.
    switch (kind) {
        case 1:
            if (f & 0x100) return 16;
            if (f & 8) return 1;
            if (f & 16) return 2;
            if (f & (32 | 4)) return 1;
            return otherwise23;
        case 2:
            if (f & 0x100) return 16;
            if (f & 8) return 1;
            if (f & 16) return 2;
            if (f & 4) return 1;
            return 0;
        case 3:
            if (f & 0x100) return 16;
            if (f & 4) return 1;
            if (f & 32) return 32;
            if (f & FlagBit23) return 16;
            return 0;
        case 4:
            if (f & 0x100) return 16;
            if (f & 4) return 1;
            // 34 is 32 + 2: the doubled duration together with a roll shift.
            if (f & 128) return 34;
            return otherwise23;
        case 5:
        case 6:
            // For poison and disease 0x100 means immunity, where for the four statuses it means a
            // triple duration.
            if (f & (0x100 | 4)) return 1;
            if (f & 2) return 2;
            if (f & 8) return 8;
            if (f & 16) return 4;
            return 0;
        default:
            return 0;
    }
}

bool ApplyStatusEffect(Unit* unit, int status) {
    int kind = 0;
    switch (status) {
        case StatusWeakened:
            kind = 1;
            break;
        case StatusHeld:
            kind = 2;
            break;
        case StatusNoRanged:
            kind = 3;
            break;
        case StatusNoResistances:
            kind = 4;
            break;
        default:
            return true;
    }
    if (unit == nullptr) return false;
    const uint8_t r = GetStatusImmunity(unit, kind);
    // Only bit 1 refuses the status; the other bits go on to the countdown below.
    if (r & 1) return false;
    // The new bit is added to those already there, so statuses can overlap.
    unit->record.SetI16(unit_record::Condition,
                        static_cast<int16_t>(unit->Condition() | static_cast<uint16_t>(status)));
    // Any status laid on ends a running leadership effect, whichever of the four it is.
    if (unit->leadershipSelector) {
        unit->leadershipSelector = 0;
        unit->leadershipCountdown = 0;
    }
    if (unit->sprite != nullptr) unit->sprite->InvalidateSprite();
    // One countdown for all statuses: the newest sets it.
    unit->statusCountdown =
        static_cast<uint8_t>(StatusCountdownFor(static_cast<uint16_t>(status), r));
    if (status == StatusHeld) {
        // A held unit drops everything it was doing. The head order is finished while it is still
        // in the list, and only then are the rest cleared.
        if (OrderNode* head = unit->orders.head) {
            if (unit->sprite != nullptr) MarkSpriteSoundEvent(unit->sprite, 0, 0);
            FinishOrder(unit, head);
            OrderList_Clear(unit->orders);
        }
        unit->state = ObjectStateIdle;
        // Forgetting the automatic target and its search keeps the unit from going back to its old
        // fight by itself.
        unit->autoTargetOwner = -1;
        unit->autoTargetId = -1;
        unit->autoTargetSearch = 0;
        unit->retarget = 0;
    }
    return true;
}

int16_t GetSoundVariant(const Unit* unit) {
    if (unit == nullptr) return 0;
    if (unit->Code() == FourCC("AFGX")) return 14;
    // The field counts from 1 and the variant from 0: a value of 3 gives 2, and 0 or less gives 0.
    const int16_t value = ArmyValue(unit, ArmyField::SoundValue);
    return value > 0 ? static_cast<int16_t>(value - 1) : 0;
}

int16_t GetTypeSoundSet(const Unit* unit) {
    if (unit == nullptr || unit->IsHero()) return 0;
    return ArmyValue(unit, ArmyField::SoundSet);
}

int16_t GetImpactSoundKind(Unit* unit) {
    if (unit == nullptr) return 0;
    StatusRecord status;
    unit->FillStatusRecord(&status, 1);
    int16_t kind = 0;
    // Only a unit that strikes at close range gets a kind here. With a range of 1 or more the
    // result is 0, and the stored kind and remembered target stay as they are.
    if (status.values[2] < 1) {
        const WorldObject* target = GetCurrentTarget(unit);
        // The remembered target stands in when there is no current one, so that a blow whose
        // target was already dropped can still find its sound.
        if (target == nullptr && unit->rememberedTargetId >= 0) {
            if (ObjectRegistry* registry = GetObjectRegistry()) {
                target =
                    registry->GetObjectById(unit->rememberedTargetId, unit->rememberedTargetSide);
            }
        }
        if (target != nullptr && target->kind == ObjectKindBuildingValue) {
            kind = target->sprite != nullptr && target->sprite->code == FourCC("EDB1") ? 5 : 3;
        } else if (target != nullptr && target->kind == ObjectKindUnitValue) {
            kind = ArmyValue(static_cast<const Unit*>(target), ArmyField::ImpactValue);
        }
        unit->impactSoundKind = static_cast<uint16_t>(kind);
        unit->rememberedTargetId = -1;
        unit->rememberedTargetSide = -1;
    }
    return kind;
}
