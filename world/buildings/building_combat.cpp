// Buildings in combat: the tower's target choice and shots, its combat values with the garrison's
// share, hit points changed by the host and shown everywhere, repair, the fall of a building
// (destroyed, or a neutral ruin that rises again), and the quest timers of quest buildings.

#include <algorithm>
#include <cstdlib>

#include "audio/sound/positional_sound.h"
#include "frame/clock/game_clock.h"
#include "frame/system/random_numbers.h"
#include "graphics/sprites/animation_set.h"
#include "messages/authority/authority.h"
#include "messages/messages_state.h"
#include "messages/session/net_session.h"
#include "platform/bytes/bytes.h"
#include "platform/clock/clock.h"
#include "records/game_mode.h"
#include "records/options_record.h"
#include "records/player_sides.h"
#include "terrain/grid/terrain_view.h"
#include "terrain/grid/view_frame.h"
#include "terrain/paths/pass_grid.h"
#include "world/buildings/building.h"
#include "world/buildings/building_conversion.h"
#include "world/buildings/building_sprite.h"
#include "world/buildings/quest_availability.h"
#include "world/buildings/quest_record.h"
#include "world/combat/ai_damage_notices.h"
#include "world/combat/unit_combat.h"
#include "world/heroes/hero_values.h"
#include "world/objects/object_map_links.h"
#include "world/objects/object_pools.h"
#include "world/objects/object_registry.h"
#include "world/objects/panel_notices.h"
#include "world/objects/quest_notices.h"
#include "world/orders/order_execution.h"
#include "world/placement/object_placement.h"
#include "world/sides/side_records.h"
#include "world/sides/side_statistics.h"
#include "world/sprites/effect_starts.h"
#include "world/sprites/map_sprite.h"
#include "world/sprites/missile_sprite.h"
#include "world/sprites/sprite_manager.h"
#include "world/technology/battle_rules.h"
#include "world/types/building_types.h"
#include "world/types/playback_tables.h"
#include "world/units/experience.h"
#include "world/units/unit.h"
#include "world/units/unit_values.h"

using tess::bytes::FourCC;

namespace {

// Indexed by the fire rate, 0 to 16. The steps are uneven: rate 0 waits 6000, rate 1 already half
// of that, rate 16 only 300. The length must stay in step with the clamp in ShotIntervalForRate.
constexpr int ShotIntervals[17] = {6000, 3000, 2400, 1900, 1600, 1400, 1200, 1000, 900,
                                   800,  700,  600,  500,  450,  400,  350,  300};
// Percentages indexed by a combat value from 0 to 25. The lowest entry is 10 and the highest 99,
// so no value gives a certain hit or a certain miss.
constexpr int HitChances[26] = {10, 20, 25, 30, 35, 40, 45, 50, 55, 60, 65, 70, 75,
                                78, 81, 84, 87, 90, 92, 94, 95, 96, 97, 98, 99, 99};
constexpr uint32_t UnitFlagStrongGarrison = 1u << 15;
constexpr uint32_t UnitFlagRanged = 1u << 18;
// Both ruin times are added to the game clock when a building falls, giving the time at which it
// is due to rise again.
constexpr uint32_t PermanentRuinMs = 120000;
constexpr uint32_t ResourceRuinMs = 240000;
constexpr int AnnouncementBaseAttacked = 0;
constexpr int AnnouncementBuildingAttacked = 28;

// Either mark makes a unit ranged when garrison bonuses are shared out. Lending a missile in
// BuildingShoot is stricter and asks for the flag alone.
bool IsRangedUnit(const Unit* u) {
    return (u->flags & UnitFlagRanged) != 0 || u->abilityMark != 0;
}

void CombatPostToAll(int16_t code, const void* data, size_t size) {
    SendNetMessage(0, code, data, size, DispatchNetMessage, false, false, true);
}

// The class tag is checked before the cast, because a building's sprite pointer is of the general
// sprite type. Callers must expect null and skip the damage marks or the quest sign.
BuildingSprite* CombatSpriteOf(Building* b) {
    return b->sprite != nullptr && b->sprite->spriteClass == SpriteClassBuilding
               ? static_cast<BuildingSprite*>(b->sprite)
               : nullptr;
}

// The garrisoned units that still exist.
template <class Visit>
void ForEachGarrisoned(const Building* b, Visit visit) {
    // A building without garrison room is skipped even if its count is not zero. Ids are looked up
    // under the building's present owner, so the garrison has to be visited before the owner
    // changes.
    if (b->GetGarrisonCapacity(0) <= 0) return;
    const ObjectRegistry* r = GetObjectRegistry();
    if (r == nullptr) return;
    // The count is clamped to the size of the id array, so a bad count cannot read past its end.
    for (int k = 0; k < std::clamp<int>(b->garrisonCount, 0, GarrisonSlots); ++k) {
        WorldObject* o = r->GetObjectById(b->garrisonIds[k], b->owner);
        // The kind is tested before the cast. Ids that no longer lead to a unit are passed over,
        // so fewer visits than garrisonCount are possible.
        if (o != nullptr && o->GetKind() == ObjectKindUnitValue) visit(static_cast<Unit*>(o));
    }
}

// The larger of the two axis distances, so a diagonal step costs one. From (3,4) to (5,9) the
// result is max(2,5) = 5.
int Chebyshev(int ax, int ay, int bx, int by) {
    return std::max(std::abs(ax - bx), std::abs(ay - by));
}

bool ParticleOptionOn() {
    return GetProgramOptions().options.damageEffects == 1;
}

// Gives 0 when there is no session, so the tests for two or more players fail in a local game.
int NetPlayerCount() {
    const NetSession* s = GetMessagesState().session.get();
    return s != nullptr ? s->GetNetPlayerCount() : 0;
}

}  // namespace

int ShotIntervalForRate(int rate) {
    // Rates outside the table use its ends: 3 gives 1900, 20 gives 300 and a negative rate gives
    // 6000.
    return ShotIntervals[std::clamp(rate, 0, 16)];
}

int BuildingHitChanceForValue(int value) {
    // Bonuses and penalties can push the value out of range. It is clamped here, so callers need
    // not do it: 30 gives 99 and -4 gives 10.
    return HitChances[std::clamp(value, 0, 25)];
}

bool IsPermanentBuilding(uint32_t code) {
    // These four codes fall to a neutral ruin with a restore time. They are not removed from the
    // registry.
    for (const char* c : {"BTCE", "BTIN", "BTDR", "BTEL"})
        if (code == FourCC(c)) return true;
    return false;
}

bool IsDestroyable(const Building* b) {
    // Decides which way BuildingDestroyed goes: true removes the building for good, false sends it
    // down the ruin path. A null building counts as not destroyable.
    return b != nullptr && !IsPermanentBuilding(b->Code()) && !b->HasResourceYield();
}

WorldObject* GetTowerTarget(const Building* b) {
    // This and the following free functions forward to the member of the same name and accept a
    // null building, giving null, false or 0, or doing nothing.
    return b != nullptr ? b->GetTowerTarget() : nullptr;
}
bool IsBuildingHeld(const Building* b) {
    return b != nullptr && b->held != 0;
}
void ApplyBuildingDamage(Building* b, WorldObject* attacker, int damage) {
    if (b != nullptr) b->ApplyBuildingDamage(attacker, damage);
}
void BuildingDestroyed(Building* b, WorldObject* attacker, int silent, int attackerOwner) {
    if (b != nullptr) b->BuildingDestroyed(attacker, silent, attackerOwner);
}
int GetBuildingHitChance(const Building* b, const WorldObject* target) {
    return b != nullptr ? b->GetBuildingHitChance(target) : 0;
}
void SetTowerTarget(Building* b, uint32_t id, int16_t owner) {
    if (b != nullptr) b->SetTowerTarget(static_cast<int32_t>(id), owner);
}
void ShowBuildingHit(Building* b, int damage) {
    // Hits below 1 show nothing, so healing makes no particles. The effect also depends on the
    // damage effects option.
    if (b == nullptr || b->sprite == nullptr || damage < 1 || !ParticleOptionOn()) return;
    int16_t a = 0, c = 0;
    int32_t third = 0;
    GetAnimationMetrics(b->sprite->animationSlot, a, c, third);
    // The third metric of the animation picks the colour value: 1 gives 1, 2 gives 4, anything
    // else 64.
    const int colour = third == 1 ? 1 : third == 2 ? 4 : 64;
    // The particle amount grows with a quarter of the damage on a base of 10, so a hit of 20 asks
    // for 15. The spawn may yield nothing, hence the test.
    if (ParticleSprite* p =
            SpawnVisualEffect(b->sprite->pixelX - a, b->sprite->pixelY - c, damage / 4 + 10, colour,
                              16, 0, 0, 0, 0, 0, 0, 0, -1)) {
        p->MoveSpriteToTile(b->sprite->cellX, b->sprite->cellY + 1);
    }
}

// --- Combat values ---------------------------------------------------------------------------

int16_t Building::GetBuildingStat(int mode) const {
    // The record field is read as unsigned, so a large stored value does not turn negative. Any
    // mode but 1 returns this bare value, without side or garrison.
    int v = static_cast<uint16_t>(RecI16(building_record::AttackStrength));
    if (mode != 1) return static_cast<int16_t>(v);
    const bool computer = IsSideComputerControlled(owner);
    if (computer) {
        // The level only matters for computer sides. Level 2 and unknown levels change nothing,
        // and level 1 weakens the building by 2.
        switch (GetSideAILevel(owner)) {
            case 1:
                v -= 2;
                break;
            case 3:
                v += 1;
                break;
            case 4:
                v += 2;
                break;
            case 5:
                v += 3;
                break;
            case 6:
                v += 5;
                break;
            default:
                break;
        }
    }
    const bool setBonus = HasItemSetBonus(owner, 4);
    // Heroes are tested first, so a ranged hero still counts as a hero. Other ranged units add
    // nothing here; their share goes into FillStatusRecord. Example: base 10, computer level 6, a
    // hero with the set bonus and a strong melee unit give 10 + 5 + 18 + 7 = 40.
    ForEachGarrisoned(this, [&](const Unit* u) {
        if (u->IsHero()) {
            v += 6 + (setBonus ? 12 : 0);
        } else if (!IsRangedUnit(u)) {
            if ((u->flags & UnitFlagStrongGarrison) != 0)
                v += computer ? 7 : 6;
            else
                v += computer ? 4 : 3;
        }
    });
    return static_cast<int16_t>(v);
}

int16_t Building::GetBuildingFireRate(int mode) const {
    int v = static_cast<uint16_t>(RecI16(building_record::FireRate));
    if (mode != 1) return static_cast<int16_t>(v);
    const bool setBonus = HasItemSetBonus(owner, 4);
    // The split is the same as in GetBuildingStat, but the computer level plays no part. Base 2
    // with a set-bonus hero and a strong melee unit gives 2 + 6 + 2 = 10, an interval of 700.
    ForEachGarrisoned(this, [&](const Unit* u) {
        if (u->IsHero()) {
            v += 2 + (setBonus ? 4 : 0);
        } else if (!IsRangedUnit(u)) {
            v += (u->flags & UnitFlagStrongGarrison) != 0 ? 2 : 1;
        }
    });
    return static_cast<int16_t>(v);
}

void Building::RecomputeShotInterval() {
    // The interval is a stored result, so this must run again after anything that changes the fire
    // rate, such as the garrison or the owner's item set.
    shotInterval =
        static_cast<uint16_t>(ShotIntervalForRate(std::min<int>(GetBuildingFireRate(1), 16)));
}

StatusRecord* Building::FillStatusRecord(StatusRecord* out, int mode) {
    if (out == nullptr) return out;
    // Fills three values: attack, a second value and the range. With mode 1 the garrison's heroes
    // and ranged units add to attack and range; melee units do not. Attack 30 and range 5 with a
    // plain hero and an ordinary ranged unit become 60 and 8.
    int attack = RecI16(building_record::TowerAttack);
    int second = RecI16(building_record::TowerSecond);
    int range = static_cast<uint16_t>(RecI16(building_record::Range));
    if (mode == 1) {
        const bool setBonus = HasItemSetBonus(owner, 4);
        int best = -1;
        ForEachGarrisoned(this, [&](Unit* u) {
            if (u->IsHero()) {
                attack += 20 + (setBonus ? 40 : 0);
                range += 2 + (setBonus ? 4 : 0);
            } else if (IsRangedUnit(u)) {
                attack += (u->flags & UnitFlagStrongGarrison) != 0 ? 20 : 10;
                range += 1;
            }
            const int combat = u->record.I16(unit_record::CombatValue);
            // The garrisoned unit with the highest combat value replaces the building's second
            // value, even with a lower one. The comparison is strict, so the first of equals wins,
            // and starting at -1 lets a combat value of 0 count.
            if (combat > best) {
                best = combat;
                StatusRecord inner;
                // Mode 0 is asked of the unit here, while the building itself is being filled with
                // mode 1.
                u->FillStatusRecord(&inner, 0);
                second = inner.values[1];
            }
        });
    }
    out->values[0] = static_cast<int16_t>(attack);
    out->values[1] = static_cast<int16_t>(second);
    out->values[2] = static_cast<int16_t>(range);
    return out;
}

// --- Tower targets ---------------------------------------------------------------------------

void Building::ClearTowerTarget() {
    // Resets both the chosen and the ordered target. The shot time goes to 0 too, so the wait left
    // from the old target is not carried over to the next one.
    hasTarget = 0;
    forcedTarget = 0;
    targetOwner = 255;
    targetId = -1;
    nextShotTime = 0;
}

// A building's own step of its side's AI pass: a tower chooses its target.
void RunBuildingAI(Building* building) {
    if (building != nullptr && !building->IsDead()) building->AcquireTowerTarget();
}

bool Building::AcquireTowerTarget() {
    // Uses the bare record value, so a garrison cannot turn a building without tower attack into a
    // tower. The method returns true on each path, so the result says nothing about whether a
    // target was found.
    if (RecI16(building_record::TowerAttack) <= 0) return true;
    const ObjectRegistry* r = GetObjectRegistry();
    // An ordered target is kept for as long as the registry knows it; its distance is not checked
    // here but in TowerFire. Once it is gone, the search below runs in the same call.
    if (forcedTarget) {
        if (r != nullptr && r->GetObjectById(targetId, targetOwner) != nullptr) return true;
        hasTarget = 0;
        forcedTarget = 0;
        targetId = -1;
    }
    // While a purchase is at the head of the queue no new target is sought. A target chosen
    // earlier stays as it is.
    if (HeadPurchase(*this) != nullptr) return true;
    BuildingSprite* s = CombatSpriteOf(this);
    if (s == nullptr) return true;
    StatusRecord status;
    FillStatusRecord(&status, 1);
    // The search square uses the range with the garrison's share, so ranged units and heroes
    // inside let the tower look further.
    const int range = status.values[2];
    ObjectRegistry* registry = GetObjectRegistry();
    WorldObject* found =
        registry != nullptr
            ? registry->SearchAutoTarget(owner, s->centreX - range, s->centreX + range,
                                         s->centreY - range, s->centreY + range, this, searchState)
            : nullptr;
    if (found == nullptr) {
        ClearTowerTarget();
        return true;
    }
    // A unit can be found through cells it no longer stands on. If its sprite is more than two
    // cells beyond the range, those old cells are forgotten and the target dropped: with range 6,
    // distance 8 is kept and 9 is not.
    if (found->sprite != nullptr && found->sprite->spriteClass == SpriteClassUnit &&
        Chebyshev(found->sprite->cellX, found->sprite->cellY, s->centreX, s->centreY) > range + 2) {
        ClearTowerTarget();
        ForgetStaleOccupantCells(GetPassGrid(), found);
        return true;
    }
    // Finding the same target again changes nothing. On a change of target nextShotTime is left
    // alone, so switching does not shorten the wait for the next shot.
    if (!(hasTarget && targetId == static_cast<int32_t>(found->id) &&
          targetOwner == static_cast<uint8_t>(found->owner))) {
        hasTarget = 1;
        forcedTarget = 0;
        targetOwner = static_cast<uint8_t>(found->owner);
        targetId = static_cast<int32_t>(found->id);
    }
    return true;
}

void Building::SetTowerTarget(int32_t newId, int newOwner) {
    // The wait is cleared only when the tower had no target. Otherwise repeated orders would each
    // allow an immediate shot.
    if (!hasTarget) nextShotTime = 0;
    hasTarget = 1;
    forcedTarget = 1;
    targetOwner = static_cast<uint8_t>(newOwner);
    targetId = newId;
}

void Building::ClearForcedTowerTarget() {
    // Touches ordered targets only; one the tower chose itself stays. The old id may remain, since
    // hasTarget at 0 already makes GetTowerTarget return null.
    if (!forcedTarget) return;
    hasTarget = 0;
    forcedTarget = 0;
    nextShotTime = 0;
}

WorldObject* Building::GetTowerTarget() const {
    const ObjectRegistry* r = GetObjectRegistry();
    if (!hasTarget || r == nullptr) return nullptr;
    // The target is held as id and owner and looked up on each call, so an object that has left
    // the registry yields null and not a stale pointer.
    return r->GetObjectById(targetId, targetOwner);
}

bool Building::TowerFire(int shotOwner, int32_t shotId) {
    const ObjectRegistry* r = GetObjectRegistry();
    WorldObject* target = r != nullptr ? r->GetObjectById(shotId, shotOwner) : nullptr;
    // Both sprites are needed because their cells go into the message. A missing or dead target
    // returns false but leaves the stored target in place.
    if (target == nullptr || target->IsDead() || sprite == nullptr || target->sprite == nullptr)
        return false;
    StatusRecord status;
    FillStatusRecord(&status, 1);
    const int range = status.values[2];
    // Only ordered targets are checked for range here, since automatic ones came from a search
    // within range. This stands before the host test, so other machines drop a distant ordered
    // target too.
    if (forcedTarget && Chebyshev(sprite->cellX, sprite->cellY, target->sprite->cellX,
                                  target->sprite->cellY) > range) {
        ClearTowerTarget();
        return false;
    }
    if (status.values[0] < 1 || status.values[1] < 1) return false;
    // Only the host announces shots. Elsewhere the method ends here with false, even when the
    // target was valid.
    if (!IsNetHost()) return false;
    ObjectAction a;
    a.objectId = static_cast<uint16_t>(id);
    a.targetId = static_cast<uint16_t>(target->id);
    a.owner = static_cast<uint8_t>(owner);
    a.targetOwner = static_cast<uint8_t>(target->owner);
    // Values are clamped before they are narrowed, so an oversized attack of 1500 is sent as 1023
    // and does not wrap to a small number.
    a.damage = static_cast<uint16_t>(std::clamp<int>(status.values[0], 0, 1023));
    a.shotSerial = sprite->NextShotSerial();
    a.x = static_cast<uint8_t>(sprite->cellX);
    a.y = static_cast<uint8_t>(sprite->cellY);
    a.targetX = static_cast<uint8_t>(target->sprite->cellX);
    a.targetY = static_cast<uint8_t>(target->sprite->cellY);
    // The roll is made once, on the host, and travels with the shot, so receivers need not roll
    // for themselves and differ.
    a.roll = static_cast<uint8_t>(RollDice(1, 100, 0));
    // The message field called range carries the second status value; the tower's range goes into
    // missileKind, limited to 15.
    a.range = static_cast<uint8_t>(std::clamp<int>(status.values[1], 0, 63));
    a.missileKind = static_cast<uint8_t>(std::clamp<int>(range, 0, 15));
    uint8_t payload[ObjectActionPayloadSize];
    EncodeObjectAction(a, payload);
    CombatPostToAll(NetCodeTowerShot, payload, sizeof payload);
    return true;
}

void BuildingShoot(Building* b, WorldObject* target, int targetX, int targetY) {
    if (b == nullptr || b->sprite == nullptr) return;
    // A target that fell or became a resource ruin before the shot gets no missile. The order to
    // fire at it is ended, so the tower can choose again.
    if (const Building* aimed = AsBuilding(target)) {
        if ((aimed->ruined && aimed->HasResourceYield()) || aimed->GetHitPoints() <= 0) {
            b->ClearForcedTowerTarget();
            return;
        }
    }
    StatusRecord status;
    b->FillStatusRecord(&status, 1);
    // Starts with the building's own missile code; a garrisoned unit below may replace it. If the
    // code is still 0 after that, nothing is fired.
    uint32_t code = SubstituteAnimCode(status, b->Code(), b->owner);
    // A ranged unit in the garrison lends its missile: the one with the highest combat value.
    int best = -1;
    ForEachGarrisoned(b, [&](Unit* u) {
        if ((u->flags & UnitFlagRanged) == 0 || u->sprite == nullptr) return;
        const int combat = u->record.I16(unit_record::CombatValue);
        if (combat <= best) return;
        best = combat;
        StatusRecord own;
        u->FillStatusRecord(&own, 0);
        // A unit whose code comes out as 0 does not overwrite the present one, but its combat
        // value still counts as the best so far.
        if (const uint32_t lent = SubstituteAnimCode(own, u->sprite->code, u->owner)) code = lent;
    });
    if (code == 0) return;
    // A target that is no longer on the map (inside another object) leaves the shot its
    // remembered cell; without either there is nothing to fly to.
    const bool atObject = target != nullptr && target->sprite != nullptr;
    if (!atObject && (targetX < 0 || targetY < 0)) return;
    const MissilePlayback playback = GetMissilePlayback(code);
    // The missile starts from the middle of the building's hit rectangle: x 100 and width 64 give
    // 132.
    const SpriteRect& from = b->sprite->hitRect;
    const int damage = b->GetBuildingStat(1);
    const int sourceX = from.x + from.width / 2, sourceY = from.y + from.height / 2;
    MissileSprite* missile =
        atObject
            ? AllocMissile(playback.animation, b->sprite, target->sprite, damage, status.values[2],
                           playback.style, 0, 0, sourceX, sourceY, b->owner)
            : AllocMissileEx(playback.animation, b->sprite, targetX, targetY, damage,
                             status.values[2], playback.style, 0, 0, sourceX, sourceY, b->owner);
    if (missile == nullptr) return;
    // Damage, playback record and special kind are set before LaunchMissile, and the missile joins
    // the active list only after that, so it is complete when it begins to be moved.
    missile->SetMissileDamage(status.values[1], damage);
    if (playback.hasRecord) {
        std::copy(std::begin(playback.record), std::end(playback.record), missile->playback);
        missile->hasPlayback = 1;
    }
    if (b->Code() == FourCC("BWTF")) missile->specialKind = 5;
    missile->LaunchMissile();
    if (SpriteManager* m = GetSpriteManager()) m->AddToActiveList(missile);
}

int Building::GetBuildingHitChance(const WorldObject* target) const {
    int v = GetBuildingStat(1);
    // Distance and speed count only against units on the map. For a building or a null target the
    // plain combat value is looked up.
    if (target != nullptr && target->GetKind() == ObjectKindUnitValue && sprite != nullptr &&
        target->sprite != nullptr) {
        const Unit* u = static_cast<const Unit*>(target);
        // A unit next to the tower halves the value before speed is taken off. Value 20 against an
        // adjacent unit of speed 12 gives 10 - 2 = 8, a chance of 55; further away it is 18, a
        // chance of 92.
        if (Chebyshev(sprite->cellX, sprite->cellY, target->sprite->cellX, target->sprite->cellY) <
            2)
            v /= 2;
        v -= GetSpeed(u, 1) / 6;
    }
    return BuildingHitChanceForValue(v);
}

bool Building::IsAttackableBuilding() const {
    const uint32_t code = Code();
    // This code is accepted before any other test, so neither hit points nor a ruined state rule
    // it out.
    if (code == FourCC("BMFL")) return true;
    if (working) return false;
    // The cast to unsigned char is needed because toupper is undefined for negative char values.
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(CodeLetter(code, 1))));
    if (c != 'K' && c != 'A' && c != 'P' && c != 'R' && c != 'T') return false;
    // An occupied building does not qualify. Emptying the garrison can therefore change the answer
    // without any change in hit points.
    if (GetGarrisonCapacity(0) > 0 && garrisonCount > 0) return false;
    return GetHitPoints() >= 1 && !ruined;
}

// --- Hit points ------------------------------------------------------------------------------

void Building::ChangeHitPoints(int value, WorldObject* source, int) {
    // In game type 12 this building keeps its hit points, and no message is sent.
    if (Code() == FourCC("BMFL") && GetGameTypeWord() == 12) return;
    uint8_t repeated = 0;
    // At zero the change is normally dropped, so a fallen building is not hit twice. A host with
    // two or more players goes on and marks the message as repeated.
    if (GetHitPoints() < 1) {
        if (!(IsNetHost() && NetPlayerCount() >= 2)) return;
        repeated = 1;
    }
    // The caller passes the new hit points, not the loss: going from 100 to 70 gives damage 30.
    // Healing gives a negative number, which is sent as 0. It must be worked out before
    // SetHitPoints overwrites the old value.
    const int damage = GetHitPoints() - value;
    SetHitPoints(static_cast<int16_t>(value));
    if (damage >= 1) ShowBuildingHit(this, damage);
    tess::bytes::ByteWriter w;
    // The receiver reads these fields by position, so their order and widths must match on both
    // sides. Without a source the building names itself as the source.
    w.U16(static_cast<uint16_t>(id));
    w.U8(static_cast<uint8_t>(owner));
    w.U8(static_cast<uint8_t>(source != nullptr ? source->owner : owner));
    w.U16(static_cast<uint16_t>(source != nullptr ? source->id : id));
    w.I16(static_cast<int16_t>(value));
    w.U16(static_cast<uint16_t>(std::max(damage, 0)));
    w.U32(tess::clock::TimeGetTime());
    w.U8(repeated);
    CombatPostToAll(NetCodeBuildingHitPoints, w.Buffer().data(), w.Size());
    // The notice goes out only when the source belongs to a valid, computer-controlled side. The
    // owner range is tested first because the source may be neutral.
    if (source != nullptr && source->owner >= 0 && source->owner < SideCount &&
        IsSideComputerControlled(source->owner)) {
        ReportDamageToAI(owner, std::max(damage, 0), source->owner);
    }
}

void Building::ApplyBuildingDamage(WorldObject* attacker, int damage) {
    const int hp = GetHitPoints();
    // Expects hit points that are already lowered and rebuilds the earlier value from the damage.
    // Calling it before the change would mark the wrong thresholds.
    const int before = hp + damage;
    if (damage > 0) {
        // Real damage breaks off a running conversion; a call with 0 damage does not.
        if (converting && GetBuildingConversion().stop != nullptr)
            GetBuildingConversion().stop(this);
        NotifyPanelObjectChanged(1, owner, id);
        if (selected && sprite != nullptr) sprite->InvalidateSprite();
    }
    const int max = GetMaxHitPoints(1);
    if (!working) {
        BuildingSprite* s = CombatSpriteOf(this);
        // A mark is added when a hit crosses a threshold, so later hits below it add none. With a
        // maximum of 200 the limits are 150, 100 and 50, and a fall from 160 to 90 adds marks 0
        // and 1. Building sites get no marks.
        const int thresholds[3] = {max * 3 / 4, max / 2, max / 4};
        for (int i = 0; i < 3; ++i) {
            if (before > thresholds[i] && hp <= thresholds[i] && s != nullptr) s->AddDamageMark(i);
        }
    }
    // Hit points are set to exactly 0 before the fall. Without an attacker the side is passed as
    // -1, which gives nobody the kill.
    if (hp <= 0) {
        SetHitPoints(0);
        BuildingDestroyed(attacker, 0, attacker != nullptr ? attacker->owner : -1);
        return;
    }
    // Alerts are for the local player's own buildings, and losses of 1 stay quiet.
    if (owner == LocalSide() && damage >= 2 && sprite != nullptr) {
        const TerrainView* v = GetTerrainView();
        bool outside = true;
        if (v != nullptr) {
            const int x0 = GetViewOriginX(v, 2) / CellWidth, y0 = GetViewOriginY(v, 2) / CellHeight;
            // The building counts as outside when it is more than 10 cells beyond the view's edge.
            // With no view at all it also counts as outside, so the alert is still given.
            outside = sprite->cellX < x0 - 10 || sprite->cellY < y0 - 10 ||
                      sprite->cellX > x0 + v->viewCellsWide + 10 ||
                      sprite->cellY > y0 + v->viewCellsHigh + 10;
        }
        if (outside) {
            int hx = 0, hy = 0;
            // Within 20 cells of the side's home point the base announcement is chosen. The map
            // inset follows only if the announcement reports that it was played.
            const bool home = GetSideHomePoint(owner, hx, hy) &&
                              Chebyshev(hx, hy, sprite->cellX, sprite->cellY) <= 20;
            if (PlayAnnouncement(home ? AnnouncementBaseAttacked : AnnouncementBuildingAttacked))
                ShowMapAlertInset(sprite->cellX, sprite->cellY);
        }
    }
}

void Building::AdvanceBuildingProgress(int amount) {
    const int max = GetMaxHitPoints(1);
    const int before = GetHitPoints();
    // Growth stops at the maximum, so a last step that is too large does no harm.
    const int after = std::min(before + amount, max);
    SetHitPoints(static_cast<int16_t>(after));
    if (BuildingSprite* s = CombatSpriteOf(this)) {
        const int thresholds[3] = {max * 3 / 4, max / 2, max / 4};
        // The reverse of the marking in ApplyBuildingDamage, starting with the deepest mark. With
        // a maximum of 200, rising from 40 to 110 passes 50 and 100 and removes marks 2 and 1;
        // mark 0 stays until 150 is exceeded.
        for (int i = 2; i >= 0; --i) {
            if (before <= thresholds[i] && after > thresholds[i]) s->RemoveDamageMark(i);
        }
    }
    if (sprite != nullptr) sprite->InvalidateSprite();
    if (amount != 0) NotifyPanelObjectChanged(1, owner, id);
}

// --- Repair ----------------------------------------------------------------------------------

void Building::StartRepair(uint16_t value, int16_t amount, int16_t seconds) {
    // Nothing starts at full hit points. A call during a running repair replaces it and counts its
    // progress from zero again.
    if (GetHitPoints() >= GetMaxHitPoints(1)) return;
    const uint32_t now = GetGameClock();
    repairing = 1;
    repairValue = value;
    repairAmount = amount;
    repairSeconds = seconds;
    repairRestored = 0;
    repairPercent = 0;
    repairStart = now;
    // Seconds become clock milliseconds. A negative time is taken as 0, which RepairTick treats as
    // finished at once.
    repairEnd = now + static_cast<uint32_t>(std::max<int>(seconds, 0)) * 1000;
    NotifyPanelObjectChanged(1, owner, id);
}

bool Building::RepairTick(uint32_t now) {
    if (!repairing) return false;
    // A time of 0 stands for the present game clock, so callers without a time at hand can pass 0.
    if (now == 0) now = GetGameClock();
    const int max = GetMaxHitPoints(1);
    // If the building is already full, whatever the cause, the repair ends early and the sprite
    // goes idle.
    if (GetHitPoints() >= max) {
        repairing = 0;
        if (sprite != nullptr) sprite->SetSpriteIdle();
        return true;
    }
    // A repair of no duration restores its whole amount at once.
    const int64_t duration = static_cast<int64_t>(repairEnd) - repairStart;
    // The subtraction and the multiplication by 100 are done in 64 bits, so a long repair does not
    // overflow.
    const int64_t elapsed = static_cast<int64_t>(now) - repairStart;
    repairPercent = duration <= 0 ? 100 : static_cast<int32_t>(elapsed * 100 / duration);
    // This is the total due by now, not the step. An amount of 50 at 33 percent gives 16, and if
    // 10 were already restored this tick adds 6. Rounding losses vanish by the end, because 100
    // percent gives the full amount.
    const int target = repairAmount * std::min(repairPercent, 100) / 100;
    const int before = GetHitPoints();
    // Only the difference is added to the present hit points, so damage taken during the repair is
    // not undone.
    int after = before + (target - repairRestored);
    if (after >= max) after = max;
    SetHitPoints(static_cast<int16_t>(after));
    if (BuildingSprite* s = CombatSpriteOf(this)) {
        const int thresholds[3] = {max * 3 / 4, max / 2, max / 4};
        for (int i = 2; i >= 0; --i)
            if (before <= thresholds[i] && after > thresholds[i]) s->RemoveDamageMark(i);
    }
    repairRestored = static_cast<int16_t>(target);
    if (repairPercent >= 100 || after >= max) repairing = 0;
    if (after != before) NotifyPanelObjectChanged(1, owner, id);
    // True means the hit points changed or the repair has just ended. A tick too short to restore
    // a whole point returns false.
    return after != before || !repairing;
}

// --- The fall of a building ------------------------------------------------------------------

void Building::BuildingDestroyed(WorldObject* attacker, int silent, int attackerOwner) {
    // The common part settles worker, statistics, experience and loot. Destroyable buildings then
    // leave the registry and return; the others go on to become neutral ruins. A silent fall skips
    // the dying animation, loot and experience.
    const uint32_t now = GetGameClock();
    const uint32_t code = Code();
    const bool tutorial = GetGameMode() == 3;
    repairing = 0;
    const bool yields = HasResourceYield();
    if (!yields && !silent) CountGameEvent(typeIndex, StatLost, owner, -1, 0);
    // A worker inside a site steps out below it and its build order ends. The host finds its
    // cell and tells every machine, which keeps the worker off the map until that word comes: each
    // searching its own map, with other units a step behind or ahead, they would differ.
    if (working && worker != nullptr) {
        // The site lets go of its worker before the worker is placed, so neither still points to
        // the other's work when the placement runs.
        Unit* unit = worker;
        worker = nullptr;
        working = 0;
        int h = 1;
        if (const BuildingTypeRecord* t = FindBuildingType(code))
            h = std::max<int>(t->U8(BuildingField::FootprintHeight), 1);
        if (GetNetSession() == nullptr || IsNetHost()) {
            // The search for a cell starts half the footprint's height below the sprite's cell: a
            // height of 4 means two rows down.
            unit->PlaceOnMap(sprite != nullptr ? sprite->cellX : 0,
                             (sprite != nullptr ? sprite->cellY : 0) + h / 2);
            if (unit->sprite != nullptr)
                SendWorkerLeftAtCell(unit, unit->sprite->cellX, unit->sprite->cellY);
        }
        // The build order ends on each machine, not just the host. It is finished while still at
        // the head of the list, because popping it removes it.
        if (unit->orders.head != nullptr && unit->orders.head->type == OrderToBuild) {
            FinishOrder(unit, unit->orders.head);
            OrderList_PopFront(unit->orders);
        }
    }
    if (selected) DeselectObject();
    if (!silent && sprite != nullptr) sprite->StartDying();
    // The kill, the experience and the loot.
    Building* attackerBuilding = AsBuilding(attacker);
    Unit* attackerUnit = attacker != nullptr && attacker->GetKind() == ObjectKindUnitValue
                             ? static_cast<Unit*>(attacker)
                             : nullptr;
    // Without an attacking object the kill can still be credited to a known side, but only to
    // sides 0 to 5 and never to the owner itself.
    if (attacker == nullptr) {
        if (attackerOwner >= 0 && attackerOwner <= 5 && attackerOwner != owner)
            CountGameEvent(typeIndex, StatKilled, attackerOwner, owner, 0);
    } else if (!silent && (attackerUnit != nullptr || attackerBuilding != nullptr)) {
        // Resource buildings do not count as kills, except in game mode 3.
        if (!yields || tutorial) CountGameEvent(typeIndex, StatKilled, attacker->owner, owner, 0);
        if (attackerUnit != nullptr) GainExperience(attackerUnit, HasBuildingValue() ? 4 : 3);
    }
    if (attacker != nullptr && !silent && !yields) {
        bool noLoot = false;
        for (const char* c : {"BWG0", "BWG1", "BWG2", "BWN0", "BWN1", "BWN2", "BWE0", "BWE1",
                              "BWE2", "BWRA", "BWBR", "BWIC", "BMEG", "BMBP", "BMCP"}) {
            if (code == FourCC(c)) noLoot = true;
        }
        // The attacker's race decides the loot: 100 in slot 0, 1 or 3 for races 3, 4 and 5,
        // nothing for others. Slot 2 is never filled, so the test below leaves it out. The listed
        // building codes give no loot.
        const int race = GetSideRace(attacker->owner);
        int16_t loot[4] = {};
        if (race == 3) loot[0] = 100;
        if (race == 4) loot[1] = 100;
        if (race == 5) loot[3] = 100;
        if (!noLoot && (loot[0] | loot[1] | loot[3]) != 0)
            AddPlayerResources(attacker->owner, loot);
    }
    if (!silent && owner < NeutralSide && (attackerUnit != nullptr || attackerBuilding != nullptr))
        UpdateQuestCounters(1, attacker->owner, this);

    ObjectRegistry* registry = GetObjectRegistry();
    if (IsDestroyable(this)) {
        // The garrison is thrown out, hurt.
        if (!silent && GetGarrisonCapacity(0) > 0 && garrisonCount > 0) {
            Unit* inside[GarrisonSlots] = {};
            int n = 0;
            // The units are collected before the garrison is sent out, so the damage loop does not
            // depend on a list that the command may change. The host takes 30 from each, stopping
            // at 0: 100 becomes 70 and 20 becomes 0.
            ForEachGarrisoned(this, [&](Unit* u) { inside[n++] = u; });
            if (IsNetHost()) {
                SendGarrisonCommand(-1, 1);
                for (int k = 0; k < n; ++k)
                    inside[k]->ChangeHitPoints(std::max(inside[k]->GetHitPoints() - 30, 0),
                                               attacker, 1);
            }
        }
        state = ObjectStateDead;
        if (registry != nullptr) registry->ClearRegistryEntry(id);
        int w = 1, h = 1;
        if (const BuildingTypeRecord* t = FindBuildingType(code)) {
            w = std::max<int>(t->U8(BuildingField::FootprintWidth), 1);
            h = std::max<int>(t->U8(BuildingField::FootprintHeight), 1);
        }
        // One less than the shorter side of the footprint, so a building one cell wide or high
        // gets no extra effects. A first roll above n makes the count n; otherwise a second roll
        // decides it.
        const int n = std::min(w, h) - 1;
        if (n > 0 && sprite != nullptr) {
            int count = RollDice(1, 3, 2);
            if (count <= n)
                count = RollDice(1, 3, 2);
            else
                count = n;
            const auto effectAtCell = GetEffectStarts().effectAtCell;
            for (int k = 0; k < count && effectAtCell != nullptr; ++k) {
                effectAtCell(sprite->cellX + RollDice(1, static_cast<int16_t>(n), 0) - n / 2,
                             sprite->cellY + RollDice(1, static_cast<int16_t>(n), 0) - 1,
                             FourCC("ESMR"), 1, 0, nullptr);
            }
        }
        if (IsNetHost()) {
            // The same clock value is recorded and sent, so the death carries one time for all who
            // receive it. An id of 0xFFFF stands for no attacker.
            if (registry != nullptr) registry->MarkObjectDead(id, static_cast<int32_t>(now));
            tess::bytes::ByteWriter w;
            w.U32(id);
            w.U32(now);
            w.I16(static_cast<int16_t>(attacker != nullptr ? attacker->id : 0xFFFF));
            CombatPostToAll(NetCodeObjectDeath, w.Buffer().data(), w.Size());
        }
        return;
    }
    // From here on only permanent and resource buildings remain. A silent fall leaves their owner
    // and stock as they were.
    if (silent) return;
    // A permanent or resource building becomes a neutral ruin.
    RemoveFromPlayerList();
    // The owner changes between leaving one player list and joining the next; changed earlier, the
    // removal would work with the wrong side. The record's copy and the registry must follow, or
    // lookups by owner would disagree.
    owner = NeutralSide;
    ownerWords[0] = NeutralSide;
    SetRecI16(building_record::OwnerCopy, NeutralSide);
    AddToPlayerList();
    if (registry != nullptr) registry->SetRegistryOwner(id, NeutralSide);
    if (IsPermanentBuilding(code)) {
        if (sprite != nullptr) {
            sprite->sequence = 5;
            sprite->frame = 0;
            sprite->InvalidateSprite();
        }
        ruined = 1;
        // Permanent buildings stay ruined for 120 seconds of game time. A purchase in progress is
        // dropped, as the old owner no longer holds the building.
        restoreTime = now + PermanentRuinMs;
        CancelPendingPurchase();
    } else {
        int16_t loot[4] = {};
        bool any = false, left = false;
        for (int i : {0, 2, 3, 1}) {
            const int stock = Stock(i);
            if (stock <= 0) continue;
            any = true;
            // Loot is 75 times the rate, limited by the stock, and the stock loses twice the loot.
            // With stock 500 and rate 2 the loot is 150 and 200 remain; with stock 250 nothing
            // remains.
            loot[i] = static_cast<int16_t>(std::min(stock, Rate(i) * 75));
            const int rest = std::max(stock - 2 * loot[i], 0);
            SetStock(i, static_cast<int16_t>(rest));
            if (rest > 0) left = true;
        }
        garrisonCount = 0;
        // A resource building with nothing left in any slot is dead for good. Only one with stock
        // remaining becomes a ruin that can return.
        if (!any || !left) {
            state = ObjectStateDead;
        } else {
            if (sprite != nullptr) {
                sprite->sequence = 1;
                sprite->InvalidateSprite();
            }
            ruined = 1;
            SetHitPoints(0);
            restoreTime = now + ResourceRuinMs;
            // The attacking object's owner comes first, then the side passed in. Neutral or
            // unknown sides receive nothing.
            int side = -1;
            if (attacker != nullptr && attacker != this)
                side = attacker->owner;
            else if (attackerOwner >= 0 && attackerOwner < NeutralSide)
                side = attackerOwner;
            if (side >= 0 && side < NeutralSide) AddPlayerResources(side, loot);
            if (IsNetHost() && NetPlayerCount() >= 2) {
                tess::bytes::ByteWriter w;
                w.U32(static_cast<uint32_t>(GetLocalPlayerIndex()));
                w.U32(id);
                w.I16(GetYieldStock());
                w.Zeros(7);
                CombatPostToAll(NetCodeRuinLoot, w.Buffer().data(), w.Size());
            }
        }
    }
    // Reached only by buildings on the ruin path, since destroyable ones have returned after their
    // own death message.
    if (IsNetHost()) {
        uint8_t payload[8];
        tess::bytes::StoreU32(payload, id);
        tess::bytes::StoreU32(payload + 4, attacker != nullptr ? attacker->id : NoObjectId);
        CombatPostToAll(NetCodeDestroyObject, payload, sizeof payload);
    }
}

// --- Quests ----------------------------------------------------------------------------------

namespace {
int QuestTime(const uint8_t* record, size_t offset) {
    // Without a quest record both times fall back to 240 seconds. Otherwise the value is a signed
    // 16-bit number at the given offset.
    if (record == nullptr) return 240;
    return static_cast<int16_t>(tess::bytes::LoadU16(record + offset));
}
}  // namespace

void Building::SetQuestTimer(int running) {
    const uint32_t now = GetGameClock();
    if (running == 0) {
        // Zero begins the offer, any other value the wait before one; just one of the two flags is
        // set each time. The offer gets 20 seconds on top of its time, so without a record it
        // lasts 260 seconds.
        questOffered = 1;
        questWaiting = 0;
        questTimer =
            now + static_cast<uint32_t>(QuestTime(questRecord, QuestOfferTimeOffset) + 20) * 1000;
    } else {
        questOffered = 0;
        questWaiting = 1;
        questTimer =
            now + static_cast<uint32_t>(QuestTime(questRecord, QuestWaitTimeOffset)) * 1000;
    }
}

void Building::EndQuestTimer(int kind) {
    BuildingSprite* s = CombatSpriteOf(this);
    // Kind 1 ends the wait and shows the sign. Both flags are then clear, so QuestTimerStep does
    // nothing more until SetQuestTimer starts the next stage.
    if (kind == 1) {
        questWaiting = 0;
        if (s != nullptr) s->ShowQuestSign();
        return;
    }
    questOffered = 0;
    questWaiting = 1;
    // The wait time is read from the quest record, so it must be taken before FreeQuestRecord
    // below.
    questTimer =
        GetGameClock() + static_cast<uint32_t>(QuestTime(questRecord, QuestWaitTimeOffset)) * 1000;
    FreeQuestRecord();
    if (s != nullptr) s->HideQuestSign();
}

bool Building::QuestTimerStep(uint32_t now) {
    // The signed difference keeps the test right when the 32-bit clock wraps: at 0xFFFFFFF0 a
    // timer of 0x10 gives -32 and is not yet due. It holds for times less than half the clock's
    // range apart.
    if (static_cast<int32_t>(now - questTimer) < 0) return false;
    if (!questOffered && questWaiting) {
        EndQuestTimer(1);
        return true;
    }
    // An offer that has run out is kept while the building is still targeted for its quest. The
    // test is repeated on later steps, so the offer ends once that is over.
    if (questOffered && !IsQuestTargeted(this)) {
        EndQuestTimer(0);
        return true;
    }
    return false;
}
