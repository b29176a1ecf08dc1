#include "world/units/unit.h"

#include <algorithm>
#include <cstring>

#include "audio/sound/positional_sound.h"
#include "frame/archives/archive_manager.h"
#include "frame/clock/game_clock.h"
#include "frame/frame_state.h"
#include "frame/system/random_numbers.h"
#include "messages/authority/authority.h"
#include "messages/session/net_session.h"
#include "platform/bytes/bytes.h"
#include "platform/clock/clock.h"
#include "records/game_mode.h"
#include "records/player_sides.h"
#include "terrain/paths/pass_grid.h"
#include "world/buildings/building.h"
#include "world/combat/combat_records.h"
#include "world/combat/statuses.h"
#include "world/combat/unit_combat.h"
#include "world/heroes/campaign_bonus_source.h"
#include "world/heroes/hero_block.h"
#include "world/heroes/hero_values.h"
#include "world/mapservices/map_weather.h"
#include "world/objects/object_map_links.h"
#include "world/objects/object_pools.h"
#include "world/objects/object_registry.h"
#include "world/objects/panel_notices.h"
#include "world/orders/order_execution.h"
#include "world/orders/orders.h"
#include "world/records/level_tables.h"
#include "world/records/play_mode_source.h"
#include "world/sides/side_records.h"
#include "world/sprites/effect_starts.h"
#include "world/sprites/map_sprite.h"
#include "world/sprites/sprite_manager.h"
#include "world/sprites/sprite_sounds.h"
#include "world/technology/tech_records.h"
#include "world/types/army_types.h"
#include "world/units/experience.h"
#include "world/units/unit_abilities.h"
#include "world/units/unit_ai_control.h"
#include "world/units/unit_resume.h"
#include "world/units/unit_save.h"

using tess::bytes::LoadU16;
using tess::bytes::StoreU16;

namespace {

constexpr uint32_t PoisonDurationMs = 600000;
// Towers raised after the battle's first two minutes are announced.
constexpr uint32_t TowerAnnouncementAfter = 120000;
constexpr int32_t AnnouncementQuestFailed = 21;
constexpr int16_t GameMessageUnitKilledByKind3 = 526;
constexpr int16_t GameMessageUnitKilledByKind5 = 532;
constexpr int16_t GameMessageHitEffect = 516;
constexpr int16_t GameMessageHitMark = 527;
constexpr size_t UnitListMessageSize = 200;
constexpr size_t HitEffectMessageSize = 195;

// What a computer side of AI level 0..7 takes off a hero's mana interval, in ms; a troop's
// interval loses ten times as much.
constexpr int ComputerManaCuts[8] = {0, 0, 0, 20, 30, 40, 60, 40};
int ComputerManaCut(int side) {
    if (!IsSideComputerControlled(side)) return 0;
    return ComputerManaCuts[std::clamp(GetSideAILevel(side), 0, 7)];
}

// A hero's mana interval: from its stat (classes 2 count ten more), halved by speciality 43,
// shortened for a computer side.
int32_t HeroManaInterval(int side) {
    const int stat = GetHeroStatB(side) + (GetHeroBlockClass(side) == 2 ? 10 : 0);
    int32_t interval = GetManaIntervalForStat(stat);
    if (PlayerHasSpeciality(side, 43)) interval /= 2;
    return interval - ComputerManaCut(side);
}

// The look and sound of a unit falling sick; each kind's sound at most once a second of real
// time, however many units fall sick at once.
struct SicknessSound {
    bool played = false;
    uint32_t last = 0;
};
SicknessSound g_poisonSound, g_diseaseSound;
constexpr uint32_t SicknessSoundGapMs = 1000;

void ShowSickness(MapSprite* figure, const char* effect, const char* soundName,
                  SicknessSound& sound) {
    auto spawn = GetEffectStarts().effectOnFigure;
    if (figure == nullptr || spawn == nullptr) return;
    const uint32_t now = tess::clock::TimeGetTime();
    const bool audible = !sound.played || now - sound.last >= SicknessSoundGapMs;
    // A unit out of sight shows nothing and plays nothing, so it starts no pause either.
    if (spawn(figure, tess::bytes::FourCC(effect), 2, audible ? soundName : nullptr) != nullptr &&
        audible) {
        sound.played = true;
        sound.last = now;
    }
}

bool IsCode(uint32_t code, const char* text) {
    return code == tess::bytes::FourCC(text);
}

// The chance roll of an infliction, with the target's immunity bits adjusting its resistance.
bool RollInfliction(int strength, const Unit& target, int kind) {
    int resistance = GetUnitStat(&target, 1);
    const uint8_t immunity = GetStatusImmunity(&target, kind);
    if (immunity & 2)
        resistance += 5;
    else if (immunity & 4)
        resistance -= 5;
    else if (immunity & 8)
        resistance = 0;
    return RollDice(1, 100, 0) <= InflictionChance(strength, resistance);
}

void PostToAll(int16_t code, const void* data, size_t size) {
    SendNetMessage(0, code, data, size, DispatchNetMessage, false, false, true);
}

// The unit lists of messages 516, 526 and 532: a count of 1 with the target in the first entries.
void PostUnitList(int16_t code, size_t size, const WorldObject* target, int extraOffset, int extra,
                  int16_t attackerOwner) {
    uint8_t payload[UnitListMessageSize] = {};
    payload[0] = 1;
    StoreU16(payload + 2, static_cast<uint16_t>(target->id));
    payload[66] = static_cast<uint8_t>(target->owner);
    if (extraOffset >= 0) payload[extraOffset] = static_cast<uint8_t>(extra);
    if (size == UnitListMessageSize) {
        payload[194] = static_cast<uint8_t>(attackerOwner);
        payload[198] = 100;
    }
    PostToAll(code, payload, size);
}

}  // namespace

int16_t UnitRecord::I16(size_t offset) const {
    return static_cast<int16_t>(LoadU16(bytes.data() + offset));
}
void UnitRecord::SetI16(size_t offset, int16_t value) {
    StoreU16(bytes.data() + offset, static_cast<uint16_t>(value));
}
std::string UnitRecord::Name() const {
    const char* p = reinterpret_cast<const char*>(bytes.data() + unit_record::Name);
    return std::string(p, strnlen(p, unit_record::NameSize));
}
void UnitRecord::SetName(const std::string& name) {
    std::memset(bytes.data() + unit_record::Name, 0, unit_record::NameSize);
    std::memcpy(bytes.data() + unit_record::Name, name.data(),
                std::min(name.size(), unit_record::NameSize - 1));
}

int32_t DivideIntervalByLevel(int32_t interval, int level) {
    if (level <= 0) return interval;
    if (level == 1) return interval * 2 / 3;
    if (level > 8) level = 8;
    return interval / level;
}

int32_t UnitManaInterval(int rank, bool slowMana) {
    return slowMana ? 6000 - 200 * rank : 2000 - 100 * rank;
}

int InflictionChance(int strength, int resistance) {
    const int chance = (strength - resistance + 10) * 5;
    return chance < 1 ? 1 : chance;
}

Unit::Unit() {
    kind = ObjectKindUnitValue;
    OrderList_Init(orders);
}

Unit::~Unit() {
    OrderList_Clear(orders);
}

uint16_t Unit::Condition() const {
    return static_cast<uint16_t>(record.I16(unit_record::Condition));
}

uint32_t Unit::Code() const {
    return sprite != nullptr ? sprite->code : 0;
}

bool Unit::InitUnit(const UnitRecord& rec, int16_t side, MapSprite* spr, int32_t newId,
                    uint8_t retinueFlag, uint16_t slot) {
    InitWorldObject(side, spr, NoObjectId);
    kind = ObjectKindUnitValue;
    concealed = ownerOnly = alternativeColour = 0;
    colourSide = -1;
    ObjectRegistry* registry = GetObjectRegistry();
    if (newId == -1) {
        const int32_t allocated = registry != nullptr ? registry->AllocObjectId(side) : -1;
        id = allocated < 0 ? NoObjectId : static_cast<uint32_t>(allocated);
    } else if (newId == -2) {
        id = NoObjectId;
    } else {
        id = static_cast<uint32_t>(newId);
    }
    if (registry != nullptr && id != NoObjectId) registry->RegisterObject(this);

    record = rec;
    retinue = retinueFlag;
    retinueSlot = slot;
    path = nullptr;
    actionTarget = nullptr;
    hitTarget = nullptr;
    targetSize = 0;
    action = UnitAction{};
    casting = castPending = 0;
    combineDone = 0;
    following = 0;
    followed = nullptr;
    std::memset(aiArea, 0xFF, sizeof aiArea);
    state = ObjectStateIdle;
    OrderList_Clear(orders);
    orders.headChanged = 0;

    armyTypeIndex = FindArmyCfgIndex(Code());
    // Heroes take the hero script, other units their type's default script (255 none), once
    // the script library exists; in the tutorial the other sides' units take script 1.
    aiScript = -1;
    aiState = UnitAIState{};
    const ArmyTypeRecord* ownType = FindArmyType(Code());
    if (UnitAIScriptLibraryExists()) {
        const int script = IsHero()                                    ? 2
                           : GetGameMode() == 3 && side != LocalSide() ? 1
                           : ownType != nullptr ? ownType->U8(ArmyField::DefaultUnitAIScript)
                                                : 255;
        SetUnitAIScript(this, script == 255 ? -1 : script, -1);
        // The figure is not on the map yet, so the cell the script took is the sprite's blank
        // (0, 0): leave the guard cell unset, which guards wherever the unit then stands.
        aiState.guardCell = UnitAIState{}.guardCell;
    }
    // Whether the automatic ability pass looks at the unit at all.
    aiWish = ownType != nullptr ? ownType->U8(ArmyField::AiWish) : 0;
    creationByte = 1;
    facing = 0;
    nextManaTick = 0;
    nextRegenerationTick = 0;
    leadershipSelector = 0;
    mana = maxMana = 0;
    wardActive = 0;
    flags = 0;
    SetUnitFlags(this);
    diseasePenalty = diseased = poisoned = 0;
    diseaseEnd = poisonEnd = 0;
    immuneToPoison = (GetStatusImmunity(this, HitEffectPoison) & 1) ? 1 : 0;
    immuneToDisease = (GetStatusImmunity(this, HitEffectDisease) & 1) ? 1 : 0;

    questVisited = 0;
    const uint32_t code = Code();
    const char c1 = static_cast<char>(code >> 8), c2 = static_cast<char>(code >> 16),
               c3 = static_cast<char>(code >> 24);
    holdAbility = (c2 == 'G' && !IsCode(code, "ASGS") && !IsCode(code, "ACGO")) ? 1 : 0;
    towerUnit = (c1 == 'T' && c3 == 'X') ? 1 : 0;
    if (towerUnit && GetGameClock() > TowerAnnouncementAfter && CurrentPlayMode() != 0 &&
        side >= 0 && side < SideCount) {
        WorldObjectsState& world = GetWorldObjectsState();
        world.towerBuilt[side] = 1;
        const int local = LocalSide();
        if (side != local) {
            const bool allied = local >= 0 && local < SideCount && world.alliance[local][side];
            PlayAnnouncement(allied ? 27 : 26);
        }
    }

    // Heroes stand on no base animation, other units on the one their type gives. The sight
    // class of the record (its type's or its own) sets how far the figure sees.
    if (spr != nullptr) {
        ApplySightClass(*spr, record.I16(unit_record::SightClass));
        const ArmyTypeRecord* type = FindArmyType(code);
        const int baseKind =
            IsHero() || type == nullptr ? 0 : type->U16(ArmyField::BaseAnimationKind);
        spr->SetUnitBaseAnimation(baseKind);
    }

    transformActive = transformKind = 0;
    transformDamage = transformScript = 0;
    transformNextDamage = transformPeriod = transformEnd = 0;
    attachedSprite = nullptr;
    speedBonus = speedBonusAmount = 0;
    speedBonusEnd = 0;
    lifetimeEnd = 0;
    secondMark = 0;
    secondMarkEnd = 0;
    garrisoned = 0;
    reach = static_cast<uint16_t>(8 + record.U8(unit_record::ReachBonus) + 1);
    autoTargetOwner = -1;
    autoTargetId = -1;
    autoTargetSearch = 0;
    formationArrived = 0;
    remoteCurrent = RemoteStateSlot{};
    remotePending = RemoteStateSlot{};
    remoteMoving = 0;
    ownPortrait = 0;
    if (record.U8(unit_record::CustomValues) != 0 && !IsHero()) {
        const std::string name = record.Name();
        ArchiveManager* archives = GetArchiveManager();
        if (!name.empty() && archives != nullptr &&
            archives->ArchiveHasEntry("GamePicts.rsq", name + ".bmp")) {
            ownPortrait = 1;
            record.SetU8(unit_record::DisplayFlag, 0);
        }
    }
    if (IsCode(code, "AADR") || IsCode(code, "AADU") || towerUnit) {
        record.SetU8(unit_record::DisplayFlag, 0);
    }

    syncStamp = syncStamp2 = 0;
    // A unit taken from the pool carries nothing of the one that had its slot before.
    carriedCount = 0;
    std::fill(std::begin(carriedIds), std::end(carriedIds), int16_t{-1});
    lastCowTime = 0;
    shotRoll = 1;
    wardEnd = 0;
    wardAbility = wardRequest = 0;
    wardSprite = nullptr;
    armyWordPair = 0;
    aiWish = 0;
    InitUnitAbilities(this);
    if (Rank() > 7) record.SetI16(unit_record::Rank, 7);
    waitCounter = -1;
    waiting = 0;
    rememberedX = rememberedY = 0xFFFF;
    return ownPortrait != 0;
}

bool Unit::MoveObjectTo(int x, int y, int) {
    OrderMoveTo(this, static_cast<uint16_t>(x), static_cast<uint16_t>(y), NoSpeedOverride,
                BehaviourDropNew, 0, QueueReplace, false, nullptr);
    return false;
}

bool Unit::UnitUpdate(uint32_t now) {
    bool changed = false;
    const bool remembered = !(rememberedX == 0xFFFF && rememberedY == 0xFFFF);
    if (sprite != nullptr &&
        (!remembered || (orders.head != nullptr && orders.head->subOrder == 0))) {
        rememberedX = static_cast<uint16_t>(sprite->cellX);
        rememberedY = static_cast<uint16_t>(sprite->cellY);
    }
    if (lifetimeEnd != 0 && now > lifetimeEnd && !IsDead()) {
        // A summoned unit whose time is over: inside another object it cannot die in the open,
        // so it leaves for good.
        if (inside != 0) {
            TakeUnitOffMap(this, true);
        } else if (IsNetHost()) {
            ChangeHitPoints(0, nullptr, 1);
        }
        changed = true;
    }
    if (OnMap() && state == ObjectStateIdle && orders.head != nullptr && !IsDead()) {
        RunOrderQueue(this);
    }
    if (refreshPending) {
        refreshPending = 0;
        changed = true;
    }
    if (GetActionPercent(this) > 0) changed = true;
    // Active effects run out once a second.
    if (static_cast<int32_t>(now - nextEffectExpiry) >= 0) {
        nextEffectExpiry = now + 1000;
        if (EffectList_Expire(effects, now)) changed = true;
    }
    // The figure shows the buff's pace, so it is drawn anew when the buff ends.
    if (speedBonus && now > speedBonusEnd) {
        speedBonus = 0;
        if (sprite != nullptr) sprite->InvalidateSprite();
    }
    if (wardActive && now > wardEnd) {
        SetUnitWard(this, false);
        changed = true;
    }
    if (secondMark && now > secondMarkEnd) {
        secondMark = 0;
        secondMarkEnd = 0;
        changed = true;
    }
    if (IsHero()) {
        if (RegenerateMana(now)) changed = true;
        if (HeroQuestTimerStep(now)) changed = true;
    } else if (mana < maxMana && RegenerateMana(now)) {
        changed = true;
    }
    if (nextRegenerationTick != 0 && static_cast<int32_t>(now) > nextRegenerationTick) {
        if (RegenerateHealth(now)) changed = true;
    }
    if (transformActive) {
        if (now >= transformEnd) {
            transformActive = 0;
            DropAttachedSprite();
            aiScript = static_cast<int16_t>(transformScript);
        } else if (now >= transformNextDamage) {
            transformNextDamage = now + transformPeriod;
            if (IsNetHost()) ChangeHitPoints(GetHitPoints() - transformDamage, nullptr, 1);
        }
        changed = true;
    }
    // The panel shows a chosen unit's hit points and mana as they change, also while the unit
    // sits inside a building.
    if (changed && (OnMap() || inside != 0)) NotifyPanelUnitChanged(this, 0);
    return true;
}

// The side's running hero quest ends when its time is up or its giver is gone.
bool Unit::HeroQuestTimerStep(uint32_t now) {
    if (owner < 0 || owner >= SideCount) return false;
    HeroQuestState& quest = GetWorldObjectsState().heroQuests[owner];
    if (!quest.running) return false;
    const ObjectRegistry* registry = GetObjectRegistry();
    const bool giverGone = registry == nullptr ||
                           registry->GetObjectById(quest.buildingId, quest.buildingSide) == nullptr;
    if (static_cast<int32_t>(now - quest.endTime) > 0 || giverGone) {
        quest.running = 0;
        if (owner == LocalSide()) PlayAnnouncement(AnnouncementQuestFailed);
    }
    return true;
}

bool Unit::RegenerateMana(uint32_t now) {
    if (GetManaSwitch() <= 0) return false;
    int level = PlayerOwnsCode(owner, tess::bytes::FourCC("PMRX"));
    int32_t interval = 0;
    PlayerHeroBlock* block = nullptr;
    if (IsHero()) {
        // A hero's mana lives in its side's hero block.
        block = GetPlayerHeroBlock(owner);
        if (block == nullptr || block->mana >= block->maxMana) return false;
        interval = HeroManaInterval(owner);
        if (HasItemSetBonus(owner, 5)) level += 3;
    } else {
        if (mana >= maxMana || maxMana < 1) return false;
        interval =
            UnitManaInterval(Rank(), (flags & UnitFlagSlowMana) != 0) - 10 * ComputerManaCut(owner);
    }
    level += CampaignManaRegenerationBonus(owner);
    interval = DivideIntervalByLevel(interval, level);
    const int32_t next = static_cast<int32_t>(now) + interval;
    if (nextManaTick == 0) nextManaTick = next;
    if (static_cast<int32_t>(now) < nextManaTick) return false;
    if (block != nullptr) {
        ++block->mana;
    } else {
        ++mana;
    }
    nextManaTick = next;
    return true;
}

bool Unit::RegenerateHealth(uint32_t now) {
    if (IsDead()) return false;
    if (now == 0) now = GetGameClock();
    const int32_t t = static_cast<int32_t>(now);
    // Units that heal only by day wait out the night.
    const MapWeather& weather = GetMapWeather();
    if ((flags & UnitFlagDayRegeneration) && weather.exists() && weather.isNight()) {
        nextRegenerationTick = t + 5000;
        return false;
    }
    const int32_t sickTick = t + GetUnitStat(this, 1) * 128 + 500;
    const int16_t hp = GetHitPoints();
    const int16_t maxHp = record.I16(unit_record::MaxHitPoints);
    if (poisoned) {
        if (static_cast<int32_t>(poisonEnd) < t) {
            SetPoisoned(false);
        } else if (hp <= (maxHp >> 3)) {
            nextRegenerationTick = sickTick;
            return false;
        } else if (t > nextRegenerationTick) {
            record.SetI16(unit_record::HitPoints, static_cast<int16_t>(hp - 1));
            nextRegenerationTick = sickTick;
            return true;
        } else {
            return false;
        }
    }
    if (diseased && !poisoned) {
        if (t <= static_cast<int32_t>(diseaseEnd)) {
            nextRegenerationTick = sickTick;
            return false;
        }
        SetDiseased(false);
    }
    if (GetHitPoints() < maxHp) {
        const int32_t stat = GetSideHeroUnit(owner) != nullptr ? GetHeroSkillBonus2(owner) : 2;
        int32_t interval = GetRegenerationIntervalForStat(stat);
        // A living hero of a side whose hero was created for the battle speeds its troops.
        const Unit* hero = GetSideHeroUnit(owner);
        if (hero != nullptr && hero->GetHitPoints() > 0 && GetHeroRegenerationFlag(owner) != 0)
            interval = interval * 2 / 3;
        int level = PlayerOwnsCode(owner, tess::bytes::FourCC("PRGX"));
        if (IsCode(Code(), "AOMX") && level < 4) level = 4;
        if (IsHero()) {
            if (HasItemSetBonus(owner, 7)) level += 3;
            if (GetHeroBlockClass(owner) == 15) level += 1;
        }
        level += CampaignRegenerationBonus(owner);
        interval = DivideIntervalByLevel(interval, level);
        if (flags & UnitFlagDayRegeneration) interval /= 2;
        if (garrisoned) interval /= 2;
        bool gained = false;
        if (nextRegenerationTick != 0) {
            if (t < nextRegenerationTick) return false;
            record.SetI16(unit_record::HitPoints, static_cast<int16_t>(GetHitPoints() + 1));
            gained = true;
        }
        nextRegenerationTick = t + interval;
        return gained;
    }
    nextRegenerationTick = 0;
    return false;
}

void Unit::SetPoisoned(bool on) {
    if ((poisoned != 0) == on) return;
    poisoned = on ? 1 : 0;
    if (on) {
        const uint32_t now = GetGameClock();
        nextRegenerationTick = static_cast<int32_t>(now) + GetUnitStat(this, 1) * 128 + 500;
        poisonEnd = now + PoisonDurationMs;
        ShowSickness(sprite, "EZ51", "Poison.wav", g_poisonSound);
    }
}

void Unit::SetDiseased(bool on) {
    if ((diseased != 0) == on) return;
    diseased = on ? 1 : 0;
    if (on) {
        const uint32_t now = GetGameClock();
        nextRegenerationTick = static_cast<int32_t>(now) + GetUnitStat(this, 1) * 128 + 500;
        diseaseEnd = now + PoisonDurationMs;
        // A new disease counts its worsening from the start.
        diseaseTicks = 0;
        ShowSickness(sprite, "EZ52", "Disease.wav", g_diseaseSound);
    } else {
        diseasePenalty = 0;
    }
}

// A hero wearing the seventh treasure set is proof against poison and disease.
bool Unit::CanBePoisoned() const {
    if (IsHero() && HasItemSetBonus(owner, 7)) return false;
    return HitEffectKind() != HitEffectPoison && !diseased && !poisoned && !immuneToPoison;
}

bool Unit::CanBeDiseased() const {
    if (IsHero() && HasItemSetBonus(owner, 7)) return false;
    return HitEffectKind() != HitEffectDisease && !diseased && !immuneToDisease && !poisoned;
}

bool Unit::StrikeTarget(WorldObject* target) {
    if (target == nullptr ||
        (target->kind != ObjectKindUnitValue && target->kind != ObjectKindBuildingValue)) {
        return true;
    }
    if (IsNetHost()) {
        hitTarget = target;
        pendingHitPoints = 0;
        ApplyHit(target, strikeDamage, strikeKind, strikeExtra);
    } else if (strikeDamage > 0) {
        // Elsewhere only the visible effects of the hit are shown; the hit points arrive by
        // message.
        if (target->kind == ObjectKindUnitValue) {
            if (!IsCritterType(target)) ShowUnitHit(static_cast<Unit*>(target), strikeDamage);
        } else {
            ShowBuildingHit(static_cast<Building*>(target), strikeDamage);
        }
    }
    return true;
}

bool Unit::ApplyHit(WorldObject* target, int damage, int hitKind, int extra) {
    if (target == nullptr) return true;
    const int newHp = target->GetHitPoints() - damage;
    if (target->kind == ObjectKindUnitValue) {
        Unit* victim = static_cast<Unit*>(target);
        pendingHitPoints = static_cast<uint16_t>(newHp);
        const uint8_t effect = HitEffectKind();
        if (effect == HitEffectPoison && victim->CanBePoisoned()) {
            // Every machine learns of the sickness from the host's state of the victim.
            if (RollInfliction(HitEffectStrength(), *victim, HitEffectPoison)) {
                victim->SetPoisoned(true);
                SendUnitStatus(victim);
            }
        } else if (effect == HitEffectDisease && victim->CanBeDiseased()) {
            if (RollInfliction(HitEffectStrength(), *victim, HitEffectDisease)) {
                victim->SetDiseased(true);
                SendUnitStatus(victim);
            }
        } else if (diseased && victim->CanBeDiseased()) {
            if (RollInfliction(5, *victim, HitEffectDisease)) {
                victim->SetDiseased(true);
                SendUnitStatus(victim);
            }
        }
        if (hitKind == 4 && victim->sprite != nullptr) {
            uint8_t payload[8];
            StoreU16(payload, static_cast<uint16_t>(victim->sprite->cellX));
            StoreU16(payload + 2, static_cast<uint16_t>(victim->sprite->cellY));
            StoreU16(payload + 4,
                     static_cast<uint16_t>(victim->sprite->pixelX - victim->sprite->metricA));
            StoreU16(payload + 6,
                     static_cast<uint16_t>(victim->sprite->pixelY - victim->sprite->metricB));
            PostToAll(GameMessageHitMark, payload, sizeof payload);
        }
    } else if (target->kind == ObjectKindBuildingValue) {
        pendingHitPoints = static_cast<uint16_t>(newHp);
    }
    if (hitTarget != nullptr && IsNetHost()) {
        hitTarget->ChangeHitPoints(static_cast<int16_t>(pendingHitPoints), this, 1);
    }
    if (target->kind == ObjectKindUnitValue) {
        if (hitKind == 1 && target->GetHitPoints() > 0) {
            PostUnitList(GameMessageHitEffect, HitEffectMessageSize, target, 194, extra, owner);
        } else if ((hitKind == 3 || hitKind == 5) && newHp <= 0) {
            PostUnitList(hitKind == 3 ? GameMessageUnitKilledByKind3 : GameMessageUnitKilledByKind5,
                         UnitListMessageSize, target, -1, 0, owner);
        }
    }
    return true;
}

void Unit::ResetObject() {
    if (PassGrid* grid = GetPassGrid()) ForgetOccupant(grid, this);
    // The condition's effect goes back to its pool with the unit, not left in use.
    DropAttachedSprite();
    if (wardSprite != nullptr) {
        MapSprite* effect = wardSprite;
        wardSprite = nullptr;
        if (sprite != nullptr) sprite->DetachChildSprite(effect);
        effect->RemoveSprite();
        ReleasePooledObject(effect);
    }
    OrderList_Clear(orders);
    path = nullptr;
    EffectList_Clear(effects);
}

// The condition's effect leaves the figure and the map, and its slot goes back to the pool. A
// figure taken off the map has let its effects go already: they play out and end by themselves,
// and their slots may serve other effects by now, so only an effect still riding on the figure is
// destroyed here.
void Unit::DropAttachedSprite() {
    MapSprite* effect = attachedSprite;
    if (effect == nullptr) return;
    attachedSprite = nullptr;
    if (sprite == nullptr) return;
    for (MapSprite* child = sprite->childHead; child != nullptr; child = child->nextSibling) {
        if (child != effect) continue;
        sprite->DetachChildSprite(effect);
        DestroySpriteOwner(effect);
        return;
    }
}

void Unit::RemoveFromWorld() {
    ClearTerrainMarks(this, 0);
    MarkSpriteSoundEvent(sprite, 0, 0);
    OrderList_Clear(orders);
    path = nullptr;
    WorldObject::RemoveFromWorld();
}
