// The fourteen fixed pools of world objects and sprites, their allocators and release.

#include "world/objects/object_pools.h"

#include <memory>
#include <new>

#include "frame/clock/game_clock.h"
#include "records/options_record.h"
#include "world/objects/object_registry.h"
#include "world/objects/world_object.h"
#include "world/sprites/map_sprite.h"
#include "world/sprites/sprite_manager.h"
#include "world/units/unit.h"

// Keeps world objects and sprites in arrays of fixed size and hands out their slots. An allocator
// takes the lowest free slot, stores its number in the object and runs the object's own
// initialiser; release resets the object and gives the slot back, picking the pool from the
// object's kind or the sprite's class. Taking a slot does not construct anything: objects are
// built with the storage and rebuilt in place only by RenewFreeSlots. All of this works on the
// pools that GetObjectPools returns, either a set chosen by SetCurrentObjectPools or a default
// made on first use.
struct ObjectPoolsStorage {
    // Taken slots per pool, kept in step with the used flags by TakeSlot and GiveBack alone.
    uint16_t live[PoolCount] = {};
    Unit units[1000];
    Building buildings[500];
    Feature features[1000];
    GroundItem items[200];
    EffectObject effects[300];
    UnitSprite unitSprites[1000];
    BuildingSprite buildingSprites[500];
    FeatureSprite featureSprites[1000];
    ItemSprite itemSprites[200];
    MissileSprite missiles[300];
    EffectSprite effectSprites[300];
    MarkerSprite markers[500];
    ParticleSprite particles[400];
    LightSprite lights[100];
    // One byte per slot, nonzero while it is taken. The digit is the pool number, and each length
    // must agree with both its object array and PoolCapacities, because slot numbers are checked
    // against PoolCapacities only.
    uint8_t used0[1000] = {}, used1[500] = {}, used2[1000] = {}, used3[200] = {}, used4[300] = {};
    uint8_t used5[1000] = {}, used6[500] = {}, used7[1000] = {}, used8[200] = {};
    uint8_t used9[300] = {}, used10[300] = {}, used11[500] = {}, used12[400] = {}, used13[100] = {};

    uint8_t* Used(int pool) {
        // The entries must follow the order of the pool numbers. A wrong order would make one pool
        // read and set another's flags.
        uint8_t* const table[PoolCount] = {used0, used1, used2, used3,  used4,  used5,  used6,
                                           used7, used8, used9, used10, used11, used12, used13};
        return table[pool];
    }
};

namespace {
bool ValidPool(int pool) {
    return pool >= 0 && pool < PoolCount;
}
bool ValidSlot(int pool, int slot) {
    return ValidPool(pool) && slot >= 0 && slot < PoolCapacities[pool];
}

// Owns the default pools. The pointer starts empty and is filled by GetObjectPools, so the large
// storage is not made before something asks for it.
std::unique_ptr<ObjectPools>& PoolsPointer() {
    static std::unique_ptr<ObjectPools> pools;
    return pools;
}
}  // namespace

// When memory runs out this leaves a null pointer and does not throw. GetObjectPools therefore
// asks Ok() before it keeps the new pools.
ObjectPools::ObjectPools() : storage_(new (std::nothrow) ObjectPoolsStorage) {}

ObjectPools::~ObjectPools() {
    // This runs the destructor of every array element, whether its slot is taken or free, so each
    // slot must hold a constructed object at all times.
    delete storage_;
}

uint16_t ObjectPools::LiveCount(int pool) const {
    return ValidPool(pool) ? storage_->live[pool] : 0;
}

bool ObjectPools::InUse(int pool, int slot) const {
    return ValidSlot(pool, slot) && storage_->Used(pool)[slot] != 0;
}

// Gives the address whether or not the slot is taken; ask InUse for that. Sprite pools give null
// here and object pools give null from SpriteAt, which lets EmptyObjectPools try both on any pool.
WorldObject* ObjectPools::ObjectAt(int pool, int slot) {
    if (!ValidSlot(pool, slot)) return nullptr;
    switch (pool) {
        case PoolUnits:
            return &storage_->units[slot];
        case PoolBuildings:
            return &storage_->buildings[slot];
        case PoolFeatures:
            return &storage_->features[slot];
        case PoolGroundItems:
            return &storage_->items[slot];
        case PoolEffectObjects:
            return &storage_->effects[slot];
        default:
            return nullptr;
    }
}

MapSprite* ObjectPools::SpriteAt(int pool, int slot) {
    if (!ValidSlot(pool, slot)) return nullptr;
    switch (pool) {
        case PoolUnitSprites:
            return &storage_->unitSprites[slot];
        case PoolBuildingSprites:
            return &storage_->buildingSprites[slot];
        case PoolFeatureSprites:
            return &storage_->featureSprites[slot];
        case PoolItemSprites:
            return &storage_->itemSprites[slot];
        case PoolMissiles:
            return &storage_->missiles[slot];
        case PoolEffectSprites:
            return &storage_->effectSprites[slot];
        case PoolMarkerSprites:
            return &storage_->markers[slot];
        case PoolParticles:
            return &storage_->particles[slot];
        case PoolLights:
            return &storage_->lights[slot];
        default:
            return nullptr;
    }
}

// Searches from the start, so the lowest free slot wins: with 0, 1 and 3 taken it returns 2. A
// full pool or a bad pool number gives -1. The object in the slot is not touched and still holds
// whatever its last use or renewal left there.
int ObjectPools::TakeSlot(int pool) {
    if (!ValidPool(pool)) return -1;
    uint8_t* used = storage_->Used(pool);
    for (int i = 0; i < PoolCapacities[pool]; ++i) {
        if (used[i] == 0) {
            used[i] = 1;
            ++storage_->live[pool];
            return i;
        }
    }
    return -1;
}

void ObjectPools::GiveBack(int pool, int slot) {
    if (!ValidSlot(pool, slot)) return;
    uint8_t* used = storage_->Used(pool);
    // A slot that is already free is ignored, so giving it back twice cannot push the live count
    // below the true number.
    if (used[slot] == 0) return;
    // Only the flag changes. The object stays constructed, but the slot can be handed out at once,
    // so callers must drop their pointers to it.
    used[slot] = 0;
    --storage_->live[pool];
}

namespace {
// A free slot is constructed anew in place. The old object's destructor is not run: its lists
// were let go when the slot was given back, and what they pointed at may be gone by now.
template <class T, size_t N>
void RenewFree(T (&objects)[N], const uint8_t* used) {
    for (size_t i = 0; i < N; ++i) {
        if (used[i] == 0) new (&objects[i]) T();
    }
}
}  // namespace

// Slots in use are left as they are, so this may run while other objects are alive. Each array has
// to be paired with the flags of its own pool number, or live objects would be built over.
void ObjectPools::RenewFreeSlots() {
    ObjectPoolsStorage& s = *storage_;
    RenewFree(s.units, s.used0);
    RenewFree(s.buildings, s.used1);
    RenewFree(s.features, s.used2);
    RenewFree(s.items, s.used3);
    RenewFree(s.effects, s.used4);
    RenewFree(s.unitSprites, s.used5);
    RenewFree(s.buildingSprites, s.used6);
    RenewFree(s.featureSprites, s.used7);
    RenewFree(s.itemSprites, s.used8);
    RenewFree(s.missiles, s.used9);
    RenewFree(s.effectSprites, s.used10);
    RenewFree(s.markers, s.used11);
    RenewFree(s.particles, s.used12);
    RenewFree(s.lights, s.used13);
}

namespace {
// Not owned: nothing here deletes it, so whoever sets it must keep the pools alive until they are
// replaced.
ObjectPools* g_currentPools = nullptr;
}

// Returns the earlier pointer so that a caller can put it back afterwards. Passing null returns to
// the default pools.
ObjectPools* SetCurrentObjectPools(ObjectPools* pools) {
    ObjectPools* previous = g_currentPools;
    g_currentPools = pools;
    return previous;
}

ObjectPools* GetObjectPools() {
    if (g_currentPools != nullptr) return g_currentPools;
    std::unique_ptr<ObjectPools>& p = PoolsPointer();
    if (!p) {
        auto made = std::make_unique<ObjectPools>();
        // A failed attempt is thrown away and the owner stays empty, so a later call tries again.
        // Callers have to cope with null.
        if (!made->Ok()) return nullptr;
        p = std::move(made);
    }
    return p.get();
}

// Frees every slot without going through the release functions. Objects are unlinked and reset,
// sprites only have their links cut, and then all slots are rebuilt. Pointers into the pools from
// elsewhere must not be used afterwards.
void EmptyObjectPools() {
    ObjectPools* pools = GetObjectPools();
    if (pools == nullptr) return;
    for (int pool = 0; pool < PoolCount; ++pool) {
        for (int slot = 0; slot < PoolCapacities[pool]; ++slot) {
            if (!pools->InUse(pool, slot)) continue;
            if (WorldObject* o = pools->ObjectAt(pool, slot)) {
                // The registry unlinks the object while its list links still hold their values;
                // clearing them below also covers the case without a registry.
                if (ObjectRegistry* registry = GetObjectRegistry())
                    registry->UnlinkFromPlayerList(o);
                o->sideNext = o->sidePrev = nullptr;
                o->inSideList = 0;
                o->ResetObject();
            }
            if (MapSprite* s = pools->SpriteAt(pool, slot)) {
                // Only the sprite's own flags and child links are cleared. Neither ReleaseSprite
                // nor the sprite manager is called here.
                s->inRow = 0;
                s->inActiveList = 0;
                s->childHead = s->nextSibling = nullptr;
            }
            pools->GiveBack(pool, slot);
        }
    }
    // The loop has given every taken slot back, so this rebuilds the whole storage.
    pools->RenewFreeSlots();
}

void RenewFreePoolSlots() {
    if (ObjectPools* pools = GetObjectPools()) pools->RenewFreeSlots();
}

// --- Allocators ------------------------------------------------------------------------------

namespace {
// T must be the class that the pool stores, as the cast does not check it. The result is null when
// there are no pools or no free slot, and it is not initialised yet; the allocators below do that.
template <class T>
T* TakeObject(int pool) {
    ObjectPools* pools = GetObjectPools();
    if (pools == nullptr) return nullptr;
    const int slot = pools->TakeSlot(pool);
    if (slot < 0) return nullptr;
    T* o = static_cast<T*>(pools->ObjectAt(pool, slot));
    // ReleaseObject finds the way back to the slot through this number. The largest pool has 1000
    // slots, so it fits in 16 bits.
    o->poolSlot = static_cast<int16_t>(slot);
    return o;
}

template <class T>
T* TakeSprite(int pool) {
    ObjectPools* pools = GetObjectPools();
    if (pools == nullptr) return nullptr;
    const int slot = pools->TakeSlot(pool);
    if (slot < 0) return nullptr;
    T* s = static_cast<T*>(pools->SpriteAt(pool, slot));
    s->poolSlot = static_cast<int16_t>(slot);
    return s;
}
}  // namespace

// With a full pool this returns null before the sprite has been touched, so the caller still has
// to deal with the sprite it passed in. The other object allocators behave the same way.
Unit* AllocUnit(const UnitRecord& record, int16_t owner, MapSprite* sprite, int32_t id,
                uint8_t retinueFlag, uint16_t retinueSlot) {
    Unit* u = TakeObject<Unit>(PoolUnits);
    if (u != nullptr) u->InitUnit(record, owner, sprite, id, retinueFlag, retinueSlot);
    return u;
}

Building* AllocBuilding(const BuildingRecord& record, int16_t owner, MapSprite* sprite,
                        uint32_t id) {
    Building* b = TakeObject<Building>(PoolBuildings);
    if (b != nullptr) b->InitBuilding(record, owner, sprite, id);
    return b;
}

Feature* AllocFeature(int16_t owner, MapSprite* sprite) {
    Feature* f = TakeObject<Feature>(PoolFeatures);
    if (f != nullptr) f->InitFeature(owner, sprite);
    return f;
}

GroundItem* AllocGroundItem(const GroundItemRecord& record, MapSprite* sprite, uint32_t id) {
    GroundItem* g = TakeObject<GroundItem>(PoolGroundItems);
    if (g != nullptr) g->InitGroundItem(record, sprite, id);
    return g;
}

// Covers the sprite classes that start through InitSprite with the same five arguments. Missiles,
// effects, particles and lights have initialisers of their own and are written out below.
#define TESS_SPRITE_ALLOCATOR(Name, Type, Pool)                                               \
    Type* Name(uint32_t code, int32_t sequence, int32_t row, int32_t frame, int32_t serial) { \
        Type* s = TakeSprite<Type>(Pool);                                                     \
        if (s != nullptr) s->InitSprite(code, sequence, row, frame, serial);                  \
        return s;                                                                             \
    }
TESS_SPRITE_ALLOCATOR(AllocUnitSprite, UnitSprite, PoolUnitSprites)
TESS_SPRITE_ALLOCATOR(AllocBuildingSprite, BuildingSprite, PoolBuildingSprites)
TESS_SPRITE_ALLOCATOR(AllocFeatureSprite, FeatureSprite, PoolFeatureSprites)
TESS_SPRITE_ALLOCATOR(AllocItemSprite, ItemSprite, PoolItemSprites)
TESS_SPRITE_ALLOCATOR(AllocMarkerSprite, MarkerSprite, PoolMarkerSprites)
#undef TESS_SPRITE_ALLOCATOR

MissileSprite* AllocMissile(uint32_t code, MapSprite* shooter, MapSprite* target, int combatValue,
                            int minSteps, uint32_t style, int serial, int noShooter, int sourceX,
                            int sourceY, int owner) {
    MissileSprite* s = TakeSprite<MissileSprite>(PoolMissiles);
    if (s != nullptr) {
        s->InitMissileAtSprite(code, shooter, target, combatValue, minSteps, style, serial,
                               noShooter, sourceX, sourceY, owner);
    }
    return s;
}

MissileSprite* AllocMissileEx(uint32_t code, MapSprite* shooter, int targetX, int targetY,
                              int combatValue, int minSteps, uint32_t style, int serial,
                              int noShooter, int sourceX, int sourceY, int owner) {
    // Takes a target cell where AllocMissile takes a target sprite. Both draw on the same pool.
    MissileSprite* s = TakeSprite<MissileSprite>(PoolMissiles);
    if (s != nullptr) {
        s->InitMissileAtCell(code, shooter, targetX, targetY, combatValue, minSteps, style, serial,
                             noShooter, sourceX, sourceY, owner);
    }
    return s;
}

EffectSprite* AllocEffectSprite(uint32_t code, int32_t sequence, int32_t row, int32_t frame,
                                uint8_t detached, int32_t serial) {
    EffectSprite* s = TakeSprite<EffectSprite>(PoolEffectSprites);
    if (s != nullptr) s->InitEffect(code, sequence, row, frame, detached, serial);
    return s;
}

// Cuts the two counts in place, first by the detail setting and then by how slow frames are; false
// means that nothing should be spawned. At detail 2 and slowness 5, counts of 10 and 5 first
// become 10 - 2 = 8 and 2, then 4 and 0. Detail 0 refuses outright, and values other than 0, 1 and
// 2 leave the counts whole before the slowness cuts.
bool ScaleParticleCounts(int detail, int32_t slowness, int16_t& count, int16_t& second) {
    switch (detail) {
        case 0:
            return false;
        case 1:
            count = static_cast<int16_t>(count / 2);
            second = 0;
            break;
        case 2:
            count = static_cast<int16_t>(count - (count >> 2));
            second = static_cast<int16_t>(second / 2);
            break;
        default:
            break;
    }
    // Halving can use up a small count: 1 at detail 1 becomes 0 and is refused here.
    if (count < 1) return false;
    if (slowness >= 12) return false;
    if (slowness >= 8) {
        count = static_cast<int16_t>(count / 4);
        second = 0;
    } else if (slowness >= 4) {
        count = static_cast<int16_t>(count / 2);
        second = 0;
    }
    return true;
}

ParticleSprite* SpawnVisualEffect(int x, int y, int countIn, int colourBits, int spread, int kind,
                                  int animation, int tier, int frameMode, int fadeMode,
                                  int respawnsIn, int sizeClass, int serial) {
    int16_t count = static_cast<int16_t>(countIn);
    int16_t respawns = static_cast<int16_t>(respawnsIn);
    // Decided before a slot is taken, so a refused effect uses nothing from the pool. Null can
    // thus mean either refusal or a full pool.
    if (!ScaleParticleCounts(GetProgramOptions().options.visualEffects,
                             GetWorldObjectsState().frameSlowness, count, respawns)) {
        return nullptr;
    }
    ParticleSprite* p = TakeSprite<ParticleSprite>(PoolParticles);
    if (p != nullptr) {
        p->InitParticleSprite(x, y, count, colourBits, spread, kind, animation, tier, frameMode,
                              fadeMode, respawns, sizeClass, serial);
    }
    return p;
}

LightSprite* AllocLightSprite(int16_t colour, int16_t intensity, int16_t duration, int32_t serial) {
    if (GetProgramOptions().options.lightEffects == 0) return nullptr;
    // Lights stop altogether at the slowness where particle counts are first halved.
    if (GetWorldObjectsState().frameSlowness >= 4) return nullptr;
    LightSprite* l = TakeSprite<LightSprite>(PoolLights);
    if (l != nullptr) l->InitLight(colour, intensity, duration, serial);
    return l;
}

// --- Release ---------------------------------------------------------------------------------

void ReleaseObject(WorldObject* object) {
    if (object == nullptr) return;
    // A slot goes back free of its owner's list, so that the next object made in it starts
    // unlinked.
    if (ObjectRegistry* registry = GetObjectRegistry()) registry->UnlinkFromPlayerList(object);
    object->sideNext = object->sidePrev = nullptr;
    object->inSideList = 0;
    // The reset comes before the slot is given back. While it runs the slot still counts as taken,
    // so nothing created meanwhile can land in it.
    object->ResetObject();
    const uint16_t kind = object->GetKind();
    // The kind doubles as the pool number, so the object pools must be numbered like the kinds:
    // kind 1 goes back to the buildings. An object with slot -1 belongs to no pool and is only
    // unlinked and reset.
    if (kind > ObjectKindEffect || object->poolSlot == -1) return;
    if (ObjectPools* pools = GetObjectPools()) pools->GiveBack(kind, object->poolSlot);
}

// Lets go of what the sprite holds, then picks the pool from its class, since sprite classes are
// not used as pool numbers. A class without a pool, or a sprite with slot -1, gets only the
// ReleaseSprite call.
void ReleasePooledObject(MapSprite* sprite) {
    if (sprite == nullptr) return;
    sprite->ReleaseSprite();
    int pool = -1;
    switch (sprite->spriteClass) {
        case SpriteClassUnit:
            pool = PoolUnitSprites;
            break;
        case SpriteClassFeature:
            pool = PoolFeatureSprites;
            break;
        case SpriteClassBuilding:
            pool = PoolBuildingSprites;
            break;
        case SpriteClassItem:
            pool = PoolItemSprites;
            break;
        case SpriteClassMarker:
            pool = PoolMarkerSprites;
            break;
        case SpriteClassEffect:
            pool = PoolEffectSprites;
            break;
        case SpriteClassParticle:
            pool = PoolParticles;
            break;
        case SpriteClassMissile:
            pool = PoolMissiles;
            break;
        case SpriteClassLight:
            pool = PoolLights;
            break;
        default:
            return;
    }
    if (sprite->poolSlot == -1) return;
    if (ObjectPools* pools = GetObjectPools()) pools->GiveBack(pool, sprite->poolSlot);
}

// Gives the slot back without calling ReleaseSprite. The class is not checked, so the caller must
// pass a marker: another sprite's slot number would free an unrelated marker.
void ReleaseMarkerSprite(MapSprite* sprite) {
    if (sprite == nullptr || sprite->poolSlot == -1) return;
    if (ObjectPools* pools = GetObjectPools()) pools->GiveBack(PoolMarkerSprites, sprite->poolSlot);
}

// Takes down a sprite together with the object it stands for. Both are first detached from the
// manager, the registry and the world, and their slots are given back last, so neither can be
// reused halfway through. A sprite without an owner is simply removed and released.
void DestroySpriteOwner(MapSprite* sprite) {
    if (sprite == nullptr) return;
    if (SpriteManager* m = GetSpriteManager()) m->ForgetDestroyedSprite(sprite);
    sprite->RemoveSprite();
    WorldObject* owner = sprite->owner;
    if (owner != nullptr) {
        if (ObjectRegistry* r = GetObjectRegistry()) r->RemoveObject(owner);
        owner->RemoveFromWorld();
        // Cut only after RemoveFromWorld, because the grid functions find an object's cells
        // through its sprite. With both pointers cleared, neither release below can reach the
        // other half of the pair.
        owner->sprite = nullptr;
        sprite->owner = nullptr;
        ReleaseObject(owner);
    }
    ReleasePooledObject(sprite);
}
