/*
 * Runs the pre-game set-up page from opening to leaving, for a host, a joiner or a single player.
 * EnterGameSetup resets the shared GameSetupState, opens the window and goes on through
 * HostSession or JoinSession, each of which calls PrepareSetupPage once it succeeds. After that
 * the window's callback, GameSetupPage, drives the page: ticks pump network messages and step the
 * glow, and clicks lead to the start or to LeaveGameSetup. LeaveGameSetup and LeaveSetupWithNotice
 * close the session first, then the panels and windows.
 */
#include "frontend/setup/setup_screen.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "audio/sound/sound_sets.h"
#include "dialogs/help/screen_help.h"
#include "frame/texts/string_table.h"
#include "frame/texts/text_format.h"
#include "frontend/loading/loading_screen.h"
#include "frontend/menu/main_menu.h"
#include "frontend/online_links.h"
#include "frontend/setup/admission.h"
#include "frontend/setup/game_options.h"
#include "frontend/setup/game_start.h"
#include "frontend/setup/scenario_choice.h"
#include "frontend/setup/scenario_choice_files.h"
#include "frontend/setup/setup_messages.h"
#include "frontend/setup/setup_state.h"
#include "frontend/slots/player_slots.h"
#include "graphics/display/display.h"
#include "interface/interface_system.h"
#include "messages/dispatch/net_message.h"
#include "messages/messages_state.h"
#include "messages/presence/player_presence.h"
#include "messages/session/net_session.h"
#include "platform/bytes/bytes.h"
#include "records/options_record.h"

namespace {

// CloseGameSetup closes these together, the page (253) and the single-player chat cover (336)
// among them. JoiningWindow (171) is not in the list, so the code that opens it must see to its
// closing.
constexpr int32_t SetupWindows[] = {253, 254, 293, 296, 303, 304, 306, 336};
constexpr uint16_t SetupSkirmishMode = 0;
constexpr uint16_t SetupMultiplayerMode = 1;
constexpr int32_t JoinWaitCursor = 5;
constexpr int32_t JoinArrowCursor = 1;

// Start and Leave: the hot area, its still picture and its glow strip.
struct PageGlowButton {
    int32_t control;
    int32_t still;
    int32_t strip;
};
constexpr PageGlowButton PageStartGlow{220, 21391, 21392};
constexpr PageGlowButton PageLeaveGlow{221, 21393, 21394};
constexpr int32_t ProceedButton = 245;
constexpr int32_t ProceedHelpGroup = 210;
constexpr int32_t PageGlowFrames = 24;
// The strip's frames lie side by side, 132 pixels apart: frame 5 starts at 5 * 132 = 660 and the
// last, frame 23, at 3036.
constexpr int32_t PageGlowFrameWidth = 132;
// A picture is hidden by shifting its offset out of view, while its control stays as it is.
constexpr int32_t PageStillAway = 1000;
constexpr int32_t PageStripHidden = 10000;

// The two help regions without controls: the scenario's title and options, and the rules
// buttons' corner.
struct PageHelpRegion {
    // Both corners belong to the region.
    int32_t x0, y0, x1, y1;
    // Texts first to last of the group fill the three help lines, so a region can show at most
    // three.
    int32_t group, first, last;
};
constexpr PageHelpRegion PageHelpRegions[] = {{162, 24, 513, 127, 171, 5, 5},
                                              {585, 417, 771, 502, 179, 3, 5}};

// Built at the first call and shared by the whole process: it is not part of GameSetupState, so
// switching the current state does not switch the glow. EnterGameSetup resets it.
SetupPageGlow& PageGlow() {
    static SetupPageGlow glow;
    return glow;
}

// Answers a click on control 1 of the notice and nothing else. It finds the window to close
// through noticeWindow, which LeaveSetupWithNotice stores before opening it.
int32_t NoticeEvent(InterfaceEvent* event) {
    if (!event || event->code != ev::Click || event->controlId != 1) return 0;
    PlayClickSound();
    if (InterfaceSystem* ui = GetInterfaceSystem())
        ui->CloseWindow(GetGameSetupState().noticeWindow);
    EnterMainMenu();
    return 1;
}

}  // namespace

const SetupPageGlow& GetSetupPageGlow() {
    return PageGlow();
}

int32_t GetSetupPlayerCount() {
    return GetGameSetupState().playerCount;
}

bool GetRandomMapEaxFlag() {
    return GetGameSetupState().randomMapEax != 0;
}

// Closes windows and clears the open flag, but leaves the session and the slot panels alone;
// callers that have those close them first. The flag is cleared even when there is no interface.
void CloseGameSetup() {
    if (InterfaceSystem* ui = GetInterfaceSystem()) {
        for (int32_t w : SetupWindows) ui->CloseWindow(w);
    }
    // The preview picture is the catalogue's blank one again, for the next screen that draws a
    // preview into it.
    ForgetScenarioPreview();
    GetGameSetupState().setupOpen = 0;
}

// Ends the set-up from outside the page, and leaves the notice as the player's way on: its button
// leads to the main menu through NoticeEvent.
void LeaveSetupWithNotice(int32_t window) {
    if (NetSession* session = GetNetSession()) {
        session->CloseNetSessionQuick();
        session->CloseNetSession();
    }
    CloseSlotPanels();
    CloseGameSetup();
    GameSetupState& s = GetGameSetupState();
    s.localSetupSlot = -1;
    s.noticeWindow = window;
    if (InterfaceSystem* ui = GetInterfaceSystem()) {
        ui->OpenWindow(window, 100, 150, 1001, NoticeEvent);
        ui->SetControlState(window, 1, 0, state::Normal);
        ui->MakeTopWindowModal();
    }
}

// The arrival of the message is the whole signal, so header and payload are not read. Once the
// set-up is closed it is ignored, which keeps a second one from opening another notice.
void GameSetupPageNetMessage(const NetMessageHeader&, const uint8_t*, size_t) {
    if (!IsGameSetupOpen()) return;
    LeaveSetupWithNotice(HostLeftWindow);
}

SetupSessionInfo SetupSessionInfoFromLaunch(const LobbyLaunchRecord& launch) {
    SetupSessionInfo info;
    info.connectionKind = launch.connectionKind;
    info.host = launch.hosting;
    // The name may fill its field without a terminator; strnlen stops at the field's size, so the
    // copy cannot run past it.
    info.sessionName.assign(launch.sessionName,
                            strnlen(launch.sessionName, sizeof launch.sessionName));
    info.instance = launch.instance;
    return info;
}

// May be called ahead of EnterGameSetup, which carries the flag over while it resets the other
// roles.
void SetNetworkGameFlag(uint8_t value) {
    GetGameSetupState().lobbyLaunched = value;
}

namespace {

// Null both without an interface and while the page's window is closed, so callers need only one
// test before touching its controls.
InterfaceSystem* SetupPageUi() {
    InterfaceSystem* ui = GetInterfaceSystem();
    return ui && ui->IsWindowOpen(SetupWindowId) ? ui : nullptr;
}

void SetPageControl(int32_t control, int32_t instance, bool enabled) {
    if (InterfaceSystem* ui = SetupPageUi()) {
        ui->SetControlState(SetupWindowId, control, instance,
                            enabled ? state::Normal : state::Disabled);
    }
}

std::string HeroName(const HeroRecordBytes& hero) {
    tess::bytes::ByteReader reader(hero.data() + HeroNameOffset, hero_offset::NameSize, "hero");
    return reader.Text(hero_offset::NameSize, "name");
}

int16_t HeroLevel(const HeroRecordBytes& hero) {
    // The two bytes are loaded unsigned and then taken as signed: 0xFFFF becomes -1, not 65535.
    return static_cast<int16_t>(tess::bytes::LoadU16(hero.data() + hero_offset::Level));
}

void FocusChatEntry() {
    InterfaceSystem* ui = SetupPageUi();
    // In a single-player game PrepareSetupPage disables the chat entry, so it gets no focus.
    if (ui && !GetGameSetupState().singlePlayer)
        ui->SetEditFocus(SetupWindowId, slotctl::ChatEntry, 0, 1);
}

// The page is up: the display shows it, the chat has the keys, and a first visit explains it.
void ShowSetupPage() {
    if (Display* d = GetDisplay()) d->SetBlackout(0);
    FocusChatEntry();
    ShowScreenHelp(SetupHelpScreen, 0);
}

bool PageButtonEnabled(InterfaceSystem& ui, const PageGlowButton& b) {
    return ui.GetControlState(SetupWindowId, b.control, 0) != state::Disabled;
}

// One tick of a button: its strip runs while the pointer rests on it; otherwise the strip is
// hidden and the still picture shows the button's state.
void StepPageGlow(InterfaceSystem& ui, const PageGlowButton& b, bool hovered, int32_t frame) {
    // A disabled button under the pointer falls through to the resting pictures and does not glow.
    if (hovered && PageButtonEnabled(ui, b)) {
        ui.SetControlPictureOffset(SetupWindowId, b.still, 0, PageStillAway, 0);
        ui.SetControlPictureOffset(SetupWindowId, b.strip, 0, frame * PageGlowFrameWidth, 0);
        return;
    }
    ui.SetControlPictureOffset(SetupWindowId, b.strip, 0, PageStripHidden, PageStripHidden);
    // The still picture is shifted by one button width, 132, for a disabled button and not at all
    // for an enabled one.
    ui.SetControlPictureOffset(SetupWindowId, b.still, 0,
                               PageButtonEnabled(ui, b) ? 0 : PageGlowFrameWidth, 0);
}

void RunPageGlow() {
    InterfaceSystem* ui = SetupPageUi();
    if (!ui) return;
    SetupPageGlow& g = PageGlow();
    const bool any = g.startHover || g.leaveHover;
    // A button at rest is drawn once, not on every tick.
    if (!any && !g.active) return;
    StepPageGlow(*ui, PageStartGlow, g.startHover != 0, g.frame);
    StepPageGlow(*ui, PageLeaveGlow, g.leaveHover != 0, g.frame);
    // Clearing active after the drawing gives one last pass when the pointer has left: that tick
    // hides the strips and puts the stills back, and the next one returns early.
    g.active = any ? 1 : 0;
    // Both buttons share the frame counter. It wraps from 23 to 0, and goes back to 0 at rest so
    // that the next glow begins with the first frame.
    g.frame = any ? (g.frame + 1) % PageGlowFrames : 0;
}

// Each hover event sets both flags anew, so moving to another control, or to a disabled one, ends
// the glow. Active is only raised here; RunPageGlow lowers it after its last drawing.
void TrackGlowHover(const InterfaceEvent& event) {
    SetupPageGlow& g = PageGlow();
    const bool enabled = event.code == ev::Hover;
    g.startHover = enabled && event.controlId == PageStartGlow.control ? 1 : 0;
    g.leaveHover = enabled && event.controlId == PageLeaveGlow.control ? 1 : 0;
    if (g.startHover || g.leaveHover) g.active = 1;
}

// The help of the regions without controls follows the pointer; a control's own help stays.
void ShowRegionHelp(int32_t x, int32_t y) {
    GameSetupState& s = GetGameSetupState();
    // -1 means that no help is shown; another value than RegionHelpTarget belongs to a control.
    if (s.hoverTarget != -1 && s.hoverTarget != RegionHelpTarget) return;
    const PageHelpRegion* region = nullptr;
    for (const PageHelpRegion& r : PageHelpRegions) {
        if (x >= r.x0 && x <= r.x1 && y >= r.y0 && y <= r.y1) region = &r;
    }
    InterfaceSystem* ui = SetupPageUi();
    if (!ui) return;
    if (!region) {
        // Only help that this function put up is cleared here.
        if (s.hoverTarget == RegionHelpTarget) ClearSetupHelp(RegionHelpTarget);
        return;
    }
    // The lines are written once on entering, not on every tick.
    if (s.hoverTarget == RegionHelpTarget) return;
    s.hoverTarget = RegionHelpTarget;
    for (int32_t line = 0; line < 3; ++line) {
        // Lines past the region's last text are blanked, so no older help shows through: the first
        // region (5 to 5) gives text 5 and two empty lines, the second gives 3, 4 and 5.
        const int32_t text = region->first + line;
        const char* t = text <= region->last ? ui->GetInterfaceText(region->group, text) : nullptr;
        ui->SetLabelAlignment(SetupWindowId, slotctl::Help, line, 1);
        ui->SetControlText(SetupWindowId, slotctl::Help, line, t ? t : "");
    }
}

// The button that goes on with a scenario some players lack says so under the pointer.
void ShowProceedHelp() {
    InterfaceSystem* ui = SetupPageUi();
    if (!ui) return;
    const char* text = ui->GetInterfaceText(ProceedHelpGroup, 0);
    for (int32_t line = 0; line < 3; ++line) {
        ui->SetLabelAlignment(SetupWindowId, slotctl::Help, line, 1);
        ui->SetControlText(SetupWindowId, slotctl::Help, line, line == 0 && text ? text : "");
    }
    // Claiming the target keeps ShowRegionHelp from overwriting these lines on the next tick.
    GetGameSetupState().hoverTarget = ProceedButton;
}

// Ends the set-up after a failed opening: the panels and the screen close.
bool FailEntry() {
    CloseSlotPanels();
    CloseGameSetup();
    return false;
}

// Opens the session as host, or takes over the one a lobby launch has already set up. False means
// that there is no session, that opening it failed or that the local player was not created; a
// single-player game passes even without a session.
bool HostSession(const SetupSessionInfo& info) {
    GameSetupState& s = GetGameSetupState();
    NetSession* session = GetNetSession();
    // The host counts as in sync from the start, while a joiner begins at 0.
    s.inSync = 1;
    if (info.connectionKind == ConnectionSinglePlayer) {
        // A single-player game runs on the session in its offline state: what is posted is only
        // executed here.
        if (session) {
            session->InitNetConnection(nullptr, 1);
            session->OpenNetSession("SinglePlayer", 1, DispatchNetMessage);
        }
        s.localSessionSlot = 0;
    } else {
        if (!session) return false;
        if (!session->IsLobbyLaunched()) {
            session->SetLocalPlayerName(s.localPlayerName.c_str());
            // Connection kind 1 allows two players, the other networked kinds six.
            const uint32_t limit = info.connectionKind == 1 ? 2 : 6;
            session->OpenNetSession(info.sessionName.c_str(), limit, DispatchNetMessage);
            NetSleep(500);
            if (session->GetNetLastError() != NetErrorNone) return false;
        }
        if (!session->IsLocalPlayerCreated()) return false;
        RefreshLocalSessionSlot();
    }
    // The roles must be set before PrepareSetupPage, which reads isHost and singlePlayer to choose
    // the chat state and to build the panels.
    s.isHost = 1;
    s.joinPhase = -1;
    s.singlePlayer = info.connectionKind == ConnectionSinglePlayer ? 1 : 0;
    PrepareSetupPage();
    return true;
}

// Joins the session and waits for this machine's slot in its player table. 1 joined, 0 failed,
// -1 cancelled.
int JoinSession(const SetupSessionInfo& info) {
    GameSetupState& s = GetGameSetupState();
    NetSession* session = GetNetSession();
    s.awaitingAdmission = 1;
    s.inSync = 0;
    s.joinPhase = 0;
    if (Display* d = GetDisplay()) d->SetMouseCursor(JoinWaitCursor);
    InterfaceSystem* ui = GetInterfaceSystem();
    if (ui) ui->OpenWindow(JoiningWindow, 100, 150, 1001, nullptr);
    // Run on each exit that does not join. After a successful join the joining window and the wait
    // cursor are still up when this function returns, with awaitingAdmission set.
    auto closeJoining = [&] {
        if (ui) ui->CloseWindow(JoiningWindow);
        if (Display* d = GetDisplay()) d->SetMouseCursor(JoinArrowCursor);
    };
    if (!session) {
        closeJoining();
        return 0;
    }
    if (!session->IsLobbyLaunched()) {
        session->SetLocalPlayerName(s.localPlayerName.c_str());
        session->JoinNetSession(info.instance);
        if (!session->IsLocalPlayerCreated()) {
            closeJoining();
            return 0;
        }
    }
    s.joinWaiting = 1;
    const uint32_t start = NetTimeNow();
    // Each round looks the slot up again; a negative result means that the player table does not
    // have this machine yet. The wait ends after 60000 ms, one minute.
    while (RefreshLocalSessionSlot() < 0) {
        if (NetTimeNow() - start >= JoinTimeoutMs) {
            s.joinWaiting = 0;
            closeJoining();
            return 0;
        }
        // The loop holds its caller, so messages have to be pumped here for the join to move on.
        PumpNetMessages(DispatchNetMessage);
        NetWaitRound();
        // Set just before the loop, so a zero here means that something handled during this round
        // called the wait off.
        if (!s.joinWaiting) {
            closeJoining();
            return -1;
        }
        NetSleep(100);
    }
    s.joinWaiting = 0;
    // The page is prepared before the request goes out, so that answers find its controls ready.
    PrepareSetupPage();
    tess::bytes::ByteWriter w;
    w.I16(static_cast<int16_t>(s.localSessionSlot));
    SendSetupToAll(SetupJoinRequest, w.Take(), true);
    return 1;
}

}  // namespace

// Resets the state, opens the page and then hosts or joins. The reset comes before the window and
// the session, since both the page's callback and the message handlers work on this state.
bool EnterGameSetup(const SetupSessionInfo& info, const HeroRecordBytes* hero, bool reloadSounds) {
    InstallSetupMessageHandlers();
    GameSetupState& s = GetGameSetupState();
    const uint8_t lobbyLaunched = s.lobbyLaunched;
    s.isHost = 0;
    s.awaitingAdmission = 0;
    s.singlePlayer = 0;
    s.inSync = 0;
    s.joinPhase = 0;
    s.joinWaiting = 0;
    s.setupOpen = 1;
    s.pageEnabled = 1;
    s.controlsPrepared = 0;
    s.hoverTarget = -1;
    s.localSessionSlot = -1;
    s.localSetupSlot = -1;
    s.noticeWindow = 0;
    s.startSent = 0;
    s.randomMapChosen = 0;
    s.scenarioFile.clear();
    s.scenarioTitle.clear();
    s.scenarioChecksum = -1;
    s.playerCount = SetupSlotCount;
    s.transfer = ScenarioTransferState{};
    s.connectionKind = info.connectionKind;
    s.lobbyLaunched = lobbyLaunched;
    PageGlow() = SetupPageGlow{};
    if (reloadSounds) {
        LoadMenuSounds(1);
        LoadInterfaceSounds(1);
    }
    const ProgramOptions& program = GetProgramOptions();
    s.gameSpeed = program.options.gameSpeed;
    s.resolutionChoice = program.options.resolution;
    s.advanced = program.advanced;
    // The loading screen of this game starts from nothing, not from the last game's bars; no
    // departure check and no battle start of an earlier set-up carries into this one.
    ClearLoadProgress();
    s.claims.fill(-1);
    s.claimAnswered.fill(0);
    s.claimAnswers = 0;
    s.claimCheckRunning = 0;
    ClearPlayerSyncFlags();
    ResetGameSetup();
    ClearPendingJoins();
    ResetOnlineMatchPlayers();
    // Without a hero, the hero bytes, name and level set earlier stay as they are; heroGiven tells
    // the two cases apart.
    s.heroGiven = hero != nullptr ? 1 : 0;
    if (hero) {
        // The state's copy holds 5292 bytes, and HeroRecordBytes must not be larger.
        std::copy(hero->begin(), hero->end(), s.hero.begin());
        s.localPlayerName = HeroName(*hero);
        s.localHeroLevel = HeroLevel(*hero);
    }
    SetGameMode(info.connectionKind == ConnectionSinglePlayer ? SetupSkirmishMode
                                                              : SetupMultiplayerMode);
    if (InterfaceSystem* ui = GetInterfaceSystem()) {
        // Without its window there is no screen to enter: the caller stays where it is.
        if (!ui->OpenWindow(SetupWindowId, 0, 0, 100, GameSetupPage)) {
            CloseGameSetup();
            return false;
        }
        ui->SetControlState(SetupWindowId, 224, 0, state::Normal);
        ui->SetControlState(SetupWindowId, 245, 0, state::Disabled);
    }
    FillScenarioList();
    if (info.host) {
        if (!HostSession(info)) return FailEntry();
        ChooseRandomMapAtEntry();
        // Filled a second time because the random map has been chosen since the first filling.
        FillScenarioList();
        UpdateStartButton();
        ShowSetupPage();
        return true;
    }
    const int joined = JoinSession(info);
    if (joined == 0) return FailEntry();
    // Cancelling is no failure: the page closes, but the caller gets true.
    if (joined < 0) {
        CloseGameSetup();
        return true;
    }
    ShowSetupPage();
    return true;
}

// Puts the controls into their first state once the session stands. Start begins disabled and
// Leave enabled; the host's slot kinds are reset before the panels are built from them.
void PrepareSetupPage() {
    GameSetupState& s = GetGameSetupState();
    s.controlsPrepared = 1;
    InterfaceSystem* ui = SetupPageUi();
    if (ui) {
        if (s.singlePlayer) {
            ui->SetEditState(SetupWindowId, slotctl::ChatEntry, 0, state::Disabled);
            ui->OpenWindow(SinglePlayerChatCover, 500, 160, 121, nullptr);
        } else {
            ui->SetEditState(SetupWindowId, slotctl::ChatEntry, 0, state::Normal);
            ui->SetEditText(SetupWindowId, slotctl::ChatEntry, 0, "");
        }
        SetPageControl(slotctl::Start, 0, false);
        SetPageControl(slotctl::Leave, 0, true);
    }
    if (s.isHost) {
        ResetSlotKinds();
        BuildSlotPanels(SetupSlotCount);
    }
    PrepareSetupOptions();
}

void LeaveGameSetup() {
    GameSetupState& s = GetGameSetupState();
    // A joiner that holds a set-up slot cannot leave by this way; the host can, with or without
    // one.
    if (!s.isHost && s.localSetupSlot >= 0) return;
    PlayClickSound();
    NetSleep(200);
    if (InterfaceSystem* ui = GetInterfaceSystem()) ui->CloseWindow(JoiningWindow);
    const int slot = s.localSetupSlot;
    s.localSetupSlot = -1;
    if (slot >= 0) s.slots[slot].owner = -1;
    // The farewell must go out before the session closes, as nothing could carry it afterwards.
    if (s.isHost) {
        SendSetupToAll(SetupHostLeaving, {}, false, true);
    } else {
        SendSetupChatLine(
            FormatText(GetString(StringPlayerLeft, nullptr, 0), {TextArg(s.localPlayerName)}), 0);
    }
    if (NetSession* session = GetNetSession()) {
        session->CloseNetSessionQuick();
        session->CloseNetSession();
    }
    CloseSlotPanels();
    CloseGameSetup();
    EnterMainMenu();
}

// Returns 1 for an event it has used up and 0 otherwise. The options page sees every event first,
// ticks included, and what it takes goes no further.
int32_t GameSetupPage(InterfaceEvent* event) {
    if (!event) return 0;
    GameSetupState& s = GetGameSetupState();
    if (SetupOptionsPageEvent(event)) return 1;
    switch (event->code) {
        case ev::Tick:
            PumpNetMessages(DispatchNetMessage);
            // A message just handled may have ended the set-up, as GameSetupPageNetMessage does,
            // and then there is no page left to animate.
            if (!IsGameSetupOpen()) return 0;
            RunPageGlow();
            ShowRegionHelp(event->x, event->y);
            return 0;
        case ev::Hover:
        case ev::HoverDisabled:
            TrackGlowHover(*event);
            if (event->code == ev::Hover && event->controlId == ProceedButton) ShowProceedHelp();
            return 0;
        case ev::Key:
            if (event->controlId == key::F1) {
                ShowScreenHelp(SetupHelpScreen, 1);
                return 1;
            }
            return 0;
        case ev::EntryKey:
            if (event->controlId == slotctl::ChatEntry && event->value == key::Enter &&
                !s.singlePlayer) {
                SendSetupChatFromEntry();
                // Enter takes the keys from the entry; the chat keeps them for the next line.
                FocusChatEntry();
                return 1;
            }
            return 0;
        case ev::ListSelect:
            return ScenarioChoicePageEvent(event);
        case ev::Click:
            // Only clicks are held back while the page is disabled; ticks, hovers and keys go on.
            if (!s.pageEnabled) return 0;
            // A right click closes window 296 wherever it lands and never reaches the buttons
            // below.
            if ((event->flags & EventRight) != 0) {
                if (InterfaceSystem* ui = GetInterfaceSystem()) ui->CloseWindow(296);
                return 1;
            }
            if (ScenarioChoicePageEvent(event)) return 1;
            if (event->controlId == slotctl::Start) {
                PressSetupStart();
                return 1;
            }
            if (event->controlId == slotctl::Leave) {
                LeaveGameSetup();
                return 1;
            }
            return 0;
        default:
            return 0;
    }
}
