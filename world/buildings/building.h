// Buildings: every structure a side owns or that stands neutral on the map. A building is made
// from its 108-byte BuildingRecord (what scenario files, creation messages and saved games carry),
// is updated once per second of game time (construction or training by a unit inside it, the
// production of units, upgrades and research with its queue of purchases, ruins rising again, a
// limited lifetime, repair, quests), holds up to four garrisoned units, yields resources, marks
// its footprint on the passability grid and fights from towers (world/buildings/building_combat).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "world/objects/world_object.h"
#include "world/orders/order_list.h"

class Unit;

// Fields of the BuildingRecord by offset. Offsets up to the production code are those of the
// stored record; the production block behind it is this program's layout of the remaining bytes.
namespace building_record {
inline constexpr size_t TypeNumber = 0;  // u16
inline constexpr size_t Marker = 2;      // u8, 1 in a new record
inline constexpr size_t Name = 3;        // text of 20 bytes
inline constexpr size_t NameSize = 20;
inline constexpr size_t CustomValues = 23;       // u8
inline constexpr size_t AttackStrength = 24;     // u16
inline constexpr size_t FireRate = 26;           // u16
inline constexpr size_t Value28 = 28;            // i16
inline constexpr size_t MaxHitPoints = 30;       // i16
inline constexpr size_t SightClass = 32;         // i16
inline constexpr size_t Resistances = 34;        // 5 x i16
inline constexpr size_t TowerAttack = 44;        // i16
inline constexpr size_t TowerSecond = 46;        // i16
inline constexpr size_t Range = 48;              // u16
inline constexpr size_t HitPoints = 50;          // i16
inline constexpr size_t ClassValue = 52;         // u32
inline constexpr size_t OwnerCopy = 56;          // i16
inline constexpr size_t Level = 58;              // u8
inline constexpr size_t Stocks = 60;             // 4 x i16
inline constexpr size_t Rates = 68;              // 4 x i16
inline constexpr size_t ProductionCode = 76;     // u32: 0 nothing, -1 waiting, else the code
inline constexpr size_t PaidCost = 80;           // 4 x u16
inline constexpr size_t ProductionPercent = 88;  // i16
inline constexpr size_t ProductionEnd = 92;      // u32
inline constexpr size_t ProductionStart = 96;    // u32
inline constexpr size_t RallyX = 100;            // i16, -1 none
inline constexpr size_t RallyY = 102;            // i16
inline constexpr size_t BlockedReported = 104;   // u8
inline constexpr size_t ProductionPaused = 105;  // u8
}  // namespace building_record
static_assert(building_record::ProductionPaused < BuildingRecordSize);

inline constexpr uint32_t ProductionWaiting = 0xFFFFFFFFu;
inline constexpr int GarrisonSlots = 4;

struct BuildingRemoteSlot {
    uint8_t bytes[30] = {};
};

class Building : public WorldObject {
public:
    BuildingRecord record{};
    OrderList orders{};  // queued purchases: type-2 nodes with the code in the id field
    uint16_t typeIndex = 0;
    int16_t garrisonCount = 0;  // 0..4, -1 when no garrison can be taken
    // Work in progress: a unit inside constructs the building or trains in it.
    uint8_t working = 0;
    int16_t workPercent = 0;
    Unit* worker = nullptr;
    uint32_t workStart = 0, workEnd = 0;
    uint32_t nextDecayTime = 0;
    int32_t workerId = -1;  // the worker's id in a saved game, until it is looked up
    uint16_t garrisonIds[GarrisonSlots] = {};
    uint8_t nearlyDoneSound = 0;
    // Repair.
    uint8_t repairing = 0;
    uint16_t repairValue = 0;
    int16_t repairSeconds = 0;
    int16_t repairAmount = 0;
    int16_t repairRestored = 0;
    uint32_t repairStart = 0, repairEnd = 0;
    int32_t repairPercent = 0;
    // Ruins, exhausted resource buildings, limited lifetime.
    uint8_t ruined = 0;
    uint32_t restoreTime = 0;
    uint8_t exhausted = 0;
    uint32_t lifetimeEnd = 0;
    // Quests.
    uint8_t questFlag = 0;
    uint8_t questOffered = 0;
    uint8_t questWaiting = 0;
    uint32_t questTimer = 0;
    uint8_t* questRecord = nullptr;  // QuestRecordSize bytes, or null
    // Tower target.
    uint8_t hasTarget = 0;
    uint8_t targetOwner = 255;
    int32_t targetId = -1;
    uint8_t forcedTarget = 0;
    uint32_t nextShotTime = 0;
    uint8_t searchState = 0;
    uint16_t shotInterval = 6000;
    uint8_t held = 0;
    uint8_t typeAnnounced = 0;
    BuildingRemoteSlot remoteSlots[2];
    uint32_t netStamp = 0;
    uint32_t netValue = 0;
    uint8_t repeatProduction = 0;
    // The unit AI script chosen for the building while it was selected (-1 none); kept in memory
    // only, as the saved building record has no place for it.
    int32_t rallyScript = -1;
    // The object a script target command named while the building led the selection (-1 none);
    // in memory only, as rallyScript.
    int32_t rallyScriptTarget = -1;
    // Recently captured: set when the building changed hands by a capture or a conversion, at
    // game-clock time capturedAt; the computer players leave it alone for a while after.
    uint8_t recentlyCaptured = 0;
    uint32_t capturedAt = 0;
    // Conversion.
    uint8_t converting = 0;
    uint16_t conversionRadius = 0;
    uint32_t conversionEnd = 0, conversionStart = 0;
    // Assignment.
    uint8_t assigned = 0;
    int16_t assignment = -1;
    uint16_t furtherValue = 0xFFFF;
    // The small map marks the building in the alternative colour set. (Its last-seen owner there
    // is the second further owner word, ownerWords[1].)
    uint8_t alternativeColour = 0;

    Building();
    ~Building() override;

    // --- Record fields ----------------------------------------------------------------------
    int16_t RecI16(size_t offset) const;
    void SetRecI16(size_t offset, int16_t value);
    uint32_t RecU32(size_t offset) const;
    void SetRecU32(size_t offset, uint32_t value);
    int16_t GetHitPoints() const override { return RecI16(building_record::HitPoints); }
    void SetHitPoints(int16_t value) { SetRecI16(building_record::HitPoints, value); }
    uint32_t ProductionCode() const { return RecU32(building_record::ProductionCode); }
    void SetProductionCode(uint32_t code) { SetRecU32(building_record::ProductionCode, code); }
    int16_t ProductionPercent() const { return RecI16(building_record::ProductionPercent); }
    uint32_t ProductionStart() const { return RecU32(building_record::ProductionStart); }
    uint32_t ProductionEnd() const { return RecU32(building_record::ProductionEnd); }
    int16_t Stock(int i) const { return RecI16(building_record::Stocks + 2 * i); }
    int16_t Rate(int i) const { return RecI16(building_record::Rates + 2 * i); }
    void SetStock(int i, int16_t v) { SetRecI16(building_record::Stocks + 2 * i, v); }
    void SetRate(int i, int16_t v) { SetRecI16(building_record::Rates + 2 * i, v); }
    uint8_t Level() const { return record.bytes[building_record::Level]; }
    bool CustomValues() const { return record.bytes[building_record::CustomValues] != 0; }
    uint32_t Code() const;

    // --- Creation and the per-second update --------------------------------------------------
    void InitBuilding(const BuildingRecord& record, int16_t owner, MapSprite* sprite, uint32_t id);
    void Init(int16_t owner, MapSprite* sprite, uint32_t id) override;
    bool BuildingUpdate(uint32_t now);
    bool Update(uint32_t now) override { return BuildingUpdate(now); }

    // --- Production ----------------------------------------------------------------------
    bool StartProduction(uint32_t code);
    void CancelPendingPurchase();
    void CancelQueuedPurchase(int n);
    void AdvanceBuildingProgress(int amount);

    // --- Work in progress ------------------------------------------------------------------
    // The work ends; the working unit steps out on the cell (exitX, exitY) that the host chose
    // for it, or, without one (exitX below 0), on the cell FindBuilderExit finds here.
    void CompleteConstruction(int exitX = -1, int exitY = -1);
    // Where the working unit steps out of the finished work: the free cell for its footprint
    // nearest to where the building's trained units come out. False without a working unit.
    bool FindBuilderExit(int& x, int& y) const;
    void SendTrainingReport();
    // The host's word that the working unit comes out on the cell (x, y): message 272 with the
    // done byte WorkLeftAtCell and the cell in place of the sender's time. Every machine puts the
    // unit there without a search of its own.
    void SendWorkerLeftAtCell(const Unit* unit, int x, int y) const;

    // --- Garrison ----------------------------------------------------------------------------
    int GetGarrisonCapacity(int adding) const;
    bool GarrisonUnit(Unit* unit);
    bool UngarrisonUnit(Unit* unit, int x, int y);
    void SendGarrisonCommand(int slot, int flag);

    // --- Yield ---------------------------------------------------------------------------
    void AddYield(int16_t* amounts, int16_t* caps, int take, int multiplier, int mask) override;
    bool HasResourceYield() const;
    int GetYieldResource() const;
    int16_t GetYieldStock() const;
    void SetYieldStock(int16_t value);

    // --- Footprint ---------------------------------------------------------------------------
    void MarkOnGrid(int flag) override;
    void UnmarkFootprint();
    void MarkFootprintPlain();
    void UnmarkFootprintPlain();

    // --- Further virtual operations ---------------------------------------------------------
    bool SelectObject(int voice) override;
    bool DeselectObject() override;
    bool AcceptsPlayer(int side) override;
    int16_t GetMaxHitPoints(int mode) override;
    ValueRecord* FillValueRecord(ValueRecord* out) override;
    StatusRecord* FillStatusRecord(StatusRecord* out, int mode) override;
    void ResetObject() override;
    void RemoveFromWorld() override;
    void ChangeHitPoints(int value, WorldObject* source, int flag) override;
    bool SaveChunk(SavedGameStream& stream) override;

    // --- Small accessors ---------------------------------------------------------------------
    void GetBuildingExitCell(int& x, int& y) const;
    void GetRallyExit(int& x, int& y) const;
    void SetRallyPoint(int x, int y);
    void GetRallyPoint(int& x, int& y) const;
    uint8_t GetBuildingProduceFlag() const;
    uint8_t GetBuildingRaceFlagC() const;
    bool HasPendingPurchase() const { return ProductionCode() != 0; }
    bool HasBuildingValue() const { return RecI16(building_record::TowerAttack) > 0; }
    int GetBuildingWorkValue() const;
    int16_t GetBuildingAssignment() const { return assignment; }
    bool IsSelectionHead() const;
    void FreeQuestRecord();
    // A removed object is forgotten: the working unit, and a garrisoned unit of the owner.
    void ForgetObject(const WorldObject* removed);

    // --- Combat, damage, ruins and quests (world/buildings/building_combat.cpp) -------------
    int16_t GetBuildingStat(int mode) const;
    int16_t GetBuildingFireRate(int mode) const;
    void RecomputeShotInterval();
    bool AcquireTowerTarget();
    void SetTowerTarget(int32_t id, int owner);
    void ClearForcedTowerTarget();
    WorldObject* GetTowerTarget() const;
    void ClearTowerTarget();
    bool TowerFire(int owner, int32_t id);
    int GetBuildingHitChance(const WorldObject* target) const;
    bool IsAttackableBuilding() const;
    void ApplyBuildingDamage(WorldObject* attacker, int damage);
    void BuildingDestroyed(WorldObject* attacker, int silent, int attackerOwner);
    void StartRepair(uint16_t value, int16_t amount, int16_t seconds);
    bool RepairTick(uint32_t now);
    void SetQuestTimer(int running);
    void EndQuestTimer(int kind);
    bool QuestTimerStep(uint32_t now);

private:
    void DeliverProduct(uint32_t now, bool& delivered);
    bool ProductWaitsForRoom(uint32_t code);
    void StartNextQueued();
};

// A building's visible shot at a target, run on every machine by the handler of its shot
// message; at the remembered cell (targetX, targetY) when the target is not on the map.
void BuildingShoot(Building* building, WorldObject* target, int targetX = -1, int targetY = -1);
// The building operations as the combat, missile and target code call them (null does nothing).
WorldObject* GetTowerTarget(const Building* building);
bool IsBuildingHeld(const Building* building);
void ApplyBuildingDamage(Building* building, WorldObject* attacker, int damage);
void BuildingDestroyed(Building* building, WorldObject* attacker, int silent, int attackerOwner);
int GetBuildingHitChance(const Building* building, const WorldObject* target);
// The dust of a hit building (damage / 4 + 10 particles) when the particle option is on.
void ShowBuildingHit(Building* building, int damage);
// A target chosen by the player for a tower.
void SetTowerTarget(Building* building, uint32_t id, int16_t owner);
// The queued purchase at the head of a building's list (null when the head is not one).
const OrderNode* HeadPurchase(const Building& building);
// Codes by letter: the family letter and the letter at a position (0..3).
inline char CodeLetter(uint32_t code, int i) {
    return static_cast<char>((code >> (8 * i)) & 0xFF);
}
bool IsKeepBuilding(uint32_t code);
// The resource caps a keep of fourth letter 0..4 gives (1000 .. 3000); -1 for other buildings.
int KeepResourceCap(uint32_t code);
bool IsAnimatedEffectCode(uint32_t code);
// The display name of a building (a shared buffer the next call overwrites).
const char* GetBuildingDisplayName(const Building* building);
// A building's character: the name it carries with its custom-values flag set. False, the name
// untouched, for other objects and for buildings without one.
bool GetBuildingCharacterName(const WorldObject* building, std::string& name);
// The building, when the object is one.
// How long a building that changed hands stays protected, in game milliseconds: long enough
// for the new owner to repair and garrison it before the computer players turn on it again.
inline constexpr uint32_t RecentCaptureProtection = 60000;
// Marks a building as just captured or converted, protected from now on.
void MarkRecentlyCaptured(Building* building);
// Whether a building changed hands less than RecentCaptureProtection ago (false for anything
// that is not a building).
bool IsRecentlyCaptured(const WorldObject* building);
Building* AsBuilding(WorldObject* object);
const Building* AsBuilding(const WorldObject* object);

// The shot interval (ms) of a fire-rate value and the building hit chance (percent) of a value.
int ShotIntervalForRate(int rate);
int BuildingHitChanceForValue(int value);
bool IsPermanentBuilding(uint32_t code);
// A building that leaves the map when it falls (neither permanent nor yielding resources).
bool IsDestroyable(const Building* building);

// Game message codes that buildings post.
inline constexpr int16_t NetCodeCreateObject = 250;
inline constexpr int16_t NetCodeBuildingUpgrade = 252;
inline constexpr int16_t NetCodeBuildRequest = 270;
inline constexpr int16_t NetCodeTrainingReport = 272;
// The done byte of 272: 1 the worker leaves the work; 2 (the host's word) it comes out on the
// cell that stands at 17 (column) and 19 (row), both signed 16-bit.
inline constexpr uint8_t WorkLeftAtCell = 2;
// Whether an object counts as a finished building for its select sound: anything but a building
// under construction or training short of 90 percent.
bool IsBuildingFinished(const WorldObject* object);
// Hit points and maximum hit points of each completed, standing building of a side scaled by
// percent (kept within 16 bits).
void ScaleBuildingValues(int side, int percent);
// The building's network stamp and the value after it cleared (a new host starts them afresh).
void ResetBuildingSyncStamps(Building* building);

inline constexpr int16_t NetCodeConstructionComplete = 273;
// Message 273 names the working unit's way out at offsets 6 (column) and 7 (row); this in both
// says the host let no unit out. A unit whose way out is the last cell of a map of 256 cells a
// side finds it again itself.
inline constexpr uint8_t ConstructionNoExit = 0xFF;
inline constexpr int16_t NetCodeGarrison = 276;
inline constexpr int16_t NetCodeTowerShot = 311;
inline constexpr int16_t NetCodeBuildingHitPoints = 312;
inline constexpr int16_t NetCodeJoinProduction = 272;
inline constexpr int16_t NetCodeBoard = 519;
inline constexpr int16_t NetCodeUnload = 520;
inline constexpr int16_t NetCodeEnterProducing = 522;
inline constexpr int16_t NetCodeGarrisonCommand = 523;
inline constexpr int16_t NetCodeRuinLoot = 531;
inline constexpr int16_t NetCodeDestroyObject = 600;
inline constexpr size_t CreateObjectMessageSize = 59;

// The rally script a building keeps (-1 none).
void SetBuildingRallyScript(Building* building, int script, int mode);
int32_t GetBuildingRallyScript(const Building* building);
// A building's own AI step (its tower target).
void RunBuildingAI(Building* building);
// A cached sound on a sound channel at the options' sound volume.
void PlayCachedSound(int index);
