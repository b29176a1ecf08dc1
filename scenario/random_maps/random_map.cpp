/*
 * Makes a random battle map in two stages that share one RandomMapState. StartRandomMapGame
 * prepares the world and header, then GenerateRandomMap fills a grid with pieces whose edges match
 * and lays their tiles and features. PopulateRandomMap afterwards chooses the start positions and
 * adds buildings, animals and treasure around them, with the rolls made by the host or by a game
 * without a net session. Buildings and animals are sent as creation messages, so their cells are
 * blocked by hand until the objects mark their own. The progress window opens in the first stage
 * and closes at the end of the second, or on failure.
 */
#include "scenario/random_maps/random_map.h"

#include <algorithm>
#include <vector>

#include "frame/archives/archive_manager.h"
#include "frame/frame_state.h"
#include "frame/system/logs.h"
#include "frame/system/random_numbers.h"
#include "frame/texts/string_table.h"
#include "frame/texts/text_format.h"
#include "graphics/display/display.h"
#include "heroes/campaign_link/campaign_queries.h"
#include "heroes/campaign_links.h"
#include "heroes/retinue/retinue_state.h"
#include "interface/campaign_map_links.h"
#include "interface/interface_system.h"
#include "interface/windows/window_calls.h"
#include "map/view/map_view.h"
#include "messages/authority/authority.h"
#include "messages/dispatch/start_sync.h"
#include "messages/messages_state.h"
#include "messages/session/held_messages.h"
#include "messages/session/net_session.h"
#include "platform/clock/clock.h"
#include "records/game_mode.h"
#include "records/hero_record.h"
#include "records/loading_progress.h"
#include "records/options_record.h"
#include "records/program_status.h"
#include "scenario/battle/battle_screen_steps.h"
#include "scenario/battle/battle_world.h"
#include "scenario/events/event_table.h"
#include "scenario/game_data.h"
#include "scenario/random_maps/treasure.h"
#include "scenario/start/start_position.h"
#include "terrain/paths/pass_grid.h"
#include "terrain/paths/path_planner.h"
#include "world/buildings/records_from_types.h"
#include "world/objects/object_pools.h"
#include "world/objects/object_registry.h"
#include "world/objects/world_object.h"
#include "world/placement/object_placement.h"
#include "world/sides/side_records.h"
#include "world/sides/side_statistics.h"
#include "world/sprites/map_sprite.h"
#include "world/types/building_types.h"
#include "world/types/type_tables_state.h"
#include "world/units/unit.h"
#include "worldmessages/object_creation.h"

using tess::bytes::FourCC;

// Generation, population and the progress window all work on this one object, made at the first
// call. GenerateRandomMap writes the settings into it, and PopulateRandomMap reads them back
// later, so nothing should replace them in between.
RandomMapState& GetRandomMapState() {
    static RandomMapState state;
    return state;
}

namespace {

int GridSide(int mapSize) {
    // Rounds up, so the pieces cover the whole map and the last ones may reach over its edge: size
    // 64 gives (64 + 29) / 30 = 3 pieces a side, or 90 cells.
    return std::min(MaxPieceGrid, (mapSize + PieceCells - 1) / PieceCells);
}

// One attempt at the whole grid: false when a position cannot be filled (the map starts again).
bool FillPieceGrid(RandomMapState& s) {
    const int side = GridSide(s.mapSize);
    PieceDescriptor first;
    int firstNumber = 0;
    // The corner piece has no neighbours to match, so a usable marker is enough. The draws are
    // limited because an entry that is missing reads as unusable, and the loop could otherwise go
    // on without end.
    for (int draw = 0; draw < MaxPieceDraws && first.marker != UsablePieceMarker; ++draw) {
        firstNumber = RollSetupDice(1, 5, 1);
        first = ReadPieceDescriptor(s.prefix, firstNumber);
    }
    if (first.marker != UsablePieceMarker) return false;
    RandomMapRenderStep();
    s.pieces[0][0] = firstNumber;
    s.descriptors[0][0] = first;
    // Piece numbers start at 1, hence the extra element; index 0 stays unused.
    std::vector<uint8_t> rejected(static_cast<size_t>(s.pieceCount) + 1, 0);
    for (int row = 0; row < side; ++row) {
        for (int column = row == 0 ? 1 : 0; column < side; ++column) {
            // Rejections hold for a single position: a piece that fails here may fit the next one,
            // whose neighbours have other edges.
            std::fill(rejected.begin(), rejected.end(), 0);
            int rejectedCount = 0;
            bool placed = false;
            while (!placed) {
                RandomMapRenderStep();
                // With each piece of the set rejected there is nothing left to try. No earlier
                // position is changed to get out of such a dead end; the caller begins a new grid.
                if (rejectedCount >= s.pieceCount) return false;
                int p = 0;
                bool drawn = false;
                // Draws again while the die shows a piece already rejected here. When few
                // candidates are left this can take many draws, so it too has a limit, and running
                // into it counts as a failed grid.
                for (int draw = 0; draw < MaxPieceDraws; ++draw) {
                    p = RollSetupDice(1, static_cast<int16_t>(s.pieceCount), 0);
                    if (p >= 1 && p <= s.pieceCount && rejected[static_cast<size_t>(p)] == 0) {
                        drawn = true;
                        break;
                    }
                }
                if (!drawn) return false;
                const PieceDescriptor d = ReadPieceDescriptor(s.prefix, p);
                bool fits = d.marker == UsablePieceMarker;
                // The grid fills row by row from the left, so just the left and upper neighbours
                // exist yet. The right and lower edges are checked when those neighbours are
                // placed, and the map's outer edges match anything.
                if (fits && column > 0) fits = d.left == s.descriptors[row][column - 1].right;
                if (fits && row > 0) fits = d.top == s.descriptors[row - 1][column].bottom;
                if (!fits) {
                    rejected[static_cast<size_t>(p)] = 1;
                    ++rejectedCount;
                    continue;
                }
                s.pieces[row][column] = p;
                s.descriptors[row][column] = d;
                placed = true;
            }
        }
    }
    return true;
}

void LayTerrain(const RandomMapState& s) {
    MapView* view = GetMapView();
    const int side = GridSide(s.mapSize);
    for (int row = 0; row < side; ++row) {
        for (int column = 0; column < side; ++column) {
            const PieceDescriptor& d = s.descriptors[row][column];
            for (int k = 0; k < 9; ++k) {
                // The codes are looked up afresh because a tile's slot belongs to the current
                // view's tile table, while the piece stores the code. A code the view does not
                // know, or a part other than 0, leaves the square as it was.
                const uint16_t slot = FindTileByCode(view, d.tileCodes[static_cast<size_t>(k)]);
                if (slot == NoTile || d.tileParts[static_cast<size_t>(k)] != 0) continue;
                // Tile squares are 10 cells wide, three to a piece: column 1 with k = 5 gives x =
                // 10 * (3 + 2) = 50, and row 0 gives y = 10.
                SetMapTile(view, 10 * (3 * column + k % 3), 10 * (3 * row + k / 3), slot);
            }
        }
    }
}

void PlacePieceFeatures(const RandomMapState& s) {
    const MapView* view = GetMapView();
    const int side = GridSide(s.mapSize);
    for (int row = 0; row < side; ++row) {
        for (int column = 0; column < side; ++column) {
            // Reads the entry again, this time whole, since the grid kept the descriptors alone.
            // The archive must therefore stay open until the features are placed.
            const std::vector<uint8_t> entry = ReadPieceEntry(s.prefix, s.pieces[row][column]);
            for (const PieceFeature& f : ParsePieceFeatures(entry.data(), entry.size())) {
                RandomMapRenderStep();
                if (FindFeatureType(f.code) == nullptr) continue;
                const int x = f.pixelX + PieceCells * CellWidth * column;
                const int y = f.pixelY + PieceCells * CellHeight * row;
                // Pieces may reach over the map's edge, so features out there are dropped. With
                // cells 32 pixels wide, column 2 begins at pixel 1920: pixel 100 within it lies in
                // cell 63 and stays on a map of 64, while pixel 200 lies in cell 66 and goes.
                if (x / CellWidth >= view->mapWidth || y / CellHeight >= view->mapHeight) continue;
                FeatureSprite* sprite =
                    AllocFeatureSprite(f.code, f.values[0], f.values[1], f.values[2], -1);
                if (sprite == nullptr) continue;
                Feature* feature = AllocFeature(NeutralSide, sprite);
                if (feature == nullptr) {
                    // The sprite has no owner yet at this point, so it has to go back to its pool
                    // here.
                    ReleasePooledObject(sprite);
                    continue;
                }
                sprite->PlaceSprite(x, y, feature);
                feature->AddToPlayerList();
            }
        }
    }
}

// Clears the pass grid and lets every object mark its own cells again: what the population
// reserved for objects still on their way is given back, and the objects made meanwhile stand
// on their own footprints.
void RemarkAllObjects() {
    if (ObjectRegistry* registry = GetObjectRegistry()) registry->ForEachPlayerObject();
}

uint32_t Pack(int x, int y) {
    // The column goes in the low 16 bits and the row in the high 16, the same form in which
    // FindBuildingSite and ChooseStartPosition return cells.
    return static_cast<uint32_t>(x & 0xFFFF) | (static_cast<uint32_t>(y & 0xFFFF) << 16);
}

// A building of `code` in the window of `window` cells around (x, y) for a side; false when
// no site is found.
bool PlaceNearAs(uint32_t searchCode, uint32_t code, int side, int x, int y, int window,
                 bool upgrade) {
    // The window is centred on the wanted point: 24 cells around x = 50 begin at 38. searchCode
    // decides which footprint is looked for, and code decides what is built there, so the two may
    // differ.
    const uint32_t site = FindBuildingSite(searchCode, x - window / 2, y - window / 2, window,
                                           window, Pack(x, y), side);
    if (site == NoBuildingSite) return false;
    return PlaceBuildingForSide(code, side, static_cast<int>(site & 0xFFFF),
                                static_cast<int>(site >> 16), upgrade);
}

bool PlaceNear(uint32_t code, int side, int x, int y, int window, bool upgrade) {
    return PlaceNearAs(code, code, side, x, y, window, upgrade);
}

int SetupPlayerCount() {
    int count = 0;
    for (int side = 0; side < PlayableSides; ++side) {
        const SideRecord* r = GetSideRecord(side);
        if (r != nullptr && r->present != 0) ++count;
    }
    return count;
}

uint32_t CodeOf(const char* text) {
    return FourCC(text);
}

// The generation may load many pictures: the cache may hold this much more meanwhile.
constexpr int64_t ProgressCacheRaise = 10000000;
constexpr int32_t ProgressWindowDepth = 33333;
constexpr int32_t WaitCursor = 5;
constexpr int32_t ArrowCursor = 1;

void OpenRandomMapProgress(RandomMapState& s) {
    // A second call while the window is open must do nothing: it would save the raised cache limit
    // as the one to restore.
    if (s.silent != 0 || s.progressWindowOpen != 0) return;
    Display* display = GetDisplay();
    if (display != nullptr) {
        s.keptCacheLimit = display->CacheLimit();
        display->SetCacheLimit(s.keptCacheLimit + ProgressCacheRaise);
    }
    s.progressWindowOpen = 1;
    if (InterfaceSystem* ui = GetInterfaceSystem())
        ui->OpenWindow(RandomMapProgressWindow, 0, 0, ProgressWindowDepth, RandomMapWindowEvent);
    if (display != nullptr) {
        display->SetBlackout(0);
        display->AcquireDisplayLock();
        display->InvalidateScreen();
        display->ReleaseDisplayLock();
    }
    // Dating the last step one interval back lets the call below draw at once, so the window shows
    // before the long work begins.
    s.lastRenderStep = tess::clock::TimeGetTime() - RandomMapRenderInterval;
    RandomMapRenderStep();
}

}  // namespace

// Called from inside the long loops, because the generation does not return to the caller while it
// works. The interval check makes frequent calls cheap, and without an open window the call does
// nothing, which also covers silent generation.
void RandomMapRenderStep() {
    RandomMapState& s = GetRandomMapState();
    Display* display = GetDisplay();
    if (s.progressWindowOpen == 0 || display == nullptr) return;
    const uint32_t now = tess::clock::TimeGetTime();
    if (now - s.lastRenderStep < RandomMapRenderInterval) return;
    s.lastRenderStep = now;
    ++s.renderSteps;
    // The render thread composes and presents under the same lock: one frame at a time, and
    // its frame timers are left to it.
    display->AcquireDisplayLock();
    display->PresentFrame(1, 1, 1, 0);
    display->ShowPresentedFrame();
    display->ReleaseDisplayLock();
}

int RandomMapWindowEvent(InterfaceEvent* event) {
    // Ticks draw through the same step, so they share its interval with the calls made by the
    // generator.
    if (event != nullptr && event->code == ev::Tick) RandomMapRenderStep();
    return 1;
}

// Undoes OpenRandomMapProgress and may be called more than once: the flag lets the first call
// through, and later ones return before they touch the cursor or the cache limit.
void CloseRandomMapProgress() {
    RandomMapState& s = GetRandomMapState();
    if (s.progressWindowOpen == 0) return;
    s.progressWindowOpen = 0;
    if (InterfaceSystem* ui = GetInterfaceSystem()) ui->CloseWindow(RandomMapProgressWindow);
    if (Display* display = GetDisplay()) {
        display->UnloadPicture(RandomMapProgressPicture);
        display->SetMouseCursor(ArrowCursor);
        display->SetCacheLimit(s.keptCacheLimit);
    }
}

bool BuildRandomMapFromPieces(int terrainKind) {
    RandomMapState& s = GetRandomMapState();
    if (!GetPieceSet(terrainKind, s.mapSize, s.prefix, s.pieceCount)) {
        s.lastError = "terrain kind " + std::to_string(terrainKind) + " has no map pieces";
        return false;
    }
    // Assembling touches the state alone, and the map is written once a grid is complete, so a
    // failed attempt leaves no tiles or features behind. The restart count stays in the state.
    for (s.restarts = 0; s.restarts < MaxMapRestarts; ++s.restarts) {
        if (FillPieceGrid(s)) {
            LayTerrain(s);
            PlacePieceFeatures(s);
            // Comes after the features, so that their footprints are in the pass grid before
            // anything looks for a free site.
            RemarkAllObjects();
            return true;
        }
    }
    s.lastError = "no random map of " + s.prefix + " pieces could be assembled in " +
                  std::to_string(MaxMapRestarts) + " attempts";
    return false;
}

// The first argument is not used; the players are counted from the side records instead. On
// success the progress window stays open for PopulateRandomMap to close, and on failure it is
// closed here and lastError holds the reason.
bool GenerateRandomMap(int, int terrainKind, int mapSize, int optionA, int density, int optionC,
                       uint8_t silent) {
    RandomMapState& s = GetRandomMapState();
    s.silent = silent;
    s.terrainKind = terrainKind;
    s.prefix.clear();
    s.lastError.clear();
    s.mapSize = mapSize;
    // In PopulateRandomMap optionA becomes the number of neutral buildings, density the base
    // number of animals, and optionC the density of resource buildings.
    s.optionA = optionA;
    s.density = density;
    s.optionC = optionC;
    ArchiveManager* archives = GetArchiveManager();
    if (archives == nullptr || archives->OpenArchive(RandomDataArchive, false, false) < 0) {
        s.lastError = std::string(RandomDataArchive) + " cannot be opened";
        return false;
    }
    if (s.silent == 0) {
        if (Display* display = GetDisplay()) display->SetMouseCursor(WaitCursor);
    }
    OpenRandomMapProgress(s);
    const bool built = BuildRandomMapFromPieces(terrainKind);
    // The tiles and features are on the map by now, so the archive is closed on success and
    // failure alike.
    archives->CloseArchive(RandomDataArchive);
    if (!built) {
        CloseRandomMapProgress();
        return false;
    }
    for (int side = 0; side < SideRecordCount; ++side) {
        if (SideRecord* r = GetSideRecord(side)) r->randomStart = 1;
    }
    return true;
}

// Gives the base number of mines per resource. Four players at density 2 give 4 * 3 = 12, and a
// map 128 wide takes 12 * 7 / 10 = 8 of them. Density 0 adds half again: 4 + 2 = 6, which a map 64
// wide cuts to 3. Players beyond five add nothing.
int ResourceBuildingCount(int players, int density, int mapWidth) {
    int count = std::min(players, 5) * (density + 1);
    if (density == 0) count += count / 2;
    switch (mapWidth / 64) {
        case 1:
            return count * 5 / 10;
        case 2:
            return count * 7 / 10;
        case 3:
            return count;
        default:
            return count * 12 / 10;
    }
}

// Builds a creation message for a building centred on cell (x, y) and sends it. The result is true
// whatever SendObjectCreate returns, so the retry loops of the callers repeat for a missing site
// and not for a failed send.
bool PlaceBuildingForSide(uint32_t code, int side, int x, int y, bool upgrade) {
    BuildingRecord record;
    // The figures are those of a neutral building; the side that is to own it goes into the
    // OwnerCopy field below.
    InitBuildingStats(NeutralSide, code, record);
    tess::bytes::StoreU16(record.bytes.data() + building_record::OwnerCopy,
                          static_cast<uint16_t>(side));
    // Two conditions have to meet: the caller asks for the upgrade, as PlaceStartBuildings does,
    // and the program option is on. Otherwise the type's plain figures stay.
    if (upgrade && GetProgramOptions().advanced.alteredStartObjects != 0) {
        // The start buildings begin upgraded: stronger, tougher, further reaching, named.
        uint8_t* r = record.bytes.data();
        auto u16 = [&](size_t at) { return tess::bytes::LoadU16(r + at); };
        auto set = [&](size_t at, int value) {
            tess::bytes::StoreU16(r + at, static_cast<uint16_t>(value));
        };
        set(building_record::FireRate, 3);
        set(building_record::MaxHitPoints, 750);
        set(building_record::HitPoints, 750);
        set(building_record::AttackStrength, 2 * u16(building_record::AttackStrength));
        set(building_record::TowerAttack, 2 * u16(building_record::TowerAttack));
        set(building_record::Range, u16(building_record::Range) + 1);
        r[building_record::CustomValues] = 1;
        if (const BuildingTypeRecord* type = FindBuildingType(code)) {
            std::fill_n(r + building_record::Name, building_record::NameSize, 0);
            // Stops one byte short of the field, so the name keeps a closing zero even when the
            // type's name fills it.
            for (size_t i = 0; i + 1 < building_record::NameSize; ++i) {
                const uint8_t c = type->U8(5 + i);
                if (c == 0) break;
                r[building_record::Name + i] = c;
            }
        }
    }
    uint8_t message[CreationRecordSize] = {};
    tess::bytes::StoreU32(message, code);
    // Positions travel in pixels and point to the middle of the cell: cell (10, 10) becomes (336,
    // 252) with cells of 32 x 24.
    tess::bytes::StoreU32(message + 16, static_cast<uint32_t>(x * CellWidth + CellWidth / 2));
    tess::bytes::StoreU32(message + 20, static_cast<uint32_t>(y * CellHeight + CellHeight / 2));
    // The building record starts at offset 24 of the message. The mine figures below are written
    // into this copy, not into the record, so they have to come after it.
    std::copy(record.bytes.begin(), record.bytes.end(), message + 24);
    const char c0 = static_cast<char>(code & 0xFF), c1 = static_cast<char>((code >> 8) & 0xFF);
    // The code holds its first letter in the lowest byte. "BRG1" therefore gives slot 0 with a
    // stock of 8000, a rate of 2 and level 2; "BRC2" gives slot 2 with 15000, 4 and level 3.
    // Another third or fourth letter leaves the record unchanged.
    if (c0 == 'B' && c1 == 'R') {
        const char kind = static_cast<char>((code >> 16) & 0xFF);
        const char size = static_cast<char>((code >> 24) & 0xFF);
        const int slot = kind == 'G' ? 0 : kind == 'M' ? 1 : kind == 'C' ? 2 : kind == 'S' ? 3 : -1;
        const int amount = size == '0' ? 3000 : size == '1' ? 8000 : size == '2' ? 15000 : 0;
        // The size gives the mine its level too: the rate at which it yields once held.
        const int level = size == '0' ? 1 : size == '1' ? 2 : size == '2' ? 4 : 0;
        if (slot >= 0 && amount > 0) {
            tess::bytes::StoreU16(message + 24 + building_record::Stocks + 2 * slot,
                                  static_cast<uint16_t>(amount));
            tess::bytes::StoreU16(message + 24 + building_record::Rates + 2 * slot,
                                  static_cast<uint16_t>(level));
            // The mine's size: 1 small to 3 large.
            message[24 + building_record::Level] = static_cast<uint8_t>(size - '0' + 1);
        }
    }
    SendObjectCreate(message, 0);
    // The building may not stand yet when the next site is searched, so the area around it is
    // blocked now. Without this two buildings could be given the same ground.
    if (PassGrid* grid = GetPassGrid()) MarkCellsBlocked(grid, x - 6, y, 12, 8);
    return true;
}

namespace {

// A point around a side's start: on each axis a side of it by one die and a distance of two dice
// of `spread`, kept 6 cells clear of the map's edges.
void RollNearStart(const SideRecord& r, int spread, int width, int height, int& x, int& y) {
    // With a spread of 8 the two dice give 2 to 16 cells. A start at x = 10 can thus lead to -6,
    // which the clamp moves to 6.
    x = r.startX + (RollDice(1, 2, 0) == 1 ? 1 : -1) * RollDice(2, static_cast<int16_t>(spread), 0);
    y = r.startY + (RollDice(1, 2, 0) == 1 ? 1 : -1) * RollDice(2, static_cast<int16_t>(spread), 0);
    x = std::clamp(x, 6, width - 6);
    y = std::clamp(y, 6, height - 6);
}

}  // namespace

// Works in two passes: first one large mine of each resource near each present side, then mines of
// mixed sizes spread over the whole map. The table runs from large to small, four resources to a
// size, so an index is size row * 4 + resource.
void PlaceResourceBuildings(int density) {
    static const char* const Types[12] = {"BRC2", "BRG2", "BRM2", "BRS2", "BRC1", "BRG1",
                                          "BRM1", "BRS1", "BRC0", "BRG0", "BRM0", "BRS0"};
    static const int SizeRows[5] = {0, 0, 1, 1, 2};
    const MapView* view = GetMapView();
    if (view == nullptr) return;
    const int width = view->mapWidth, height = view->mapHeight;
    const int count = ResourceBuildingCount(SetupPlayerCount(), density, width);
    if (count <= 0) return;
    for (int side = 0; side < PlayableSides; ++side) {
        const SideRecord* r = GetSideRecord(side);
        if (r == nullptr || r->present == 0) continue;
        int site = RollDice(1, 4, -1);
        // The count runs on through all four resources: a side has 16 attempts in total, and
        // resources still unplaced after that are left out. The spread grows with it, from 8 at
        // the first attempt to 38 at the last.
        int attempts = 0;
        for (int kind = 0; kind < 4; ++kind) {
            bool placed = false;
            while (!placed && attempts <= 15) {
                ++attempts;
                int x = 0, y = 0;
                RollNearStart(*r, 2 * attempts + 6, width, height, x, y);
                // The site is searched with the footprint of a type that turns with each attempt.
                placed = PlaceNearAs(CodeOf(Types[site]), CodeOf(Types[kind]), NeutralSide, x, y,
                                     24, false);
                site = (site + 1) % 4;
            }
        }
    }
    const int t = count / 3;
    int offsets[4] = {0, 0, 0, 0};  // crystal, stone, gold, metal
    if (t > 0) {
        // Draws from -t to t: a count of 12 gives t = 4 and a die of 9 less 5, so each resource
        // gets 8 to 16 mines. Counts below 3 have no variation.
        for (int& o : offsets) o = RollDice(1, static_cast<int16_t>(2 * t + 1), -(t + 1));
    }
    // Kinds in the order crystal, gold, metal, stone; their offsets as drawn above.
    const int kindOffsets[4] = {offsets[0], offsets[2], offsets[3], offsets[1]};
    for (int k = 0; k < 4; ++k) {
        const int n = count + kindOffsets[k];
        if (n <= 0) continue;
        // Divides the map into n strips each way. Each mine takes a row and a column that no other
        // mine of its resource has used, which spreads them without a visible pattern.
        const int stride = std::max(1, width / n);
        std::vector<uint8_t> rows(static_cast<size_t>(n), 0), columns(static_cast<size_t>(n), 0);
        for (int placedCount = 0; placedCount < n; ++placedCount) {
            auto pick = [&](std::vector<uint8_t>& used) {
                for (int draw = 0; draw < 1000; ++draw) {
                    const int i = RollDice(1, static_cast<int16_t>(n), -1);
                    if (i >= 0 && i < n && used[static_cast<size_t>(i)] == 0) return i;
                }
                // Gives up after 1000 draws without a free strip; the caller then ends this
                // resource.
                return -1;
            };
            const int i = pick(rows);
            const int j = i < 0 ? -1 : pick(columns);
            if (i < 0 || j < 0) break;
            const int jitter = std::max<int>(1, stride / 2);
            // The mine lands inside its strip, away from the border. For a width of 128 and n = 8
            // the stride is 16, so column 3 gives 48 + 4 plus 0 to 7, or 52 to 59.
            const int x =
                std::clamp(j * stride + stride / 4 + RollDice(1, static_cast<int16_t>(jitter), -1),
                           0, width - 1);
            const int y =
                std::clamp(i * stride + stride / 4 + RollDice(1, static_cast<int16_t>(jitter), -1),
                           0, width - 1);
            // Five equal chances over three sizes: two for large, two for medium and one for
            // small. Row 1 with k = 2 picks entry 6, "BRM1".
            const int row = SizeRows[RollDice(1, 5, -1)];
            PlaceNearAs(CodeOf(Types[k + 2]), CodeOf(Types[row * 4 + k]), NeutralSide, x,
                        std::min(y, height - 1), 30, false);
            // The strips count as used even if no site was found, so a blocked spot costs one mine
            // and is not tried again.
            rows[static_cast<size_t>(i)] = 1;
            columns[static_cast<size_t>(j)] = 1;
        }
    }
}

void PlaceExtraNeutralBuildings() {
    const MapView* view = GetMapView();
    if (view == nullptr || GetBattleGameRules()[game_rules::ExtraNeutral] == 0) return;
    const int width = view->mapWidth;
    // One fewer than the players, the same number, or one more, but at least one: a lone player
    // with the lowest roll still gets one. The two types take turns below, beginning with "BMSH".
    const int count = std::max(1, SetupPlayerCount() + RollDice(1, 3, -2));
    for (int i = 0; i < count; ++i) {
        const int x = RollDice(1, static_cast<int16_t>(width - 12), 6);
        const int y = RollDice(1, static_cast<int16_t>(width - 12), 6);
        PlaceNear(CodeOf(i % 2 == 0 ? "BMSH" : "BZMA"), NeutralSide, x, y, 40, false);
    }
}

// Places up to count buildings of randomly drawn types. The type is drawn once per building and
// kept through its attempts; a building that finds no site in 258 of them is left out.
void PlaceNeutralBuildings(int count) {
    static const char* const Types[4] = {"BTCE", "BTIN", "BTDR", "BTEL"};
    const MapView* view = GetMapView();
    if (view == nullptr) return;
    const int width = view->mapWidth;
    for (int b = 0; b < count; ++b) {
        const uint32_t code = CodeOf(Types[RollDice(1, 4, -1)]);
        for (int attempt = 0; attempt < 258; ++attempt) {
            // The sum of two dice favours the middle of the map: at width 64 it runs from 2 to 64
            // with 33 the likeliest, so these buildings gather away from the corners.
            const int x = RollDice(2, static_cast<int16_t>(width / 2), 0);
            const int y = RollDice(2, static_cast<int16_t>(width / 2), 0);
            const uint32_t site =
                FindBuildingSite(code, x - 20, y - 20, 40, 40, Pack(x, y), NeutralSide);
            if (site == NoBuildingSite) continue;
            const int sx = static_cast<int>(site & 0xFFFF), sy = static_cast<int>(site >> 16);
            if (sx < 0 || sy < 0 || sx >= width || sy >= width) continue;
            PlaceBuildingForSide(code, NeutralSide, sx, sy, false);
            break;
        }
    }
}

void PlaceStartBuildings() {
    if (GetGameMode() == 3 || GetBattleGameType() == 11) return;
    // The hero of a campaign's item quest comes for the item with the troops it brought: no side
    // starts with buildings there.
    constexpr int ItemQuestEventKind = 3;
    int eventKind = -1;
    if (GetGameMode() == 2 && GetCampaignBattleKind(eventKind) && eventKind == ItemQuestEventKind)
        return;
    const MapView* view = GetMapView();
    if (view == nullptr) return;
    const int width = view->mapWidth, height = view->mapHeight;
    for (int side = 0; side < PlayableSides; ++side) {
        const SideRecord* r = GetSideRecord(side);
        if (r == nullptr || r->present == 0 || r->race >= 12) continue;
        const std::string code = RaceBuildingCodes[r->race];
        // All three buildings of a side share seven attempts, and the spread widens from 7 to 13
        // as they are used. A side on crowded ground can start with fewer than three.
        int attempts = 0;
        for (int b = 0; b < 3; ++b) {
            bool placed = false;
            while (!placed && attempts <= 6) {
                ++attempts;
                int x = 0, y = 0;
                RollNearStart(*r, attempts + 6, width, height, x, y);
                placed = PlaceNear(CodeOf(code.c_str()), side, x, y, 24, true);
            }
        }
    }
}

// Adds the objects that two game types need. Type 10 gives a side one unit at its start, and type
// 12 one numbered building. The result counts the buildings of type 12 and is 0 for the others.
int CreateGameTypeObjects(int gameType) {
    if (gameType != 10 && gameType != 12) return 0;
    static const char RaceLetters[12] = {'H', 'D', 'U', 'B', 'M', 'O',
                                         'E', 'W', 'K', 'F', 'A', 'V'};
    int flags = 0;
    for (int side = 0; side < PlayableSides; ++side) {
        const SideRecord* r = GetSideRecord(side);
        if (r == nullptr || r->present == 0) continue;
        if (gameType == 10) {
            // Each machine sends the units of the sides it runs itself, so the host does not send
            // them for the others. The race check also keeps the letter table within its 12
            // entries: race 2 gives "ATUX".
            if (r->race >= 12 || !IsPlayerRunLocally(side)) continue;
            const char text[5] = {'A', 'T', RaceLetters[r->race], 'X', 0};
            UnitRecord record;
            InitUnitStats(side, CodeOf(text), record);
            record.SetI16(unit_record::Owner, static_cast<int16_t>(side));
            int x = 0, y = 0;
            if (!FindFreeCellNear(r->startX, r->startY, x, y, 1, 0)) continue;
            uint8_t message[CreationRecordSize] = {};
            tess::bytes::StoreU32(message, CodeOf(text));
            // A unit's message is laid out differently from a building's: side at 4, position at 8
            // and 12, record at 16. Buildings have their position at 16 and 20 and the record at
            // 24.
            tess::bytes::StoreU32(message + 4, static_cast<uint32_t>(side));
            tess::bytes::StoreU32(message + 8, static_cast<uint32_t>(CellCenterPixelX(x)));
            tess::bytes::StoreU32(message + 12, static_cast<uint32_t>(CellCenterPixelY(y)));
            std::copy(record.bytes.begin(), record.bytes.end(), message + 16);
            SendUnitCreate(message, 1, -1, 0, 0);
        } else if (IsNetHost() || GetNetSession() == nullptr) {
            int x = 0, y = 0;
            if (!FindFreeCellNear(r->startX, r->startY, x, y, 1, 0)) continue;
            const uint32_t code = CodeOf("BMFL");
            BuildingRecord record;
            InitBuildingStats(NeutralSide, code, record);
            tess::bytes::StoreU16(record.bytes.data() + building_record::OwnerCopy,
                                  static_cast<uint16_t>(side));
            // Numbers run from 1 over the buildings made so far, not over sides, so a skipped side
            // leaves no gap.
            const std::string name = FormatText(GetString(185, nullptr, 0), {TextArg(flags + 1)});
            std::fill_n(record.bytes.begin() + building_record::Name, building_record::NameSize, 0);
            std::copy_n(name.begin(), std::min(name.size(), building_record::NameSize - 1),
                        record.bytes.begin() + building_record::Name);
            uint8_t message[CreationRecordSize] = {};
            tess::bytes::StoreU32(message, code);
            tess::bytes::StoreU32(message + 16, static_cast<uint32_t>(CellCenterPixelX(x)));
            tess::bytes::StoreU32(message + 20, static_cast<uint32_t>(CellCenterPixelY(y)));
            std::copy(record.bytes.begin(), record.bytes.end(), message + 24);
            if (SendObjectCreate(message, 0)) ++flags;
        } else {
            // A machine that is not the host sends nothing here and just counts one for each
            // present side.
            ++flags;
        }
    }
    return flags;
}

// Runs once the terrain and its features stand. The start positions have to come first, because
// mines and start buildings are placed around them.
bool PopulateRandomMap() {
    RandomMapState& s = GetRandomMapState();
    RandomMapRenderStep();
    for (int side = 0; side < SideRecordCount; ++side) {
        SideRecord* r = GetSideRecord(side);
        if (r == nullptr || r->present == 0) continue;
        r->randomStart = 1;
        if (side < PlayableSides) {
            const uint32_t cell = ChooseStartPosition(side, true);
            r->startX = static_cast<int16_t>(cell & 0xFFFF);
            r->startY = static_cast<int16_t>(cell >> 16);
        }
    }
    if (SideRecord* neutral = GetSideRecord(NeutralSide)) neutral->colour = 6;
    RemarkAllObjects();
    EventTable& events = GetEventTable();
    // Clears events left from an earlier map and leaves a single fresh one.
    events = EventTable{};
    InitNewEvent(events.events[0]);
    events.count = 1;
    // The placements below depend on dice, so one machine makes them for all; rolling on each
    // machine would repeat the objects.
    if (IsNetHost() || GetNetSession() == nullptr) {
        // Objects that are queued but not yet made have no footprint, so their cells are blocked
        // before the first site search.
        BlockPendingObjectCells();
        // What the called function names density is optionC here; s.density serves the animals
        // below.
        PlaceResourceBuildings(s.optionC);
        PlaceExtraNeutralBuildings();
        PlaceNeutralBuildings(s.optionA);
        PlaceStartBuildings();
        int animals = s.density;
        if (animals != 0) {
            // Varies the number by -2 to 2, then scales it with the map. A density of 9 and a roll
            // of +1 give 10, which becomes 15 at size 128, 20 at 192 and 25 at 256. The last line
            // keeps a small density from going below zero.
            animals += RollDice(1, 5, -3);
            const int factor = s.mapSize / 64;
            if (factor == 2) animals = animals * 3 / 2;
            if (factor == 3) animals *= 2;
            if (factor >= 4) animals = animals * 5 / 2;
            animals = std::max(animals, 0);
        }
        const MapView* view = GetMapView();
        for (int a = 0; a < animals && view != nullptr; ++a) {
            // An animal that finds no suitable cell in 20 attempts is left out.
            for (int attempt = 0; attempt < 20; ++attempt) {
                RandomMapRenderStep();
                int x = RollDice(1, static_cast<int16_t>(view->mapWidth - 4), 2);
                int y = RollDice(1, static_cast<int16_t>(view->mapHeight - 4), 2);
                if (!FindFreeCellNear(x, y, x, y, 0, 1)) continue;
                int water = 0;
                const int around[4][2] = {{8, 0}, {0, 8}, {-8, 0}, {0, -8}};
                for (const auto& d : around) {
                    // Looks 8 cells away in four directions. Two or more hits on terrain kind 3
                    // refuse the cell, while a single one is accepted.
                    if (GetCellTerrainKind(view, x + d[0], y + d[1]) == 3) ++water;
                }
                if (water >= 2) continue;
                const int r = RollDice(1, 10, 0);
                const int kind = s.terrainKind;
                const char* code = "ACGO";
                // The ranges follow the kinds of GetPieceSet: 3 to 6 are HDirt, Sand, Waste and
                // Dirt, 7 and 8 are Ice and Snow. The die of ten sets the shares: here 3 in 10
                // "ACSH", 5 "ACCA" and 2 "ACGO". A new piece kind needs a place in this choice.
                if (kind >= 3 && kind <= 6) {
                    code = r <= 3 ? "ACSH" : r <= 8 ? "ACCA" : "ACGO";
                } else if (kind == 7 || kind == 8) {
                    code = r <= 2 ? "ACSH" : r <= 7 ? "ACPE" : "ACGO";
                } else {
                    code = r <= 5 ? "ACSH" : r <= 8 ? "ACCO" : "ACGO";
                }
                UnitRecord record;
                InitUnitStats(NeutralSide, CodeOf(code), record);
                record.SetI16(unit_record::Owner, NeutralSide);
                uint8_t message[CreationRecordSize] = {};
                tess::bytes::StoreU32(message, CodeOf(code));
                tess::bytes::StoreU32(message + 4, NeutralSide);
                tess::bytes::StoreU32(message + 8, static_cast<uint32_t>(CellCenterPixelX(x)));
                tess::bytes::StoreU32(message + 12, static_cast<uint32_t>(CellCenterPixelY(y)));
                std::copy(record.bytes.begin(), record.bytes.end(), message + 16);
                SendUnitCreate(message, 1, -1, 0, 0);
                // Keeps the next animal off this cell while the unit is still on its way.
                if (PassGrid* grid = GetPassGrid()) MarkCellsBlocked(grid, x, y, 2, 2);
                break;
            }
        }
        // Comes last, when the cells of buildings and animals are already taken.
        PlaceRandomMapTreasure(s.mapSize);
    }
    // The cells blocked around queued buildings kept the population's buildings apart; they
    // are not walls of the battle: each building marks its own footprint once it is made.
    RemarkAllObjects();
    // The screen goes black until the battle's first frame: the black-out picture shows what
    // comes.
    if (Display* display = GetDisplay()) {
        display->FadeScreen(6, 1);
        display->SetBlackoutPicture(RandomMapBlackoutPicture);
    }
    CloseRandomMapProgress();
    return true;
}

bool StartRandomMapGame(int size, int optionA, int terrainKind, int density, int optionC) {
    BattleState& battle = GetBattleState();
    // Net messages wait from here until StopHoldingNetMessages below, since the world they refer
    // to is being replaced.
    HoldMessagesDuringLoad();
    if (Display* display = GetDisplay()) display->SetBlackoutPicture(RandomMapBlackoutPicture);
    battle.randomMap = 1;
    battle.gameInProgress = 0;
    // Cleared first, so that a text found after CreateBattleWorld fails comes from this start and
    // not from an earlier one.
    battle.lastError.clear();
    SetGameState(0);
    screensteps::SetBattleLogicActive(0);
    screensteps::SetBattleStartTimer(0, 0);
    screensteps::EnterBattleScreen();
    if (size != 64 && size != 128 && size != 192 && size != 256) {
        return FailBattleStart("Random: a random map of " + std::to_string(size) +
                               " cells is not 64, 128, 192 or 256");
    }
    if (!CreateBattleWorld(size, size, 1)) {
        return FailBattleStart("Random: the battle world could not be made" +
                               (battle.lastError.empty() ? "" : ": " + battle.lastError));
    }
    ReportLoadingProgress(100);
    battle.itemSets.fill(-1);
    battle.sites.fill(0);
    ScenarioHeader header = MakeScenarioHeader("", size, size, SetupPlayerCount());
    // Stores the size as a step: 64, 128, 192 and 256 become 0, 1, 2 and 3.
    header.SetU32(scenario_header::Size, static_cast<uint32_t>(size <= 192 ? size / 64 - 1 : 3));
    std::fill_n(header.bytes.begin() + scenario_header::FormatText, 16, 0);
    const std::string_view random = "Random";
    std::copy(random.begin(), random.end(), header.bytes.begin() + scenario_header::Text);
    const auto& rules = GetBattleGameRules();
    std::copy(rules.begin(), rules.end(), header.bytes.begin() + scenario_header::Rules);
    battle.setupHeader = ScenarioHeader{};
    battle.setupHeader.bytes[scenario_header::GameMode] = static_cast<uint8_t>(GetGameMode());
    battle.setupHeader.bytes[scenario_header::HeroesFlag] = 1;
    battle.setupHeader.bytes[scenario_header::DefaultVictory] = 1;
    battle.currentScenarioName = "Random";
    battle.currentMapPath = "Random";
    // The view needs its dimensions before GenerateRandomMap, which lays tiles into it and checks
    // feature positions against its width and height.
    SetMapSize(GetMapView(), header.bytes.data(), header.bytes.size());
    battle.mapSettings = header;
    ResetStatistics();
    // The set-up's density is a step from 0 to 4, turned here into a number of animals; a step
    // outside is clamped. Step 2 gives 9, and step 0 gives none at all.
    static const int Densities[5] = {0, 4, 9, 16, 24};
    if (!GenerateRandomMap(SetupPlayerCount(), terrainKind, size, optionA,
                           Densities[std::clamp(density, 0, 4)], optionC, 0)) {
        return FailBattleStart("Random: " + GetRandomMapState().lastError);
    }
    MapView* view = GetMapView();
    LoadGridTileBitmaps(view);
    view->fullRedraw = 1;
    view->mapLoaded = 1;
    // The tiles and features are in place, so the held messages may go on.
    StopHoldingNetMessages();
    ResetSideBattleState();
    ResetRetinueState();
    // Follows the generation, because path costs depend on the terrain just laid.
    RebuildPathCostGrid();
    // A random map has no rules of its own: the set-up's decide whether the level bonus is given.
    if (!GoOnAfterMapLoad(true, ComputeLevelBonus(battle.setupRules))) {
        // The window opened by GenerateRandomMap may still be up at this point, with the cache
        // limit raised.
        CloseRandomMapProgress();
        return FailBattleStart("Random: the battle could not be prepared");
    }
    // Set as the last step, so a start that fails earlier does not reach it.
    battle.gameInProgress = 1;
    return true;
}
