/*
 * Runs the game room window: one static state keeps the members, the chat lines and the host flag,
 * while window events become requests to the service. OpenGameRoom shows the window and fills it;
 * from then on GameRoomHandler drives it, its ticks renewing pings, chat membership and game
 * information, its clicks starting, leaving or acting on a member. Member changes are written
 * under the display lock, and the rows are then marked for repainting. The ids and limits come
 * from the current game, so that has to be set before the room opens.
 */
#include "online/games/game_room.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "audio/sound/sound_sets.h"
#include "frame/settings/rankings.h"
#include "frame/texts/string_table.h"
#include "frame/texts/text_format.h"
#include "graphics/display/display.h"
#include "interface/interface_system.h"
#include "interface/windows/interface_graphics.h"
#include "online/games/game_entry.h"
#include "online/games/game_requests.h"
#include "online/games/player_actions.h"
#include "online/lobby/lobby_players.h"
#include "online/login/account.h"
#include "online/ping/ping_service.h"
#include "online/service/message_box.h"
#include "online/service/online_service.h"
#include "online/store/player_statistics.h"
#include "online/texts/online_texts.h"
#include "platform/clock/clock.h"

namespace online {

namespace {

constexpr int32_t StartButton = 9;
constexpr int32_t LeaveButton = 10;
constexpr int32_t MemberRowButton = 17;
constexpr int32_t ChatEntry = 3026;
constexpr int32_t InfoLabels = 12027;
constexpr int32_t ChatLabels = 12069;
constexpr int32_t RoomWaitCursor = 5;
constexpr int32_t AnyLevelText = 614;
constexpr int32_t LatencyText = 622;
constexpr int32_t NotInChatText = 839;
constexpr int32_t ChatSendFailedText = 840;
constexpr int32_t RoomPortraitPicture = 75;
constexpr int32_t ClassNames = 593;
constexpr int32_t QualityPicture = 321;
constexpr int32_t NameFont = 5;
constexpr int32_t DetailFont = 2;
constexpr uint32_t InfoPeriodMs = 60000;
constexpr uint32_t ChatSpacingMs = 100;
constexpr uint32_t GameInfoMask = 128;
// The counter is compared before it is raised, so the renewal runs on the tick that finds it at
// 100, the 101st, and then starts again from 0.
constexpr uint16_t TickRenewal = 100;

struct GameRoomState {
    // While this is false the chat, row and button refreshes return early, so members and chat
    // lines can change without touching a window that is not there.
    bool open = false;
    bool host = false;
    // The render thread paints the member rows from it: changed only under the display lock.
    std::vector<GameMember> members;
    uint16_t tickCounter = 0;
    uint32_t nextInfoTime = 0;
    uint32_t lastChatTime = 0;
    // Tells the first line from later ones: lastChatTime starts at 0, and without this flag a line
    // sent while the clock reads below 100 would count as coming too soon.
    bool chatSent = false;
    char chat[GameChatLines][256] = {};
};

GameRoomState& Room() {
    static GameRoomState state;
    return state;
}

InterfaceSystem* RoomUi() {
    return GetInterfaceSystem();
}

std::string Str(int32_t id) {
    return GetString(id, nullptr, 0);
}

void RoomEnable(int32_t c, int32_t i, bool on) {
    if (InterfaceSystem* ui = RoomUi())
        ui->SetControlState(GameRoomWindow, c, i, on ? state::Normal : state::Disabled);
}

// Takes the chat entry's focus and gives it back, so that the caret shows again after a click.
void RenewChatFocus() {
    if (InterfaceSystem* ui = RoomUi()) {
        ui->SetEditFocus(GameRoomWindow, ChatEntry, 0, 0);
        ui->SetEditFocus(GameRoomWindow, ChatEntry, 0, 1);
    }
}

void ShowChatLines() {
    InterfaceSystem* ui = RoomUi();
    if (!ui || !Room().open) return;
    for (int32_t i = 0; i < GameChatLines; ++i)
        ui->SetControlText(GameRoomWindow, ChatLabels, i, Room().chat[i]);
}

void MarkMemberRows() {
    InterfaceSystem* ui = RoomUi();
    if (!ui || !Room().open) return;
    for (int32_t i = 0; i < GameRoomRows; ++i)
        ui->MarkControlDirty(GameRoomWindow, MemberRowsPaint, i);
}

// Called after each change of the members or the host, since both decide whether the start button
// is enabled. It also gives the chat entry its focus back.
void RefreshGameRoomButtons() {
    GameRoomState& r = Room();
    if (!r.open) return;
    RoomEnable(LeaveButton, 0, true);
    // One listed member is not enough even for the host; the second one enables the button.
    RoomEnable(StartButton, 0, r.host && r.members.size() >= 2);
    MarkMemberRows();
    // Empty rows are enabled too. A click on one opens nothing, because the handler looks the row
    // up in the member list first.
    for (int32_t i = 0; i < GameRoomRows; ++i) RoomEnable(MemberRowButton, i, true);
    RenewChatFocus();
}

// With init the chat is emptied and the information timer restarted, as on opening the room;
// without it the limit and level labels alone are rewritten.
void ShowGameRoomInfo(bool init) {
    GameRoomState& r = Room();
    InterfaceSystem* ui = RoomUi();
    if (init) {
        r.nextInfoTime = tess::clock::TimeGetTime() + InfoPeriodMs;
        std::memset(r.chat, 0, sizeof r.chat);
        ShowChatLines();
        if (ui) ui->SetEditState(GameRoomWindow, ChatEntry, 0, state::Normal);
        RenewChatFocus();
    }
    if (!ui) return;
    const GameEntry& game = GetCurrentGame();
    ui->SetControlText(GameRoomWindow, InfoLabels, 1, std::to_string(game.playerLimit).c_str());
    // The two labels are the level range (0) and the player limit (1). Levels 1 to 50 admit
    // everybody and show the any-level text, while 5 to 50 shows "5 - 50".
    const std::string levels =
        game.lowestLevel <= 1 && game.highestLevel >= 50
            ? Str(AnyLevelText)
            : std::to_string(game.lowestLevel) + " - " + std::to_string(game.highestLevel);
    ui->SetControlText(GameRoomWindow, InfoLabels, 0, levels.c_str());
    for (int32_t i = 0; i < 2; ++i) ui->SetLabelAlignment(GameRoomWindow, InfoLabels, i, 1);
}

// The name goes along with the ping because OnGameMemberPinged finds the member by it. Nothing is
// queued while there is no ping service.
void QueueMemberPing(const GameMember& m, bool urgent) {
    if (PingService* ping = GetPingService())
        ping->QueuePing(m.firstAddress, m.secondAddress, OnGameMemberPinged, m.groupId1, m.groupId2,
                        m.name, urgent);
}

// Two independent rhythms: a tick count for pings and chat, and a clock deadline for the game's
// information.
void RoomTick() {
    GameRoomState& r = Room();
    if (r.tickCounter++ >= TickRenewal) {
        r.tickCounter = 0;
        PingGameMembers();
        // One step per renewal: a player not yet registered with the chat registers now, and the
        // channel is joined at a later renewal, once the registration is there. This also brings
        // back a lost registration or channel.
        if (!IsChatRegistered()) {
            RegisterWithChat();
        } else if (!IsInGameChannel()) {
            JoinGameChannel();
        }
    }
    const uint32_t now = tess::clock::TimeGetTime();
    // The signed difference keeps working when the 32-bit clock wraps: a deadline of 0xFFFFFFF0
    // and a clock of 5 give 21, which is past the deadline, where a plain comparison would say it
    // is not.
    if (static_cast<int32_t>(now - r.nextInfoTime) > 0) {
        const GameEntry& game = GetCurrentGame();
        GetGameRequests().requestGroupInfo(game.groupId1, game.groupId2, GameInfoMask);
        // Counted from now rather than from the old deadline, so a long pause is followed by one
        // request and not by a burst.
        r.nextInfoTime = now + InfoPeriodMs;
    }
}

// The hero column as the lobby's player rows show it.
std::string MemberHeroText(const GameMember& m) {
    // A negative class means unknown; adding it to ClassNames would pick a string from before the
    // class names.
    const std::string className = m.heroClass >= 0 ? Str(ClassNames + m.heroClass) : "";
    return LobbyHeroText(m.heroClass, m.level, className);
}

}  // namespace

// The host flag is stored even when the window cannot be opened. The open flag has to be set
// before the refreshes below, because the button and chat refreshes do nothing while it is false.
void OpenGameRoom(bool isHost) {
    GameRoomState& r = Room();
    InterfaceSystem* ui = RoomUi();
    r.host = isHost;
    if (!ui || !ui->OpenWindow(GameRoomWindow, 137, 55, 28000, GameRoomHandler)) return;
    {
        const ProgramDisplayLock lock;
        r.open = true;
    }
    std::fprintf(stderr, "online: in game room %s as %s\n", GetCurrentGame().name,
                 isHost ? "host" : "member");
    ui->MakeTopWindowModal();
    RefreshGameRoomButtons();
    ShowGameRoomInfo(true);
}

// The open flag falls first, so that later refreshes leave the closing window alone. The members
// go last, under a lock that ClearGameMembers takes for itself.
void CloseGameRoom() {
    GameRoomState& r = Room();
    {
        const ProgramDisplayLock lock;
        r.open = false;
    }
    if (InterfaceSystem* ui = RoomUi()) ui->CloseWindow(GameRoomWindow);
    ClearGameMembers();
}

bool IsGameRoomOpen() {
    return Room().open;
}

bool IsGameRoomHost() {
    return Room().host;
}

int GetGameMemberCount() {
    return static_cast<int>(Room().members.size());
}

// Returns 1 for an event it has dealt with and 0 for others. Ticks return 0 although they do work.
int32_t GameRoomHandler(InterfaceEvent* event) {
    if (!event) return 0;
    InterfaceSystem* ui = RoomUi();
    switch (event->code) {
        case ev::Tick:
            RoomTick();
            return 0;
        case ev::EntryKey: {
            if (event->controlId != ChatEntry || event->value != key::Enter) return 0;
            const char* typed = ui ? ui->GetControlText(GameRoomWindow, ChatEntry, 0) : nullptr;
            // A missing text becomes an empty one, which SendGameChat ignores. The copy is made
            // before the entry is cleared below.
            const std::string text = typed ? typed : "";
            PlayClickSound();
            SendGameChat(text.c_str(), tess::clock::TimeGetTime());
            if (ui) ui->SetEditText(GameRoomWindow, ChatEntry, 0, "");
            RenewChatFocus();
            return 1;
        }
        case ev::Click:
            if (event->controlId == StartButton) {
                PlayClickSound();
                RequestGameStart();
                return 1;
            }
            if (event->controlId == LeaveButton) {
                PlayClickSound();
                LeaveGameRoom();
                return 1;
            }
            if (event->controlId == MemberRowButton) {
                PlayClickSound();
                // The right button shows the statistics of any listed member, the player included;
                // the left one opens the action window, and only where MayActOnMember agrees.
                if (event->flags & EventRight) {
                    if (const GameMember* m = GetGameMemberAt(event->instance))
                        OpenPlayerStatistics(m->name);
                } else if (MayActOnMember(event->instance)) {
                    OpenPlayerActionWindow(event->instance);
                }
                return 1;
            }
            return 0;
        default:
            return 0;
    }
}

// The index is tested against both ends before it is used, so a row number from an event may be
// passed in unchecked.
bool MayActOnMember(int index) {
    const GameRoomState& r = Room();
    return r.host && index >= 0 && index < static_cast<int>(r.members.size()) &&
           !r.members[static_cast<size_t>(index)].self;
}

void OnGameMasterChanged(const char* name) {
    const bool self = name && SamePlayerName(name, GetPlayerName());
    // Read before the flag is overwritten, so the new-host line appears on the change alone and
    // not when the service names the same host again.
    const bool wasHost = Room().host;
    Room().host = self;
    // The game entry keeps its own host flag, which has to agree with the room's. A null name
    // clears both.
    SetGameHost(self);
    RefreshGameRoomButtons();
    // The service makes the next member the host when the host leaves: the room says so, and
    // that the new host may wait for players or leave.
    if (self && !wasHost) {
        const std::string text = GetOnlineKeyedText("[ORVROOM_NEWHOST]");
        if (!text.empty()) AddGameChatLine(text.c_str());
    }
}

void AddGameChatLine(const char* text) {
    GameRoomState& r = Room();
    // Copies upwards in rising order, so each line is read before it is overwritten: A, B, C, D
    // with a new E become B, C, D, E.
    for (int i = 0; i + 1 < GameChatLines; ++i)
        std::memcpy(r.chat[i], r.chat[i + 1], sizeof r.chat[i]);
    // The zero fill and the copy of at most 255 characters keep the line terminated. A null text
    // adds an empty line.
    std::memset(r.chat[GameChatLines - 1], 0, sizeof r.chat[0]);
    if (text) std::strncpy(r.chat[GameChatLines - 1], text, sizeof r.chat[0] - 1);
    ShowChatLines();
}

const char* GetGameChatLine(int line) {
    return line >= 0 && line < GameChatLines ? Room().chat[line] : "";
}

void SendGameChat(const char* text, uint32_t now) {
    GameRoomState& r = Room();
    if (!text || !text[0]) return;
    // After a line at 1000 ms, one at 1099 is dropped and one at 1100 goes through. The unsigned
    // difference stays right across a clock wrap.
    if (r.chatSent && now - r.lastChatTime < ChatSpacingMs) return;
    // Noted before the chat is checked, so the "not in chat" notice is held to the same spacing as
    // real lines.
    r.chatSent = true;
    r.lastChatTime = now;
    if (!IsChatRegistered() || !IsInGameChannel()) {
        AddGameChatLine(Str(NotInChatText).c_str());
        return;
    }
    // The lobby's chat names the player by the same cut name.
    const std::string line = std::string(CutPlayerName(GetPlayerName())) + ": " + text;
    const GameEntry& game = GetCurrentGame();
    if (!GetGameRequests().chatSendGroupMessage(static_cast<int32_t>(game.groupId1),
                                                static_cast<int32_t>(game.groupId2),
                                                line.c_str())) {
        AddGameChatLine(Str(ChatSendFailedText).c_str());
    }
    AddGameChatLine(line.c_str());
}

void LeaveGameRoom() {
    // A start the service has not answered yet is walked away from: its answer, if it ever comes,
    // must not hand a player who left over to the session, and the lobby must not wait for it.
    if (GetAwaitedGameAnswer() == GameAnswer::Start) {
        ForgetGameAnswer();
        SetOnlineBusy(false);
    }
    // The game's channel is left before the lobby's is joined, so the player is not asked into
    // both at once. Without a chat registration there is no channel to change.
    if (IsChatRegistered()) {
        LeaveGameChannel();
        if (const LobbyScreenLinks& l = GetLobbyScreenLinks(); l.joinLobbyChannel)
            l.joinLobbyChannel();
    }
    const GameEntry& game = GetCurrentGame();
    GetGameRequests().leaveGroup(game.groupId1, game.groupId2);
    // Closing empties the member list. The lobby is refreshed last, when the room's window is
    // gone.
    CloseGameRoom();
    if (const LobbyScreenLinks& l = GetLobbyScreenLinks(); l.refreshLobbyScreen)
        l.refreshLobbyScreen();
}

// Success leaves the wait cursor and the busy state on, because the outcome comes later as an
// answer.
void RequestGameStart() {
    std::fprintf(stderr, "online: asking to start the game\n");
    if (Display* display = GetDisplay()) display->SetMouseCursor(RoomWaitCursor);
    SetOnlineBusy(true);
    // Set before the request goes out, so that an answer arriving during the call is already
    // expected. A refused request takes it back.
    AwaitGameAnswer(GameAnswer::Start);
    const GameEntry& game = GetCurrentGame();
    if (!GetGameRequests().startGame(game.groupId1, game.groupId2)) {
        ForgetGameAnswer();
        ShowOnlineMessageBox(false, 17);
        SetOnlineBusy(false);
    }
}

void AddOrUpdateGameMember(const GameMember& member) {
    GameRoomState& r = Room();
    GameMember m = member;
    // Cut before the search, so that a long name finds the entry stored under its cut form instead
    // of adding the player twice.
    CopyPlayerName(m.name, sizeof m.name, member.name);
    m.firstAddress[sizeof m.firstAddress - 1] = '\0';
    m.secondAddress[sizeof m.secondAddress - 1] = '\0';
    for (GameMember& stored : r.members) {
        if (!SamePlayerName(stored.name, m.name)) continue;
        // An update need not carry a measurement: a member measured at 40 stays at 40 when the new
        // record holds the default 65000.
        m.latency = stored.latency;
        {
            const ProgramDisplayLock lock;
            stored = m;
        }
        MarkMemberRows();
        RefreshGameRoomButtons();
        return;
    }
    // With 64 members listed a further one is dropped; updates of listed members still work, as
    // they return above.
    if (r.members.size() >= static_cast<size_t>(MaxGameMembers)) return;
    {
        // Adding may move the whole vector, and the render thread must not be reading a row
        // meanwhile.
        const ProgramDisplayLock lock;
        r.members.push_back(m);
    }
    MarkMemberRows();
    // 65000 marks a latency not yet measured. A newcomer's ping is urgent, while PingGameMembers
    // repeats it without urgency.
    if (m.latency == 65000) QueueMemberPing(m, true);
    RefreshGameRoomButtons();
}

// An unknown or null name removes nothing and adds no chat line, but the buttons are refreshed
// either way: falling from two members to one disables the start.
void RemoveGameMember(const char* name) {
    GameRoomState& r = Room();
    bool removed = false;
    for (size_t i = 0; name && i < r.members.size(); ++i) {
        if (SamePlayerName(r.members[i].name, name)) {
            const ProgramDisplayLock lock;
            r.members.erase(r.members.begin() + static_cast<std::ptrdiff_t>(i));
            removed = true;
            break;
        }
    }
    RefreshGameRoomButtons();
    // The others hear who left the room.
    if (removed && !SamePlayerName(name, GetPlayerName())) {
        const std::string text =
            FormatText(GetOnlineKeyedText("[ORVROOM_LEFT]"), {TextArg(std::string(name))});
        if (!text.empty()) AddGameChatLine(text.c_str());
    }
}

const GameMember* FindGameMember(const char* name) {
    for (const GameMember& m : Room().members) {
        if (name && SamePlayerName(m.name, name)) return &m;
    }
    return nullptr;
}

// The pointer leads into the member vector, so it holds only until a member is added or removed.
// Null for an index outside the list.
const GameMember* GetGameMemberAt(int index) {
    const GameRoomState& r = Room();
    return index >= 0 && index < static_cast<int>(r.members.size())
               ? &r.members[static_cast<size_t>(index)]
               : nullptr;
}

bool IsGameMemberSelf(int index) {
    const GameMember* m = GetGameMemberAt(index);
    return m && m->self;
}

void ClearGameMembers() {
    const ProgramDisplayLock lock;
    Room().members.clear();
}

// Pings just the members without a latency, so measured ones are not asked again. The information
// request goes out in every case.
void PingGameMembers() {
    for (const GameMember& m : Room().members) {
        if (m.latency == 65000) QueueMemberPing(m, false);
    }
    const GameEntry& game = GetCurrentGame();
    GetGameRequests().requestGroupInfo(game.groupId1, game.groupId2, GameInfoMask);
    MarkMemberRows();
}

// The two ids are ignored, as the name decides. A failed ping changes nothing, so the member stays
// unmeasured and PingGameMembers tries again.
void OnGameMemberPinged(uint8_t succeeded, uint32_t latency, uint32_t, uint32_t, const char* name) {
    if (!succeeded || !name) return;
    for (GameMember& m : Room().members) {
        if (!SamePlayerName(m.name, name)) continue;
        {
            const ProgramDisplayLock lock;
            // The limit comes before the narrowing: 70000 would turn into 4464 in 16 bits and pass
            // for a real value, so it is stored as 65000, not measured.
            m.latency = latency < 65000 ? static_cast<uint16_t>(latency) : 65000;
        }
        MarkMemberRows();
        RefreshGameRoomButtons();
        return;
    }
}

void DrawGameMemberRow(int32_t x, int32_t y, int index) {
    const GameMember* m = GetGameMemberAt(index);
    InterfaceSystem* ui = RoomUi();
    if (!m || !ui) return;
    InterfaceGraphics& g = ui->Graphics();
    if (m->self)
        g.FillGradient3(x, y, 300, 21, Colour{0, 0, 0}, Colour{40, 40, 40}, Colour{0, 0, 0});
    if (m->portrait < 0 || m->portrait >= 256) {
        g.DrawRectOutline(x + 11, y, 20, 20, Colour{50, 50, 50});
    } else {
        // The portraits lie ten to a row in squares of 20 pixels: portrait 37 is cut out at 140,
        // 60. Numbers outside 0 to 255 get an empty frame instead.
        g.DrawPicture(RoomPortraitPicture, (m->portrait % 10) * 20, (m->portrait / 10) * 20, 20, 20,
                      x + 10, y);
    }
    g.DrawText(NameFont, x + 35, y + 4, m->name, 0);
    g.DrawText(DetailFont, x + 146, y + 5, MemberHeroText(*m).c_str(), 0);
    if (m->latency != 65000) {
        const int bars = LatencyToQualityBars(m->latency);
        // The quality pictures stand in columns of five, each 32 by 20: 3 bars are cut out at 0,
        // 60, and an index of 5 would begin the second column.
        g.DrawPicture(QualityPicture, (bars / 5) * 32, (bars % 5) * 20, 32, 20, x + 270, y);
        g.DrawText(DetailFont, x + 230, y + 6,
                   FormatText(Str(LatencyText), {int{m->latency}}).c_str(), 0);
    } else {
        g.DrawText(DetailFont, x + 230, y + 6, "-", 0);
    }
}

// Both ids at zero mean there is no current game. True says that the request was accepted; the
// in-channel flag is not set here.
bool JoinGameChannel() {
    const GameEntry& game = GetCurrentGame();
    if (game.groupId1 == 0 && game.groupId2 == 0) return false;
    if (!GetGameRequests().chatJoinGroup(static_cast<int32_t>(game.groupId1),
                                         static_cast<int32_t>(game.groupId2))) {
        // A refused join ends the whole online session, not just the chat: the service is stopped
        // and the state returns to idle.
        StopOnlineService();
        ShowOnlineMessageBox(true, 23);
        SetOnlineState(StateIdle);
        SetOnlineBusy(false);
        return false;
    }
    return true;
}

// The in-channel flag is cleared at once, whatever the request returned, and RoomTick judges by it
// whether to join again.
bool LeaveGameChannel() {
    const GameEntry& game = GetCurrentGame();
    if (game.groupId1 == 0 && game.groupId2 == 0) return false;
    GetGameRequests().chatLeaveGroup(static_cast<int32_t>(game.groupId1),
                                     static_cast<int32_t>(game.groupId2), "");
    SetInGameChannel(false);
    return true;
}

GameRoomFrontEndLinks& GetGameRoomFrontEndLinks() {
    static GameRoomFrontEndLinks links;
    return links;
}

}  // namespace online
