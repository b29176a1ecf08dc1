/*
 * Carries a hit from the change of hit points to what follows from it. ChangeHitPoints settles the
 * new value on the host and posts message 312; ReceiveDamage then runs on every machine and
 * handles life steal, broken-off orders, death and the local player's alarm. Life steal goes out
 * as a message of its own, through HealAttacker. BlastAround finds targets near a unit, cuts the
 * damage by their resistance and sends each one through ChangeHitPoints again. Steps that post
 * messages or decide results are held to the host, so that they happen once.
 */
#include <algorithm>
#include <cstdlib>

#include "audio/sound/positional_sound.h"
#include "frame/clock/game_clock.h"
#include "frame/system/saturate.h"
#include "messages/authority/authority.h"
#include "messages/dispatch/start_sync.h"
#include "messages/session/net_session.h"
#include "platform/bytes/bytes.h"
#include "records/options_record.h"
#include "terrain/grid/terrain_view.h"
#include "terrain/paths/pass_grid.h"
#include "world/combat/ai_damage_notices.h"
#include "world/combat/combat_effects.h"
#include "world/combat/damage_resistance.h"
#include "world/combat/unit_combat.h"
#include "world/heroes/hero_values.h"
#include "world/objects/object_map_links.h"
#include "world/objects/panel_notices.h"
#include "world/orders/order_execution.h"
#include "world/orders/order_list.h"
#include "world/sides/side_records.h"
#include "world/sprites/map_sprite.h"
#include "world/sprites/unit_figure_draw.h"
#include "world/technology/tech_records.h"
#include "world/units/experience.h"
#include "world/units/status_pass.h"
#include "world/units/unit.h"
#include "world/units/unit_abilities.h"
#include "world/units/unit_ai_control.h"
#include "world/units/unit_values.h"

using tess::bytes::FourCC;
using tess::bytes::StoreU16;
using tess::bytes::StoreU32;

namespace {

constexpr int ReviveEffect = 62;
constexpr int LifeStealEffect = 60;
// Percent by score 0..25. Steps are wide at the low end and shrink to single points near the top,
// so extra score matters less and less.
constexpr int HitTable[26] = {1,  10, 20, 25, 30, 35, 40, 45, 50, 55, 60, 65, 70,
                              75, 78, 81, 84, 87, 90, 92, 94, 95, 96, 97, 98, 99};

bool IsCode(const WorldObject* object, const char* code) {
    return object != nullptr && object->sprite != nullptr && object->sprite->code == FourCC(code);
}

// With executeHere the dispatcher is passed along to run the message on this machine as well;
// without it the caller must have made the change itself.
void PostToAll(int16_t code, const uint8_t* payload, size_t size, bool executeHere) {
    SendNetMessage(0, code, payload, size, executeHere ? DispatchNetMessage : nullptr, false, false,
                   true);
}

}  // namespace

void Unit::ChangeHitPoints(int value, WorldObject* source, int flag) {
    (void)flag;
    // Hit points move on the host alone; every other machine takes them from its message 312.
    if (!IsNetHost()) return;
    const int16_t old = GetHitPoints();
    // A unit already at 0 is not hit again, so its death is not announced twice.
    if (old < 1 || sprite == nullptr) return;
    if (secondMark) StartTimedMark(this, false, 0);
    const int16_t newValue = SaturateToInt16(value);
    // Healing gives 0 here. Damage beyond the remaining points counts in full: from 10 to -15 is
    // 25.
    const int damage = std::max(0, old - newValue);
    record.SetI16(unit_record::HitPoints, newValue);
    if (newValue < 1) {
        record.SetI16(unit_record::HitPoints, 0);
        // The effect brings the unit back at its maximum before the damage message is built. The
        // revive message is not run here, because the host has just made that change.
        if (FindStrongestEffect(this, ReviveEffect) >= 1) {
            record.SetI16(unit_record::HitPoints, record.I16(unit_record::MaxHitPoints));
            uint8_t revive[3];
            StoreU16(revive, static_cast<uint16_t>(id));
            revive[2] = static_cast<uint8_t>(owner);
            PostToAll(NetCodeRevive, revive, sizeof revive, false);
        }
    }
    // With no source the unit names itself as attacker; ReceiveDamage tests for that, so it cannot
    // steal life from itself.
    const WorldObject* from = source != nullptr ? source : this;
    uint8_t payload[CombatDamagePayloadSize] = {};
    StoreU16(payload, static_cast<uint16_t>(id));
    payload[2] = static_cast<uint8_t>(owner);
    payload[3] = static_cast<uint8_t>(from->owner);
    StoreU16(payload + 4, static_cast<uint16_t>(from->id));
    // A revived unit's message carries the hit points it came back with, so that no machine
    // runs a death that the host did not.
    StoreU16(payload + 6, static_cast<uint16_t>(GetHitPoints()));
    StoreU16(payload + 8, static_cast<uint16_t>(damage));
    StoreU32(payload + 10, GetGameClock());
    PostToAll(NetCodeCombatDamage, payload, sizeof payload, true);
    if (damage >= 1) ShowUnitHit(this, damage);
    if (source != nullptr && IsSideComputerControlled(source->owner)) {
        ReportDamageToAI(owner, damage, source->owner);
    }
}

// The burst of a hit on every machine: the host's own hit points change shows it, and a guest
// shows the strikes and shots it sees land before the host's word on the hit points arrives.
void ShowUnitHit(Unit* unit, int damage) {
    if (unit == nullptr || unit->sprite == nullptr || damage <= 0) return;
    if (GetProgramOptions().options.damageEffects != 1) return;
    const int blood = GetBloodKind(unit);
    // The burst grows with the hit: 40 damage gives 40 / 8 + 8 = 13.
    ShowParticleBurst(unit->sprite, damage / 8 + 8, blood == 1 ? 64 : (blood == 2 ? 4 : 2));
}

void SetHitPoints(Unit* unit, int value) {
    if (unit == nullptr) return;
    const int maximum = unit->record.I16(unit_record::MaxHitPoints);
    // Only the upper end is limited here; ReceiveDamage lifts a negative value to 0.
    unit->record.SetI16(unit_record::HitPoints, static_cast<int16_t>(std::min(value, maximum)));
    NotifyPanelUnitChanged(unit, 0);
}

void HealAttacker(Unit* attacker, int amount) {
    if (attacker == nullptr) return;
    const int hp = attacker->GetHitPoints();
    const int maximum = attacker->record.I16(unit_record::MaxHitPoints);
    // An attacker at full health causes no message at all.
    if (hp >= maximum) return;
    uint8_t payload[8];
    StoreU16(payload, static_cast<uint16_t>(attacker->id));
    const int healed = std::min(maximum, hp + amount);
    // Side and hit points share 16 bits: the low four hold the owner, the rest the new total.
    // Owner 3 with 120 points packs as 3 + 1920 = 1923.
    StoreU16(payload + 2, static_cast<uint16_t>((attacker->owner & 15) + (healed << 4)));
    StoreU32(payload + 4, GetGameClock());
    PostToAll(NetCodeLifeSteal, payload, sizeof payload, true);
}

int16_t GetLifeStealKind(const Unit* unit) {
    if (unit == nullptr) return 0;
    int kind = 0;
    // The kind is a grade that ReceiveDamage turns into a share of the damage. A hero gets 2 for
    // either the speciality or the item set and 3 for both; effects and PVAM then add to it and
    // may pass 5, where the whole damage is returned.
    if (!unit->IsHero()) {
        kind = IsCode(unit, "AUGX") ? 3 : 0;
    } else {
        const bool speciality = PlayerHasSpeciality(unit->owner, 64);
        const bool setBonus = HasItemSetBonus(unit->owner, 6);
        if (speciality)
            kind = setBonus ? 3 : 2;
        else if (setBonus)
            kind = 2;
    }
    kind += FindStrongestEffect(unit, LifeStealEffect);
    if (IsCode(unit, "AABA") && PlayerOwnsCode(unit->owner, FourCC("PVAM")) != 0) kind += 2;
    return static_cast<int16_t>(kind);
}

void ReceiveDamage(Unit* unit, WorldObject* attacker, int damage) {
    if (unit == nullptr) return;
    const bool host = IsNetHost();
    // The host raises the ward request for a computer-controlled unit as soon as it is hit,
    // provided its side owns PDRU and the ward is not already up.
    if (host && IsSideComputerControlled(unit->owner) && HasWardAbility(unit) &&
        !IsWardActive(unit) && PlayerOwnsCode(unit->owner, FourCC("PDRU")) != 0) {
        unit->wardRequest = 1;
        unit->aiWish = 1;
    }
    // Real damage breaks off an action that is partly done. The order is finished before it is
    // removed, while its node is still in the list.
    if (damage > 0 && GetActionPercent(unit) != 0 && unit->orders.head != nullptr) {
        OrderNode* head = unit->orders.head;
        FinishOrder(unit, head);
        OrderList_Remove(unit->orders, head);
    }
    if (unit->GetHitPoints() < 0) unit->record.SetI16(unit_record::HitPoints, 0);
    // Host only, since HealAttacker posts to all machines without a test of its own. Buildings as
    // attackers steal nothing.
    if (host && attacker != nullptr && attacker != unit && attacker->kind == ObjectKindUnitValue) {
        Unit* thief = static_cast<Unit*>(attacker);
        int heal = 0;
        // For 30 damage kinds 1 to 5 heal 7, 10, 15, 20 and 22. Small hits can round to 0, and
        // then nothing is sent.
        switch (GetLifeStealKind(thief)) {
            case 0:
                break;
            case 1:
                heal = damage / 4;
                break;
            case 2:
                heal = damage / 3;
                break;
            case 3:
                heal = damage / 2;
                break;
            case 4:
                heal = 2 * damage / 3;
                break;
            case 5:
                heal = 3 * damage / 4;
                break;
            default:
                heal = damage;
                break;
        }
        if (heal != 0) HealAttacker(thief, heal);
    }
    if (damage > 0) NotifyPanelUnitChanged(unit, 0);
    // The hit points were set before this function runs, so they alone decide between answering
    // the attack and dying, whatever the damage argument says.
    if (unit->GetHitPoints() > 0) {
        unit->retarget = 1;
        if (IsUnitRunLocally(unit)) QueueUnitAttacked(unit, attacker);
        // A hit plans the first regeneration tick of a unit that had none.
        unit->RegenerateHealth(0);
    } else {
        UnitDie(unit, attacker, attacker != nullptr ? attacker->owner : -1);
    }

    // The local player hears of a fight outside the view.
    if (unit->owner != LocalSide() || unit->sprite == nullptr) return;
    const int x = unit->sprite->cellX, y = unit->sprite->cellY;
    if (IsCellInView(x, y)) return;
    const int hp = unit->GetHitPoints();
    bool played = false;
    if (unit->IsHero()) {
        // A hero below 50 points raises the alarm even at 0 damage; above that it takes at least
        // 2.
        if (hp < 50 || damage >= 2) played = PlayAnnouncement(hp < 50 ? 5 : 3);
    } else if (damage >= 2 && attacker != nullptr && attacker->owner != LocalSide()) {
        played = PlayAnnouncement(1);
    }
    // The inset is tied to the announcement: if that did not play, no inset appears either.
    if (played) ShowMapAlertInset(x, y);
}

int16_t GetHitChance(const Unit* attacker, const WorldObject* target) {
    if (attacker == nullptr) return 1;
    int score = GetCombatValue(attacker, 1);
    if (target != nullptr && target->kind == ObjectKindUnitValue && attacker->sprite != nullptr &&
        target->sprite != nullptr) {
        // A unit target in the same or a neighbouring cell, diagonals included, halves the score,
        // and its speed lowers it further. A score of 20 against an adjacent target of speed 12
        // becomes 10 - 2 = 8, which is 50 percent. Buildings skip both steps.
        if (std::abs(attacker->sprite->cellX - target->sprite->cellX) < 2 &&
            std::abs(attacker->sprite->cellY - target->sprite->cellY) < 2) {
            score /= 2;
        }
        score -= GetSpeed(static_cast<const Unit*>(target), 1) / 6;
    }
    int chance = HitTable[std::clamp(score, 0, 25)];
    if (target != nullptr && attacker->sprite != nullptr && target->sprite != nullptr) {
        const TerrainView* view = GetTerrainView();
        if (view != nullptr) {
            // Each step of height the attacker stands above the target adds 10 points, and each
            // step below takes 10 away.
            chance += 10 * (GetCellHeight(view, attacker->sprite->cellX, attacker->sprite->cellY) -
                            GetCellHeight(view, target->sprite->cellX, target->sprite->cellY));
        }
    }
    const uint16_t status = attacker->Condition();
    // The penalties add up, 20 for each status; the final clamp still leaves a chance of 1.
    for (uint16_t flag : {StatusWeakened, StatusNoRanged, StatusHeld}) {
        if (status & flag) chance -= 20;
    }
    return static_cast<int16_t>(std::clamp(chance, 1, 99));
}

void BlastAround(Unit* unit, int damage, bool noEffects, bool hitOwnSide) {
    if (unit == nullptr || unit->sprite == nullptr) return;
    if (!noEffects) {
        ShowParticleBurst(unit->sprite, 16, 2);
        ShowParticleBurst(unit->sprite, 16, 64);
    }
    // The bursts above are shown by whichever machine calls this; the damage is dealt by the host
    // alone, and its messages carry it to the others.
    if (!IsNetHost()) return;
    PassGrid* grid = GetPassGrid();
    if (grid == nullptr || !grid->ready) return;
    // The first eight offsets are the neighbouring cells; the other twelve lie two cells away,
    // without the four corners. The halving below starts at index 8 and relies on this order.
    static constexpr int Ring[20][2] = {
        {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {-1, -2}, {0, -2},
        {1, -2}, {2, -1}, {2, 0}, {2, 1}, {1, 2}, {0, 2},  {-1, 2}, {-2, 1},  {-2, 0},  {-2, -1}};
    const int cx = unit->sprite->cellX, cy = unit->sprite->cellY;
    bool killed = false;
    for (int i = 0; i < 20; ++i) {
        const int x = cx + Ring[i][0], y = cy + Ring[i][1];
        if (!grid->InMap(x, y)) continue;
        WorldObject* object = grid->Cell(0, x, y).occupant;
        // The unit at the centre is spared, and the dead are skipped so that they are not struck
        // again.
        if (object == nullptr || object == unit || object->IsDead()) continue;
        if (object->kind != ObjectKindUnitValue && object->kind != ObjectKindBuildingValue)
            continue;
        if (!hitOwnSide && object->owner == unit->owner) continue;
        ValueRecord levels;
        object->FillValueRecord(&levels);
        int scaled = ApplyDamageResistance(damage, 2, 3, levels);
        // A blast of 30 against level 5 deals 15 next to the unit and 7 in the outer ring.
        if (i >= 8) scaled /= 2;
        object->ChangeHitPoints(object->GetHitPoints() - scaled, unit, 1);
        // Hit points are read again after the change, so a unit that revived during it does not
        // count as killed.
        if (object->GetHitPoints() < 1) killed = true;
    }
    // Sent once after the whole ring, however many fell.
    if (killed) BroadcastPlayerStats();
}
