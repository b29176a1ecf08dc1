// The computer player's army groups: up to 100 groups of up to 32 units that gather until they
// are large enough, take a target side and a target from its table, move there in stages,
// regroup when strung out and answer the threats they meet.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "ai/world_reads/object_buckets.h"

class AIPlayer;
struct SectorRegion;
class Unit;
class WorldObject;

inline constexpr int MaxArmyGroups = 100;
inline constexpr int MaxGroupMembers = 32;
inline constexpr int MaxTargetEntries = 200;
inline constexpr int TargetSides = 8;  // 0..6, and 7 the conversion list
inline constexpr int ConversionSide = 7;
inline constexpr uint32_t TableNeverBuilt = 0xFFFFFFFFu;
inline constexpr uint32_t TargetTableAge = 15000;  // ms of real time

enum GroupType : int16_t {
    GroupNormal = 0,
    GroupLongRange = 1,
    GroupMineKiller = 2,
    GroupKickButt = 3,
    GroupLarge = 4,
    GroupGenerals = 5,
    GroupWeak = 6,
    GroupConversion = 7,
    GroupNone = 9,
};
enum GroupMission : uint8_t { MissionNone = 0, MissionRecruit = 1, MissionAttack = 2 };
enum GroupStage : uint8_t {
    StageInitialising = 0,
    StageMoving = 1,
    StageMainAction = 2,
    StageFinished = 3,
    StageRegrouping = 4,
};

struct GroupMember {
    int16_t unitId = -1;
    uint8_t threatLevel = 0;
    int16_t threatId = -1;
    uint8_t answeredLevel = 0;
    int16_t answeredId = -1;
};

struct TargetEntry {
    int16_t danger = 0;
    int16_t priority = 0;
    int16_t x = 0, y = 0;
    int16_t id = -1;
    uint8_t mine = 0;
    uint8_t assigned = 0;
};

struct ArmyGroup {
    int16_t type = GroupNone;
    uint16_t index = 0;
    std::array<GroupMember, MaxGroupMembers> members{};
    uint8_t memberCount = 0;
    uint8_t mission = MissionRecruit;
    uint8_t stage = StageInitialising;
    int16_t targetId = -1;
    uint8_t newMission = 0;
    int16_t targetPriority = 0;
    int16_t targetMine = 0;
    int16_t targetDanger = 0;
    int16_t x = -1, y = -1;
    int16_t leaderId = -1;
    int32_t strength = 0;
    uint8_t ranged = 0;
    uint8_t hold = 0;
    int16_t speed = -1;
    uint8_t movementClass = 0;
    uint8_t active = 0;
    int16_t holdX = -1, holdY = -1;
    int16_t holdTargetId = -1;  // the target the hold cell was chosen for
    int16_t targetSide = -1;
    uint8_t hasHero = 0;
};

struct TargetTable {
    int16_t count = 0;
    std::array<TargetEntry, MaxTargetEntries> entries{};
    uint32_t builtAt = TableNeverBuilt;
};

class ArmyGroupManager;

// The objects by cell that the group step reads: the enemies of the side that thinks, and all
// sides' objects for its target tables. The computer players think one at a time and build them
// before they read them, so one set serves every player of the machine (ai/ai_state.h): made with
// room for a large battle when the first player is made, its memory is not grown in a think and
// stays warm from one player's think to the next.
struct GroupStepBuckets {
    ai_world::ObjectBuckets enemies;
    ai_world::ObjectBuckets table;
    const ArmyGroupManager* enemiesOf = nullptr;  // whose enemies `enemies` holds
};
inline constexpr size_t GroupStepBucketRoom = 2048;
GroupStepBuckets& GetGroupStepBuckets();

class ArmyGroupManager {
public:
    explicit ArmyGroupManager(AIPlayer& player);
    ~ArmyGroupManager();

    // The group step of the think.
    void Update();
    int NewArmyGroup();
    void FreeAllArmyGroups();
    // Takes a unit out of a group; with stopOrder its current order ends too.
    void RemoveMember(int group, int16_t unitId, bool stopOrder);
    // A member whose unit left the player: no order is touched.
    void ForgetMember(int group, int16_t unitId);
    void AddGroupMember(ArmyGroup& group, int16_t unitId);
    ArmyGroup* Group(int index) {
        return index >= 0 && index < MaxArmyGroups ? groups_[static_cast<size_t>(index)].get()
                                                   : nullptr;
    }
    int GroupCount() const { return count_; }

    void RecomputeFigures(ArmyGroup& group);
    void AssignIdleUnits();
    int ChooseGroupFor(Unit* unit);
    void AssignGroupTypes();
    void CheckGroupReady(ArmyGroup& group);
    bool IsGroupFull(const ArmyGroup& group) const;
    void ChooseGroupTargetSide(ArmyGroup& group);
    void PlanGroupMissions(int rotating);
    void RefreshTargetTable(int side);
    int ChooseGroupTarget(ArmyGroup& group);
    void AdvanceGroupStage(ArmyGroup& group);
    void FightThreats(ArmyGroup& group);
    // A Conversion group's leader at a mine or a tower: the cell it holds from, chosen once per
    // target; null when the group attacks its target instead.
    Unit* ConversionHolder(ArmyGroup& group, WorldObject* target);
    int LevelPercent() const;
    // The minimum and maximum size of a group type (types 6 and 9 take type 0's sizes).
    void TypeSizes(int type, uint32_t& minimum, uint32_t& maximum) const;

    std::array<TargetTable, TargetSides> tables{};
    int32_t rotating = 0;

private:
    bool UpdateGroup(ArmyGroup& group);
    // The enemies' objects by cell for the members' threat scans; built once per group step, as
    // nothing on the map moves while the groups are updated.
    const ai_world::ObjectBuckets& EnemyBuckets();
    AIPlayer& player_;
    bool inUpdate_ = false;
    bool enemyBucketsBuilt_ = false;
    // The region the buildings' distances were last measured from, and the think that did it.
    const SectorRegion* floodRegion_ = nullptr;
    int32_t floodTime_ = -1;
    std::array<std::unique_ptr<ArmyGroup>, MaxArmyGroups> groups_;
    int16_t count_ = 0;
};
