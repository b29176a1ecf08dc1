// The object registry: the one index of all world objects of a battle. It maps object ids
// (0..13,999; side p owns 2000p..2000p+1999) to objects, keeps one list per side and the
// selection list, remembers the time of death of dead ids, runs the per-second update with the
// sides staggered over the second, counts each side's population and is saved as chunk "SDIS".
#pragma once

#include <cstddef>
#include <cstdint>

#include "world/objects/world_object.h"

class SavedGameStream;
class Unit;

inline constexpr int ObjectIdCount = 14000;
inline constexpr int IdsPerSide = 2000;
inline constexpr size_t RegistryEntrySize = 20;
inline constexpr size_t RegistryChunkBodySize = 280844;
inline constexpr size_t RegistryChunkSize = RegistryChunkBodySize + 8;
inline constexpr int StatusSourceCapacity = 128;
inline constexpr int16_t PopulationLimitCap = 250;
inline constexpr int16_t ManaSwitchOn = 100;

struct RegistryEntry {
    uint16_t registeredOwner = 0;
    uint16_t currentOwner = 0;
    uint8_t inUse = 0;
    WorldObject* object = nullptr;
    int32_t deathTime = -1;  // the stored value
    uint32_t registrationTime = 0;
};

struct StatusSourceRecord {
    uint8_t bytes[16] = {};
    uint8_t used = 0;
};

struct WaitingUnitNode {
    WorldObject* unit = nullptr;
    WaitingUnitNode* next = nullptr;
};

// What the population count needs of an object's type, and the side's unit count and limit.
struct SidePopulation {
    uint32_t unitCount = 0;
    uint32_t limit = 0;
};

class ObjectRegistry {
public:
    ObjectRegistry();
    ~ObjectRegistry();
    ObjectRegistry(const ObjectRegistry&) = delete;
    ObjectRegistry& operator=(const ObjectRegistry&) = delete;

    WorldObject* selectionHead = nullptr;
    WorldObject* sideHeads[SideCount] = {};
    WorldObject* sideTails[SideCount] = {};
    RegistryEntry entries[ObjectIdCount];
    uint16_t nextIds[SideCount] = {};
    uint32_t nextUpdateTimes[SideCount] = {};
    uint32_t statusPassStamp = 0;
    WaitingUnitNode* waitingHead = nullptr;
    uint8_t sideRecords[SideCount][8] = {};
    uint16_t distances[20][20] = {};
    StatusSourceRecord statusSources[StatusSourceCapacity];
    int16_t populationReserve = 0;
    // The battle's mana switch: at 0 or less no unit regains mana. A spell sets it until a time
    // on the game clock (0: no end), after which the per-second update sets it back to 100.
    int16_t manaSwitch = ManaSwitchOn;
    uint32_t manaSwitchEnd = 0;

    void Clear();  // RegistryClear
    int32_t AllocObjectId(int side);
    int32_t NextObjectId(int side) { return AllocObjectId(side); }
    void RegisterObject(WorldObject* object);
    WorldObject* GetObjectById(int64_t id, int owner) const;
    int32_t GetDeadObjectValue(int64_t id) const;
    void MarkObjectDead(int64_t id, int32_t value);
    void ClearRegistryEntry(int64_t id);
    void SetRegistryOwner(int64_t id, int owner);
    void FreeObjectId(int64_t id);
    void AddToPlayerListChecked(WorldObject* object);
    void UnlinkFromPlayerList(WorldObject* object);
    void RemoveObject(WorldObject* object);
    void SeedUpdateTimes(bool haveStart, uint32_t start);
    void UpdateAllObjects(uint32_t now);

    void CountPlayerUnits(int side, uint32_t& units, uint32_t& limit);
    bool UpdatePlayerCounts(int side);
    void ResetPopulationReserve() { populationReserve = 0; }
    void AddPopulationReserve(int n) {
        populationReserve = static_cast<int16_t>(populationReserve + n);
    }
    bool CanAddPopulation(int side, int n) const;

    void AddWaitingUnit(WorldObject* unit);
    void RemoveWaitingUnit(WorldObject* unit);
    bool IsWaiting(const WorldObject* unit) const;
    void TickWaitingUnits();

    void ForEachPlayerObject();
    int GetKeepLevel(int side) const;
    bool PlayerHasBuildingCode(int side, uint32_t code) const;
    void RecountNextIds();
    // The best automatic target for a searcher of a side in a rectangle of cells (bounds
    // included): null and score 0 when nothing is found (world/combat/auto_target.cpp).
    WorldObject* SearchAutoTarget(int side, int left, int right, int top, int bottom,
                                  WorldObject* searcher, uint8_t& score);

    // The chunk "SDIS" (header and body), written and read field by field.
    bool SaveRegistryChunk(SavedGameStream& stream) const;
    // Expects the stream to stand at the chunk's header; false (registry unchanged) on a short
    // read, a wrong tag or size, or an entry whose owner is not a side.
    bool LoadRegistryChunk(SavedGameStream& stream);
};

// The id's side (0..6), -1 for an id outside 0..13,999.
int SideOfObjectId(int64_t id);
// The smallest Chebyshev distance from the unit's cell to a cell of the target's footprint that
// the passability grid marks as the target's; 1000 when there is none.
int DistanceToFootprint(const WorldObject* unit, const WorldObject* target);

// The program-wide registry of the battle world (null when none), its creation (freeing any
// previous one) and deletion.
ObjectRegistry* GetObjectRegistry();
ObjectRegistry* CreateObjectRegistry();
void DeleteObjectRegistry();
void RegistryClear(ObjectRegistry* registry);

// The battle's mana switch (ManaSwitchOn while no battle world exists), and a spell's setting of
// it until `end` on the game clock.
int16_t GetManaSwitch();
void SetManaSwitch(int16_t value, uint32_t end);

// The side's unit count and population limit as the last count left them.
SidePopulation GetSidePopulation(int side);
// The local side's population limit as the registry last counted it.
int32_t GetLocalSideUnitLimit();

// What the registry asks of the rest of the game: the ends of a dead unit's waiting (order
// code), the per-second update of the timed group effects and pending creations across
// machines, and whether this machine is the host. Tests may replace them.
struct RegistryHooks {
    void (*endWait)(WorldObject* unit) = nullptr;
    void (*createPendingObjects)() = nullptr;
    void (*groupEffectsStep)(uint32_t now) = nullptr;
    // A unit forgets an object (its orders and stored references) when it is removed.
    void (*unitForgetObject)(WorldObject* unit, const WorldObject* removed) = nullptr;
    // The population cost and kind of a unit: cost (0 none), group 0 plain, 1 "AHBX", 2 "AABA"
    // and "AKKX", 3 critter; whether it is a hero.
    int (*unitPopulationCost)(const WorldObject* unit, int& group, bool& hero) = nullptr;
    // The housing a building gives.
    int (*buildingHousing)(const WorldObject* building) = nullptr;
};
RegistryHooks& GetRegistryHooks();
