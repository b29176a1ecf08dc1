/*
 * Creates, loads, saves, exports and deletes the maps the editor works on. The held ScenarioHeader
 * is shared by these steps: CollectScenarioHeader fills it, the two makers of new worlds take the
 * map size from it, and saving writes it out. Making or loading a world takes the display lock,
 * frees the old world, builds the new one, then sets up the minimap, the marker animations and the
 * flag that a map is open. Once the old world is freed a failure cannot bring it back.
 */
#include "editor/files/editor_scenarios.h"

#include <algorithm>

#include "editor/files/ai_slots.h"
#include "editor/files/file_rules.h"
#include "editor/files/file_state.h"
#include "editor/files/preview_reader.h"
#include "editor/markers/editor_markers.h"
#include "editor/mode/display_lock.h"
#include "editor/mode/editor_state.h"
#include "editor/objects/object_windows.h"
#include "editor/pages/page_handlers.h"
#include "frame/archives/archive_manager.h"
#include "frame/frame_state.h"
#include "frame/system/logs.h"
#include "frame/system/user_folders.h"
#include "graphics/display/display.h"
#include "graphics/sprites/animation_set.h"
#include "map/minimap/minimap.h"
#include "map/sites/map_sites.h"
#include "map/view/map_view.h"
#include "platform/bytes/bytes.h"
#include "platform/files/files.h"
#include "scenario/battle/battle_world.h"
#include "scenario/events/event_table.h"
#include "scenario/files/scenario_load.h"
#include "scenario/list/scenario_list.h"
#include "scenario/random_maps/map_pieces.h"
#include "scenario/random_maps/random_map.h"
#include "terrain/paths/path_planner.h"
#include "world/sides/side_records.h"
#include "world/sprites/map_sprite.h"
#include "world/sprites/sprite_manager.h"
#include "worldmessages/object_creation.h"

namespace {

constexpr int MinimapScreenX = 11;
constexpr int MinimapScreenY = 459;
constexpr int PlayerSides = 6;
// The random map's pieces place one extra pass; the editor scatters no neutral buildings.
constexpr int RandomMapExtraPass = 1;

ScenarioHeader& Header() {
    return GetEditorState().header;
}

// A map now exists in the editor: the pages open, and the map's size is kept with it.
void MarkEditorMapOpen(const MapView& view) {
    EditorState& e = GetEditorState();
    e.mapOpen = 1;
    e.mapWidth = view.mapWidth;
    e.mapHeight = view.mapHeight;
}

// The whole field is cleared first, so nothing of a longer earlier text remains. At most field - 1
// bytes are copied, which keeps a closing zero: a field of 200 holds up to 199 characters. The
// field size must be at least 1, since 0 - 1 would wrap to a huge length.
void ScenariosPutText(ScenarioHeader& header, size_t at, size_t field, std::string_view text) {
    std::fill_n(header.bytes.begin() + static_cast<ptrdiff_t>(at), field, uint8_t{0});
    const size_t n = std::min(text.size(), field - 1);
    std::copy_n(text.begin(), n, header.bytes.begin() + static_cast<ptrdiff_t>(at));
}

// The callers hold the display lock from here until the new world stands: the render thread
// draws the map view, the minimap and the sprites.
void ScenariosFreeEditorWorld() {
    // The markers and the edited pile go with the world's sprites and objects.
    EditorState& e = GetEditorState();
    // These pointers lead to sprites and objects that are about to be freed, so they are cleared
    // along with them and no later code follows a dead pointer.
    e.startMarkers.fill(nullptr);
    e.selectedSiteMarker = nullptr;
    e.editedPile = nullptr;
    if (SpriteManager* sprites = GetSpriteManager()) sprites->ClearSpriteRows();
    FreeBattleWorld(false);
    // The events' markers went with the sprites.
    GetEditorState().eventMarkers.fill(nullptr);
    GetEditorState().actionMarker = nullptr;
}

void SetNewMapHeaderFlags(ScenarioHeader& header) {
    header.bytes[scenario_header::HeroesFlag] = 1;
    header.bytes[scenario_header::DefaultVictory] = 1;
    header.bytes[scenario_header::PreviewFlag] = 1;
    header.SetU32(scenario_header::Checksum, 0xFFFFFFFFu);
}

// The view's origin and size are in pixels. Half the view is added to the origin before dividing
// by the cell size, which gives the cell under the middle of the screen.
void ViewCentreCell(const MapView& view, int& x, int& y) {
    x = (view.originX + view.viewWidth / 2) / CellWidth;
    y = (view.originY + view.viewHeight / 2) / CellHeight;
}

std::string ScenarioFileName(std::string_view name) {
    return MakeSafeScenarioFileName(name) + ".SCN";
}

}  // namespace

// Brings the held header up to date before a map is made or written. Without fromDialog the two
// texts are ignored and the header keeps its own. The side records must already hold the wanted
// players, because the player count is taken from them.
void CollectScenarioHeader(bool fromDialog, std::string_view title, std::string_view name,
                           bool newBlankMap) {
    EditorFileState& s = GetEditorFileState();
    if (fromDialog) {
        ScenariosPutText(Header(), scenario_header::Description, 200, title);
        ScenariosPutText(Header(), scenario_header::Name, ScenarioNameSize, name);
    }
    int width = MapCellsForSizeChoice(s.mapSizeChoice), height = width;
    // A loaded map's real size wins over the size choice, and the choice is then adjusted to it.
    // For a new blank map the old map may still be loaded, so newBlankMap keeps its size out and
    // the chosen square size stands.
    if (const MapView* view = GetMapView(); !newBlankMap && view != nullptr && IsMapLoaded(view)) {
        width = view->mapWidth;
        height = view->mapHeight;
        s.mapSizeChoice = MapSizeChoiceForWidth(width, s.mapSizeChoice);
    }
    Header().SetU32(scenario_header::Width, static_cast<uint32_t>(width));
    Header().SetU32(scenario_header::Height, static_cast<uint32_t>(height));
    uint32_t active = 0;
    for (int side = 0; side < PlayerSides; ++side) {
        if (const SideRecord* r = GetSideRecord(side); r != nullptr && r->present == 1) ++active;
    }
    Header().SetU32(scenario_header::PlayerCount, active);
    CollectSiteRecords();
}

// Resets the rules, sides, events, sites, personality names and header flags, but not the terrain
// or sprites. The marker pointers are only set to null here, so their sprites must already have
// been freed with the old world.
void ResetScenarioForNewMap() {
    EditorFileState& s = GetEditorFileState();
    SetNewMapRules(s.rules);
    for (int side = 0; side < SideRecordCount; ++side) {
        if (SideRecord* r = GetSideRecord(side)) ResetSideForNewMap(*r, side);
    }
    ResetEventTableForNewMap(GetEventTable());
    // Every site is overwritten with an inactive one that has no kind (0xFFFF) and no cell (-1,
    // -1), so no site of the previous map carries over.
    for (int i = 0; i < MapSiteCount; ++i) {
        MapSite site;
        site.active = 0;
        site.kind = 0xFFFF;
        site.x = -1;
        site.y = -1;
        site.reusable = 0;
        site.charge = 180;
        site.spent = 0;
        SetMapSite(i, site);
    }
    EditorState& e = GetEditorState();
    e.sites.fill(EditorMapSite{});
    e.eventMarkers.fill(nullptr);
    e.actionMarker = nullptr;
    for (EditorAISlot& slot : e.aiSlots) slot.aiFile.fill(0);
    e.namedObjectCount = 0;
    SetNewMapHeaderFlags(Header());
}

// A code's place in the table is both its index in markerColourCodes and its animation slot, so
// reordering the table would change which picture a marker shows. If the archive does not open,
// the codes and animations are left as they were.
void LoadEditorMarkerAnimations() {
    static constexpr const char* Archive = "GameData.rsq";
    static constexpr const char* Codes[MarkerColourCodeSlots] = {
        "EOSR", "EOSB", "EOSG", "EOSP", "EOSK", "EOSY", "EEE0", "EEE1",
        "EEE2", "EEE3", "EEE4", "EEE5", "EEE6", "EEE7", "EEE8", "EEE9",
        "EEBX", "ENC0", "ENC1", "ENC2", "ENC3", "ENC4", "ENC5", "ENC6"};
    ArchiveManager* archives = GetArchiveManager();
    if (archives == nullptr || archives->OpenArchive(Archive, false, false) < 0) return;
    EditorState& e = GetEditorState();
    for (int i = 0; i < MarkerColourCodeSlots; ++i)
        e.markerColourCodes[static_cast<size_t>(i)] = tess::bytes::FourCC(Codes[i]);
    e.markerColourCodeCount = MarkerColourCodeSlots;
    AnimationManager* animations = GetAnimationManager();
    // The category's slots are reserved before the loop, which loads one animation into each of
    // them by index.
    ReserveAnimationSlots(animations, AnimationCategoryMarker, MarkerColourCodeSlots);
    for (int16_t i = 0; i < MarkerColourCodeSlots; ++i) {
        LoadAnimation(animations, AnimationCategoryMarker, i,
                      e.markerColourCodes[static_cast<size_t>(i)]);
    }
    archives->CloseArchive(Archive);
}

// Reads mapSizeChoice, so callers set it to the new map's size first. `features` is false for a
// blank map, which has none to draw. If the minimap cannot be initialised, the old pictures are
// already freed and nothing is drawn.
void SetUpEditorMinimap(bool features) {
    const EditorFileState& s = GetEditorFileState();
    FreeMinimapPictures();
    if (!InitMinimap(s.mapSizeChoice, MinimapScreenX, MinimapScreenY)) return;
    DrawMinimapTerrain(1, -1, -1, -1, -1);
    if (features) RedrawMinimapFeatures();
    if (const MapView* view = GetMapView()) {
        int x = 0, y = 0;
        ViewCentreCell(*view, x, y);
        DrawMinimapViewRect(x, y);
    }
    InvalidateMinimap();
}

// The size comes from the held header, so CollectScenarioHeader must have run with the wanted
// choice. When it returns false, the previous world is already gone.
bool StartBlankEditorWorld() {
    EditorFileState& s = GetEditorFileState();
    s.randomMapMade = 0;
    // Held until the function returns, so the render thread does not draw between the freeing of
    // the old world and the completion of the new one.
    const EditorDisplayLock lock;
    ScenariosFreeEditorWorld();
    if (!CreateBattleWorld(Header().Width(), Header().Height(), 0)) return false;
    MapView* view = GetMapView();
    ResetMapGrid(view);
    s.mapSizeChoice = MapSizeChoiceForWidth(view->mapWidth, s.mapSizeChoice);
    SetUpEditorMinimap(false);
    ResetScenarioForNewMap();
    LoadEditorMarkerAnimations();
    view->mapLoaded = 1;
    view->fullRedraw = 1;
    MarkEditorMapOpen(*view);
    LogPrintf(StartupLog(), "Editor: a new map of %d x %d cells.\n", view->mapWidth,
              view->mapHeight);
    return true;
}

// The map is square, with the header's width used for both sides. On failure `reason` carries the
// error of the world or of the generator, and the previous world is already gone.
bool MakeEditorRandomWorld(int terrainKind, int resourceLevel, std::string& reason) {
    EditorFileState& s = GetEditorFileState();
    SetNewMapRules(s.rules);
    const int size = Header().Width();
    const EditorDisplayLock lock;
    ScenariosFreeEditorWorld();
    if (!CreateBattleWorld(size, size, 0)) {
        reason = GetBattleState().lastError;
        return false;
    }
    if (!GenerateRandomMap(PlayerSides, terrainKind, size, 0, resourceLevel, RandomMapExtraPass,
                           1)) {
        reason = GetRandomMapState().lastError;
        return false;
    }
    MapView* view = GetMapView();
    view->mapLoaded = 1;
    // The path costs are rebuilt once the generator has laid out the map, since they depend on
    // what now stands there.
    RebuildPathCostGrid();
    view->fullRedraw = 1;
    s.mapSizeChoice = MapSizeChoiceForWidth(view->mapWidth, s.mapSizeChoice);
    SetUpEditorMinimap(true);
    // The generator's start positions are not the designer's: every side starts without one.
    ResetScenarioForNewMap();
    // ResetScenarioForNewMap clears only the personality names of these records, so their reserved
    // words are set to -1 here.
    for (EditorAISlot& slot : GetEditorState().aiSlots) slot.reserved.fill(-1);
    LoadEditorMarkerAnimations();
    // Set only once everything has succeeded. StartBlankEditorWorld clears it again.
    s.randomMapMade = 1;
    MarkEditorMapOpen(*view);
    LogPrintf(StartupLog(), "Editor: a random map of %d x %d cells from terrain kind %d.\n",
              view->mapWidth, view->mapHeight, terrainKind);
    return true;
}

// The title goes through the same clean-up as a file name before the search, so two titles that
// become the same file name count as one. FindName reports no match as 0xFFFF.
bool IsScenarioNameTaken(std::string_view name) {
    FileList files;
    files.Scan(FolderScenarios, "*.SCN", nullptr, 1);
    return files.FindName(ScenarioFileName(name)) != 0xFFFF;
}

bool EditorStartPositionsMissing() {
    for (int side = 0; side < PlayerSides; ++side) {
        if (const SideRecord* r = GetSideRecord(side); r != nullptr && SideLacksStartPosition(*r)) {
            return true;
        }
    }
    return false;
}

int8_t WriteEditorScenario() {
    EditorFileState& s = GetEditorFileState();
    // The rules are edited in the file state, not in the header, so they are copied in just before
    // writing. Otherwise the file would carry the rules the header held before.
    std::copy(s.rules.begin(), s.rules.end(),
              Header().bytes.begin() + static_cast<ptrdiff_t>(scenario_header::Rules));
    const ScenarioSlotBody slots = PackHeldEditorAISlots();
    const int8_t written = SaveScenario(Header(), 0, &slots);
    LogPrintf(StartupLog(),
              written < 0 ? "Editor: the scenario %s could not be written.\n"
                          : "Editor: the scenario %s is saved.\n",
              Header().Name().c_str());
    // The list is read again even after a failed write, so it shows what is really in the folder.
    GetScenarioList().Refresh();
    return written;
}

// Writes a piece file, if the key's kind has one, and a scenario file beside it. An unknown key or
// a header name that gives no valid export names returns false before anything is written.
bool ExportRandomMapPiece(int key) {
    PieceExport kind;
    if (!FindPieceExport(key, kind)) return false;
    EditorFileState& s = GetEditorFileState();
    std::string pieceFile, scenarioName;
    if (!BuildPieceExportNames(kind, Header().Name(), pieceFile, scenarioName)) return false;
    if (kind.pieceFolder != nullptr) {
        tess::files::CreateFolders(tess::files::GetWorkingFolder() + "\\Random\\" +
                                   kind.pieceFolder);
    }
    // A kind without a piece file counts as written here, so the result then depends on the
    // scenario file alone.
    bool written = pieceFile.empty() || WriteRandomMapPiece(pieceFile);
    CollectScenarioHeader(false, {}, {});
    // The rules and the export name go into a copy, so the held header does not take on the name
    // used for this one file.
    ScenarioHeader copy = Header();
    std::copy(s.rules.begin(), s.rules.end(),
              copy.bytes.begin() + static_cast<ptrdiff_t>(scenario_header::Rules));
    copy.SetName(scenarioName);
    const std::string folder =
        tess::files::GetWorkingFolder() + "\\RANDOM\\" + std::string(kind.prefix);
    tess::files::CreateFolders(folder);
    const ScenarioSlotBody slots = PackHeldEditorAISlots();
    const std::vector<uint8_t> bytes = BuildScenarioBytes(copy, &slots);
    const std::string path = folder + BarePieceName(scenarioName) + ".SCN";
    // The scenario write stands first in the expression, so it is attempted even when the piece
    // failed. The result is true only if both succeeded.
    written = tess::files::WriteFileAtomically(path, bytes.data(), bytes.size()) && written;
    // The header keeps the bare name: a second export names its files as the first did.
    Header().SetName(BarePieceName(scenarioName));
    return written;
}

namespace {

// The path of a title of the scenario list, or of a piece of the chosen piece folder.
std::string EditorScenarioPath(std::string_view title, bool piece, std::string& reason) {
    // The title becomes part of a path, so it has to pass the name check first, and a piece folder
    // must have been chosen. An empty return means failure, with `reason` set.
    if (piece) {
        const EditorFileState& s = GetEditorFileState();
        if (!IsSafeScenarioName(title) || s.pieceFolder.empty()) {
            reason = std::string(title) + " is not a random-map piece";
            return {};
        }
        return tess::files::GetWorkingFolder() + "\\RANDOM\\" + s.pieceFolder + std::string(title) +
               ".SCN";
    }
    ScenarioList& list = GetScenarioList();
    const uint16_t index = list.FindTitle(title);
    if (title.empty() || index == 0xFFFF) {
        reason = std::string(title) + " is not a scenario of the list";
        return {};
    }
    return list.GetPath(index);
}

}  // namespace

// Works in two stages. Until worldReplaced turns true the file is only found, read and checked,
// and a failure leaves the current map as it was. After that the old world is gone, so a caller
// that gets false must look at worldReplaced to know whether a map is still there.
bool LoadEditorScenario(std::string_view title, bool piece, std::string& reason,
                        bool& worldReplaced) {
    worldReplaced = false;
    const std::string path = EditorScenarioPath(title, piece, reason);
    if (path.empty()) return false;
    std::vector<uint8_t> bytes;
    if (!tess::files::ReadWholeFile(path, bytes, MaxScenarioFileSize)) {
        reason = path + ": the file cannot be opened or is larger than a scenario file";
        return false;
    }
    if (!CheckEditorScenario(bytes, GetFileNameWithExtension(path), reason)) {
        LogPrintf(StartupLog(), "Editor: refused to load %s\n", reason.c_str());
        return false;
    }

    EditorFileState& s = GetEditorFileState();
    worldReplaced = true;
    // The map counts as closed until MarkEditorMapOpen near the end, so a failed load does not
    // leave the pages working on a freed world.
    GetEditorState().mapOpen = 0;
    // Taken only after the file has been read and checked, so drawing is not held up by the disk.
    // It lasts until the function returns.
    const EditorDisplayLock lock;
    ScenariosFreeEditorWorld();
    BattleState& battle = GetBattleState();
    battle.currentMapPath = path;
    // The reader keeps a side's previous start when the file gives none: the previous map's
    // starts must not become this map's.
    for (int side = 0; side < SideRecordCount; ++side) {
        if (SideRecord* r = GetSideRecord(side)) r->startX = r->startY = -1;
    }
    if (LoadScenarioBytes(bytes, path, 1) != 0 || GetMapView() == nullptr) {
        // The loader's own message is preferred, and the battle state's error is used when the
        // loader gave none.
        reason = GetScenarioLoadError().empty() ? battle.lastError : GetScenarioLoadError();
        return false;
    }
    MapView* view = GetMapView();
    view->mapLoaded = 1;
    RebuildPathCostGrid();
    view->fullRedraw = 1;
    // The loaded header becomes the held one, and its rules are copied out to the file state,
    // where they are edited. WriteEditorScenario makes the opposite copy on saving.
    Header() = battle.mapSettings;
    std::copy_n(Header().bytes.begin() + static_cast<ptrdiff_t>(scenario_header::Rules),
                GameRulesSize, s.rules.begin());
    // The computer players' personalities come back with the scenario; a file without its slot
    // chunk names none.
    EditorAISlots slots{};
    ReadScenarioEditorAISlots(bytes, slots);
    SetEditorAISlots(slots);
    CreatePendingObjects();
    // The animations must be loaded before PlaceLoadedMarkers and PlaceEventMarker put markers on
    // the map that use them.
    LoadEditorMarkerAnimations();
    PlaceLoadedMarkers();
    // The positioned events get their markers back; a marker number below 1 (a file of another
    // writer) becomes 1, which has a marker animation.
    for (int n = 0; n < std::min<int>(GetEventTable().count, EventCapacity); ++n) {
        ScenarioEvent& e = GetEventTable().events[static_cast<size_t>(n)];
        if (e.bytes[event_field::WaitsForCondition] != 1 || e.I32(event_field::AreaX) < 0 ||
            e.I32(event_field::AreaY) < 0)
            continue;
        if (e.I16(event_field::AreaSize) < 1) e.SetI16(event_field::AreaSize, 1);
        PlaceEventMarker(n);
    }
    // The size choice has to match the loaded map before SetUpEditorMinimap, which reads it.
    s.mapSizeChoice = MapSizeChoiceForWidth(Header().Width(), s.mapSizeChoice);
    SetUpEditorMinimap(true);
    // Unit and building markers are drawn after the terrain and features, which would otherwise
    // cover them. The final InvalidateMinimap makes the finished picture show.
    DrawMinimapUnitMarkers();
    UpdateMinimapBuildingSightings();
    DrawMinimapBuildingMarkers(0);
    InvalidateMinimap();
    // A piece goes by the title it was chosen under, whatever name its file stores, so a later
    // export builds its names from that title.
    if (piece) Header().SetName(title);
    MarkEditorMapOpen(*view);
    RecountNamedObjects();
    LogPrintf(StartupLog(), "Editor: %s is loaded.\n", GetFileNameWithExtension(path).c_str());
    return true;
}

// Looks the title up in the scenario list, so only a listed file can be deleted. An unknown title
// returns at once. Later outcomes are logged, and the list is read again whether or not the file
// went.
bool DeleteEditorScenario(std::string_view title, std::string& reason) {
    ScenarioList& list = GetScenarioList();
    const uint16_t index = list.FindTitle(title);
    if (title.empty() || index == 0xFFFF) {
        reason = std::string(title) + " is not a scenario of the list";
        return false;
    }
    const std::string path = list.GetPath(index);
    bool deleted = false;
    // The path is compared with the two scenario folders before the delete is tried, so a scenario
    // that came with the game is refused with a reason and its file is not touched.
    if (!MayDeleteScenarioPath(path, GetScenarioFolder(1), GetScenarioFolder(0))) {
        reason = GetFileNameWithExtension(path) + " came with the game and is not deleted";
    } else if (!tess::files::DeleteFile(path)) {
        reason = GetFileNameWithExtension(path) + " could not be deleted";
    } else {
        deleted = true;
        LogPrintf(StartupLog(), "Editor: %s is deleted.\n", GetFileNameWithExtension(path).c_str());
    }
    if (!deleted) LogPrintf(StartupLog(), "Editor: %s\n", reason.c_str());
    list.Refresh();
    return deleted;
}
