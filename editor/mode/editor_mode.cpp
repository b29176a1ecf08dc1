/*
 * Starts the scenario editor, resets its state and shuts it down again. The start silences the
 * music, resets the shared EditorState, then builds the screen, the map view, the sprite and
 * object stores, the bar and the first page, each step resting on earlier ones. When a required
 * step fails, FailEditorStart runs the same TearDownScenarioEditor as a normal exit, so the
 * teardown must cope with an editor that is only partly built. Leaving needs a confirmed answer
 * and ends in the main menu, reached through a link that may be null.
 */
#include "editor/mode/editor_mode.h"

#include <cstring>
#include <string>

#include "audio/music/music.h"
#include "audio/sound/sound_sets.h"
#include "battlescreen/screen/battle_screen.h"
#include "editor/files/file_rules.h"
#include "editor/mode/display_lock.h"
#include "editor/mode/editor_links.h"
#include "editor/pages/page_switch.h"
#include "editor/screen/editor_screen.h"
#include "frame/settings/program_options.h"
#include "frame/system/logs.h"
#include "frame/system/startup_message_box.h"
#include "graphics/display/display.h"
#include "graphics/sprites/memory_budget.h"
#include "interface/interface_system.h"
#include "map/displays/on_map_displays.h"
#include "map/fog/fog_of_war.h"
#include "map/minimap/minimap.h"
#include "map/terrain/terrain_draw.h"
#include "map/view/map_view.h"
#include "messages/messages_state.h"
#include "messages/session/net_session.h"
#include "platform/clock/clock.h"
#include "scenario/battle/battle_world.h"
#include "scenario/events/event_table.h"
#include "scenario/list/scenario_list.h"
#include "terrain/grid/terrain_view.h"
#include "terrain/grid/view_frame.h"
#include "world/objects/object_registry.h"
#include "world/sprites/sprite_manager.h"
#include "world/types/terrain_tables.h"

namespace ebar = editor_bar;

namespace {

constexpr int32_t PlaceholderMapCells = 40;
constexpr int32_t SpriteRows = 40;
constexpr uint16_t ScenarioListAllSizes = 512;
// Text group and item of each tab's caption, by tab index from 0: tab 5 takes item 2 of group 46.
constexpr int32_t TabCaptions[ebar::TabCount][2] = {{45, 0}, {45, 2}, {45, 4}, {45, 6}, {46, 0},
                                                    {46, 2}, {46, 4}, {46, 6}, {47, 0}, {47, 2}};
// The item keys of the items page; "Items.txt" of the language folder names them.
constexpr const char* BuiltInItemKeys[EditorItemKeyCount] = {
    "Sword of Dawn",   "Shield of Ages", "Ember Ring",    "Frost Ring",
    "Crown of Wits",   "Boots of Haste", "Cloak of Mist", "Amulet of Life",
    "Staff of Storms", "Helm of Iron",   "Bow of Reach",  "Tome of Lore",
    "Orb of Sight",    "Gauntlets",      "Horn of Calls", "Relic Stone"};

void Sleep(uint32_t ms) {
    tess::clock::CurrentClock().SleepMs(ms);
}

void SetLoadingProgress(int16_t percent) {
    if (auto f = GetEditorFrontEndLinks().setLoadingProgress) f(percent);
}

// Marker and pile pointers are only set to null here; nothing is freed or given back.
// FreeEditorWorld does the freeing when an earlier run is torn down.
void ResetEditorValues(EditorState& s) {
    s.page = editor_page::File;
    s.modalOpen = 0;
    s.subDialogOpen = 0;
    s.mapOpen = 0;
    s.pendingAction = nullptr;
    s.confirmAnswer = 0;
    s.selectedPlayerSlot = -1;
    s.startMarkers.fill(nullptr);
    s.markerColourCodes.fill(0);
    s.markerColourCodeCount = 0;
    s.selectedSiteMarker = nullptr;
    // A map of an earlier run must not lend this one its events or their markers.
    s.eventMarkers.fill(nullptr);
    s.actionMarker = nullptr;
    s.actionWindowOpen = 0;
    ResetEventTableForNewMap(GetEventTable());
    GetEventTable().count = 0;
    for (int i = 0; i < EditorItemKeyCount; ++i) {
        auto& key = s.itemKeys[static_cast<size_t>(i)];
        // strncpy writes no final zero when the name fills the length it is given. Clearing the
        // whole key and copying at most one byte less than its size keeps it terminated.
        key.fill(0);
        std::strncpy(key.data(), BuiltInItemKeys[i], EditorItemKeySize - 1);
    }
    s.unitPlaceTicks = 100;
    s.buildingPlaceTicks = 100;
    s.acknowledgeTicks = 200;
    s.featureDragEvents = 0;
    s.namedObjectCount = 0;
    s.placeOwner = EditorOwnerNotChosen;
    s.propertyDialogOpen = 0;
    s.valuesPictureIndex = 0;
    s.toolMode = 0;
    s.category = 0;
    s.nameQuestionFromNewMap = 0;
    s.loadDialogOpen = 0;
    s.pieceListShown = 0;
    s.header = ScenarioHeader{};
    s.sites.fill(EditorMapSite{});
    s.mapWidth = 0;
    s.mapHeight = 0;
    s.terrain = TerrainPageState{};
    s.barPressed = 0;
    s.spriteWalkCounter = 0;
    s.editedPile = nullptr;
}

// Frees the editor world under the display lock, in the battle world's fixed order: the render
// thread reads these objects while it composes a frame.
void FreeEditorWorld() {
    // Held until the function returns, so it covers both the clearing of the rows and the freeing
    // of the world.
    const EditorDisplayLock lock;
    // The sprite rows point into the objects that the registry frees.
    if (SpriteManager* sprites = GetSpriteManager()) sprites->ClearSpriteRows();
    FreeBattleWorld(true);
}

// A start that failed: whatever it opened is closed again, the reason is logged and shown, and
// the caller goes back to the main menu.
bool FailEditorStart(const std::string& why) {
    LogPrintf(StartupLog(), "The scenario editor cannot start: %s\n", why.c_str());
    TearDownScenarioEditor();
    // A good start hides the loading screen only after its progress steps, so a failure before
    // that has to do it here. A failure at the bar calls the link a second time.
    if (auto hide = GetEditorFrontEndLinks().hideLoadingScreen) hide();
    ShowStartupMessageBox("The scenario editor cannot start.\n" + why, "Tessarund II");
    // The result is always false, which lets StartScenarioEditor report and leave in one return
    // statement.
    return false;
}

}  // namespace

EditorFrontEndLinks& GetEditorFrontEndLinks() {
    // Made on the first call and shared by all callers: what the program installs through this
    // reference is what the editor reads later. Until then each link is null and has to be tested
    // before use.
    static EditorFrontEndLinks links;
    return links;
}

uint16_t GetEditorPage() {
    return static_cast<uint16_t>(GetEditorState().page);
}

void ReloadTileNames() {
    if (GetEditorState().modalOpen != 0) return;
    LoadTileNamesCfg();
}

bool StartScenarioEditor() {
    EditorState& s = GetEditorState();
    // 1. Game logic everywhere stands still.
    GetBattleState().playMode = 0;
    // 2.
    s.workBuffer = std::make_unique<uint8_t[]>(EditorWorkBufferSize);
    s.unitPlaceTicks = s.buildingPlaceTicks = 100;
    s.subDialogOpen = 0;
    s.featureDragEvents = 0;
    s.namedObjectCount = 0;
    s.nameQuestionFromNewMap = 0;
    // 3.
    StopMusic();
    // 4. A session of this machine alone.
    if (NetSession* session = GetNetSession()) {
        // A missing session does not stop the start; the teardown tests for it in the same way
        // before closing it.
        session->InitNetConnection(nullptr, 1);
        session->SetLocalPlayerName("Human Player");
        session->OpenNetSession("Single", 6, DispatchNetMessage);
    }
    // 5.
    ResetEditorValues(s);
    // Set after the reset and before the first step that can fail; the teardown puts it back to 0
    // on either way out.
    s.running = 1;
    // 6.
    InterfaceSystem* ui = GetInterfaceSystem();
    if (ui == nullptr) return FailEditorStart("the interface is not ready");
    ui->CloseScreen();
    if (!ui->OpenScreen(EditorScreen, EditorScreenHandler))
        return FailEditorStart("the interface has no editor screen (screen 6)");
    // 7. A map view without a map yet.
    MapView* view = CreateMapView(0, 0, 800, 600, 0, 0, EditorViewWidth, EditorViewHeight,
                                  PlaceholderMapCells, PlaceholderMapCells);
    // A view can exist without being ready, so both are tested. The view's own error text goes
    // into the message.
    if (view == nullptr || !IsMapViewReady(view))
        return FailEditorStart("the map view cannot be made: " + GetMapViewError());
    view->tileAnimationOn = GetProgramOptions().options.animatedTerrain != 0 ? 1 : 0;
    // 8.
    if (CreateSpriteManager(SpriteRows) == nullptr || CreateObjectRegistry() == nullptr)
        return FailEditorStart("the sprite manager or the object registry cannot be made");
    // 9. The fog is not needed to edit: a fog object that cannot be made is left out.
    FreeFogOfWar();
    CreateFogOfWar(0, 0);
    // 10.
    for (int16_t percent = 20; percent <= 100; percent = static_cast<int16_t>(percent + 10)) {
        // The percentages run from 20 to 100 in tens: eight steps wait 500 ms and the last 300 ms,
        // 4.3 seconds in all. They are a fixed delay and measure no work.
        SetLoadingProgress(percent);
        Sleep(percent < 100 ? 500 : 300);
    }
    if (auto hide = GetEditorFrontEndLinks().hideLoadingScreen) hide();
    // 11.
    Display* display = GetDisplay();
    if (display != nullptr) {
        // The teardown undoes the cursor and the rectangle. A display setting added here needs its
        // counterpart there, or it stays on in the menus.
        display->SetSoftwareCursor(1);
        display->SetPresentRect(ebar::X, ebar::Y, ebar::Width, ebar::Height);
    }
    // 12. The bar.
    if (!ui->OpenWindow(ebar::Window, ebar::X, ebar::Y, ebar::Depth, EditorBarHandler))
        return FailEditorStart("the interface has no editor bar (window 82)");
    ui->MarkWindowDirty(ebar::Window);
    ui->SetControlState(ebar::Window, ebar::Minimap, 0, state::Normal);
    for (int32_t i = 0; i < ebar::TabCount; ++i) {
        const char* caption = ui->GetInterfaceText(TabCaptions[i][0], TabCaptions[i][1]);
        ui->SetButtonText(ebar::Window, ebar::Tabs, i, caption != nullptr ? caption : "");
    }
    // 13.
    LoadSliderSound();
    // 14.
    ui->SelectRadioButton(ebar::Window, ebar::TabGroup, s.page);
    // The page is the one ResetEditorValues set, the file page, and the radio button above is
    // given the same value so that bar and page agree.
    ScenarioEditorPage(s.page, true);
    RefreshEditorPage();
    // Does nothing while a dialog is open, so it relies on modalOpen having been cleared by the
    // reset.
    ReloadTileNames();
    // 15.
    SetTerrainDisplayMode(GetMapView(), 0);
    GetScenarioList().Scan(ScenarioListAllSizes);
    if (display != nullptr) display->SetBlackout(0);
    if (GetMapView() != nullptr) SetResourceCounterLayout(0);
    SetEditorDefaultCursor();
    return true;
}

void TearDownScenarioEditor() {
    EditorState& s = GetEditorState();
    // The interface, the display and the session are each tested for null, because a failed start
    // can arrive here before or without them.
    InterfaceSystem* ui = GetInterfaceSystem();
    FreeMinimapPictures();
    LeaveBattleScreen();
    // The world goes while the map's drawing may still be running, which is why the freeing takes
    // the display lock itself.
    FreeEditorWorld();
    if (ui != nullptr) ui->CloseWindow(ebar::Window);
    FreeGameSounds();
    FreeSliderSound();
    Display* display = GetDisplay();
    if (display != nullptr) {
        display->SetPresentRect(-1, -1, -1, -1);
        display->SetSoftwareCursor(0);
        // The editor's worlds raised the cache to their battle budgets; the menus' comes back.
        display->SetCacheLimit(GetPictureCacheLimit());
    }
    if (ui != nullptr) {
        ui->CloseAllWindows();
        ui->CloseScreen();
    }
    if (NetSession* session = GetNetSession()) session->CloseNetSession();
    s.workBuffer.reset();
    s.running = 0;
    s.mapOpen = 0;
    // Undoes the 0 set at the beginning of the start. It also runs after a failed start, so game
    // logic is not left standing still.
    GetBattleState().playMode = 1;
}

void ExitScenarioEditor() {
    EditorState& s = GetEditorState();
    // Any answer but 1 leaves the editor as it was. The reset sets the answer to 0, so an exit
    // cannot happen before the question has been answered.
    if (s.confirmAnswer != 1) return;
    // 1. The page slides away before the world goes.
    s.modalOpen = 0;
    ScenarioEditorPage(editor_page::None, false);
    // Blocks for one second, so the teardown begins only after that time has passed.
    Sleep(1000);
    // 2-5.
    TearDownScenarioEditor();
    if (Display* display = GetDisplay()) display->FadeScreen(6, 0);
    // 6.
    PlayMusicTrack(0);
    // Comes last, when the editor's windows, screen and world are gone. With no link installed the
    // function simply ends here.
    if (auto enter = GetEditorFrontEndLinks().enterMainMenu) enter();
}
