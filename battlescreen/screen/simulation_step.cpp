// The tick of the battle screen: one simulation step of the battle world, the first frame, the
// computer players' share, the hero's items announced and the victory counter.
#include <algorithm>
#include <memory>

#include "ai/manager/ai_manager.h"
#include "audio/sound/positional_sound.h"
#include "battlescreen/battle_screen_state.h"
#include "battlescreen/buttons/command_panel.h"
#include "battlescreen/commands/battle_command.h"
#include "battlescreen/cursor/cursor_modes.h"
#include "battlescreen/panel/control_panel.h"
#include "battlescreen/panel/panel_drawing.h"
#include "battlescreen/panel/panel_minimap.h"
#include "battlescreen/results/campaign_item_link.h"
#include "battlescreen/results/online_report_links.h"
#include "battlescreen/screen/battle_screen.h"
#include "battlescreen/view/view_scroll.h"
#include "dialogs/battle/message_dialogs.h"
#include "dialogs/battle/popup_dialog.h"
#include "dialogs/battle/victory_conditions_dialog.h"
#include "frame/clock/game_clock.h"
#include "frame/system/logs.h"
#include "graphics/display/display.h"
#include "graphics/sprites/animation_set.h"
#include "heroes/archive/hero_archive.h"
#include "interface/campaign_map_links.h"
#include "interface/interface_system.h"
#include "interface/interface_types.h"
#include "interface/windows/window_calls.h"
#include "map/cursor/placement_ghost.h"
#include "map/displays/on_map_displays.h"
#include "map/map_operations.h"
#include "map/sites/map_sites.h"
#include "map/terrain/terrain_draw.h"
#include "map/view/map_view.h"
#include "map/view/view_geometry.h"
#include "map/weather/weather.h"
#include "messages/dispatch/start_sync.h"
#include "messages/messages_state.h"
#include "messages/presence/player_presence.h"
#include "messages/session/net_session.h"
#include "platform/bytes/bytes.h"
#include "platform/clock/clock.h"
#include "records/game_mode.h"
#include "records/hero_record.h"
#include "records/item_record.h"
#include "records/loading_progress.h"
#include "records/options_record.h"
#include "scenario/battle/battle_world.h"
#include "scenario/campaign/campaign_flow.h"
#include "scenario/cutscenes/cut_scene.h"
#include "scenario/events/event_state.h"
#include "terrain/paths/path_planner.h"
#include "world/income/resource_income.h"
#include "world/objects/object_registry.h"
#include "world/selection/selection.h"
#include "world/sides/side_records.h"
#include "world/sides/side_statistics.h"
#include "world/sides/sides_state.h"
#include "world/sprites/map_sprite.h"
#include "world/sprites/sprite_manager.h"
#include "world/technology/code_availability.h"
#include "world/units/unit.h"
#include "world/units/unit_resume.h"

namespace {

// Bits tested in the event's flags word; RunningStep reads them afresh each tick, so holding a key
// counts, not pressing it.
inline constexpr uint32_t StepShiftFlag = 8;
inline constexpr uint32_t StepAltFlag = 16;
inline constexpr uint16_t NetworkGameMode = 1;
inline constexpr uint16_t TutorialGameMode = 3;
inline constexpr uint16_t WaypointCursorMode = 4;
inline constexpr uint16_t PlacementCursorMode = 8;
inline constexpr int NeutralSideNumber = 6;
inline constexpr uint32_t VictoryCounterPeriodMs = 1500;

BattleScreenState& StepScreen() {
    return GetBattleScreenState();
}

// With no display at all this answers false, so the tick does its full input and scrolling work.
bool BlackedOut() {
    const Display* display = GetDisplay();
    return display != nullptr && display->IsBlackedOut();
}

// A side needs a record, must be marked present and must not be eliminated; the victory counter
// shows -1 for the others.
bool IsSideActiveInBattle(int side) {
    const SideRecord* r = GetSideRecord(side);
    return r != nullptr && r->present != 0 && GetBattleState().sideEliminated[side] == 0;
}

// The side's objects whose sprite is a flag ("BMFL").
int CountFlags(int side) {
    const ObjectRegistry* registry = GetObjectRegistry();
    if (registry == nullptr) return 0;
    const uint32_t flag = tess::bytes::FourCC("BMFL");
    int count = 0;
    // Follows the side's own linked list through sideNext, so nothing outside that side is
    // visited.
    for (const WorldObject* o = registry->sideHeads[side]; o != nullptr; o = o->sideNext) {
        if (o->sprite != nullptr && o->sprite->code == flag) ++count;
    }
    return count;
}

// The popup hangs on the map view as its cursor object, so without a view there is none. It is
// looked up anew each time because it can be replaced or cleared between ticks.
PopupDialog* StepPopup() {
    MapView* view = GetMapView();
    return view ? GetMapCursorObject(view) : nullptr;
}

// Steps 2.1 to 2.6 of a running tick; false when the battle logic is off and the tick ends.
bool RunningStep(InterfaceEvent* event, uint32_t now) {
    BattleScreenState& s = StepScreen();
    const bool shift = (event->flags & StepShiftFlag) != 0;
    const bool alt = (event->flags & StepAltFlag) != 0;
    // A blackout skips keys, site events, cursor, panel and scrolling, but the world update
    // further down still runs.
    if (!BlackedOut()) {
        // Letting Shift go ends a waypoint list: the patrol runs back to where it began.
        if (!shift && s.cursorMode == WaypointCursorMode && s.waypointCount > 0) {
            // The command goes out for the head of the selection while the screen is still in
            // waypoint mode; only then is cursor mode 0 requested.
            BattleCommand release;
            release.kind = 13;
            release.object = GetSelectionHead();
            release.x = -1;
            release.y = -1;
            ExecuteBattleCommand(release);
            SetPanelValue(GetControlPanel(), 0, GetSelectionKind());
            SetCursorMode(0, 0, -1, -1, -1);
        }
        MapView* view = GetMapView();
        if (!shift && !alt) {
            SetWaypointMarkersShown(0);
            // A pending placement reset waits until both Shift and Alt are up. The request is
            // cleared even if the cursor has left placement mode meanwhile, so it can't end a
            // later placement.
            if (s.placementResetPending == 1) {
                s.placementResetPending = 0;
                if (s.cursorMode == PlacementCursorMode) {
                    s.cursorMode = 0;
                    if (view) {
                        SetPlacementGhost(view, 0, 0, 0, 0, 0);
                        view->fullRedraw = 1;
                    }
                }
            }
        } else {
            SetWaypointMarkersShown(1);
        }
        // Tested after the key handling above, so waypoint lists and placements still end while
        // the logic is off. Returning false ends the whole tick, including drawing and the popup's
        // tick.
        if (s.battleLogicActive != 1) return false;
        // Sites and events run on every 18th tick that gets here. Three such rounds raise
        // statsBroadcastRounds from 0 to 3 and the fourth broadcasts, so from a fresh start the
        // statistics go out at tick 72.
        if (++s.siteEventTicks >= 18) {
            RechargeSites();
            EventsTick();
            s.siteEventTicks = 0;
            if (s.statsBroadcastRounds == 3) {
                s.statsBroadcastRounds = 0;
                BroadcastPlayerStats();
            } else {
                ++s.statsBroadcastRounds;
            }
        }
        UpdateBattleCursor(event);
        ++s.clickTicks;
        if (ControlPanel* panel = GetControlPanel()) ControlPanelTick(panel);
        // battleStarted is set later in the tick than this test, so the map neither scrolls nor
        // animates before the first frame has been prepared.
        if (view && IsMapLoaded(view) && s.battleStarted == 1 && !BlackedOut()) {
            ScrollStepForTick(event->x, event->y);
            RefreshMapCounter();
            // Asked every tick, but UpdateVictoryCounter returns early until its own period has
            // passed.
            if (view->mapCounter.shown) UpdateVictoryCounter(0);
            ApplyPendingScroll(view);
            AnimateTerrainTiles(view, tess::clock::TimeGetTime());
            if (AnimationManager* animations = GetAnimationManager())
                animations->PurgeIdleAnimations();
        }
    } else if (s.battleLogicActive != 1) {
        return false;
    }
    // The run state is read again because the event tick and the other calls above may have
    // changed it; a game halted there must not move its objects.
    if (s.gameRunState == RunningRunState) {
        // The panel paints on the render thread from these objects: they change under the lock.
        const PanelWorldLock lock;
        // The phase runs 1, 2, 3, 4, 0, so the sprite pass happens on every fifth running tick.
        s.spritePassPhase = static_cast<int16_t>((s.spritePassPhase + 1) % 5);
        if (s.spritePassPhase == 0) {
            if (SpriteManager* sprites = GetSpriteManager()) sprites->ForEachVisibleSprite();
        }
        if (ObjectRegistry* registry = GetObjectRegistry()) registry->UpdateAllObjects(now);
        RandomWeatherTick(now);
    }
    return true;
}

// Prepares everything the player first sees: gamma, items, upgrades and vision come before the
// blackout is lifted, so the map isn't shown with stale vision. Every use of the view and display
// here allows for null.
void FirstFrameWork() {
    MapView* view = GetMapView();
    Display* display = GetDisplay();
    if (display) display->MergeDirtyRect(0, 0, 1600, 1200);
    InvalidatePanel(GetControlPanel());
    // Brightness level 2, for example, gives 65535 - 16382 = 49153.
    const uint16_t gamma = GammaForLevel(GetProgramOptions().options.brightness);
    if (display) display->SetGammaLevels(gamma, gamma, gamma, 0);
    BuildDistanceVolumeTable();
    if (display) display->PresentFrame(1, 1, 1, 1);
    AnnounceHeroItems();
    CheckNewUpgrades();
    CheckNewUnits();
    // Fog takes precedence: with both settings on, only the fog pass runs.
    if (IsFogOfWarOn()) {
        FogVisionPass();
    } else if (IsShroudOn()) {
        ShroudVisionPass();
    }
    if (display) display->SetBlackout(0);
    if (view) view->fullRedraw = 1;
    RedrawPanelMinimap();
    const uint16_t mode = GetGameMode();
    // A network game skips this and starts its countdown in OnBattleStarted, so waiting for the
    // other machines doesn't use up the time.
    if (StepScreen().battleStartTimerOn && mode != NetworkGameMode) {
        ResyncMapTimerClock();
        StartMapTimer(StepScreen().battleStartTimerSeconds, -1);
    }
    // The reset also zeroes the refresh time, so a counter that is shown gets its values at once.
    UpdateVictoryCounter(1);
    if (mode != NetworkGameMode && mode != TutorialGameMode) OpenVictoryConditionsAtStart();
    if (view) {
        LogPrintf(StartupLog(), "The battle's first frame: view at %d, %d.\n", view->originX,
                  view->originY);
    }
}

// A network battle's first frame waits for the other machines under a message dialog.
void WaitForPlayers() {
    // No box is needed if the handshake is already over, no game is in progress or this is not a
    // network game.
    if (IsBattleStartHandshakeDone() || GetBattleState().gameInProgress == 0 ||
        GetGameMode() != NetworkGameMode)
        return;
    if (MapView* view = GetMapView()) {
        // The box holds the run state at 0 while it is shown.
        SetMapCursorObject(view, std::make_unique<MessageDialog>(nullptr, 1, 330, 160));
    }
    RefreshCommandPanel(1);
    NetSession* session = GetNetSession();
    // Without a session the slot falls back to 0.
    const uint16_t slot = session ? static_cast<uint16_t>(session->GetLocalPlayerSlot()) : 0;
    const auto payload = BuildBattleReadyPayload(slot);
    SendNetMessage(0, BattleReadyMessage, payload.data(), payload.size(), DispatchNetMessage, false,
                   false, true);
}

}  // namespace

// Every machine has loaded the battle (513): the waiting box goes, the start countdown runs and
// a multiplayer game shows its victory conditions.
void OnBattleStarted() {
    MapView* view = GetMapView();
    // The waiting box is cleared before the victory conditions are opened below, so clearing can't
    // touch the new dialog.
    if (view != nullptr) ClearMapCursorObject(view);
    InvalidatePanel(GetControlPanel());
    if (StepScreen().battleStartTimerOn) {
        ResyncMapTimerClock();
        StartMapTimer(StepScreen().battleStartTimerSeconds, -1);
    }
    if (GetGameMode() == NetworkGameMode) OpenVictoryConditionsAtStart();
}

// Passes on the message layer's own flag; the battle screen keeps no copy that could fall out of
// step.
bool IsBattleStartHandshakeDone() {
    return HasBattleStarted();
}

// Runs the world step first, then the first-frame switch, computer players and drawing, then the
// popup, and last the first frame's work. One clock reading serves the whole tick, so objects,
// weather and resource transfers agree on the time.
void BattleScreenTick(InterfaceEvent* event) {
    if (event == nullptr || GetObjectRegistry() == nullptr) return;
    BattleScreenState& s = StepScreen();
    const uint32_t now = GetGameClock();
    if (s.gameRunState == RunningRunState && !RunningStep(event, now)) return;

    MapView* view = GetMapView();
    bool firstFrame = false;
    // While the view or map is not ready battleStarted stays 0, so this is tried again on each
    // later tick that gets this far.
    if (s.battleStarted == 0 && view && IsMapLoaded(view)) {
        if (InterfaceSystem* interface = GetInterfaceSystem())
            interface->SetWindowDepth(PanelStripWindow, 150);
        SetResourceCounterLayout(4);
        view->fullRedraw = 1;
        InvalidatePanel(GetControlPanel());
        s.battleStarted = 1;
        firstFrame = true;
        // The first frame forces the running state, so the branch below is chosen by the new
        // value, not by the one the tick began with.
        SetGameRunState(RunningRunState);
    }
    if (s.gameRunState == RunningRunState) {
        if (view && s.battleStarted == 1) {
            {
                // The inner block ends the lock before RenderMapView, so drawing the map doesn't
                // hold up the panel's render thread.
                const PanelWorldLock lock;
                DeliverResourceTransfers(now);
                RunAISteps();
            }
            // The first frame is not drawn here, since FirstFrameWork presents it after its own
            // preparation.
            if (!firstFrame) {
                RenderMapView(view, 0, -1, -1, -1, -1);
                // The counter climbs from 0 to 201 over 201 ticks, and the next one restores the
                // occupancy and starts again at 0, so it happens once in 202 drawn ticks.
                if (s.occupancyCheckTicks > 200) {
                    s.occupancyCheckTicks = 0;
                    if (SpriteManager* sprites = GetSpriteManager())
                        sprites->RestoreUnitOccupancy();
                } else {
                    ++s.occupancyCheckTicks;
                }
            }
        }
    } else {
        // The talking figure is redrawn every tick, so its mouth moves while it speaks.
        if (MapSprite* talking = GetTalkingUnitSprite()) talking->InvalidateSprite();
        // A cut-scene keeps its sprites and map view moving with its own phase counter, while
        // world objects are not updated. In the halted state this branch draws no map.
        if (s.gameRunState == CutSceneRunState) {
            s.cutSceneSpritePhase = static_cast<int16_t>((s.cutSceneSpritePhase + 1) % 5);
            if (s.cutSceneSpritePhase == 0) {
                if (SpriteManager* sprites = GetSpriteManager()) sprites->ForEachVisibleSprite();
            }
            if (view) RenderMapView(view, 0, -1, -1, -1, -1);
        }
    }
    // The popup ticks in the halted state too, so a message box that stops the game still gets its
    // own ticks.
    if (PopupDialog* popup = StepPopup()) popup->OnTick(event);
    // Comes after the popup's tick, so a dialog opened by the first frame gets its first tick on a
    // later event.
    if (firstFrame) {
        FirstFrameWork();
        WaitForPlayers();
    }
}

void RunAISteps() {
    BattleScreenState& s = StepScreen();
    const uint16_t mode = GetGameMode();
    // Once the battle is decided the computer players stop, except in a network game.
    if (IsBattleDecided() && mode != NetworkGameMode) return;
    // Rebuilt on every call, before the one-in-ten gate below, so the grid is also fresh on ticks
    // when no computer player acts.
    BuildPathCostGrid();
    // From 9 the counter wraps to 0, and only then does the rest run. It advances outside play
    // mode too, so the rhythm isn't held back.
    s.aiStepCounter = static_cast<uint8_t>((s.aiStepCounter + 1) % 10);
    if (s.aiStepCounter != 0 || !IsPlayMode()) return;
    // A cut-scene suspends the players' and neutral objects' steps, but not the critters below.
    if (GetCutScene() == nullptr) {
        // A busy sprite manager holds back only AIManagerTick; the object steps after it still
        // run.
        const SpriteManager* sprites = GetSpriteManager();
        if (GetAIManager() != nullptr && sprites != nullptr && !IsSpriteManagerBusy(sprites))
            AIManagerTick();
        RunPlayerObjectAI(LocalSide());
        if (mode != TutorialGameMode) RunPlayerObjectAI(NeutralSideNumber);
    }
    NetSession* session = GetNetSession();
    // Only the hosting machine moves the critters; without a session they don't move from here.
    if (session && session->IsHosting() && mode != TutorialGameMode) RunCritterSteps();
}

// Twenty bytes follow the item record, so the record must be 164 bytes to fill the 184 exactly; a
// longer one would run past the array in the final copy. The caller's pointer must cover a whole
// record.
std::array<uint8_t, HeroItemPayloadSize> BuildHeroItemPayload(const uint8_t* itemRecord,
                                                              int16_t slot, uint32_t heroId,
                                                              uint16_t localPlayer) {
    tess::bytes::ByteWriter w;
    w.Bytes(itemRecord, ItemRecordSize);
    w.I16(-1);
    w.I16(slot);
    w.U32(heroId);
    w.U8(0);
    w.U8(0);
    w.Zeros(6);  // 174-179 carry nothing
    w.U8(0);
    // Lands at byte 181, an odd offset, which is why the payload is written field by field rather
    // than copied from a plain struct.
    w.U16(localPlayer);
    w.U8(1);
    std::array<uint8_t, HeroItemPayloadSize> out{};
    std::copy(w.Buffer().begin(), w.Buffer().end(), out.begin());
    return out;
}

std::array<uint8_t, BattleReadyPayloadSize> BuildBattleReadyPayload(uint16_t slot) {
    std::array<uint8_t, BattleReadyPayloadSize> out{};
    tess::bytes::StoreU16(out.data(), slot);
    return out;
}

void AnnounceHeroItems() {
    const HeroRecordBytes& hero = GetCurrentHeroRecord();
    const Unit* heroUnit = GetSideHeroUnit(LocalSide());
    // Without a hero unit on the map the items are still sent, with object id 0.
    const uint32_t heroId = heroUnit ? heroUnit->id : 0;
    const uint16_t localPlayer = static_cast<uint16_t>(LocalSide());
    for (int slot = 0; slot < HeroItemSlotCount; ++slot) {
        // The stored bytes go out unchanged; the record is parsed only to see whether the slot is
        // in use.
        const uint8_t* record = hero.data() + hero_offset::Items + slot * ItemRecordSize;
        tess::bytes::ByteReader in(record, ItemRecordSize);
        const ItemRecord item = ReadItemRecord(in, false);
        // Empty slots are skipped but not closed up: items in slots 0 and 2 are announced as 0 and
        // 2.
        if (item.slotInUse == -1) continue;
        const auto payload =
            BuildHeroItemPayload(record, static_cast<int16_t>(slot), heroId, localPlayer);
        SendNetMessage(0, HeroItemMessage, payload.data(), payload.size(), DispatchNetMessage,
                       false, false, true);
    }
}

void ShowVictoryCounter(uint8_t on) {
    ShowMapCounter(on);
    // Hiding leaves the counter's values as they were.
    if (!on) return;
    std::array<int16_t, MapCounterSlots> values{};
    for (int side = 0; side < MapCounterSlots; ++side) {
        // As an unsigned 16-bit value, -1 is the 65535 that marks an inactive side.
        values[side] = IsSideActiveInBattle(side) ? 0 : -1;
    }
    SetMapCounter(values.data());
}

void UpdateVictoryCounter(uint8_t reset) {
    BattleScreenState& s = StepScreen();
    const int32_t condition = GetVictoryConditionNumber();
    if (reset) {
        // Zero stands for "never refreshed" and lets the period test below pass at once.
        s.victoryCounterRefreshTime = 0;
        // These numbers must match the cases of the switch below: a condition listed only here
        // would show a counter that is never filled.
        const bool counted =
            condition == 4 || condition == 5 || condition == 7 || condition == 8 || condition == 12;
        ShowMapCounter(counted ? 1 : 0);
    }
    MapView* view = GetMapView();
    if (view == nullptr || !view->mapCounter.shown) return;
    const uint32_t now = tess::clock::TimeGetTime();
    // Unsigned subtraction survives the clock's wrap: from 4294967000 to 500 it gives 796 ms, so
    // the refresh still waits.
    if (s.victoryCounterRefreshTime != 0 &&
        now - s.victoryCounterRefreshTime < VictoryCounterPeriodMs)
        return;
    s.victoryCounterRefreshTime = now;
    const SideStatisticsState& stats = GetSidesState().statistics;
    std::array<int16_t, MapCounterSlots> values{};
    for (int side = 0; side < MapCounterSlots; ++side) {
        if (!IsSideActiveInBattle(side)) {
            values[side] = -1;
            continue;
        }
        switch (condition) {
            case 4:
                values[side] = static_cast<int16_t>(stats.events[2][side]);
                break;
            case 5:
                values[side] = static_cast<int16_t>(stats.units[side].kills);
                break;
            case 12:
                values[side] = static_cast<int16_t>(CountFlags(side));
                break;
            case 7:
                // The side's keep level comes from the registry, or 0 without one.
                values[side] = static_cast<int16_t>(
                    GetObjectRegistry() ? GetObjectRegistry()->GetKeepLevel(side) : 0);
                break;
            case 8: {
                const SideRecord* r = GetSideRecord(side);
                // The scarcest resource is what counts: stocks of 40, 10 and 25 show 10.
                values[side] =
                    r ? *std::min_element(r->stocks.begin(), r->stocks.end()) : int16_t{0};
                break;
            }
            default:
                // A counter shown for another condition keeps its present values, since
                // SetMapCounter is never reached.
                return;
        }
    }
    SetMapCounter(values.data());
}
