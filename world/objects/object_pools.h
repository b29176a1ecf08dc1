// The object pools: every world object and every sprite lives in one of fourteen fixed pools,
// created on first use and kept for the whole run of the program. An allocator takes the first
// free slot of its pool (so a pool fills from the front and the lowest free slot is reused
// first), marks it used and runs the class's initialiser; the release operations run the class's
// reset and give the slot back. A full pool makes its allocator return null and change nothing.
#pragma once

#include <cstddef>
#include <cstdint>

class WorldObject;
class Unit;
class Building;
class Feature;
class GroundItem;
class EffectObject;
class MapSprite;
class UnitSprite;
class BuildingSprite;
class FeatureSprite;
class ItemSprite;
class MissileSprite;
class EffectSprite;
class MarkerSprite;
class ParticleSprite;
class LightSprite;
struct UnitRecord;
struct BuildingRecord;
struct GroundItemRecord;

enum PoolIndex : int {
    PoolUnits = 0,
    PoolBuildings = 1,
    PoolFeatures = 2,
    PoolGroundItems = 3,
    PoolEffectObjects = 4,
    PoolUnitSprites = 5,
    PoolBuildingSprites = 6,
    PoolFeatureSprites = 7,
    PoolItemSprites = 8,
    PoolMissiles = 9,
    PoolEffectSprites = 10,
    PoolMarkerSprites = 11,
    PoolParticles = 12,
    PoolLights = 13,
    PoolCount = 14,
};

inline constexpr int PoolCapacities[PoolCount] = {1000, 500, 1000, 200, 300, 1000, 500,
                                                  1000, 200, 300,  300, 500, 400,  100};

struct ObjectPoolsStorage;

class ObjectPools {
public:
    ObjectPools();
    ~ObjectPools();
    ObjectPools(const ObjectPools&) = delete;
    ObjectPools& operator=(const ObjectPools&) = delete;

    // False when the block could not be allocated.
    bool Ok() const { return storage_ != nullptr; }
    // Live objects of a pool.
    uint16_t LiveCount(int pool) const;
    bool InUse(int pool, int slot) const;
    // The object or sprite in a slot (null outside the pool).
    WorldObject* ObjectAt(int pool, int slot);
    MapSprite* SpriteAt(int pool, int slot);

    // The first free slot, taken (-1 when the pool is full).
    int TakeSlot(int pool);
    // Gives a slot back (nothing for a slot outside the pool or one that is free).
    void GiveBack(int pool, int slot);
    // Every free slot holds a newly constructed object or sprite again, as when the pools were
    // made: a battle must not read what an object of the battle before left in its slot.
    void RenewFreeSlots();

private:
    ObjectPoolsStorage* storage_;
};

// The single instance; created on the first call. Null only when that creation fails.
ObjectPools* GetObjectPools();
// Makes `pools` the current machine's (null: the program's own); returns the previous ones.
ObjectPools* SetCurrentObjectPools(ObjectPools* pools);
// Gives back every slot of every pool and renews them: for tests that need empty pools.
void EmptyObjectPools();
// Renews the free slots of every pool; called when a battle world is made.
void RenewFreePoolSlots();

// --- Allocators ------------------------------------------------------------------------------
Unit* AllocUnit(const UnitRecord& record, int16_t owner, MapSprite* sprite, int32_t id,
                uint8_t retinueFlag, uint16_t retinueSlot);
Building* AllocBuilding(const BuildingRecord& record, int16_t owner, MapSprite* sprite,
                        uint32_t id);
Feature* AllocFeature(int16_t owner, MapSprite* sprite);
GroundItem* AllocGroundItem(const GroundItemRecord& record, MapSprite* sprite, uint32_t id);

// A missile from the pool flying from a shooter's sprite at a target sprite, or at the centre of
// a cell; null when the pool is full (the shot does not appear).
MissileSprite* AllocMissile(uint32_t code, MapSprite* shooter, MapSprite* target, int combatValue,
                            int minSteps, uint32_t style, int serial, int noShooter, int sourceX,
                            int sourceY, int owner);
MissileSprite* AllocMissileEx(uint32_t code, MapSprite* shooter, int targetX, int targetY,
                              int combatValue, int minSteps, uint32_t style, int serial,
                              int noShooter, int sourceX, int sourceY, int owner);

// The sprite allocators take the sprite initialiser's arguments: four-letter code, sequence,
// row, frame and serial number (-1: the next running number).
UnitSprite* AllocUnitSprite(uint32_t code, int32_t sequence, int32_t row, int32_t frame,
                            int32_t serial);
BuildingSprite* AllocBuildingSprite(uint32_t code, int32_t sequence, int32_t row, int32_t frame,
                                    int32_t serial);
FeatureSprite* AllocFeatureSprite(uint32_t code, int32_t sequence, int32_t row, int32_t frame,
                                  int32_t serial);
ItemSprite* AllocItemSprite(uint32_t code, int32_t sequence, int32_t row, int32_t frame,
                            int32_t serial);
MarkerSprite* AllocMarkerSprite(uint32_t code, int32_t sequence, int32_t row, int32_t frame,
                                int32_t serial);
EffectSprite* AllocEffectSprite(uint32_t code, int32_t sequence, int32_t row, int32_t frame,
                                uint8_t detached, int32_t serial);

// A particle system at a map pixel, after the effects detail setting and the frame-rate slowness
// counter have scaled (or refused) its particle count and its respawns; null when refused or
// when the pool is full.
ParticleSprite* SpawnVisualEffect(int x, int y, int count, int colourBits, int spread, int kind,
                                  int animation, int tier, int frameMode, int fadeMode,
                                  int respawns, int sizeClass, int serial);
// The counts after the detail setting and the slowness counter; false when refused.
bool ScaleParticleCounts(int detail, int32_t slowness, int16_t& count, int16_t& secondCount);
// A light of a colour 0..6, intensity 0..2 and duration 0..2, unless the lights option is off or
// the frame rate is too slow.
LightSprite* AllocLightSprite(int16_t colour, int16_t intensity, int16_t duration, int32_t serial);

// --- Release ---------------------------------------------------------------------------------
// Runs the object's ResetObject and gives its slot back to the pool of its kind.
void ReleaseObject(WorldObject* object);
// Runs the sprite's ReleaseSprite and gives its slot back to the pool of its class.
void ReleasePooledObject(MapSprite* sprite);
// Gives a marker's slot back without running anything.
void ReleaseMarkerSprite(MapSprite* sprite);
// Destroys a sprite and its owner: the sprite manager forgets the sprite, the owner leaves the
// world and the registry, and both go back to their pools.
void DestroySpriteOwner(MapSprite* sprite);
