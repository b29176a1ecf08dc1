/*
 * Opens and closes the battle's screen and passes its interface events on to the popup, the
 * battlefield mouse, the keys, the cursor or the tick. Pointer and key events go to the popup
 * first and reach the battlefield if it does not use them. The functions share the battle screen
 * state, where gameRunState decides whether mouse orders and ordinary keys take effect. Entering
 * sets up the clock, the counters and the mouse scheme before the screen is opened; leaving clears
 * the activity flags before the screen and its panel strip are closed.
 */
#include "battlescreen/screen/battle_screen.h"

#include "battlescreen/battle_screen_state.h"
#include "battlescreen/commands/battle_command.h"
#include "battlescreen/cursor/cursor_shape.h"
#include "battlescreen/keys/battle_keys.h"
#include "battlescreen/keys/key_map.h"
#include "battlescreen/mouse/mouse_schemes.h"
#include "battlescreen/panel/control_panel.h"
#include "battlescreen/panel/panel_drawing.h"
#include "battlescreen/panel/panel_input.h"
#include "battlescreen/results/campaign_item_link.h"
#include "battlescreen/results/online_report_links.h"
#include "dialogs/battle/popup_dialog.h"
#include "dialogs/help/object_help.h"
#include "frame/clock/game_clock.h"
#include "frame/texts/string_table.h"
#include "graphics/display/display.h"
#include "heroes/campaign_link/campaign_queries.h"
#include "heroes/campaign_links.h"
#include "heroes/hero_screen/hero_screen.h"
#include "interface/campaign_map_links.h"
#include "interface/interface_system.h"
#include "interface/interface_types.h"
#include "interface/windows/window_calls.h"
#include "map/map_operations.h"
#include "map/view/map_view.h"
#include "records/game_mode.h"
#include "records/loading_progress.h"
#include "records/options_record.h"
#include "scenario/campaign/campaign_flow.h"
#include "scenario/cutscenes/cut_scene.h"
#include "world/objects/object_registry.h"

namespace {

inline constexpr int32_t ScreenshotKey = 274;  // F9
inline constexpr int32_t ScreenshotText = 186;
inline constexpr uint32_t ShiftFlag = 8;
inline constexpr uint32_t AltFlag = 16;
inline constexpr int32_t TabKey = 9;
inline constexpr int32_t ShiftTabKey = 11;

BattleScreenState& S() {
    return GetBattleScreenState();
}

PopupDialog* Popup() {
    MapView* view = GetMapView();
    return view ? GetMapCursorObject(view) : nullptr;
}

// The battlefield mouse step: only while running, the scheme fills a record that is executed.
void BattlefieldMouse(InterfaceEvent* event) {
    BattleScreenState& s = S();
    // The scheme handler is null until one is set, as EnterBattleScreen does, so it is tested
    // before the call.
    if (s.gameRunState != RunningRunState || s.mouseSchemeHandler == nullptr) return;
    BattleCommand command;
    if (s.mouseSchemeHandler(static_cast<int32_t>(event->code),
                             static_cast<uint8_t>(event->flags & 1), event->x, event->y,
                             static_cast<uint8_t>(event->flags), command, 1)) {
        ExecuteBattleCommand(command);
    }
}

// Offers the event to the popup first; one that it uses stops here, so a click on the popup does
// not also give an order on the battlefield behind it.
void PointerEvent(InterfaceEvent* event) {
    if (GetMapView() == nullptr) return;
    if (PopupDialog* popup = Popup()) {
        bool used = false;
        switch (event->code) {
            case ev::Press:
                used = popup->OnButtonDown(event);
                break;
            case ev::Click:
                used = popup->OnButtonUp(event);
                break;
            default:
                used = popup->OnPointerMove(event);
                break;
        }
        if (used) return;
    }
    BattlefieldMouse(event);
}

void KeyEvent(InterfaceEvent* event) {
    if (IsHeroScreenOpen()) return;
    const int32_t key = event->controlId;
    // A cut scene takes every key: space, Enter and Escape skip its speech, and the rest are
    // dropped.
    if (GetCutScene() != nullptr) {
        if (key == ' ' || key == '\r' || key == 27) SkipCutSceneSpeech(GetCutScene());
        return;
    }
    // Worked out anew at each key event that gets this far, so the markers go away with the first
    // one carrying neither Shift nor Alt.
    SetWaypointMarkersShown((event->flags & (ShiftFlag | AltFlag)) != 0 ? 1 : 0);
    if (PopupDialog* popup = Popup()) {
        if (popup->OnKey(event)) return;
    }
    // Works in any run state and does not return, so while the battle runs the key also goes on to
    // PollBattleKeys.
    if (key == ScreenshotKey) {
        if (Display* display = GetDisplay()) display->SaveScreenshot(-1, 0, 0, 0, nullptr);
        SetScreenMessageText(GetString(ScreenshotText, nullptr, 0), -1);
        ShowScreenMessage(2, 2, -1, -1);
    }
    if (S().gameRunState == RunningRunState) PollBattleKeys(static_cast<uint16_t>(key));
}

}  // namespace

void ResetBattleTicks() {
    BattleScreenState& s = S();
    // The tick's rhythms start where a fresh program starts them: the scripts, the sprite passes
    // and the statistics broadcast fall on the same ticks of every battle.
    s.statsBroadcastRounds = 0;
    s.spritePassPhase = 0;
    s.cutSceneSpritePhase = 0;
    s.occupancyCheckTicks = 0;
    s.aiStepCounter = 0;
    s.victoryCounterRefreshTime = 0;
}

void EnterBattleScreen() {
    BattleScreenState& s = S();
    s.mouseSchemeHandler =
        GetProgramOptions().options.mouseScheme != 0 ? BattleMouseHandlerA : BattleMouseHandlerB;
    SetDefaultKeyBindings();
    // The clock is reset before the objects' update times are seeded, since the seeding takes the
    // clock's new value.
    ResetGameClock();
    if (ObjectRegistry* registry = GetObjectRegistry())
        registry->SeedUpdateTimes(true, GetGameClock());
    s.wallChainActive = 0;
    s.wallChainCount = 0;
    s.waypointCount = 0;
    s.siteEventTicks = 0;
    ResetBattleTicks();
    s.cursorMode = 0;
    s.battleStarted = 0;
    OpenScreen(BattleScreenNumber, BattleScreenHandler);
    // The choice depends on the width alone: 1024 puts the strip's top at 618, and a width not
    // listed gets 450 and the narrow layout. It must come before the strip's window is opened at
    // that height; UpdateBattleCursor later compares the pointer with the same value.
    switch (GetResolutionWidth()) {
        case 1600:
            s.panelStripTop = 1050;
            s.widePanelLayout = 1;
            break;
        case 1280:
            s.panelStripTop = 874;
            s.widePanelLayout = 1;
            break;
        case 1024:
            s.panelStripTop = 618;
            s.widePanelLayout = 1;
            break;
        default:
            s.panelStripTop = 450;
            s.widePanelLayout = 0;
            break;
    }
    if (InterfaceSystem* interface = GetInterfaceSystem()) {
        interface->OpenWindow(PanelStripWindow, 0, s.panelStripTop, -150, PanelCommand);
        interface->SetControlState(PanelStripWindow, 137, 0, 0);
        interface->MarkWindowDirty(PanelStripWindow);
    }
    s.battleScreenOpen = 1;
}

void LeaveBattleScreen() {
    BattleScreenState& s = S();
    s.battleScreenOpen = 0;
    SetBattleLogicActive(0);
    s.siteEventTicks = 0;
    s.battleStarted = 0;
    s.cursorMode = 65535;
    if (InterfaceSystem* interface = GetInterfaceSystem()) {
        // The screen is closed just when it is still the battle's own, so another one that has
        // taken its place stays open. The strip is a separate window and is closed in either case.
        if (interface->ScreenNumber() == BattleScreenNumber) interface->CloseScreen();
        interface->CloseWindow(PanelStripWindow);
    }
}

bool IsBattleScreenOpen() {
    return S().battleScreenOpen != 0;
}

int32_t BattleScreenHandler(InterfaceEvent* event) {
    if (event == nullptr) return 0;
    // The pointer, the keys and the tick change the selection, the units and the panel that the
    // render thread paints from: the whole event is handled under the display lock.
    const PanelWorldLock lock;
    switch (event->code) {
        case ev::Press:
        case ev::Click:
        case 3:
        case 4:
            PointerEvent(event);
            break;
        case 5:
            KeyEvent(event);
            break;
        case 9:
            BattleScreenTick(event);
            break;
        case 10:
            // Pointer moves count while the battle runs; the button events below update the cursor
            // in any run state.
            if (S().gameRunState != RunningRunState) break;
            UpdateBattleCursor(event);
            if (PopupDialog* popup = Popup()) popup->OnPointerMove(event);
            if (ControlPanel* panel = GetControlPanel()) PanelPointerMoved(panel, event);
            break;
        case 11:
        case 12:
        case 13:
        case 14:
            UpdateBattleCursor(event);
            break;
        // Codes 20 and 21 carry no key number of their own here and are passed on as Shift+Tab and
        // Tab.
        case 20:
            PollBattleKeys(ShiftTabKey);
            break;
        case 21:
            PollBattleKeys(TabKey);
            break;
        default:
            break;
    }
    return 0;
}

// The state is kept unsigned and cast back in GetGameRunState, so -1 is stored as 65535 and still
// read as -1. States 0 to 2 also bring the mouse cursor back; others leave it alone.
void SetGameRunState(int16_t state) {
    S().gameRunState = static_cast<uint16_t>(state);
    if (state >= 0 && state <= 2) {
        if (Display* display = GetDisplay()) display->ShowMouseCursor();
    }
}

int16_t GetGameRunState() {
    return static_cast<int16_t>(S().gameRunState);
}

void SetBattleLogicActive(uint8_t active) {
    S().battleLogicActive = active;
}

uint8_t IsBattleLogicActive() {
    return S().battleLogicActive;
}

void SetBattleScreenStarted(uint8_t started) {
    S().battleStarted = started;
}

uint8_t IsBattleScreenStarted() {
    return S().battleStarted;
}

// Any mode other than 0 turns the timer on. The seconds are stored even when it is turned off.
void SetBattleStartTimer(int mode, uint32_t seconds) {
    S().battleStartTimerOn = mode != 0 ? 1 : 0;
    S().battleStartTimerSeconds = seconds;
}

uint8_t IsBattleStartTimerOn() {
    return S().battleStartTimerOn;
}

uint32_t GetBattleStartTimerSeconds() {
    return S().battleStartTimerSeconds;
}

void DeleteCutScene() {
    if (GetCutScene() == nullptr) return;
    // The speech is stopped while the cut scene still exists, because the call needs the object
    // that is freed next.
    StopCutSceneSpeech(GetCutScene());
    FreeCutScene(0);
}

// Picks the cursor shape from the event and the pointer's height, and remembers whether a button
// is held. Nothing changes during a blackout or while the battle logic is inactive, and that
// includes the held flag.
void UpdateBattleCursor(InterfaceEvent* event) {
    BattleScreenState& s = S();
    Display* display = GetDisplay();
    if (event == nullptr || (display && display->IsBlackedOut()) || s.battleLogicActive == 0)
        return;
    // The top line belongs to the strip: with a top of 618, y = 618 is on it and 617 is
    // battlefield.
    const bool onStrip = event->y >= s.panelStripTop;
    auto setShape = [&](int32_t shape) {
        if (display) display->SetMouseCursor(shape);
    };
    switch (event->code) {
        case 9:
        case 10:
            if (PopupDialog* popup = Popup()) {
                // A popup that sets the cursor itself has the last word, over the battlefield and
                // the strip alike.
                if (popup->UpdateCursor(event)) return;
            }
            if (!onStrip) {
                setShape(GetBattleCursorShape(event->x, event->y, event->flags));
                return;
            }
            if (s.widePanelLayout == 1) ForgetPanelPointedObject();
            if (GetProgramOptions().options.tooltipLevel >= 2) ShowObjectHelp(nullptr);
            setShape(s.panelButtonHeld ? 3 : 2);
            return;
        case 11:
        case 13:
            // Recorded even off the strip, so a button pressed on the battlefield and dragged onto
            // the strip shows the held shape 3.
            s.panelButtonHeld = 1;
            if (onStrip) setShape(3);
            return;
        case 12:
        case 14:
            // Cleared wherever the button is released. Shape 4 lasts until the next move over the
            // strip, which sets 2 again.
            s.panelButtonHeld = 0;
            if (onStrip) setShape(4);
            return;
        default:
            return;
    }
}

uint16_t GammaForLevel(int16_t level) {
    return BrightnessGammaLevel(level);
}
