/*
 * Rebuilds the front end on entry, follows the pointer over seven buttons and starts the choice
 * the player clicks. EnterMainMenu renews the network session, applies the options and opens the
 * window; from then on MainMenuHandler turns hover events into a highlight, ticks into glow frames
 * and clicks into RunMainMenuChoice. These meet in MainMenuState, where a highlight set by a hover
 * is picked up by the next tick. A choice whose next screen refuses to open comes back through
 * EnterMainMenu, so that function must cope with being called again at any point after a choice.
 */
#include "frontend/menu/main_menu.h"

#include <memory>

#include "audio/music/music.h"
#include "audio/sound/sound_sets.h"
#include "audio/sound/sound_system.h"
#include "dialogs/help/screen_help.h"
#include "dialogs/help/tutorial_start.h"
#include "frame/clock/game_clock.h"
#include "frame/system/program_instance.h"
#include "frontend/loading/loading_screen.h"
#include "frontend/menu/editor_entry.h"
#include "frontend/online_links.h"
#include "frontend/options/option_defaults.h"
#include "frontend/options/options_screen.h"
#include "frontend/options/options_writer.h"
#include "frontend/setup/campaign_battle.h"
#include "frontend/setup/sample_road.h"
#include "graphics/display/display.h"
#include "graphics/sprites/memory_budget.h"
#include "heroes/campaign_link/campaign_queries.h"
#include "heroes/campaign_links.h"
#include "heroes/roster/hero_roster.h"
#include "interface/input/pending_input.h"
#include "interface/interface_system.h"
#include "interface/program_links.h"
#include "interface/screen_handlers.h"
#include "messages/messages_state.h"
#include "messages/session/net_session.h"
#include "platform/clock/clock.h"
#include "records/computer_heroes.h"
#include "records/options_record.h"
#include "records/program_status.h"
#include "scenario/campaign/campaign_data.h"

namespace {

constexpr int32_t MenuW = MainMenuWindowId;
constexpr int32_t ChoiceWaitMs = 500;
constexpr int32_t SessionSettleMs = 500;
// The description picture shows no cell at this offset (it lies outside the picture).
constexpr int32_t NoDescription = 10000;
// A glow strip lies over its still picture; at rest it shows a place outside its picture, which
// draws nothing.
constexpr int32_t StripAway = 4000;

// Indexed by menu choice, so the order must match the cases of RunMainMenuChoice and the rows of
// HoverSlot and DescriptionCell. Row 3 is the exit button, with still control 21201, strip control
// 21200 and strip picture 292.
constexpr MenuButtonLook Looks[MainMenuChoiceCount] = {
    {21189, 21188, 285, "butt_camp1anim.bmp"},    {21191, 21190, 301, "butt_skirm1anim.bmp"},
    {21193, 21192, 295, "butt_multi1anim.bmp"},   {21201, 21200, 292, "butt_exit1anim.bmp"},
    {21195, 21194, 304, "butt_tute1anim.bmp"},    {21197, 21196, 289, "butt_edit1anim.bmp"},
    {21199, 21198, 296, "butt_options1anim.bmp"},
};
// Interface sound slots of the hover: centre, left and right highlight.
constexpr int HoverSlot[MainMenuChoiceCount] = {3, 3, 3, 2, 4, 4, 4};
// The x and y offset of each choice's description within one picture, in cells 440 apart across
// and 270 apart down. Choice 4, for example, stands at (440, 270).
constexpr int32_t DescriptionCell[MainMenuChoiceCount][2] = {
    {0, 0}, {0, 270}, {0, 540}, {440, 0}, {440, 270}, {440, 540}, {0, 810}};
// Loaded on entry before the window opens. The strip pictures named in Looks are all among them.
constexpr int32_t MenuPictures[] = {517, 516, 307, 323, 286, 285, 287, 289, 292,
                                    290, 293, 295, 299, 301, 302, 304, 297, 296};

// The state sits behind a pointer so that a reset can replace it whole. A reference taken from
// GetMainMenuState must therefore not be kept across ResetMainMenuState.
std::unique_ptr<MainMenuState>& MenuHolder() {
    static std::unique_ptr<MainMenuState> state = std::make_unique<MainMenuState>();
    return state;
}

// Six buttons share one control id and differ by instance; the exit button has an id of its own.
// In both cases the instance is the choice index, which lets the handler pass it on without a
// lookup.
int32_t ButtonControl(int32_t index) {
    return index == MainMenuExitChoice ? menuctl::ExitButton : menuctl::Button;
}

void MenuPlaySlot(int slot) {
    if (SoundSystem* sound = GetSoundSystem())
        sound->StartSoundChannel(GetInterfaceSoundChannel(slot), 0, 0);
}

void Wait(uint32_t ms) {
    tess::clock::CurrentClock().SleepMs(ms);
}

// A negative index hides the description. Any other index must be a valid choice, as the table is
// read without a check.
void ShowDescription(InterfaceSystem& ui, int32_t index) {
    if (index < 0) {
        ui.SetControlPictureOffset(MenuW, menuctl::Description, 0, NoDescription, NoDescription);
    } else {
        ui.SetControlPictureOffset(MenuW, menuctl::Description, 0, DescriptionCell[index][0],
                                   DescriptionCell[index][1]);
    }
}

void MenuRestButton(InterfaceSystem& ui, int32_t index) {
    const MenuButtonLook& look = Looks[index];
    ui.SetControlPictureOffset(MenuW, look.still, 0, 0, 0);
    ui.SetControlPictureOffset(MenuW, look.strip, 0, StripAway, StripAway);
}

// Frames lie side by side in the strip: frame 2 starts at x 312 and the last, 23, at 3588. All 24
// end at 3744, so the resting offset of 4000 lies beyond them. The exit button stays at x 0
// whatever the frame.
void ShowGlowFrame(InterfaceSystem& ui, int32_t index, int32_t frame) {
    const MenuButtonLook& look = Looks[index];
    const int32_t x = index == MainMenuExitChoice ? 0 : frame * GlowFrameWidth;
    ui.SetControlPictureOffset(MenuW, look.strip, 0, x, 0);
}

// Each strip is pointed at its file the first time its own button glows.
void PrepareStripFile(int32_t index) {
    MainMenuState& s = GetMainMenuState();
    // One bit per choice; the seven choices fit into the eight bits of stripFilesAssigned.
    const uint8_t bit = static_cast<uint8_t>(1u << index);
    if (s.stripFilesAssigned & bit) return;
    if (Display* d = GetDisplay()) {
        d->SetPictureFile(Looks[index].stripPicture, Looks[index].stripFile);
        // The unload comes after the new file is set, so that a copy loaded earlier, as by the
        // preload on entry, is not kept in place of the new file's picture.
        d->UnloadPicture(Looks[index].stripPicture);
    }
    s.stripFilesAssigned |= bit;
}

// Puts the highlighted button to rest and clears the animation with it, so the next highlight
// starts at frame 0. Without resetBackground the background stays at the frame MenuHighlight gave
// it; the handler asks for the reset only over ResetArea.
void MenuEndHighlight(InterfaceSystem& ui, bool resetBackground) {
    MainMenuState& s = GetMainMenuState();
    if (s.highlighted >= 0) MenuRestButton(ui, s.highlighted);
    s.highlighted = -1;
    s.animated = -1;
    ShowDescription(ui, -1);
    s.frameCounter = 0;
    s.tickDivider = 0;
    if (resetBackground) ui.SetControlPictureOffset(MenuW, menuctl::Background, 0, 0, 0);
}

void MenuHighlight(InterfaceSystem& ui, int32_t index) {
    MainMenuState& s = GetMainMenuState();
    // Hover events repeated over the same button end here; otherwise each would play the sound
    // again.
    if (index < 0 || index >= MainMenuChoiceCount || index == s.highlighted) return;
    MenuPlaySlot(HoverSlot[index]);
    // Coming from rest, the background moves to its second frame, at y 545. Going from one button
    // to another it already shows that frame, and just the old button has to be put to rest.
    if (s.highlighted < 0) {
        ui.SetControlPictureOffset(MenuW, menuctl::Background, 0, 0, s.backgroundFrames[1]);
    } else {
        MenuRestButton(ui, s.highlighted);
    }
    // The glow is not started here: animated keeps its old value, and MenuGlowTick sees the
    // difference on its next call.
    s.highlighted = index;
    ShowDescription(ui, index);
    ui.MarkWindowDirty(MenuW);
}

// Advances the glow by one frame every second tick. The first tick after a new highlight shows
// frame 0, the third frame 1, the fifth frame 2; after frame 23 it wraps, so one round takes 48
// ticks.
void MenuGlowTick(InterfaceSystem& ui) {
    MainMenuState& s = GetMainMenuState();
    if (s.highlighted < 0) return;
    if (s.highlighted != s.animated) {
        s.animated = s.highlighted;
        PrepareStripFile(s.animated);
        ShowGlowFrame(ui, s.animated, 0);
        s.frameCounter = 1;
        s.tickDivider = 0;
        return;
    }
    if (s.tickDivider == 0) {
        s.tickDivider = 1;
        return;
    }
    s.tickDivider = 0;
    // frameCounter holds the frame to show next, so it may stand at 24 between calls and has to be
    // wrapped before it is used.
    if (s.frameCounter >= GlowFrameCount) s.frameCounter = 0;
    ShowGlowFrame(ui, s.animated, s.frameCounter);
    ++s.frameCounter;
}

// The menu is built while the main loop waits for it: each step puts the frame on the screen.
void PresentNow(Display* d) {
    if (!d) return;
    d->InvalidateScreen();
    d->PresentFrame(1, 1, 1, 0);
    d->ShowPresentedFrame();
}

// The window is hidden and closed within one screen update. Pass false when picture 517 has
// already been unloaded, as the exit choice does before its fade.
void CloseMenu(bool unloadBackground = true) {
    Display* d = GetDisplay();
    if (d) d->BeginScreenUpdate();
    if (InterfaceSystem* ui = GetInterfaceSystem()) {
        ui->HideWindow(MenuW, 0, 0, false);
        ui->CloseWindow(MenuW);
    }
    if (d && unloadBackground) d->UnloadPicture(517);
    if (d) d->EndScreenUpdate();
}

// Replaces the network session by a fresh offline one; false when none could be made.
bool RenewNetSession() {
    // The old session must be freed before the new one is created, and the pause is spent only if
    // there was one. Without a program instance or its transports no session can be made, and the
    // result is false.
    if (GetNetSession()) {
        FreeNetSession();
        Wait(SessionSettleMs);
    }
    const ProgramInstance* instance = GetProgramInstance();
    platform::session::SessionOptions transport;
    transport.transports = instance ? instance->transports : nullptr;
    return transport.transports && CreateNetSession(GetApplicationGuid(), transport);
}

void ResetButtons(InterfaceSystem& ui) {
    ShowDescription(ui, -1);
    for (int32_t i = 0; i < MainMenuChoiceCount; ++i) {
        MenuRestButton(ui, i);
        ui.SetControlState(MenuW, ButtonControl(i), i, state::Normal);
    }
}

}  // namespace

MainMenuState& GetMainMenuState() {
    return *MenuHolder();
}

// The new state has firstEntry set again, so the next EnterMainMenu repeats the blackout, the
// music start and the centring of the pointer.
void ResetMainMenuState() {
    MenuHolder() = std::make_unique<MainMenuState>();
    ResetGameModeRecord();
}

const MenuButtonLook& GetMenuButtonLook(int32_t index) {
    // An index out of range yields the look of choice 0, so the reference returned is valid for
    // any argument.
    return Looks[index < 0 || index >= MainMenuChoiceCount ? 0 : index];
}

// Works in a fixed order: first-time loading, clearing of settings from an earlier game, the
// session, then options, pictures and window. A failed session, a launch from a lobby and a return
// from online play each leave before the window is opened.
void EnterMainMenu(int, int) {
    MainMenuState& s = GetMainMenuState();
    Display* d = GetDisplay();
    // Kept in a local because the flag is cleared at once, while the pointer is placed much
    // further down.
    const bool first = s.firstEntry != 0;
    if (first) {
        s.firstEntry = 0;
        // The blackout goes up before the two large loads and the frame is presented between them.
        // It stays up until the finished menu lifts it near the end of this function.
        if (d) {
            d->SetBlackoutPicture(486);
            d->SetBlackout(1);
            PresentNow(d);
            d->EnsurePictureLoaded(517);
            PresentNow(d);
            d->EnsurePictureLoaded(516);
            PresentNow(d);
        }
        PlayMusicTrack(0);
    }

    InstallLoadingMessageHandlers();
    ResetComputerHeroSettings();
    AdvancedOptionsRecord& advanced = GetProgramOptions().advanced;
    advanced.fixedHeroLevelOn = 0;
    advanced.fixedRules = 0;
    ClearCampaignBattleFlag();
    // The campaign's provinces are read again where the campaign or its saved game is entered.
    FreeCampaignProvinces();

    if (SoundSystem* sound = GetSoundSystem(); sound && sound->IsEaxEnabled())
        SetEaxEnvironment(sound, 1);

    if (!RenewNetSession()) {
        if (InterfaceSystem* ui = GetInterfaceSystem())
            ui->RequestQuit();
        else
            RequestProgramQuit();
        return;
    }
    if (NetSession* session = GetNetSession(); session && session->IsLobbyLaunched()) {
        if (InterfaceSystem* ui = GetInterfaceSystem())
            ui->RequestQuit();
        else
            RequestProgramQuit();
        return;
    }
    if (IsPlayingOnline()) {
        // This path does not reach the lift at the end, so a blackout set on first entry has to be
        // lifted here.
        if (d) d->SetBlackout(0);
        ReturnToOnlineLobby();
        return;
    }

    if (d) {
        // A battle may have lowered the picture cache's limit.
        d->SetCacheLimit(GetPictureCacheLimit());
        for (const int32_t picture : MenuPictures) d->EnsurePictureLoaded(picture);
    }
    // Gives the offsets 0, 545, 1090 and so on up to 2725; MenuHighlight uses the second.
    for (size_t k = 0; k < s.backgroundFrames.size(); ++k)
        s.backgroundFrames[k] = static_cast<int32_t>(k) * BackgroundFrameStep;

    // Must come before the calls below, which take the game speed and the tooltip level from the
    // record. The speed is passed on one higher than stored: 0 becomes 1.
    ReadOptionsOrDefaults();
    const OptionsRecord& options = GetProgramOptions().options;
    SetGameSpeed(static_cast<int16_t>(options.gameSpeed + 1));
    SetTooltipLevel(options.tooltipLevel);
    SetGameMode(GameModeNone);
    SetResolutionWidth(800);

    InterfaceSystem* ui = GetInterfaceSystem();
    if (d) {
        d->SetBlackoutPicture(486);
        d->HideMouseCursor();
        d->BeginScreenUpdate();
    }
    LoadInterfaceSounds(0);
    // A press that left the last screen before its release would keep the pressed cursor, and a
    // set-up left between its Start and the battle would keep the hover cursor off.
    ReleaseInterfaceButtonHeld();
    SetHoverCursorsEnabled(true);
    if (ui) {
        ui->OpenScreen(0, FrontEndScreenHandler);
        if (d) d->EnsurePictureLoaded(517);
        // Opened at (2000, 2000), outside the 800 pixel wide screen, then hidden, moved to the
        // corner and filled. RevealWindow shows it once its controls are set.
        ui->OpenWindow(MenuW, 2000, 2000, 100, MainMenuHandler);
        ui->HideWindow(MenuW, 0, 0, false);
        ui->PlaceWindow(MenuW, 0, 0);
        ui->SetControlState(MenuW, menuctl::ResetArea, 0, state::Normal);
        ui->SetControlState(MenuW, menuctl::BackgroundArea, 0, state::Normal);
        if (d) d->EnsurePictureLoaded(516);
        ui->SetLabelAlignment(MenuW, menuctl::Version, 0, 0);
        ui->SetControlText(MenuW, menuctl::Version, 0, "1.00");
        ui->RevealWindow(MenuW, 0, 0);
        ResetButtons(*ui);
        // A fresh visit starts from the first background frame.
        s.highlighted = s.animated = -1;
        ui->SetControlPictureOffset(MenuW, menuctl::Background, 0, 0, 0);
    }
    if (d && first) d->SetMousePosition(400, 300);
    if (d) {
        d->SetBlackout(0);
        if (first) d->SetMousePosition(400, 300);
        d->EndScreenUpdate();
        PresentNow(d);
        d->ShowMouseCursor();
    }
    tess::window::WindowSystem* windows = GetProgramWindows();
    // Input that piled up while the menu was being built is dropped, so that an early click does
    // not press a button the player had not yet seen.
    if (windows) DiscardPendingInput(*windows);
    if (windows && d && d->GetMainWindow() && windows->GetForegroundWindow() != d->GetMainWindow())
        windows->ShowWindow(d->GetMainWindow(), tess::window::SW_SHOW);
    ShowScreenHelp(0, 0);
}

// Answers 1 to every event, also to those it ignores. For the buttons, the event's instance is the
// choice index.
int32_t MainMenuHandler(InterfaceEvent* event) {
    InterfaceSystem* ui = GetInterfaceSystem();
    if (!event || !ui) return 1;
    switch (event->code) {
        case ev::Hover:
            // Leaving the buttons for nothing or for BackgroundArea ends the highlight but keeps
            // the background frame; ResetArea below also returns the background to its first
            // frame.
            if (event->controlId == -1 || event->controlId == menuctl::BackgroundArea) {
                MenuEndHighlight(*ui, false);
            } else if (event->controlId == menuctl::ResetArea) {
                MenuEndHighlight(*ui, true);
            } else if (event->controlId == menuctl::Button ||
                       event->controlId == menuctl::ExitButton) {
                MenuHighlight(*ui, event->instance);
            }
            break;
        case ev::Tick:
            MenuGlowTick(*ui);
            break;
        case ev::Click:
            if (event->controlId == menuctl::Button || event->controlId == menuctl::ExitButton)
                RunMainMenuChoice(event->instance);
            break;
        case ev::Key:
            if (event->controlId == key::F1) ShowScreenHelp(0, 1);
            break;
        default:
            break;
    }
    return 1;
}

// The mode is set per choice: campaign 2, skirmish 0, multiplayer 1, tutorial 3, editor 4. If the
// next screen does not open, EnterMainMenu puts the mode back to GameModeNone. The online flag has
// to be 0 by then, or that call would go to the online lobby instead of the menu.
void RunMainMenuChoice(int32_t index) {
    if (index < 0 || index >= MainMenuChoiceCount) return;
    PlayClickSound();
    Display* d = GetDisplay();
    switch (index) {
        case 0:
            Wait(ChoiceWaitMs);
            CloseMenu();
            SetGameMode(2);
            SetPlayingOnline(0);
            if (!OpenHeroRoster(0, 1)) EnterMainMenu();
            break;
        case 1:
            Wait(ChoiceWaitMs);
            SetGameMode(0);
            SetPlayingOnline(0);
            CloseMenu();
            // The roster opens only when TakeSampleMapRoad declines, and the menu returns only
            // when both do.
            if (!TakeSampleMapRoad() && !OpenHeroRoster(0, 0)) EnterMainMenu();
            break;
        case 2:
            Wait(ChoiceWaitMs);
            CloseMenu();
            if (!OpenHeroRoster(1, 0)) {
                EnterMainMenu();
                break;
            }
            // Set only once the roster is open; a failure has already gone back to the menu and
            // left the switch.
            SetPlayingOnline(0);
            SetGameMode(1);
            break;
        case 3:
            // Unloaded before the fade, which is why CloseMenu is told to leave it alone. The
            // interface and menu sounds are freed only after the fade.
            if (d) d->UnloadPicture(517);
            Wait(ChoiceWaitMs);
            if (d) d->FadeScreen(6, 1);
            CloseMenu(false);
            FreeInterfaceSounds();
            FreeMenuSounds();
            if (InterfaceSystem* ui = GetInterfaceSystem())
                ui->RequestQuit();
            else
                RequestProgramQuit();
            break;
        case 4:
            Wait(ChoiceWaitMs);
            SetGameMode(3);
            SetPlayingOnline(0);
            // The menu window stays open while the tutorial starts. On failure it has to be closed
            // here first, since EnterMainMenu opens it anew.
            if (!StartTutorial()) {
                CloseMenu();
                EnterMainMenu();
            }
            break;
        case 5:
            Wait(ChoiceWaitMs);
            CloseMenu();
            SetGameMode(4);
            SetPlayingOnline(0);
            if (InterfaceSystem* ui = GetInterfaceSystem()) ui->CloseScreen();
            if (d) d->SetMouseCursor(5);
            ShowLoadingScreen(1);
            SetLoadingProgress(0);
            if (GetEditorEntry().start == nullptr || !GetEditorEntry().start()) {
                // The editor could not start: the loading screen closes and the menu comes back.
                HideLoadingScreen();
                EnterMainMenu();
            }
            break;
        case 6:
            Wait(ChoiceWaitMs);
            CloseMenu();
            if (!OpenOptionsScreen()) EnterMainMenu();
            break;
    }
}

EditorEntry& GetEditorEntry() {
    static EditorEntry entry;
    return entry;
}
