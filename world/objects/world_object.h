// World objects: everything that exists on the battle map as a game object. A unit or hero
// (Unit, world/unit.h), a building, a map feature, an item lying on the ground and an effect
// object share the WorldObject base and its virtual operations; the base gives the defaults and
// each class replaces some of them. Objects never live on their own: they are slots of the fixed
// pools (world/object_pools.h) that are taken, initialised, given back and reused in place.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "records/item_pile_state.h"
#include "world/heroes/hero_block.h"
#include "world/records/status_records.h"

class MapSprite;
class SavedGameStream;
struct ProductEntry;

// ObjectKind.
inline constexpr uint16_t ObjectKindUnitValue = 0;
inline constexpr uint16_t ObjectKindBuildingValue = 1;
inline constexpr uint16_t ObjectKindFeature = 2;
inline constexpr uint16_t ObjectKindGroundItem = 3;
inline constexpr uint16_t ObjectKindEffect = 4;

// ObjectState.
inline constexpr uint16_t ObjectStateIdle = 3;
inline constexpr uint16_t ObjectStateBusy = 5;
inline constexpr uint16_t ObjectStateNewBuilding = 6;
inline constexpr uint16_t ObjectStateDead = 8;

inline constexpr uint32_t NoObjectId = 0xFFFFFFFF;
inline constexpr int16_t NeutralSide = 6;
inline constexpr int SideCount = 7;

struct ObjectPair {
    int32_t first = 0;
    int32_t second = 0;
};
// One node of an object's pair list (12 bytes in the saved layout; never saved).
struct PairNode {
    int32_t first = 0;
    int32_t second = 0;
    PairNode* next = nullptr;
};

class WorldObject {
public:
    WorldObject() = default;
    virtual ~WorldObject();
    WorldObject(const WorldObject&) = delete;
    WorldObject& operator=(const WorldObject&) = delete;

    // Registry id (units and buildings), NoObjectId for none, or a running number (features).
    uint32_t id = NoObjectId;
    int16_t owner = NeutralSide;
    // Two further owner words: the first follows the owner when a building becomes a ruin.
    int16_t ownerWords[2] = {NeutralSide, NeutralSide};
    uint8_t selected = 0;
    // Set while the object is marked removed: searches, selection and counts pass it by.
    uint8_t inactive = 0;
    // The registry's list of the owner's objects.
    WorldObject* sideNext = nullptr;
    WorldObject* sidePrev = nullptr;
    uint8_t inSideList = 0;
    // The registry's selection list.
    WorldObject* selectionNext = nullptr;
    WorldObject* selectionPrev = nullptr;
    MapSprite* sprite = nullptr;
    uint16_t kind = ObjectKindEffect;
    uint16_t state = ObjectStateIdle;
    // Waiting for a blocked path: frames left and the flag.
    int16_t waitCounter = 0;
    uint8_t waiting = 0;
    // Something shown in the control panel changed; the next per-second update refreshes it.
    uint8_t refreshPending = 0;
    // Not on the map but inside another object (garrison, construction site, transport).
    uint8_t inside = 0;
    uint8_t classFlag = 0;
    PairNode* pairs = nullptr;
    // Index in the object's pool, -1 for an object not taken from a pool.
    int16_t poolSlot = -1;
    // A mark the battle map's searches set and clear on the objects they visit.
    uint8_t scratchMark = 0;

    // --- Virtual operations, defaults of the base --------------------------------------------
    virtual void Init(int16_t owner, MapSprite* sprite, uint32_t id);
    virtual void ResetObject() {}
    virtual bool SelectObject(int voice);
    virtual bool SelectInRect(int left, int top, int right, int bottom);
    virtual bool ToggleSelection(int voice);
    virtual bool DeselectObject();
    virtual bool MoveObjectTo(int x, int y, int z);
    virtual bool StrikeTarget(WorldObject* target);
    virtual bool ApplyHit(WorldObject* target, int damage, int hitKind, int extra);
    virtual bool DropSelection();
    virtual uint16_t GetKind() const { return kind; }
    // The per-second update (false: nothing further this pass).
    virtual bool Update(uint32_t now);
    // Marks the object on the passability grid (flag 0 as the row linking calls it).
    virtual void MarkOnGrid(int flag);
    virtual void AddYield(int16_t* amounts, int16_t* caps, int take, int multiplier, int mask);
    virtual void ChangeHitPoints(int value, WorldObject* source, int flag);
    virtual int16_t GetHitPoints() const { return 0; }
    virtual bool IsQueryable() const { return true; }
    virtual int ListBuildOptions(int flags, ProductEntry* out, int sort);
    virtual ValueRecord* FillValueRecord(ValueRecord* out);
    virtual StatusRecord* FillStatusRecord(StatusRecord* out, int mode);
    virtual void RemoveFromWorld();
    virtual bool AcceptsPlayer(int side);
    virtual int16_t GetMaxHitPoints(int mode);
    // The moment a figure's action lands: event 2 a strike or shot, 7 the release of a cast.
    virtual void AttackStep(int event) { (void)event; }
    virtual void PlaceOnMap(int x, int y);
    virtual void TakeOffMap();
    virtual bool SaveChunk(SavedGameStream& stream);
    virtual void PushPair(const ObjectPair& pair);
    virtual void FreePairs();

    // --- Small operations of the base -------------------------------------------------------
    void InitWorldObject(int16_t owner, MapSprite* sprite, uint32_t id);
    void AddToPlayerList();
    void RemoveFromPlayerList();
    MapSprite* GetSprite() const { return sprite; }
    bool IsSelected() const { return selected != 0; }
    bool IsDead() const { return state == ObjectStateDead; }
    // The real time at which the registry registered an id; 0 when it does not know it.
    static uint32_t GetRegistrationTime(uint32_t id);
};

// A building's record as scenario files, creation messages and saved games carry it. Its fields
// belong to the buildings; the objects keep the bytes.
inline constexpr size_t BuildingRecordSize = 108;
struct BuildingRecord {
    std::array<uint8_t, BuildingRecordSize> bytes{};
};

// A building on the map (world/buildings/building.h).
#include "world/buildings/building.h"  // Building

// A plant, rock or structure of the map.
class Feature : public WorldObject {
public:
    int16_t featureType = 0;  // index in the feature-type table, 0 when the code is not there
    uint16_t featureClass = 0;

    void InitFeature(int16_t owner, MapSprite* sprite);
    bool SelectObject(int voice) override;
    bool DeselectObject() override;
    void MarkOnGrid(int flag) override;
};
// The feature class of a four-letter code from its second and third letters.
uint16_t FeatureClassOfCode(uint32_t code);

// An item lying on the ground: the item record (the hero subsystem's layout) with the item's
// cell and its marking flag inside it.
inline constexpr size_t GroundItemRecordSize = 672;
inline constexpr size_t GroundItemCellXOffset = 660;    // i32
inline constexpr size_t GroundItemCellYOffset = 664;    // i32
inline constexpr size_t GroundItemMarkingOffset = 668;  // u8: 1 marks the cell during play
struct GroundItemRecord {
    std::array<uint8_t, GroundItemRecordSize> bytes{};
};

class GroundItem : public WorldObject {
public:
    GroundItemRecord record{};

    void InitGroundItem(const GroundItemRecord& record, MapSprite* sprite, uint32_t id);
    bool SelectObject(int voice) override;
    bool DeselectObject() override;
    void MarkOnGrid(int flag) override;
    int32_t CellX() const;
    int32_t CellY() const;
    uint8_t MarkingFlag() const { return record.bytes[GroundItemMarkingOffset]; }
};

class EffectObject : public WorldObject {
public:
    int16_t effectIndex = 0;  // position of the code among the registered effect codes

    void Init(int16_t owner, MapSprite* sprite, uint32_t id) override;
    bool SelectObject(int) override { return true; }
};

// A side's hero quest: running, its end time, a word, the quest building's side and id, and a
// copy of the quest record.
inline constexpr size_t QuestRecordSize = 2054;
struct HeroQuestState {
    uint8_t running = 0;
    uint32_t endTime = 0;
    uint16_t word = 0;
    uint16_t buildingSide = 0;
    uint32_t buildingId = 0;
    std::array<uint8_t, QuestRecordSize> quest{};
};

// --- The world objects' program-wide state ---------------------------------------------------
class ObjectPools;
class ObjectRegistry;
class SpriteManager;

struct WorldObjectsState {
    // The running number of objects created without an id.
    uint32_t nextRunningNumber = 0;
    // The running serial number of sprites (reset when a battle world is created).
    int32_t nextSpriteSerial = 0;
    // The jitter cursors of the wake marks.
    int wakeCursorX = 0;
    int wakeCursorY = 0;
    // AllianceTable: 1 when two sides are the same or share a team.
    uint8_t alliance[SideCount][SideCount] = {};
    // The registered effect codes that effect objects look their index up in (index 0 unused).
    uint32_t effectCodes[160] = {};
    int16_t effectCodeCount = 0;
    // The frame-rate slowness counter kept by the drawing of the map view.
    int32_t frameSlowness = 0;
    // The unit figures' cursors: the remains left by the next figure of death kind 1 and the
    // next walk-start phase.
    int remainsCursor = 0;
    uint8_t walkPhaseCursor = 0;
    // Per side and army type: the bonuses of the side's upgrades (combat, speed, -, -, reach).
    int8_t typeBonus[SideCount][144][5] = {};
    // The hero race number of each side's hero, -1 until found.
    int8_t sideHeroRace[SideCount] = {-1, -1, -1, -1, -1, -1, -1};
    // The status pass: its call counter and, per side, the first leadership and aura source in
    // the registry's pool (-1 none).
    int32_t statusPassCounter = 0;
    int16_t leadershipSources[SideCount] = {-1, -1, -1, -1, -1, -1, -1};
    int16_t auraSources[SideCount] = {-1, -1, -1, -1, -1, -1, -1};
    HeroQuestState heroQuests[SideCount];
    // The sides' hero blocks and hero tables.
    HeroBlocksState heroBlocks;
    // The item piles of the battle.
    ItemPilesState itemPiles;
    // A tower unit of the side appeared after the battle's first two minutes.
    uint8_t towerBuilt[SideCount] = {};
    // The battle world's registry and sprite manager (null when there is none).
    ObjectRegistry* registry = nullptr;
    SpriteManager* spriteManager = nullptr;
    WorldObjectsState();
};

WorldObjectsState& GetWorldObjectsState();
// Makes `state` the current machine's (null: the program's own), as the message layer's
// SetCurrentMessagesState does, so that a test can run several machines in one process.
// Returns the previous one.
WorldObjectsState* SetCurrentWorldObjectsState(WorldObjectsState* state);
// Deletes the registry and the sprite manager and sets everything back as at program start
// (the object pools survive: they are kept for the whole run).
void ResetWorldObjectsState();
// Sets back what belongs to one battle (running numbers and serials, the figures' cursors, the
// status pass's count, the hero races, quests and towers of the sides) as at program start;
// called when a battle world is made. The alliances, effect codes and the registry stay.
void StartBattleWorldObjects();

// The registry's selection list, newest first: its head (null without a registry or selection),
// link at the head, unlink, and deselect everything.
WorldObject* GetSelectionHead();
void LinkIntoSelection(WorldObject* object);
void UnlinkFromSelection(WorldObject* object);
void ClearSelectionList();

// AllianceTable access.
void SetSidesAllied(int sideA, int sideB, bool allied);
