// One per-second pass of every side and one sprite frame over a battle of 1000 units and 500
// buildings on a 256 x 256 map, with the number of allocations per iteration (a replaced global
// operator new counts them); the same with the buildings live: 100 towers with targets, 50
// buildings producing and 20 smoking in view.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "frame/clock/game_clock.h"
#include "map/map_state.h"
#include "map/view/map_view.h"
#include "platform/bytes/bytes.h"
#include "terrain/paths/pass_grid.h"
#include "terrain/terrain_state.h"
#include "world/buildings/building.h"
#include "world/objects/object_pools.h"
#include "world/objects/object_registry.h"
#include "world/orders/orders.h"
#include "world/sprites/map_sprite.h"
#include "world/sprites/sprite_manager.h"
#include "world/types/type_tables_state.h"
#include "world/units/unit.h"

namespace {
// Constant-initialised, so operator new may already count while other globals are being
// constructed.
std::atomic<uint64_t> allocations{0};
}

// The counter covers the whole process, so the benchmarks read it before and after a call and use
// the difference. A size of 0 becomes 1 because malloc(0) may return null, which new must not do.
void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {
constexpr int MapSize = 256;

// Building types of the live battle: towers, barracks and smoking houses.
void AddLiveBuildingTypes() {
    BuildingTables& t = GetTypeTablesState().buildings;
    // Appends a type and keeps typeCount equal to the vector's size. The returned reference points
    // into the vector and is valid only until the next append, so it is used at once, in the same
    // statement.
    auto add = [&](const char* code) -> BuildingTypeRecord& {
        BuildingTypeRecord r;
        r.SetU32(BuildingField::Code, tess::bytes::FourCC(code));
        r.SetU8(BuildingField::FootprintWidth, 2);
        r.SetU8(BuildingField::FootprintHeight, 2);
        r.SetI16(BuildingField::MaxHitPoints, 100);
        t.types.push_back(r);
        t.typeCount = static_cast<int16_t>(t.types.size());
        return t.types.back();
    };
    add("BTWX").SetU8(BuildingField::GarrisonCapacity, 4);
    add("BBAX");
    add("BSMX").SetI16(BuildingField::SmokePoints, 8);
}

// Builds the same units either way. Without liveBuildings the buildings keep their empty records;
// with it they are split by index into groups that fire, produce or smoke. The extra types are
// appended to the global tables, so each live build needs the TearDown that resets them, or the
// next one would append them a second time.
void BuildBattle(bool liveBuildings = false) {
    if (liveBuildings) AddLiveBuildingTypes();
    ResetWorldObjectsState();
    EmptyObjectPools();
    ResetMapState();
    TerrainState& map = GetTerrainState();
    map.view = std::make_unique<MapView>();
    MapView& v = *GetMapView();
    v.mapWidth = v.mapHeight = MapSize;
    v.viewWidth = 800;
    v.viewHeight = 504;
    v.viewCellsWide = 25;
    v.viewCellsHigh = 21;
    v.originX = 100;
    v.originY = 100;
    v.ready = 1;
    CreatePassGrid(map.view.get(), MapSize, MapSize);
    ObjectRegistry* registry = CreateObjectRegistry();
    CreateSpriteManager(MapSize);
    for (int i = 0; i < 1000; ++i) {
        const int side = i % 6;
        UnitSprite* s = AllocUnitSprite(tess::bytes::FourCC("AHXX"), 0, 0, 0, -1);
        UnitRecord record;
        record.SetI16(unit_record::HitPoints, 10);
        Unit* u =
            AllocUnit(record, static_cast<int16_t>(side), s, registry->AllocObjectId(side), 0, 0);
        // Positions repeat after 256 units, so three or four units share a tile. Unit 300 stands
        // at (2100 % 256, 3900 % 256) = (52, 60), the same tile as unit 44.
        s->PlaceSpriteAtTile((i * 7) % MapSize, (i * 13) % MapSize, u);
    }
    for (int i = 0; i < 500; ++i) {
        const int side = i % 6;
        const char* code = "BKXX";
        // Indices 0 to 99 are towers, 100 to 149 producers, 150 to 169 smoking houses and the rest
        // plain buildings. The conditions further down use the same limits and have to change with
        // these.
        if (liveBuildings) code = i < 100 ? "BTWX" : i < 150 ? "BBAX" : i < 170 ? "BSMX" : "BKXX";
        BuildingSprite* s = AllocBuildingSprite(tess::bytes::FourCC(code), 0, 0, 0, -1);
        Building* b = AllocBuilding(BuildingRecord{}, static_cast<int16_t>(side), s,
                                    static_cast<uint32_t>(registry->AllocObjectId(side)));
        registry->RegisterObject(b);
        int x = (i * 11 + 3) % MapSize, y = (i * 17 + 5) % MapSize;
        if (liveBuildings && i >= 150 && i < 170) {  // the smoking ones stand in view
            // Places two rows of ten, two columns and six rows apart. Building 163 gets x = 4 + 3
            // * 2 = 10 and y = 5 + 1 * 6 = 11.
            x = 4 + (i - 150) % 10 * 2;
            y = 5 + (i - 150) / 10 * 6;
        }
        s->PlaceSpriteAtTile(x, y, b);
        if (!liveBuildings) continue;
        b->SetRecI16(building_record::MaxHitPoints, 100);
        b->SetHitPoints(100);
        b->state = ObjectStateIdle;
        if (i < 100) {
            // A tower with a target of another side that it fires at every second.
            b->SetRecI16(building_record::TowerAttack, 10);
            b->SetRecI16(building_record::TowerSecond, 2);
            b->SetRecI16(building_record::Range, 8);
            b->SetRecI16(building_record::FireRate, 7);
            // The next side is the enemy, and side 5 wraps round to side 0, so a tower never
            // targets its own side.
            const int enemy = (side + 1) % 6;
            b->SetTowerTarget(IdsPerSide * enemy + i % 150, enemy);
        } else if (i < 150) {
            // Producing a unit that takes longer than the benchmark runs.
            b->SetProductionCode(tess::bytes::FourCC("AHXX"));
            b->SetRecU32(building_record::ProductionStart, 0);
            // Time in BM_UpdateAllObjectsEverySide grows by 1000 per pass, so this end is reached
            // only after about 2.1 million passes.
            b->SetRecU32(building_record::ProductionEnd, 0x7FFFFFFF);
        }
    }
    // Update times are seeded from 0, and the first pass runs at 1000.
    registry->SeedUpdateTimes(true, 0);
}

// The type tables are reset as well, which removes the types a live build appended. The registry
// and sprite rows are cleared before the pools that hold the objects are emptied.
void TearDown() {
    ResetTypeTablesState();
    GetObjectRegistry()->Clear();
    GetSpriteManager()->ClearSpriteRows();
    EmptyObjectPools();
    ResetWorldObjectsState();
    ResetMapState();
}

void BM_UpdateAllObjectsEverySide(benchmark::State& state) {
    BuildBattle(state.range(0) != 0);
    ObjectRegistry* registry = GetObjectRegistry();
    uint32_t now = 1000;
    uint64_t allocated = 0, passes = 0;
    for (auto _ : state) {
        // The count is taken right around the call, so only allocations made during
        // UpdateAllObjects enter the average.
        const uint64_t before = allocations.load();
        registry->UpdateAllObjects(now);  // one second later: every side is due
        allocated += allocations.load() - before;
        ++passes;
        now += 1000;
    }
    state.counters["allocs_per_pass"] =
        static_cast<double>(allocated) / static_cast<double>(passes);
    TearDown();
}
// Argument 1: the buildings are live.
BENCHMARK(BM_UpdateAllObjectsEverySide)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The game clock is not moved between iterations, so this measures updating and drawing at a
// standing time. BM_WalkingBattleFrame is the one that advances it.
void BM_UpdateAllSpritesFrame(benchmark::State& state) {
    BuildBattle(state.range(0) != 0);
    SpriteManager* sprites = GetSpriteManager();
    uint64_t allocated = 0, frames = 0;
    for (auto _ : state) {
        const uint64_t before = allocations.load();
        sprites->UpdateAllSprites();
        sprites->DrawVisibleSprites(nullptr);
        allocated += allocations.load() - before;
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocated) / static_cast<double>(frames);
    TearDown();
}
BENCHMARK(BM_UpdateAllSpritesFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Every unit walks a planned path of up to 24 cells and, when it arrives, attacks in place and
// is sent on again; frames of 40 ms of game time. Measured once the walks are under way.
void GiveWalk(Unit* u, uint32_t salt) {
    // One number gives two independent offsets, its last two digits in base 49, each shifted to
    // lie between -24 and 24. Salt 100 gives 2 and 2, so both offsets are -22: from cell (10, 200)
    // the target is (-12, 178), and the clamp turns x into 1. The clamp keeps targets off the
    // outermost cells.
    const int x = u->sprite->cellX, y = u->sprite->cellY;
    const int tx = std::clamp(x + static_cast<int>(salt % 49) - 24, 1, MapSize - 2);
    const int ty = std::clamp(y + static_cast<int>((salt / 49) % 49) - 24, 1, MapSize - 2);
    OrderMoveTo(u, tx, ty, NoSpeedOverride, BehaviourDropNew, 0, QueueReplace, false, nullptr);
}

void BM_WalkingBattleFrame(benchmark::State& state) {
    BuildBattle();
    ObjectRegistry* registry = GetObjectRegistry();
    SpriteManager* sprites = GetSpriteManager();
    std::vector<Unit*> units;
    for (int side = 0; side < SideCount; ++side) {
        for (WorldObject* o = registry->sideHeads[side]; o != nullptr; o = o->sideNext) {
            // The side lists hold buildings too, so the kind must be checked before the cast to
            // Unit.
            if (o->kind == ObjectKindUnitValue) units.push_back(static_cast<Unit*>(o));
        }
    }
    // A fixed start and a linear congruential step, wrapping at 32 bits, give the same walks and
    // attacks in every run.
    uint32_t salt = 12345;
    for (Unit* u : units) {
        // The unit records were built with hit points only, so a speed is set before the first
        // walk is ordered.
        u->record.SetI16(unit_record::Speed, 20);
        GiveWalk(u, salt = salt * 1103515245u + 12345u);
    }
    uint32_t now = 1000;
    uint64_t stepAllocations = 0;
    // One frame of the battle: move the clock, update the sprites, then give every idle unit
    // something to do. It changes now, salt and stepAllocations through references, so warm-up and
    // measured frames form one continuous run.
    auto frame = [&] {
        now += 40;
        SetGameClock(now);
        const uint64_t before = allocations.load();
        sprites->UpdateAllSprites();
        stepAllocations += allocations.load() - before;
        for (Unit* u : units) {
            // An attacking unit has no orders either, so the animation is checked too. Without
            // that check the attack would be cut short by a new walk on the next frame.
            if (u->orders.head == nullptr && !static_cast<UnitSprite*>(u->sprite)->animating) {
                salt = salt * 1103515245u + 12345u;
                if (salt % 3 == 0) {
                    // The direction, 0 to 7, is taken from higher bits, because the low bits of
                    // such a generator repeat quickly: the lowest three come round every eight
                    // steps.
                    static_cast<UnitSprite*>(u->sprite)->StartAttackAnimation(
                        static_cast<int>(salt >> 8) & 7, 20);
                } else {
                    GiveWalk(u, salt);
                }
            }
        }
    };
    for (int i = 0; i < 50; ++i) frame();  // the walks get going
    // Discards what the warm-up frames added. Those 50 frames cover 2000 ms of game time, so
    // measuring starts with the clock at 3000.
    stepAllocations = 0;
    uint64_t allocated = 0, frames = 0;
    for (auto _ : state) {
        // This span encloses the one inside the frame, so the first average is at least as large
        // as the second. The difference is what the clock call and the newly given walks and
        // attacks allocate.
        const uint64_t before = allocations.load();
        frame();
        allocated += allocations.load() - before;
        ++frames;
    }
    // All of it, new orders included; and the figures' steps with the order code they call.
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocated) / static_cast<double>(frames);
    state.counters["step_allocs_per_frame"] =
        static_cast<double>(stepAllocations) / static_cast<double>(frames);
    TearDown();
}
BENCHMARK(BM_WalkingBattleFrame)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
