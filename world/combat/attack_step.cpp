/*
 * Carries out a unit's blow, shot or cast when its figure reaches that moment. For an attack,
 * AttackStep copies the values out of remoteCurrent, so that slot has to be filled before the
 * event comes. It then looks the target up again and either strikes it directly, with splash for
 * some units, or launches a missile that ChooseShot describes. AASX is handled apart and does
 * neither.
 */
#include "world/combat/attack_step.h"

#include <algorithm>

#include "frame/system/saturate.h"
#include "messages/authority/authority.h"
#include "platform/bytes/bytes.h"
#include "terrain/paths/pass_grid.h"
#include "world/combat/hero_spell_casting.h"
#include "world/objects/object_pools.h"
#include "world/objects/object_registry.h"
#include "world/objects/panel_notices.h"
#include "world/placement/object_placement.h"
#include "world/sprites/map_sprite.h"
#include "world/sprites/sprite_manager.h"
#include "world/sprites/sprite_sounds.h"
#include "world/types/playback_tables.h"
#include "world/units/unit.h"
#include "world/units/unit_values.h"

using tess::bytes::FourCC;

namespace {

constexpr int InstantKillDamage = 100;
// The target itself plus every occupant the 3 x 3 block can hold on two layers: 1 + 2 * 9 = 19, so
// struck cannot overflow.
constexpr int MaxSplashObjects = 1 + 2 * 9;

bool Is(uint32_t code, const char* text) {
    return code == FourCC(text);
}

bool IsOneOf(uint32_t code, std::initializer_list<const char*> codes) {
    return std::any_of(codes.begin(), codes.end(), [code](const char* c) { return Is(code, c); });
}

// The hunters kill their prey with one blow, whatever their own attack.
bool IsInstantKill(uint32_t hunter, const WorldObject* target) {
    if (target == nullptr || target->sprite == nullptr) return false;
    const uint32_t prey = target->sprite->code;
    if (Is(hunter, "AOMX")) return Is(prey, "ACSH");
    if (Is(hunter, "ASCA")) return Is(prey, "ACCO");
    if (Is(hunter, "AMIX") || Is(hunter, "AMMX")) return IsOneOf(prey, {"ACCO", "ACSH", "ACGO"});
    if (IsOneOf(hunter, {"AADE", "AVGX", "AVHX"})) return Is(prey, "ACSO");
    return false;
}

// Strikes the other occupants of the block. AttackStep has already hit the target, which only
// seeds the list of objects done so that it is not hit again.
void Splash(Unit* unit, WorldObject* target) {
    const PassGrid* grid = GetPassGrid();
    if (grid == nullptr || !grid->ready || target->sprite == nullptr) return;
    WorldObject* struck[MaxSplashObjects] = {target};
    int count = 1;
    for (int layer = 0; layer < 2; ++layer) {
        for (int dy = 0; dy < 3; ++dy) {
            for (int dx = 0; dx < 3; ++dx) {
                const int x = target->sprite->cellX + dx, y = target->sprite->cellY + dy;
                if (!grid->InMap(x, y)) continue;
                WorldObject* o = grid->Cell(layer, x, y).occupant;
                // Only the unit's own side is spared; alliances are not looked at. Searching
                // struck matters for objects that occupy several cells, which would otherwise take
                // one blow per cell.
                if (o == nullptr || o->owner == unit->owner ||
                    (o->kind != ObjectKindUnitValue && o->kind != ObjectKindBuildingValue) ||
                    std::find(struck, struck + count, o) != struck + count) {
                    continue;
                }
                struck[count++] = o;
                unit->StrikeTarget(o);
            }
        }
    }
}

void Shoot(Unit* unit, WorldObject* target, const RemoteStateSlot& slot,
           const StatusRecord& attack) {
    const ShotChoice shot = ChooseShot(unit, attack);
    if (unit->sprite != nullptr) PlaySpriteImpactSound(unit->sprite);
    if (shot.animation == 0 || unit->sprite == nullptr) return;
    const int combat = GetCombatValue(unit, 1);
    // Without a target that still has a figure, the shot flies to the place kept in the slot, so
    // it does not vanish with its target.
    MissileSprite* missile =
        target != nullptr && target->sprite != nullptr
            ? AllocMissile(shot.animation, unit->sprite, target->sprite, combat, attack.values[2],
                           shot.style, 0, 0, -1, -1, -1)
            : AllocMissileEx(shot.animation, unit->sprite, slot.targetX, slot.targetY, combat,
                             attack.values[2], shot.style, 0, 0, -1, -1, -1);
    if (missile == nullptr) return;  // a full pool drops the shot
    missile->SetMissileDamage(attack.values[1], shot.damage);
    missile->LaunchMissile();
    if (shot.hasPlayback) {
        std::copy(std::begin(shot.playback), std::end(shot.playback), missile->playback);
        missile->hasPlayback = 1;
    }
    if (attack.values[1] == 6) {
        missile->specialKind = 1;
        missile->specialStrength = 0;
    }
    if (Is(unit->Code(), "AOXX") || Is(unit->Code(), "ATOX")) {
        missile->specialKind = 3;
        missile->specialStrength = 0;
    }
    if (SpriteManager* manager = GetSpriteManager()) {
        manager->AddToActiveList(missile);
    }
}

}  // namespace

bool StrikesSplash(const Unit* unit) {
    return unit != nullptr &&
           (unit->towerUnit || IsOneOf(unit->Code(), {"AVDX", "AAEA", "AFGX", "AOGX"}));
}

// Starts from the playback of the substituted code, then lets a carried animal replace it. Call it
// once per shot, since a throw lowers carriedCount. With values[0] = 40, values[1] = 1 and two
// animals carried, AOMX throws for 120 and keeps one.
ShotChoice ChooseShot(Unit* unit, const StatusRecord& attack) {
    ShotChoice shot;
    shot.damage = attack.values[0];
    const uint32_t code = SubstituteAnimCode(attack, unit->Code(), unit->owner);
    const MissilePlayback playback = GetMissilePlayback(code);
    shot.animation = playback.animation;
    shot.style = playback.style;
    shot.hasPlayback = playback.hasRecord;
    std::copy(std::begin(playback.record), std::end(playback.record), shot.playback);
    const char* animal =
        Is(unit->Code(), "AOMX") ? "ACSH" : (Is(unit->Code(), "ASCA") ? "ACCO" : nullptr);
    if (animal != nullptr && attack.values[1] == 1 && unit->carriedCount >= 1) {
        unit->carriedCount = static_cast<int16_t>(unit->carriedCount - 1);
        shot.damage = SaturateToInt16(shot.damage * 3);
        shot.animation = shot.style = FourCC(animal);
        shot.hasPlayback = false;
        NotifyPanelUnitChanged(unit, 0);
    }
    return shot;
}

void Unit::AttackStep(int event) {
    if (event == FigureCasting && spellNumber < 0) event = FigureAttacking;
    if (event == FigureCasting) {
        if (!casting) return;
        // Cleared before the test of who runs the unit, so the mark goes either way and a second
        // cast event does nothing.
        casting = 0;
        // A spellPower of 0 or more is cast only where the unit is run; a negative one is cast
        // wherever the event arrives.
        if (!IsUnitRunLocally(this) && spellPower >= 0) return;
        CastUnitSpell(this, spellNumber, spellPower, spellParameters);
        return;
    }
    if (event != FigureAttacking) return;

    const RemoteStateSlot& slot = remoteCurrent;
    StatusRecord attack;
    attack.values[0] = slot.damage;
    attack.values[1] = static_cast<int16_t>(slot.missileKind);
    attack.values[2] = slot.range;
    ObjectRegistry* registry = GetObjectRegistry();
    WorldObject* target = registry != nullptr && slot.targetId >= 0
                              ? registry->GetObjectById(slot.targetId, slot.targetSide)
                              : nullptr;
    // The object may have changed sides or died since the attack was sent. The attack then goes on
    // without a target, which ends a direct strike but not a shot.
    if (target != nullptr && (target->owner != slot.targetSide || target->IsDead())) {
        target = nullptr;
    }

    if (Is(Code(), "AASX")) {
        if (sprite != nullptr && sprite->spriteClass == SpriteClassUnit) {
            static_cast<UnitSprite*>(sprite)->cutShort = 1;
        }
        if (IsNetHost()) ChangeHitPoints(0, nullptr, 0);
        return;
    }
    // Range 0 forces the direct strike below, so a hunter that would otherwise shoot or throw
    // kills without a missile and spends no carried animal.
    if (IsInstantKill(Code(), target)) {
        attack.values[0] = InstantKillDamage;
        attack.values[2] = 0;
    }
    if (attack.values[2] < 1) {
        if (target == nullptr) return;
        if (sprite != nullptr) PlaySpriteImpactSound(sprite);
        // StrikeTarget is given only the target, so the damage is left in strikeDamage first; the
        // splash that follows does not set it again.
        strikeDamage = attack.values[0];
        StrikeTarget(target);
        if (StrikesSplash(this)) Splash(this, target);
        return;
    }
    Shoot(this, target, slot, attack);
}
