// Saving and loading a 192 x 192 battle of 1,000 units (a third of them with an order) and 500
// buildings: the whole save (content, scrambling, the atomic write into "Saved Games") and the
// whole load (reading, unscrambling, the check of the file, rebuilding the battle).

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "frame/clock/game_clock.h"
#include "frame/system/user_folders.h"
#include "heroes/archive/hero_archive.h"
#include "map/map_state.h"
#include "map/view/map_view.h"
#include "platform/bytes/bytes.h"
#include "records/hero_record.h"
#include "scenario/saved_games/saved_games.h"
#include "terrain/paths/pass_grid.h"
#include "terrain/terrain_state.h"
#include "world/buildings/building.h"
#include "world/heroes/hero_block.h"
#include "world/heroes/hero_values.h"
#include "world/objects/object_pools.h"
#include "world/objects/object_registry.h"
#include "world/orders/order_list.h"
#include "world/sprites/sprite_manager.h"
#include "world/units/unit.h"

namespace {

constexpr int MapSize = 192;

// Holds the path of the temporary user folder. It is empty until the first BuildBattle, which
// takes that as the sign to prepare the folder, so the setup runs once per process and both
// benchmarks share the result.
std::string& Folder() {
    static std::string folder;
    return folder;
}

void BuildBattle() {
    if (Folder().empty()) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "savebench-XXXXXX").string();
        // mkdtemp replaces the XXXXXX inside the buffer it is given, so pattern has to be a
        // writable string. The environment variables are set before CreateUserFolders so that the
        // user folders are looked for under this directory.
        Folder() = ::mkdtemp(pattern.data());
        std::filesystem::create_directories(Folder() + "/Docs");
        ::setenv("HOME", Folder().c_str(), 1);
        ::setenv("XDG_DOCUMENTS_DIR", (Folder() + "/Docs").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (Folder() + "/cache").c_str(), 1);
        CreateUserFolders(1);
        HeroRecordBytes& hero = GetCurrentHeroRecord();
        const std::string name = "Bencher";
        std::copy(name.begin(), name.end(), hero.begin() + HeroNameOffset);
    }
    // The library may call a benchmark function several times while it settles on an iteration
    // count, so each build starts by resetting the state of the one before.
    ResetWorldObjectsState();
    EmptyObjectPools();
    ResetMapState();
    TerrainState& map = GetTerrainState();
    map.view = std::make_unique<MapView>();
    MapView& v = *GetMapView();
    v.mapWidth = v.mapHeight = MapSize;
    v.viewWidth = 800;
    v.viewHeight = 456;
    v.viewCellsWide = 25;
    v.viewCellsHigh = 19;
    v.ready = 1;
    v.tileCount = 4;
    // The slots cycle through 0 to 3 and so stay below the tileCount of 4 set above.
    for (size_t i = 0; i < v.grid[0].size(); ++i) v.grid[0][i].slot = static_cast<int16_t>(i % 4);
    for (auto& e : v.grid[1]) e.slot = -1;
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
        // Both coordinates repeat after 192 units, so the thousand units share 192 tiles, five or
        // six on each. Unit 100 stands at (700 % 192, 1300 % 192) = (124, 148), and so does unit
        // 292.
        s->PlaceSpriteAtTile((i * 7) % MapSize, (i * 13) % MapSize, u);
        // Indices 0, 3 ... 999 get a move, 334 units in all. Unit 3 is sent to (15, 9).
        if (i % 3 == 0) {
            OrderNode move;
            move.type = OrderMove;
            move.x = static_cast<uint16_t>((i * 5) % MapSize);
            move.y = static_cast<uint16_t>((i * 3) % MapSize);
            OrderList_Append(u->orders, move);
        }
    }
    for (int i = 0; i < 500; ++i) {
        const int side = i % 6;
        BuildingSprite* s = AllocBuildingSprite(tess::bytes::FourCC("BKXX"), 0, 0, 0, -1);
        Building* b = AllocBuilding(BuildingRecord{}, static_cast<int16_t>(side), s,
                                    static_cast<uint32_t>(registry->AllocObjectId(side)));
        // The building is made from an empty record, so its hit points and state are set by hand.
        b->SetHitPoints(100);
        b->state = ObjectStateIdle;
        s->PlaceSpriteAtTile((i * 11 + 3) % MapSize, (i * 17 + 5) % MapSize, b);
    }
    SetGameClock(600000);
}

// The registry and the sprite rows are cleared before the pools that hold the objects are emptied.
// The temporary folder is left in place, because a later BuildBattle uses it again.
void TearDown() {
    GetObjectRegistry()->Clear();
    GetSpriteManager()->ClearSpriteRows();
    EmptyObjectPools();
    ResetWorldObjectsState();
    ResetMapState();
}

void BM_SaveGame(benchmark::State& state) {
    BuildBattle();
    for (auto _ : state) {
        if (!SaveGame()) state.SkipWithError(GetSavedGameError().c_str());
    }
    TearDown();
}
BENCHMARK(BM_SaveGame)->Unit(benchmark::kMillisecond);

void BM_LoadGame(benchmark::State& state) {
    BuildBattle();
    // One save made before the timed loop gives every iteration the same game to read.
    if (!SaveGame()) state.SkipWithError(GetSavedGameError().c_str());
    for (auto _ : state) {
        if (!LoadGame(0, true)) state.SkipWithError(GetSavedGameError().c_str());
    }
    TearDown();
}
BENCHMARK(BM_LoadGame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
