/*
 * Takes a unit from its last hit to its removal from the registry. UnitDie leads: it turns away a
 * repeated report, runs deaths with effects of their own, starts the dying figure, pays the
 * rewards, releases what hung on the unit and last clears its registry entry. Helpers handle a
 * fallen hero, mana gains and animals that the killer takes. Reports to other machines are tied to
 * the host or to the machine that runs the unit, so that one death is not sent twice. The order
 * inside UnitDie matters, because rewards, quest counters and messages still read the victim.
 */
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "audio/sound/positional_sound.h"
#include "frame/clock/game_clock.h"
#include "interface/campaign_map_links.h"
#include "messages/authority/authority.h"
#include "messages/messages_state.h"
#include "messages/session/net_session.h"
#include "platform/bytes/bytes.h"
#include "terrain/grid/terrain_view.h"
#include "world/combat/combat_effects.h"
#include "world/combat/combat_state.h"
#include "world/combat/unit_combat.h"
#include "world/heroes/hero_sheet_source.h"
#include "world/heroes/hero_unit_values.h"
#include "world/objects/map_dialog_notices.h"
#include "world/objects/object_map_links.h"
#include "world/objects/object_pools.h"
#include "world/objects/object_registry.h"
#include "world/objects/panel_notices.h"
#include "world/objects/quest_notices.h"
#include "world/sides/side_statistics.h"
#include "world/sprites/effect_starts.h"
#include "world/sprites/map_sprite.h"
#include "world/sprites/sprite_manager.h"
#include "world/sprites/sprite_sounds.h"
#include "world/units/experience.h"
#include "world/units/unit.h"
#include "world/units/unit_abilities.h"
#include "world/units/unit_requests.h"

using tess::bytes::FourCC;
using tess::bytes::LoadU32;
using tess::bytes::StoreU16;
using tess::bytes::StoreU32;

namespace {

// UnitDie reads carriedIds only for a victim whose flags hold this bit.
constexpr uint32_t CarrierFlag = 1u << 24;
constexpr uint32_t EatsAnimalsFlag = 1u << 7;
// Slots for PlayThrottledCombatSound. unit_flight.cpp uses 2 to 5, so a new slot here must not
// take one of those numbers.
enum SoundSlot { SoundSheep = 0, SoundCow = 1 };

// A missing object or figure matches no code, so callers may pass a null killer or a unit without
// a sprite.
bool DeathIsCode(const WorldObject* object, const char* code) {
    return object != nullptr && object->sprite != nullptr && object->sprite->code == FourCC(code);
}

bool IsAnyCode(const WorldObject* object, std::initializer_list<const char*> codes) {
    return std::any_of(codes.begin(), codes.end(),
                       [object](const char* c) { return DeathIsCode(object, c); });
}

// A unit without a figure counts as standing at cell (0, 0), which is then also the position that
// sounds, requests and messages get.
int16_t CellX(const WorldObject* o) {
    return o->sprite != nullptr ? o->sprite->cellX : 0;
}
int16_t CellY(const WorldObject* o) {
    return o->sprite != nullptr ? o->sprite->cellY : 0;
}

// The figure of an animal that its killer ate or took along disappears at once and leaves no
// remains; the sprite manager still ends it after its last step. Its death steps are packed
// 50 ms apart so that it ends in about two seconds instead of lying 30 seconds out of sight, and
// the half-way move of a body behind its row is marked done, so that it never joins a row again.
void RemoveTakenFigure(Unit* victim) {
    MapSprite* figure = victim->sprite;
    if (figure == nullptr) return;
    // The cast relies on a unit's sprite being a UnitSprite, as UnitDie does when it calls
    // StartDying.
    auto* unitFigure = static_cast<UnitSprite*>(figure);
    unitFigure->remainsCode = 0;
    unitFigure->RetimeSteps();
    unitFigure->actionEffectApplied = 1;
    figure->RemoveSprite();
    // The figure goes on the active list after its removal from view, so that the manager still
    // runs the remaining steps and ends it.
    if (SpriteManager* m = GetSpriteManager()) m->AddToActiveList(figure);
}

// A hero's mana is kept with its side, so the full amount goes there. Another unit gains only up
// to its maximum: at 90 of 100, an amount of 25 gives 10. The panel is told even when nothing was
// gained.
void GainMana(Unit* unit, int amount) {
    int gained = amount;
    if (unit->IsHero()) {
        AddSideHeroMana(unit->owner, amount);
    } else {
        gained = std::min(amount, unit->maxMana - unit->mana);
        // With mana already at the maximum the difference is 0, and above it negative; the test
        // keeps a gain from lowering the value.
        if (gained > 0) unit->mana = static_cast<int16_t>(unit->mana + gained);
    }
    // The gain shows as a rising glitter on the figure.
    if (gained > 0 && GetEffectStarts().tableEffectOnFigure != nullptr) {
        GetEffectStarts().tableEffectOnFigure(unit->sprite, tess::bytes::FourCC("EMLE"));
    }
    NotifyPanelUnitChanged(unit, 0);
}

// sendDeath decides only whether the message goes out; the side's hero state, the stored hero and
// the announcement are handled either way. UnitDie passes true when an enemy unit or a building
// made the kill.
void HeroDeath(Unit* victim, bool sendDeath) {
    CancelTimedAction(victim);
    SetSideHeroDead(victim->owner);
    if (sendDeath) SendHeroDeath(victim);
    const int local = LocalSide();
    int announcement = -1;
    if (victim->owner == local) {
        // Deleting or saving concerns the local side's hero alone, so the fall of another side's
        // hero leaves the current record untouched. Without a record the mode is read as 0.
        const HeroRecordBytes* record = CurrentHeroRecord();
        const uint32_t mode = record != nullptr ? LoadU32(record->data() + HeroModeOffset) : 0;
        if (mode == HeroModeDeleteOnDeath)
            DeleteHeroOnDeath();
        else if (mode == HeroModeSaveOnDeath)
            SaveHeroOnDeath();
        announcement = 4;
    } else if (AreSidesAllied(victim->owner, local)) {
        announcement = 25;
    } else {
        announcement = 6;
    }
    // One of the three branches has set the number, so the starting -1 is never played. The inset
    // opens only when PlayAnnouncement returns true.
    if (PlayAnnouncement(announcement)) ShowMapAlertInset(CellX(victim), CellY(victim));
}

// Animals that their killer eats, drains or takes along.
void TakeAnimal(Unit* victim, Unit* killer) {
    const int x = CellX(victim), y = CellY(victim);
    // The cases are tried in order and the first match ends the method. A killer with this flag
    // therefore eats an ACSH, even where the loading case further down would also fit.
    if ((killer->flags & EatsAnimalsFlag) &&
        IsAnyCode(victim, {"ACSH", "ACCO", "ACCA", "ACGO", "ACPE"})) {
        PlaySoundAtPoint("Eating.wav", x, y);
        ShowParticleBurst(victim->sprite, 12, 64);
        RemoveTakenFigure(victim);
        const int hp = killer->GetHitPoints();
        const int maximum = killer->record.I16(unit_record::MaxHitPoints);
        // Only the host sends the healing, so it is given once. A killer at full hit points still
        // gets the message while poisoned or diseased.
        if (IsNetHost() && (hp < maximum || killer->poisoned || killer->diseased)) {
            uint8_t p[12];
            StoreU16(p, static_cast<uint16_t>(killer->id));
            StoreU32(p + 2, static_cast<uint32_t>(killer->owner));
            // The message holds the new total, not the gain: 50 of 100 sends 70, and 95 of 100
            // sends 100.
            StoreU16(p + 6, static_cast<uint16_t>(std::min(maximum, hp + 20)));
            StoreU32(p + 8, GetGameClock());
            SendNetMessage(0, NetCodeHealByEating, p, sizeof p, DispatchNetMessage, false, false,
                           true);
        }
        return;
    }
    // The gain depends on the killer's code, and other killers get nothing. The figure is not
    // taken away here, so it goes through its normal death.
    if (DeathIsCode(victim, "ACSO")) {
        if (IsAnyCode(killer, {"AADE", "AVGX", "AVHX"}))
            GainMana(killer, 25);
        else if (DeathIsCode(killer, "AHGB"))
            GainMana(killer, 5);
        return;
    }
    // A thrower with every place full leaves the animal where it fell.
    const bool room = killer->carriedCount < Unit::CarriedPlaces;
    if (DeathIsCode(killer, "AOMX") && DeathIsCode(victim, "ACSH") && room) {
        PlayThrottledCombatSound(SoundSheep, "GettingSheep.wav", x, y);
        RemoveTakenFigure(victim);
        // Only the count rises. The animal itself dies like another victim, and no id is entered
        // in carriedIds.
        killer->carriedCount = static_cast<int16_t>(killer->carriedCount + 1);
        return;
    }
    // Unlike the case above, this one also needs the killer close by, at most 20 cells away on
    // both axes. At 21 columns the animal stays where it fell.
    if (DeathIsCode(killer, "ASCA") && DeathIsCode(victim, "ACCO") && room &&
        std::abs(CellX(killer) - x) <= 20 && std::abs(CellY(killer) - y) <= 20) {
        PlayThrottledCombatSound(SoundCow, "GettingCow.wav", x, y);
        RemoveTakenFigure(victim);
        killer->carriedCount = static_cast<int16_t>(killer->carriedCount + 1);
        killer->lastCowTime = GetGameClock();
    }
}

}  // namespace

namespace {
// Null selects the built-in state in GetCombatState. The pointer is not owned: whoever sets it
// must keep that state alive until another is set.
CombatState* g_currentCombat = nullptr;
}  // namespace

CombatState& GetCombatState() {
    static CombatState state;
    return g_currentCombat != nullptr ? *g_currentCombat : state;
}

// Returns the earlier pointer so that a caller can put it back afterwards; passing null returns to
// the built-in state.
CombatState* SetCurrentCombatState(CombatState* state) {
    CombatState* previous = g_currentCombat;
    g_currentCombat = state;
    return previous;
}
// Clears whichever state is current, so switch first if another one is meant. The sound timers are
// reset by a call of their own.
void ResetCombatState() {
    GetCombatState() = CombatState{};
    ResetCombatSoundTimers();
}

// Call this after MarkObjectDead, as both callers here do, because the time is read back from the
// registry entry. An id outside the registry, or no registry, sends -1 as the time.
void SendObjectDeath(int32_t id, int32_t killerId) {
    ObjectRegistry* registry = GetObjectRegistry();
    uint8_t p[ObjectDeathPayloadSize];
    StoreU32(p, static_cast<uint32_t>(id));
    // The time the registry keeps for the id, also while a carrier's passengers are still
    // registered when their deaths go out.
    const int32_t time =
        registry != nullptr && id >= 0 && id < ObjectIdCount ? registry->entries[id].deathTime : -1;
    StoreU32(p + 4, static_cast<uint32_t>(time));
    // The killer's id is cut to 16 bits, so -1 for no killer travels as 0xFFFF.
    StoreU16(p + 8, static_cast<uint16_t>(killerId));
    SendNetMessage(0, NetCodeObjectDeath, p, sizeof p, DispatchNetMessage, false, false, true);
}

// The local hero fell: its item dialog or a quest dialog open over the map closes, and the panel
// shows the hero's page anew.
void CloseHeroPopups() {
    CloseMapHeroDialogs();
    InvalidateControlPanel();
}

// On a machine that does not run the hero this does nothing, so the death is sent from one place.
// The popups close only if the hero belongs to the local side.
void SendHeroDeath(Unit* unit) {
    if (unit == nullptr || !IsUnitRunLocally(unit)) return;
    if (unit->owner == LocalSide()) CloseHeroPopups();
    uint8_t p[10];
    StoreU16(p, static_cast<uint16_t>(unit->owner));
    StoreU32(p + 2, static_cast<uint32_t>(CellX(unit)));
    StoreU32(p + 6, static_cast<uint32_t>(CellY(unit)));
    SendNetMessage(0, NetCodeHeroDied, p, sizeof p, DispatchNetMessage, false, false, true);
}

// The killer may be null, a unit or a building. killerSide is looked at only when there is no
// killer object; otherwise the credit goes by the killer's own owner.
void UnitDie(Unit* victim, WorldObject* killer, int killerSide) {
    // A unit dies once: a second report of the same death (the host's 322 after the 312 that
    // brought it to 0 here) changes nothing.
    if (victim == nullptr || victim->IsDead()) return;
    ObjectRegistry* registry = GetObjectRegistry();
    const bool animal = IsCritterType(victim);
    const int32_t killerId = killer != nullptr ? static_cast<int32_t>(killer->id) : -1;
    const int side = victim->owner;
    const bool hero = victim->IsHero();
    if (victim->retinue) victim->RecordRetinueLoss(killer);
    // A death need not come from damage: TurnToStone calls this for a unit that may still have hit
    // points.
    victim->record.SetI16(unit_record::HitPoints, 0);
    // The loss is counted whatever the cause. The matching kill is counted further down, under
    // conditions of its own.
    CountKill(victim->armyTypeIndex, StatLost, side, -1);
    CancelTimedAction(victim);

    // 2-3: deaths with an effect of their own.
    if (victim->sprite != nullptr) {
        if (DeathIsCode(victim, "AHEX")) {
            // The side is clamped to a valid index, and the test before the decrement keeps the
            // unsigned count from wrapping from 0 to 65535.
            uint16_t& count = GetCombatState().ahexCount[std::clamp(side, 0, SideCount - 1)];
            if (count > 0) --count;
        } else if (DeathIsCode(victim, "AASX")) {
            StatusRecord status;
            victim->FillStatusRecord(&status, 1);
            BlastAround(victim, status.values[0], false, false);
        } else if (DeathIsCode(victim, "AWKX") && IsUnitRunLocally(victim)) {
            // Only the machine that runs the victim asks, so two units appear in total and not two
            // for each machine.
            for (int i = 0; i < 2; ++i)
                RequestSpawn(side, "AWJX", CellX(victim), CellY(victim), nullptr, 0);
        }
    }
    if (killer != nullptr && killer != victim && killer->kind == ObjectKindUnitValue) {
        // This request comes from the machine that runs the victim, while the effect below comes
        // from the one that runs the killer. The new unit belongs to the neutral side.
        if (IsUnitRunLocally(victim) && DeathIsCode(killer, "AVIX")) {
            RequestSpawn(NeutralSide, "ACSO", CellX(victim), CellY(victim), "ESSP", 120000);
        }
        if (IsUnitRunLocally(killer) && DeathIsCode(killer, "AKLX")) {
            ClearTerrainMarks(victim, 0);
            // The buffer starts zeroed, so fields not written here go out as 0. The byte offsets
            // must agree with what the handler of NetCodeSpawnEffect reads.
            uint8_t p[SpawnEffectPayloadSize] = {};
            StoreU16(p, static_cast<uint16_t>(killer->id));
            p[2] = static_cast<uint8_t>(killer->owner);
            p[6] = 26;
            StoreU32(p + 137, 40000);
            StoreU32(p + 145, FourCC("ECHE"));
            StoreU16(p + 149, 7);
            StoreU16(p + 151, 0xFFFF);
            StoreU32(p + 297, FourCC("BMEG"));
            StoreU32(p + 313, static_cast<uint32_t>(CellX(victim)));
            StoreU32(p + 317, static_cast<uint32_t>(CellY(victim)));
            SendNetMessage(0, NetCodeSpawnEffect, p, sizeof p, DispatchNetMessage, false, false,
                           true);
        }
    }
    if (victim->towerUnit) ScatterDeathShards(victim);

    // 5: the figure.
    if (victim->sprite != nullptr) MarkSpriteSoundEvent(victim->sprite, 0, 0);
    if (victim->selected) {
        UnlinkFromSelection(victim);
        victim->selected = 0;
    }
    if (victim->sprite != nullptr) static_cast<UnitSprite*>(victim->sprite)->StartDying();
    victim->state = ObjectStateDead;

    // 6: units aboard a carrier die with it.
    if ((victim->flags & CarrierFlag) && IsUnitRunLocally(victim) && IsNetHost() &&
        registry != nullptr) {
        for (int16_t carried : victim->carriedIds) {
            // Negative ids are empty places, and an id that the registry no longer finds has
            // nothing left to report.
            if (carried < 0 || registry->GetObjectById(carried, -1) == nullptr) continue;
            // Marking comes first, since SendObjectDeath reads the time from the entry. The -1
            // means that no killer is named for a passenger.
            registry->MarkObjectDead(carried, static_cast<int32_t>(GetGameClock()));
            SendObjectDeath(carried, -1);
        }
    }
    if (registry != nullptr) registry->UpdatePlayerCounts(side);

    // 8-9: rewards and the fall of a hero.
    bool heroHandled = false;
    if (killer != nullptr && killer->kind == ObjectKindUnitValue) {
        Unit* k = static_cast<Unit*>(killer);
        // This gain depends only on GainsKillValue. The kill count and the extra experience below
        // also need a victim of another side that is not an animal.
        if (GainsKillValue(k)) GainExperience(k, GetExperienceValue(victim));
        if (k->owner != side && !animal) {
            CountKill(victim->armyTypeIndex, StatKilled, k->owner, side);
            if (k->IsHero()) CountPlayerEvent(k->owner, 3, 1);
            if (hero) {
                CountPlayerEvent(k->owner, 7, 1);
                // The hero's level sets the bonus, with 5 as the least: level 2 gives 5, level 9
                // gives 10.
                GainExperience(k, static_cast<int16_t>(std::max(5, GetSideHeroLevel(side) + 1)));
                HeroDeath(victim, true);
                heroHandled = true;
            } else {
                GainExperience(k, 1);
                if (DeathIsCode(k, "AHGB") && k->maxMana - k->mana > 0) GainMana(k, 5);
            }
        }
    } else if (killer != nullptr && killer->kind == ObjectKindBuildingValue) {
        // A building earns no experience, only the statistics.
        CountKill(victim->armyTypeIndex, StatKilled, killer->owner, side);
        if (hero) {
            HeroDeath(victim, true);
            CountPlayerEvent(killer->owner, 7, 1);
            heroHandled = true;
        }
    }
    // Catches heroes that neither branch above handled, such as one killed by its own side or
    // without a killer object. The flag keeps HeroDeath from running twice for one death.
    if (hero && !heroHandled) HeroDeath(victim, false);

    // 10: a kill credited to a side without a killer object.
    if (killer == nullptr && killerSide >= 0 && killerSide <= 5 && killerSide != side && !animal) {
        if (hero) CountPlayerEvent(killerSide, 7, 1);
        CountKill(victim->armyTypeIndex, StatKilled, killerSide, side);
    }
    if (killer != nullptr &&
        (killer->kind == ObjectKindUnitValue || killer->kind == ObjectKindBuildingValue) &&
        side != NeutralSide) {
        UpdateQuestCounters(0, killer->owner, victim);
    }

    // 11: what the unit carried of spells and conditions.
    if (victim->attachedSprite != nullptr) {
        MapSprite* effect = victim->attachedSprite;
        // The effect is unhooked from the unit and its figure before it returns to the pool, so
        // that neither still points at an object that may be reused.
        victim->attachedSprite = nullptr;
        if (victim->sprite != nullptr) victim->sprite->DetachChildSprite(effect);
        effect->RemoveSprite();
        ReleasePooledObject(effect);
    }
    if (victim->wardActive) SetUnitWard(victim, false);
    ClearEffectList(victim);

    // Has to follow StartDying, because RemoveTakenFigure repacks the steps of a death that has
    // already begun.
    if (animal && killer != nullptr && killer != victim && killer->kind == ObjectKindUnitValue) {
        TakeAnimal(victim, static_cast<Unit*>(killer));
    }

    // 13: the registry forgets the object; the host reports the death.
    if (hero) NotifyPanelUnitChanged(victim, 0);
    ClearTerrainMarks(victim, 0);
    if (registry != nullptr && victim->id != NoObjectId) {
        // The entry is cleared before the host marks the death; the other way round, clearing
        // could wipe the time that SendObjectDeath reads. Machines other than the host only clear
        // the entry.
        registry->ClearRegistryEntry(victim->id);
        if (IsNetHost()) {
            registry->MarkObjectDead(victim->id, static_cast<int32_t>(GetGameClock()));
            SendObjectDeath(static_cast<int32_t>(victim->id), killerId);
        }
    }
}
