// Units: troops, creatures and heroes. A unit is created from a UnitRecord (the 116 bytes that
// scenario files, creation messages, saved games and retinues carry), is updated once per second
// of game time (lifetime, order queue restart, timed effects, mana, regeneration, poison and
// disease, timed transformation) and strikes other units and buildings through StrikeTarget and
// ApplyHit. Its orders wait in its OrderList; world/orders.h puts them there and
// world/order_execution.h carries them out.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "world/objects/world_object.h"
#include "world/orders/order_list.h"
#include "world/sides/local_side.h"
#include "world/units/effect_list.h"

struct PathPlanner;

// The unit record, kept as its stored bytes with accessors for the fields the unit reads.
inline constexpr size_t UnitRecordSize = 116;
namespace unit_record {
inline constexpr size_t Rank = 0;            // i16, 0..7
inline constexpr size_t Experience = 4;      // i32
inline constexpr size_t ReachBonus = 12;     // u8
inline constexpr size_t Size = 15;           // u8: selection places taken
inline constexpr size_t Condition = 16;      // u16: condition bits
inline constexpr size_t HeroSlot = 18;       // i16
inline constexpr size_t DisplayFlag = 20;    // u8
inline constexpr size_t ArmyTypeIndex = 40;  // i16
inline constexpr size_t Name = 42;           // 20-byte text
inline constexpr size_t NameSize = 20;
// The state bytes after the name. The scenario editor sets the first on the units it makes and
// clears the third when its values window stores values of the designer's; the fourth is the
// custom-values flag (the editor's named flag): the unit keeps its record's values.
inline constexpr size_t MadeByEditor = 62;      // u8
inline constexpr size_t ValuesUnedited = 64;    // u8
inline constexpr size_t CustomValues = 65;      // u8
inline constexpr size_t CombatValue = 66;       // i16
inline constexpr size_t Speed = 68;             // i16
inline constexpr size_t Resistance = 70;        // i16
inline constexpr size_t MaxHitPoints = 72;      // i16
inline constexpr size_t SightClass = 74;        // i16
inline constexpr size_t HitPoints = 76;         // i16
inline constexpr size_t Damage = 78;            // i16
inline constexpr size_t MissileKind = 80;       // u16
inline constexpr size_t Range = 82;             // i16
inline constexpr size_t ResistanceLevels = 84;  // 5 x i16: damage types 0..4, 9 immune
// The hit effect word, two bytes after the resistance levels, and the aura radius: the army
// type's four bytes at its offsets 90..93 are copied here.
inline constexpr size_t HitEffectStrength = 94;  // i8
inline constexpr size_t HitEffectKind = 95;      // u8: 5 poison, 6 disease, 1..4 an aura
inline constexpr size_t AuraRadius = 96;         // u16, low byte used: cells, at most 20
inline constexpr size_t ArmyValue = 98;          // u16
inline constexpr size_t HeroFlag = 100;          // u8
inline constexpr size_t Owner = 112;             // i16
}  // namespace unit_record

struct UnitRecord {
    std::array<uint8_t, UnitRecordSize> bytes{};

    int16_t I16(size_t offset) const;
    void SetI16(size_t offset, int16_t value);
    uint8_t U8(size_t offset) const { return bytes[offset]; }
    void SetU8(size_t offset, uint8_t value) { bytes[offset] = value; }
    std::string Name() const;
    void SetName(const std::string& name);
};

// Unit condition bits.
inline constexpr uint16_t ConditionSpeedMinus4 = 1;
inline constexpr uint16_t ConditionSpeedMinus2 = 2;
inline constexpr uint16_t ConditionFleeing = 2;    // when the value is exactly 2
inline constexpr uint16_t ConditionHalfSpeed = 4;  // when the value is exactly 4
inline constexpr uint16_t ConditionCapValues = 8;

// Hit effect kinds of a unit's strikes.
inline constexpr uint8_t HitEffectPoison = 5;
inline constexpr uint8_t HitEffectDisease = 6;

// UnitAction types.
enum UnitActionType : uint16_t {
    ActionNone = 0,
    ActionWait = 1,
    ActionMoveStep = 4,
    ActionBuild = 5,
    ActionOnTarget = 6,
    ActionTimed = 7,
    ActionCast = 9,
    ActionCombine = 10,
    ActionQuestVisit = 11,
    ActionEnterWork = 13,
    ActionGarrison = 14,
    ActionBoard = 15,
    ActionApproach = 16,
    ActionUnload = 17,
    ActionEnterProducing = 18,
};

struct UnitAction {
    uint16_t type = ActionNone;
    int16_t targetOwner = 0;
    uint16_t x = 0;
    uint16_t y = 0;
    uint32_t id = 0;
    WorldObject* target = nullptr;
    uint32_t secondPoint = 0;
    uint8_t behaviour = 0;
    uint8_t subOrder = 0;
};

// The replicated action state by which a machine replays a unit that another machine runs
// (30 bytes on the wire; the fields the order code reads).
inline constexpr uint8_t RemoteSlotEmpty = 0xFF;
inline constexpr uint8_t RemoteSlotMove = 1;
inline constexpr uint8_t RemoteSlotPlaceAndAct = 2;
inline constexpr uint8_t RemoteSlotThirdAction = 6;
struct RemoteStateSlot {
    uint8_t kind = RemoteSlotEmpty;
    int16_t x = 0;
    int16_t y = 0;
    uint16_t value = 0;
    int16_t facing = 0;
    uint8_t speed = 0;  // of a place-and-act slot: the attack's speed
    // The attack in progress, read at the strike frame: damage, missile kind and range, the
    // target, its cell, and the roll that decides whether a shot misses.
    int16_t damage = 0;
    uint16_t missileKind = 0;
    int16_t range = 0;
    int32_t targetId = -1;
    int16_t targetSide = -1;
    int16_t targetX = 0;
    int16_t targetY = 0;
    uint8_t roll = 0;
};

// The unit flag word bits this code reads.
inline constexpr uint32_t UnitFlagDayRegeneration = 1u << 2;
inline constexpr uint32_t UnitFlagSlowMana = 1u << 23;
// A carrier: the units of carriedIds travel aboard.
inline constexpr uint32_t UnitFlagCarrier = 1u << 24;

// What a unit's AI script remembers between steps: the last action kind (-1 after a reset),
// the patrol corner, whether a keep-target script waits for its target, the kept target's id,
// the attacker it last turned on (-1 none) and the guard cell (x | y << 16; either half 0xFFFF:
// none, the unit's own cell is used).
struct UnitAIState {
    int16_t lastAction = -1;
    int16_t patrolCorner = 0;
    uint32_t reserved = 0;
    uint8_t waiting = 0;
    int32_t keptTarget = -1;
    int32_t aiTarget = -1;
    uint32_t guardCell = 0xFFFFFFFF;
};

class Unit : public WorldObject {
public:
    UnitRecord record{};
    uint16_t armyTypeIndex = 0;
    OrderList orders{};
    UnitAction action{};
    uint8_t creationByte = 1;
    uint8_t facing = 0;
    uint8_t combineDone = 0;
    uint32_t combineGroup[4] = {};
    uint8_t following = 0;
    WorldObject* followed = nullptr;
    // The unit AI script's number (-1 none) and the state of its steps.
    int16_t aiScript = -1;
    UnitAIState aiState{};
    uint8_t aiArea[6] = {};
    PathPlanner* path = nullptr;  // the planner of the current move (owned by its order node)
    WorldObject* actionTarget = nullptr;
    WorldObject* hitTarget = nullptr;
    uint16_t pendingHitPoints = 0;
    int32_t nextRegenerationTick = 0;
    // Timed action.
    uint8_t actionRunning = 0;
    uint16_t actionValue = 0;
    uint32_t actionEnd = 0;
    uint32_t actionStart = 0;
    // Casting.
    uint8_t casting = 0;
    uint8_t castPending = 0;
    // The pending cast: its spell (negative for none) and power level (negative: the cast failed).
    int16_t spellNumber = -1;
    int16_t spellPower = 0;
    uint32_t spellParameters[4] = {};
    int32_t nextManaTick = 0;
    uint8_t leadershipSelector = 0;
    // Disease and poison.
    uint8_t diseasePenalty = 0;
    uint8_t diseased = 0;
    uint8_t immuneToDisease = 0;
    uint32_t diseaseEnd = 0;
    uint8_t poisoned = 0;
    uint8_t immuneToPoison = 0;
    uint32_t poisonEnd = 0;
    // Remembered automatic target.
    int8_t autoTargetOwner = -1;
    int32_t autoTargetId = -1;
    uint8_t autoTargetSearch = 0;
    uint8_t formationArrived = 0;
    uint16_t reach = 8;
    uint32_t retarget = 0;
    uint32_t flags = 0;
    uint8_t garrisoned = 0;
    uint8_t questVisited = 0;
    uint8_t retinue = 0;
    uint16_t retinueSlot = 0;
    uint8_t towerUnit = 0;
    // Timed transformation.
    uint8_t transformActive = 0;
    uint8_t transformKind = 0;
    uint16_t transformDamage = 0;
    uint16_t transformScript = 0;
    uint32_t transformNextDamage = 0;
    uint32_t transformPeriod = 0;
    uint32_t transformEnd = 0;
    MapSprite* attachedSprite = nullptr;
    // Speed bonus, lifetime, second timed mark.
    // The stat buff: flag, speed bonus, end time, and its resistance bonuses.
    uint8_t speedBonus = 0;
    uint8_t speedBonusAmount = 0;
    uint32_t speedBonusEnd = 0;
    uint8_t buffResistance = 0;
    uint8_t buffResistanceValue = 0;
    uint32_t lifetimeEnd = 0;
    uint8_t secondMark = 0;
    uint32_t secondMarkEnd = 0;
    uint16_t targetSize = 0;
    int16_t mana = 0;
    int16_t maxMana = 0;
    RemoteStateSlot remoteCurrent{};
    RemoteStateSlot remotePending{};
    uint8_t remoteMoving = 0;
    uint8_t ownPortrait = 0;
    uint32_t syncStamp = 0;
    uint32_t syncStamp2 = 0;
    uint16_t rememberedX = 0xFFFF;
    uint16_t rememberedY = 0xFFFF;
    // The three values the unit's strikes carry.
    int16_t strikeDamage = 0;
    uint8_t strikeKind = 0;
    uint8_t strikeExtra = 0;
    // Kept for the saved game and the status pass: the leadership byte and value, the status and
    // leadership countdowns, the disease tick counter.
    uint8_t leadershipByte = 0;
    uint16_t leaderValue = 0;
    uint8_t statusCountdown = 0;
    uint8_t leadershipCountdown = 0;
    uint8_t diseaseTicks = 0;
    // Troops whose code's third letter is G hold enemy buildings as heroes do; set at creation.
    uint8_t holdAbility = 0;
    // Ward of the combat records.
    uint8_t wardActive = 0;
    uint8_t wardAbility = 0;
    uint32_t wardEnd = 0;
    MapSprite* wardSprite = nullptr;
    uint8_t abilityMark = 0;
    uint16_t impactSoundKind = 0;
    uint16_t threatValue = 0;
    uint8_t aboard = 0;
    uint32_t armyWordPair = 0;
    uint32_t lastCowTime = 0;
    // StayPut keeps a unit that finds no automatic target from wandering off.
    uint8_t spareByte = 0;
    static constexpr uint8_t StayPut = 1;
    uint8_t orderStartByte = 0;
    uint16_t spareWord = 0;
    uint32_t syncStamp3 = 0;
    // Units aboard (or animals carried), -1 for an empty place. The count is also a thrower's
    // ammunition, kept within the same places so that a saved unit always loads.
    static constexpr int16_t CarriedPlaces = 8;
    int16_t carriedIds[CarriedPlaces] = {-1, -1, -1, -1, -1, -1, -1, -1};
    int16_t carriedCount = 0;
    int32_t rememberedTargetId = -1;
    int16_t rememberedTargetSide = -1;
    // The running unit AI script's index (-1 none) and working values, kept unchanged.
    int32_t aiScriptIndex = -1;
    uint32_t aiScriptValues[3] = {};
    uint16_t aiScriptWord = 0;
    // Formation: type 1..7, facing, and the values that choose its place and the group's leader.
    uint8_t formationType = 1;
    uint8_t formationFacing = 4;
    int16_t formationRank = 0;
    int16_t formationOrder = 0;
    // Set on a unit made by an illusion spell: it leaves no footprints and no wake.
    uint8_t illusion = 0;
    // The small map: a concealed unit is left off it (unless it shows only to its owner, the
    // local player), an owner-only unit shows only to the side whose colour it shows, the
    // alternative colour set marks it, and that side (-1: its owner).
    uint8_t concealed = 0;
    uint8_t ownerOnly = 0;
    uint8_t alternativeColour = 0;
    int16_t colourSide = -1;
    // The computer player's request to raise the ward, and the AI-wish byte.
    uint8_t wardRequest = 0;
    uint8_t aiWish = 0;
    // Attack wind-up: low 16 bits frames, high 16 bits extra milliseconds per frame.
    uint32_t attackWindUp = 0;
    // The 1d100 roll of the unit's latest shot, the same on every machine (its action message
    // carries it); a missile's miss test reads it.
    uint8_t shotRoll = 1;
    // The spells and abilities that currently change the unit, and when they were last expired.
    EffectList effects;
    uint32_t nextEffectExpiry = 0;

    Unit();
    ~Unit() override;

    bool InitUnit(const UnitRecord& record, int16_t owner, MapSprite* sprite, int32_t id,
                  uint8_t retinueFlag, uint16_t retinueSlot);
    bool UnitUpdate(uint32_t now);
    bool Update(uint32_t now) override { return UnitUpdate(now); }
    void ResetObject() override;
    void RemoveFromWorld() override;
    bool MoveObjectTo(int x, int y, int z) override;
    bool StrikeTarget(WorldObject* target) override;
    bool ApplyHit(WorldObject* target, int damage, int hitKind, int extra) override;
    int16_t GetHitPoints() const override { return record.I16(unit_record::HitPoints); }
    void ChangeHitPoints(int value, WorldObject* source, int flag) override;
    void AttackStep(int event) override;
    StatusRecord* FillStatusRecord(StatusRecord* out, int mode) override;
    ValueRecord* FillValueRecord(ValueRecord* out) override;

    void SetPoisoned(bool on);
    void SetDiseased(bool on);
    bool CanBePoisoned() const;
    bool CanBeDiseased() const;
    bool RegenerateMana(uint32_t now);
    // The side's hero quest timer (heroes only); true while the quest was running.
    bool HeroQuestTimerStep(uint32_t now);
    bool RegenerateHealth(uint32_t now);
    // Ends the timed condition's attached effect for good (detached, off the map, pool slot
    // freed).
    void DropAttachedSprite();
    void SetUnitSyncStamp(uint32_t value) { syncStamp = value; }
    void SetUnitSyncStamp2(uint32_t value) { syncStamp2 = value; }

    bool IsHero() const { return record.U8(unit_record::HeroFlag) != 0; }
    int16_t Rank() const { return record.I16(unit_record::Rank); }
    // A selection moves in the formation of its hardest hitter (the first of equals).
    int16_t OrderingValue() const { return record.I16(unit_record::Damage); }
    uint16_t Condition() const;
    uint8_t HitEffectKind() const { return record.U8(unit_record::HitEffectKind); }
    int8_t HitEffectStrength() const {
        return static_cast<int8_t>(record.U8(unit_record::HitEffectStrength));
    }
    // The resistance stat (GetUnitStat(1)): the record's value.
    int16_t ResistanceStat() const { return record.I16(unit_record::Resistance); }
    uint32_t Code() const;
    bool OnMap() const { return inside == 0 && sprite != nullptr; }
    bool IsIllusion() const { return illusion != 0; }
    // Ends the second timed mark (the invisibility mark).
    void EndSecondMark() {
        secondMark = 0;
        secondMarkEnd = 0;
    }
    void MarkOnGrid(int flag) override;
    // Off the map (garrison, site, carrier) and back (world/buildings/work_orders.cpp).
    void TakeOffMap() override;
    void PlaceOnMap(int x, int y) override;
    // Selection by the local player (world/selection).
    bool SelectObject(int voice) override;
    bool SelectInRect(int left, int top, int right, int bottom) override;
    bool ToggleSelection(int voice) override;
    bool DeselectObject() override;
    bool DropSelection() override;
    // A unit of the local player that follows a selected object.
    bool IsLinkedObjectSelected() const;
    bool AcceptsPlayer(int side) override;

    // The automatic target search over a rectangle of cells: the found object is attacked (or,
    // with flee, run from) unless testOnly; null when nothing is found.
    WorldObject* AcquireAutoTarget(int left, int right, int top, int bottom, bool testOnly,
                                   bool flee);
    void SetAIScriptTarget(int32_t targetId);
    // A critter's idle step: now and then it walks somewhere or stops.
    void CritterIdle();
    std::string GetObjectName() const;
    // A retinue unit of the local player was lost (killer null when unknown).
    void RecordRetinueLoss(const WorldObject* killer);
    // The constructions of the side's race this builder may start (flag 2 list 0, flag 8 list
    // 1): out has room for BuildOptionsCapacity entries; the count is returned.
    int ListBuildOptions(int flags, ProductEntry* out, int sort) override;
    void AddYield(int16_t* amounts, int16_t* caps, int take, int multiplier, int mask) override;
    void TurnFacingNext();
    void TurnFacingPrev();
    // Mode 0 the type's maximum (custom units: the record's), 1 the record's, 2 the difference
    // (custom units: 0).
    int16_t GetMaxHitPoints(int mode) override;

    // The chunk "SDAA" and the unit's order list.
    bool SaveChunk(SavedGameStream& stream) override;
};

// Regeneration intervals divided by an upgrade level: 0 keeps it, 1 two thirds, 2..8 a half to
// an eighth, more than 8 as 8.
int32_t DivideIntervalByLevel(int32_t interval, int level);
// The mana interval of a non-hero of a rank, with the slow-mana flag bit, before the AI and level
// adjustments.
int32_t UnitManaInterval(int rank, bool slowMana);
// The poison and disease infliction chance, in percent, at least 1.
int InflictionChance(int strength, int resistance);

class WorldObject;

// The target a unit is acting on.
WorldObject* GetCurrentTarget(const Unit* unit);
