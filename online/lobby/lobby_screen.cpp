/*
 * Runs the lobby window: its handler turns clicks, scrolling and typed lines into joins,
 * selections and chat, and its tick drives redraws, pings, chat registration and information
 * requests. Service callbacks change the player list and the counts of the games, then mark rows
 * dirty, and the paint code later draws them from the same state. That state is one static object,
 * and because the render thread reads the list and the top rows, changes to them go through the
 * display lock. Its open flag must be set before the window is filled, since the refresh functions
 * do nothing without it.
 */
#include "online/lobby/lobby_screen.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "audio/sound/sound_sets.h"
#include "frame/settings/rankings.h"
#include "frame/texts/string_table.h"
#include "frame/texts/text_format.h"
#include "graphics/display/display.h"
#include "heroes/archive/hero_archive.h"
#include "interface/interface_system.h"
#include "lobby/chat/chat_interface.h"
#include "lobby/client/flat_interface.h"
#include "online/games/game_entry.h"
#include "online/games/game_requests.h"
#include "online/games/game_room.h"
#include "online/games/games_list.h"
#include "online/games/match_reports.h"
#include "online/lobby/player_names.h"
#include "online/lobbylist/lobby_list_screen.h"
#include "online/login/account.h"
#include "online/ping/ping_service.h"
#include "online/service/message_box.h"
#include "online/service/online_front_end_links.h"
#include "online/service/online_service.h"
#include "online/store/player_statistics.h"
#include "online/store/rankings_page.h"
#include "platform/clock/clock.h"
#include "records/hero_record.h"

namespace online {

namespace {

constexpr int32_t W = LobbyScreenWindow;
constexpr int32_t BackButton = 7;
constexpr int32_t RankingsButton = 8;
constexpr int32_t PlayerRowArea = 17;
constexpr int32_t GameRowArea = 18;
constexpr int32_t JoinGameButton = 233;
constexpr int32_t CreateGameButton = 234;
constexpr int32_t LobbyChatEntry = 3025;
constexpr int32_t ChatLabel = 12068;
constexpr int32_t RowsScrollBar = 6002;
constexpr int32_t PortraitSheet = 75;
constexpr int32_t QualityBars = 321;
constexpr int32_t PortraitCell = 20;
constexpr int32_t LobbyNameFont = 5;
constexpr int32_t LatencyFont = 2;
constexpr int32_t LobbyWaitCursor = 5;
constexpr int32_t LobbyClassNames = 593;
constexpr int32_t LobbyLatencyText = 622;
constexpr int32_t ChatNotConnected = 839;
constexpr int32_t ChatSendFailed = 840;
constexpr uint16_t ChannelNotJoined = 23;
constexpr uint16_t ConnectionLostMessage = 28;
constexpr uint32_t InformationPeriod = 60000;
// Tick counts up from here when the screen is reset, so the first ping step, at 40, comes 240
// ticks later. Further rounds run from 0 to 80.
constexpr int16_t TickStart = -200;

struct LobbyScreenState {
    bool open = false;
    // Read by the render thread while it paints the rows: changed only under the display lock.
    LobbyPlayerList players;
    ChatLines chat;
    ChatThrottle throttle;
    int playersTop = 0;
    int gamesTop = 0;
    int16_t tick = TickStart;
    uint32_t nextInformation = 0;
    // Set by StartReconnectWatcher and acted on only in ReturnToLobby; EnterLobby clears it.
    bool connectionLost = false;
};

LobbyScreenState& LobbyState() {
    static LobbyScreenState state;
    return state;
}

InterfaceSystem* LobbyUi() {
    return GetInterfaceSystem();
}

uint32_t Now() {
    return tess::clock::TimeGetTime();
}

// Runs `change` under the display lock when there is a display to exclude.
template <typename F>
auto Locked(F change) {
    if (InterfaceSystem* ui = LobbyUi()) {
        ScopedDisplayLock lock(ui->Graphics());
        return change();
    }
    return change();
}

// Touches the control only when it has to cross between disabled and enabled. A refresh runs every
// few ticks, and setting Normal each time would wipe out any other enabled state the control is
// in.
void LobbySetOn(int32_t control, int32_t instance, bool on) {
    InterfaceSystem* ui = LobbyUi();
    if (!ui) return;
    const int32_t now = ui->GetControlState(W, control, instance);
    if (!on) {
        if (now != state::Disabled) ui->SetControlState(W, control, instance, state::Disabled);
    } else if (now == state::Disabled || now < 0) {
        ui->SetControlState(W, control, instance, state::Normal);
    }
}

int16_t HeroLevel() {
    const HeroRecordBytes& hero = GetCurrentHeroRecord();
    return static_cast<int16_t>(hero[hero_offset::Level] | (hero[hero_offset::Level + 1] << 8));
}

// Both level limits are inclusive, while the player count must be below the limit: a game with 4
// of 4 players is full. No selection (-1) or a game no longer shown gives false.
bool CanJoinSelectedGame() {
    const GameEntry* game = GetShownGameAt(GetSelectedGameIndex());
    if (GetSelectedGameIndex() < 0 || !game) return false;
    const int16_t level = HeroLevel();
    return level >= game->lowestLevel && level <= game->highestLevel &&
           game->players < game->playerLimit;
}

void LobbyShowChatLines() {
    InterfaceSystem* ui = LobbyUi();
    if (!ui || !LobbyState().open) return;
    for (size_t i = 0; i < ChatLineCount; ++i)
        ui->SetControlText(W, ChatLabel, static_cast<int32_t>(i), LobbyState().chat.Line(i));
}

// The block is built from the current hero record, so a change of hero must be finished before
// this call.
void SendMemberData() {
    uint8_t block[MemberDataSize];
    EncodeMemberData(GetCurrentHeroRecord().data(), block);
    LobbySetMemberData(block, MemberDataSize);
}

// Expects the open flag set and the window opened, as both callers do; otherwise the chat labels
// are not filled. The first information request of the tick is put off by a full minute.
void ResetLobbyScreen() {
    LobbyScreenState& s = LobbyState();
    s.nextInformation = Now() + InformationPeriod;
    s.tick = TickStart;
    // The render thread paints the rows from these.
    Locked([&] { s.playersTop = s.gamesTop = 0; });
    s.throttle.Reset();
    s.chat.Clear();
    LobbyShowChatLines();
    if (InterfaceSystem* ui = LobbyUi()) {
        ui->SetEditState(W, LobbyChatEntry, 0, state::Normal);
        ui->SetEditFocus(W, LobbyChatEntry, 0, 1);
    }
}

void OpenLobbyWindow() {
    InterfaceSystem* ui = LobbyUi();
    if (!ui) return;
    ScopedDisplayLock lock(ui->Graphics());
    ui->OpenWindow(W, 0, 0, 5000, LobbyHandler);
}

// An answer may arrive after the lobby was closed or the player left, so the player is looked up
// again by name. A failed ping changes nothing, which leaves him unmeasured and due for the next
// round.
void OnLobbyPlayerPinged(uint8_t succeeded, uint32_t latency, uint32_t, uint32_t,
                         const char* name) {
    if (!succeeded || !LobbyState().open) return;
    Locked([&] {
        // A latency of 65000 or more would not fit beside the marker value, so it is stored as not
        // measured.
        if (LobbyPlayer* p = LobbyState().players.Find(name))
            p->latency =
                latency < LatencyNotMeasured ? static_cast<uint16_t>(latency) : LatencyNotMeasured;
    });
    RedrawLobbyPlayerRows();
}

void QueuePlayerPing(const LobbyPlayer& p) {
    if (PingService* ping = GetPingService())
        ping->QueuePing(p.firstAddress, p.secondAddress, OnLobbyPlayerPinged, p.groupId1,
                        p.groupId2, p.name, false);
}

void MarkRows() {
    InterfaceSystem* ui = LobbyUi();
    if (!ui || !LobbyState().open) return;
    for (int32_t i = 0; i < PlayerRowsShown; ++i) ui->MarkControlDirty(W, LobbyPlayerRowsPaint, i);
    MarkGameRowsDirty();
}

// FindGame gives a read-only entry, so a copy is changed and handed back. The count stays between
// 0 and the player limit: at 4 of 4 a further join leaves 4. Ids that name no listed game are
// ignored.
void ChangeGameCount(uint32_t groupId1, uint32_t groupId2, int step) {
    if (!LobbyState().open) return;
    const GameEntry* game = FindGame(groupId1, groupId2);
    if (!game) return;
    GameEntry changed = *game;
    if (step > 0 && changed.players < changed.playerLimit) ++changed.players;
    if (step < 0 && changed.players > 0) --changed.players;
    AddOrUpdateGame(changed);
    MarkGameRowsDirty();
}

bool LobbyIsCurrentLobby(uint32_t groupId1, uint32_t groupId2) {
    const LobbyEntry& lobby = GetCurrentLobby();
    return groupId1 == lobby.groupId1 && groupId2 == lobby.groupId2;
}

// A game shares the lobby's second id and differs in the first. In lobby (5, 2), the group (9, 2)
// is a game of it, while (5, 2) is the lobby itself and (9, 3) belongs elsewhere.
bool IsGameOfCurrentLobby(uint32_t groupId1, uint32_t groupId2) {
    const LobbyEntry& lobby = GetCurrentLobby();
    return groupId2 == lobby.groupId2 && groupId1 != lobby.groupId1;
}

void Tick() {
    LobbyScreenState& s = LobbyState();
    if (s.tick % 10 == 0) {
        MarkRows();
        RefreshLobbyScreen();
    }
    // Players whose ping failed or was never answered get another one here, once per round.
    if (s.tick == 40) PingLobbyPlayers();
    const int16_t old = s.tick;
    s.tick = static_cast<int16_t>(s.tick + 1);
    // The value 80 is still handled before the count returns to 0, so a round lasts 81 ticks.
    if (old >= 80) {
        s.tick = 0;
        PingUnmeasuredGames();
        // With the game room open the lobby channel is left alone. Otherwise registration comes
        // first and the channel is joined in a later round, once the registration is known.
        if (!IsGameRoomOpen()) {
            if (IsChatRegistered() && !IsInLobbyChannel())
                JoinLobbyChannel();
            else if (!IsChatRegistered())
                RegisterWithChat();
        }
    }
    const uint32_t now = Now();
    // The signed difference keeps the one-minute period right when the millisecond clock wraps.
    if (static_cast<int32_t>(now - s.nextInformation) > 0) {
        const LobbyEntry& lobby = GetCurrentLobby();
        LobbyRequestGroupInfo(lobby.groupId1, lobby.groupId2, LobbyInformationMask);
        s.nextInformation = now + InformationPeriod;
    }
}

void SendTypedLine() {
    InterfaceSystem* ui = LobbyUi();
    if (!ui) return;
    const char* typed = ui->GetControlText(W, LobbyChatEntry, 0);
    // Copied because the entry is emptied below. It is emptied whether or not SendLobbyChat sent
    // the line, so a line dropped by the throttle must be typed again.
    const std::string text = typed ? typed : "";
    if (text.empty()) return;
    PlayClickSound();
    SendLobbyChat(text.c_str());
    ui->SetEditText(W, LobbyChatEntry, 0, "");
    ui->SetEditFocus(W, LobbyChatEntry, 0, 0);
    ui->SetEditFocus(W, LobbyChatEntry, 0, 1);
}

}  // namespace

// Starts a fresh visit: the host flag and both lists are cleared before the window opens, so no
// rows of an earlier lobby show. The current lobby must already be set.
void EnterLobby() {
    LobbyScreenState& s = LobbyState();
    s.open = true;
    s.connectionLost = false;
    SetOnlineState(StateInLobby);
    GetOnlineStateWords().onlineActive = 1;
    SetGameHost(false);
    ClearLobbyPlayers();
    ClearGames();
    std::fprintf(stderr, "online: in lobby %s\n", GetCurrentLobby().name);
    OpenLobbyWindow();
    ResetLobbyScreen();
    RefreshLobbyScreen();
}

// Only raises the flag; the service is stopped and the player told when ReturnToLobby runs.
void StartReconnectWatcher() {
    LobbyState().connectionLost = true;
}

// Comes back from a game. Unlike EnterLobby it leaves the host flag alone, because the game room
// is reopened for the role the player had. With the connection lost, it stops the service and goes
// to the multiplayer set-up instead, and no lobby window opens.
void ReturnToLobby() {
    if (LobbyState().connectionLost) {
        LobbyState().connectionLost = false;
        StopOnlineService();
        GetOnlineStateWords().onlineActive = 0;
        EnterMultiplayerSetupFromOnline();
        ShowOnlineMessageBox(false, ConnectionLostMessage);
        return;
    }
    if (PingService* ping = GetPingService()) ping->paused = 0;
    SendGameFinished();
    ClearLobbyPlayers();
    ClearGames();
    LobbyState().open = true;
    SetOnlineState(StateInLobby);
    std::fprintf(stderr, "online: back in lobby %s\n", GetCurrentLobby().name);
    OpenLobbyWindow();
    ResetLobbyScreen();
    OpenGameRoom(IsGameHost());
    // In the open mode the player's hero is the one chosen in the multiplayer set-up and kept in
    // the hero archive: the lobby (and its member data) go on with it, whatever hero the game left
    // current. In the secure mode the hero comes from the online store and stays.
    if (!GetOnlineStateWords().secureMode) ReloadSetupHero();
    SendMemberData();
    const LobbyEntry& lobby = GetCurrentLobby();
    LobbyRequestGroupInfo(lobby.groupId1, lobby.groupId2, LobbyInformationMask);
    const GameEntry& game = GetCurrentGame();
    // Both ids zero means that there is no current game to ask about.
    if (game.groupId1 != 0 || game.groupId2 != 0)
        LobbyRequestGroupInfo(game.groupId1, game.groupId2, GameInformationMask);
    RefreshLobbyScreen();
}

// Closes the screen only. Leaving the service's group and the chat channel is left to the caller,
// as the back button does.
void LeaveLobby() {
    if (InterfaceSystem* ui = LobbyUi()) {
        ScopedDisplayLock lock(ui->Graphics());
        ui->CloseWindow(W);
    }
    ClearLobbyPlayers();
    ClearGames();
    LobbyState().open = false;
}

bool IsLobbyOpen() {
    return LobbyState().open;
}

void RefreshLobbyScreen() {
    InterfaceSystem* ui = LobbyUi();
    if (!ui || !LobbyState().open) return;
    LobbySetOn(BackButton, 0, true);
    LobbySetOn(CreateGameButton, 0, true);
    LobbySetOn(RankingsButton, 0, GetOnlineStateWords().secureMode != 0);
    LobbySetOn(JoinGameButton, 0, CanJoinSelectedGame());
    MarkRows();
    for (int32_t i = 0; i < PlayerRowsShown; ++i) LobbySetOn(PlayerRowArea, i, true);
    for (int32_t i = 0; i < GameRowsShown; ++i) LobbySetOn(GameRowArea, i, true);
    // Players in a game are not counted, matching the rows, which skip them too.
    const ScrollRange players = RowsScrollRange(CountLobbyPlayers(false), PlayerRowsShown);
    const ScrollRange games = RowsScrollRange(CountGames(false), GameRowsShown);
    const ScrollRange ranges[2] = {players, games};
    const int32_t steps[2] = {PlayerRowsShown - 1, GameRowsShown - 1};
    for (int32_t i = 0; i < 2; ++i) {
        if (ranges[i].enabled) {
            ui->SetScrollRange(W, RowsScrollBar, i, 0, ranges[i].maximum, steps[i]);
            ui->SetScrollBarState(W, RowsScrollBar, i, state::Normal);
        } else {
            ui->SetScrollBarState(W, RowsScrollBar, i, state::Disabled);
        }
    }
    // Focus is taken only while the lobby is the top window, so an entry in a window above it
    // keeps the keyboard.
    if (ui->GetTopWindowId() == W && ui->FocusedEntry() != ui->FindControl(W, LobbyChatEntry, 0))
        ui->SetEditFocus(W, LobbyChatEntry, 0, 1);
}

// Returns 1 for an event it has dealt with and 0 for one it leaves alone. Ticks are handled before
// the busy check, so pings and chat upkeep go on while a request is in flight.
int32_t LobbyHandler(InterfaceEvent* event) {
    if (!event) return 0;
    LobbyScreenState& s = LobbyState();
    InterfaceSystem* ui = LobbyUi();
    if (event->code == ev::Tick) {
        Tick();
        return 0;
    }
    // A request in flight (a join, a creation, a start) takes no second one, but the way back stays
    // open: a request the service never answers must not hold the player in the lobby.
    if (IsOnlineBusy() && !(event->code == ev::Click && event->controlId == BackButton)) return 0;
    switch (event->code) {
        case ev::EntryKey:
            if (event->controlId != LobbyChatEntry || event->value != key::Enter) return 0;
            SendTypedLine();
            return 1;
        case ev::ScrollValue:
            if (event->controlId != RowsScrollBar) return 0;
            Locked([&] {
                int& top = event->instance == 0 ? s.playersTop : s.gamesTop;
                // The bar's value is the index of the first row shown; instance 0 is the players'
                // bar, the other the games'.
                top = std::max(0, static_cast<int>(event->value));
            });
            MarkRows();
            return 1;
        case ev::WheelForward:
        case ev::WheelBackward: {
            // The wheel over the rows moves their bar by a row, as it does over the bar itself.
            if (event->controlId != PlayerRowArea && event->controlId != GameRowArea) return 0;
            const int32_t bar = event->controlId == PlayerRowArea ? 0 : 1;
            const ControlInstance* c = ui ? ui->FindControl(W, RowsScrollBar, bar) : nullptr;
            // A disabled bar means that all rows fit, so the wheel is swallowed without moving
            // anything.
            if (!c || !c->def || c->state == state::Disabled) return 1;
            const int32_t step = event->code == ev::WheelForward ? -1 : 1;
            // Forward moves up. With a range of 0 to 5, a bar at 5 rolled backward stays at 5, and
            // the next test skips the redraw.
            const int32_t value =
                std::clamp(c->value + step, c->def->ScrollMin(), c->def->ScrollMax());
            if (value == c->value) return 1;
            ui->SetScrollValue(W, RowsScrollBar, bar, value);
            ui->SetScrollBarState(W, RowsScrollBar, bar, state::Normal);
            Locked([&] { (bar == 0 ? s.playersTop : s.gamesTop) = std::max(0, value); });
            MarkRows();
            return 1;
        }
        case ev::Click:
            break;
        default:
            return 0;
    }
    switch (event->controlId) {
        case BackButton: {
            PlayClickSound();
            // The answer to a request still in flight no longer concerns anyone.
            ForgetGameAnswer();
            // The back button also works during a request, so the busy state has to be lifted here
            // or the next screen would inherit it.
            SetOnlineBusy(false);
            LeaveLobby();
            GetOnlineStateWords().onlineActive = 0;
            const LobbyEntry& lobby = GetCurrentLobby();
            LobbyLeaveGroup(lobby.groupId1, lobby.groupId2);
            LeaveLobbyChannel();
            EnterLobbyList(1);
            return 1;
        }
        case RankingsButton:
            PlayClickSound();
            if (ui) ui->SetControlState(W, RankingsButton, 0, state::Normal);
            OpenRankingsPage();
            return 1;
        case PlayerRowArea: {
            // Only the right button opens the statistics; a left click on a player row does
            // nothing.
            if (!(event->flags & EventRight)) return 1;
            const int index = s.playersTop + event->instance;
            if (index >= CountLobbyPlayers(false)) return 1;
            PlayClickSound();
            // The name is copied under the lock, as a pointer into the list would not outlast a
            // change to it.
            std::string name;
            Locked([&] {
                if (const LobbyPlayer* p = s.players.At(index, false)) name = p->name;
            });
            OpenPlayerStatistics(name.c_str());
            return 1;
        }
        case GameRowArea: {
            PlayClickSound();
            const int index = s.gamesTop + event->instance;
            // A click below the last game clears the selection, and the refresh then disables the
            // join button.
            SetSelectedGameIndex(index < CountGames(false) ? index : -1);
            RefreshLobbyScreen();
            return 1;
        }
        case JoinGameButton: {
            PlayClickSound();
            if (ui) ui->SetControlState(W, JoinGameButton, 0, state::Normal);
            SetGameHost(false);
            const GameEntry* game = GetShownGameAt(GetSelectedGameIndex());
            // Checked again at the click, because the game may have filled up or gone since the
            // button was last enabled.
            if (!game || !CanJoinSelectedGame()) return 1;
            // Stored before either path goes on, so the password window and the join both find the
            // chosen game as the current one.
            SetCurrentGame(*game);
            if (game->hasPassword) {
                OpenGamePasswordWindow();
            } else {
                if (Display* d = GetDisplay()) d->SetMouseCursor(LobbyWaitCursor);
                JoinSelectedGame();
            }
            return 1;
        }
        case CreateGameButton:
            PlayClickSound();
            if (ui) ui->SetControlState(W, CreateGameButton, 0, state::Normal);
            // Set before the window opens; joining a game sets it back to false.
            SetGameHost(true);
            OpenCreateGameWindow();
            return 1;
        default:
            return 0;
    }
}

// The line is kept even while the lobby is closed, but the labels are updated only when it is
// open. Null adds an empty line.
void AddLobbyChatLine(const char* text) {
    std::fprintf(stderr, "online: lobby chat line: %s\n", text ? text : "");
    Locked([&] { LobbyState().chat.Add(text); });
    LobbyShowChatLines();
}

const char* GetLobbyChatLine(int i) {
    return i < 0 ? "" : LobbyState().chat.Line(static_cast<size_t>(i));
}

void SendLobbyChat(const char* text) {
    if (!text || text[0] == '\0') return;
    // The throttle comes before the connection test, so pressing Enter quickly while offline does
    // not flood the chat with the "not connected" text.
    if (!LobbyState().throttle.Allow(Now())) return;
    if (!IsChatRegistered() || !IsInLobbyChannel()) {
        AddLobbyChatLine(GetString(ChatNotConnected, nullptr, 0));
        return;
    }
    // The name is put in front here, so the text goes out as "Name: text" and receivers need not
    // add it.
    const std::string line = std::string(CutPlayerName(GetPlayerName())) + ": " + text;
    const LobbyEntry& lobby = GetCurrentLobby();
    if (!ChatSendGroupMessage(static_cast<int32_t>(lobby.groupId1),
                              static_cast<int32_t>(lobby.groupId2), line.c_str())) {
        AddLobbyChatLine(GetString(ChatSendFailed, nullptr, 0));
    }
    AddLobbyChatLine(line.c_str());
}

void ClearLobbyPlayers() {
    Locked([] { LobbyState().players.Clear(); });
}

// Pings only a player who is new and unmeasured. An update keeps its latency, and a player turned
// away by a full list is not pinged.
void AddOrUpdateLobbyPlayer(const LobbyPlayer& player) {
    const bool added = Locked([&] { return LobbyState().players.AddOrUpdate(player); });
    RedrawLobbyPlayerRows();
    if (added && player.latency == LatencyNotMeasured) QueuePlayerPing(player);
}

void RemoveLobbyPlayer(const char* name) {
    Locked([&] { LobbyState().players.Remove(name); });
    RedrawLobbyPlayerRows();
}

bool IsLobbyPlayerListed(const char* name) {
    return LobbyState().players.Find(name) != nullptr;
}

// A player marked as in a game stays in the list but drops out of the rows, so the rows below him
// move up by one.
void SetLobbyPlayerInGame(const char* name, bool inGame) {
    Locked([&] {
        if (LobbyPlayer* p = LobbyState().players.Find(name)) p->inGame = inGame ? 1 : 0;
    });
    RedrawLobbyPlayerRows();
}

int CountLobbyPlayers(bool includeInGame) {
    return LobbyState().players.Count(includeInGame);
}

void PingLobbyPlayers() {
    for (const LobbyPlayer& p : LobbyState().players.All()) {
        if (p.latency == LatencyNotMeasured) QueuePlayerPing(p);
    }
    RedrawLobbyPlayerRows();
}

void RedrawLobbyPlayerRows() {
    InterfaceSystem* ui = LobbyUi();
    if (!ui || !LobbyState().open) return;
    for (int32_t i = 0; i < PlayerRowsShown; ++i) ui->MarkControlDirty(W, LobbyPlayerRowsPaint, i);
}

// The index counts only players not in a game and already includes the scroll position. Past the
// end nothing is drawn, which leaves the row blank.
void DrawLobbyPlayerRow(int32_t x, int32_t y, int index) {
    InterfaceSystem* ui = LobbyUi();
    if (!ui || !LobbyState().open) return;
    const LobbyPlayer* p = LobbyState().players.At(index, false);
    if (!p) return;
    InterfaceGraphics& g = ui->Graphics();
    int32_t sheetWidth = 0, sheetHeight = 0;
    // The sheet has ten portraits to a row: portrait 37 is column 7, row 3, at 140, 60. A portrait
    // of -1 fails the test below and gets the outline.
    const int32_t cellX = (p->portrait % 10) * PortraitCell;
    const int32_t cellY = (p->portrait / 10) * PortraitCell;
    // The portrait is drawn only when its cell lies inside the sheet.
    if (p->portrait >= 0 && g.GetPictureSize(PortraitSheet, sheetWidth, sheetHeight) &&
        cellX + PortraitCell <= sheetWidth && cellY + PortraitCell <= sheetHeight) {
        g.DrawPicture(PortraitSheet, cellX, cellY, PortraitCell, PortraitCell, x + 1, y);
    } else {
        g.DrawRectOutline(x + 1, y, PortraitCell, PortraitCell, Colour{50, 50, 50});
    }
    g.DrawText(LobbyNameFont, x + 27, y + 4, p->name, 0);
    // A class of -1 must not reach GetString, as it would pick the text before the first class
    // name.
    const std::string className =
        p->heroClass >= 0 ? GetString(LobbyClassNames + p->heroClass, nullptr, 0) : "";
    g.DrawText(LobbyNameFont, x + 146, y + 4,
               LobbyHeroText(p->heroClass, p->level, className).c_str(), 0);
    std::string latency = "-";
    if (p->latency != LatencyNotMeasured) {
        const int bars = LatencyToQualityBars(p->latency);
        // The sheet holds five pictures to a column: 7 bars would be column 1, row 2, at 32, 40.
        g.DrawPicture(QualityBars, (bars / 5) * 32, (bars % 5) * 20, 32, 20, x + 270, y);
        latency = FormatText(GetString(LobbyLatencyText, nullptr, 0), {TextArg(p->latency)});
    }
    g.DrawText(LatencyFont, x + 230, y + 6, latency.c_str(), 0);
}

int GetPlayersTop() {
    return LobbyState().playersTop;
}

int GetGamesTop() {
    return LobbyState().gamesTop;
}

// Joining the lobby lists the player; joining one of its games hides him from the rows, provided
// both he and the game are known. A missing hero block gives a player with hero values not given.
void OnLobbyMemberJoin(const char* name, uint32_t groupId1, uint32_t groupId2,
                       const char* firstAddress, const char* secondAddress, const uint8_t* data,
                       uint32_t size) {
    if (LobbyIsCurrentLobby(groupId1, groupId2)) {
        AddOrUpdateLobbyPlayer(MakeLobbyPlayer(name, groupId1, groupId2, firstAddress,
                                               secondAddress, ReadMemberData(data, size)));
    } else if (IsGameOfCurrentLobby(groupId1, groupId2) && IsLobbyPlayerListed(name) &&
               FindGame(groupId1, groupId2)) {
        SetLobbyPlayerInGame(name, true);
    }
    ChangeGameCount(groupId1, groupId2, +1);
}

void OnLobbyMemberLeave(const char* name, uint32_t groupId1, uint32_t groupId2) {
    if (LobbyIsCurrentLobby(groupId1, groupId2)) {
        RemoveLobbyPlayer(name);
    } else if (IsGameOfCurrentLobby(groupId1, groupId2)) {
        // Back from a game, the player shows in the rows again at his old place in the list.
        SetLobbyPlayerInGame(name, false);
    }
    ChangeGameCount(groupId1, groupId2, -1);
}

// True only says that the join call was accepted; the channel counts as joined once OnOwnChatJoin
// reports it. A refusal stops the whole online service.
bool JoinLobbyChannel() {
    const LobbyEntry& lobby = GetCurrentLobby();
    if (ChatJoinGroup(static_cast<int32_t>(lobby.groupId1), static_cast<int32_t>(lobby.groupId2)))
        return true;
    StopOnlineService();
    ShowOnlineMessageBox(true, ChannelNotJoined);
    SetOnlineState(StateIdle);
    SetOnlineBusy(false);
    return false;
}

bool LeaveLobbyChannel() {
    const LobbyEntry& lobby = GetCurrentLobby();
    // Cleared whatever the leave call returns. While the lobby is open without a game room, Tick
    // takes a cleared flag as a reason to join again.
    SetInLobbyChannel(false);
    return ChatLeaveGroup(static_cast<int32_t>(lobby.groupId1),
                          static_cast<int32_t>(lobby.groupId2), "");
}

// The second id comes first in the arguments. A join that does not match the current lobby is
// ignored, so a late answer for another group cannot set the flags.
void OnOwnChatJoin(int32_t b, int32_t a) {
    const LobbyEntry& lobby = GetCurrentLobby();
    if (static_cast<uint32_t>(a) == lobby.groupId1 && static_cast<uint32_t>(b) == lobby.groupId2) {
        SetInLobbyChannel(true);
        SetInGameChannel(false);
        std::fprintf(stderr, "online: in lobby chat\n");
    }
}

}  // namespace online
