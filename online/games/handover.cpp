// The hand-over of a started game from the game room to the network session and the pre-game
// set-up. The host opens the session at once. A member searches the host's session at the host's
// addresses: a step every 100 ms, up to 256 per address, driven by the status window's tick so
// that the program keeps drawing and the player can cancel; it never waits inside a call.
#include <cstdio>
#include <cstring>

#include "heroes/archive/hero_archive.h"
#include "heroes/front_end_links.h"
#include "messages/messages_state.h"
#include "online/games/game_entry.h"
#include "online/games/game_requests.h"
#include "online/games/game_room.h"
#include "online/ping/ping_service.h"
#include "online/service/message_box.h"
#include "online/service/online_service.h"
#include "online/texts/online_texts.h"
#include "online/texts/status_window.h"
#include "platform/clock/clock.h"
#include "records/game_mode.h"
#include "records/setup_session_info.h"

namespace online {

namespace {

constexpr uint16_t ConnectionTcpIp = 3;
constexpr int SearchStepsPerAddress = 256;
constexpr uint32_t SearchStepMs = 100;
constexpr int SearchingText = 40;

struct SessionSearch {
    bool running = false;
    bool found = false;
    platform::session::SessionGuid instance;
    // The addresses to try, in order; the second is empty when there is none.
    char addresses[2][32] = {};
    int addressIndex = 0;
    int steps = 0;
    uint32_t nextStep = 0;
    bool stepStarted = false;
};

SessionSearch& Search() {
    static SessionSearch search;
    return search;
}

void LeaveLobbyScreen() {
    if (const LobbyScreenLinks& l = GetLobbyScreenLinks(); l.leaveLobby) l.leaveLobby();
}

void BackToLobby() {
    if (const GameRoomFrontEndLinks& l = GetGameRoomFrontEndLinks(); l.enterMainMenu)
        l.enterMainMenu();
}

void PausePings() {
    if (PingService* ping = GetPingService()) ping->paused = 1;
}

SetupSessionInfo SessionInfo(bool host) {
    SetupSessionInfo info;
    info.connectionKind = ConnectionTcpIp;
    info.host = host ? 1 : 0;
    const GameEntry& game = GetCurrentGame();
    // The session name carries at most 32 characters.
    info.sessionName.assign(game.name, strnlen(game.name, 32));
    return info;
}

bool InitConnection(const char* address) {
    NetSession* session = GetNetSession();
    if (!session) return false;
    NetConnectionRecord record;
    record.providerKind = NetProviderTcpIp;
    record.address = address ? address : "";
    session->InitNetConnection(&record, 0);
    return session->IsConnectionInitialised();
}

void CloseSession() {
    if (NetSession* session = GetNetSession()) session->CloseNetSession();
}

// The game runs as an online game from here: the end of a battle leads back to the lobby.
void MarkPlayingOnline() {
    SetPlayingOnline(1);
    GetOnlineStateWords().onlineActive = 1;
}

void StartAddress(int index) {
    SessionSearch& s = Search();
    s.addressIndex = index;
    s.steps = 0;
    s.found = false;
    s.stepStarted = false;
    if (!InitConnection(s.addresses[index])) s.steps = SearchStepsPerAddress;
}

void EndSearchWindow() {
    SetStatusWindowTickAction(nullptr);
    CloseStatusWindow();
}

void SearchFailed() {
    SessionSearch& s = Search();
    s.running = false;
    EndSearchWindow();
    CloseSession();
    BackToLobby();
}

void SearchFound() {
    SessionSearch& s = Search();
    s.running = false;
    std::fprintf(stderr, "online: found the host's session\n");
    EndSearchWindow();
    SetupSessionInfo info = SessionInfo(false);
    info.instance = s.instance;
    if (!OpenGameSetup(info, &GetCurrentHeroRecord(), false)) {
        std::fprintf(stderr, "online: the host's session cannot be joined (session error %d)\n",
                     GetNetSession() ? GetNetSession()->GetNetLastError() : -1);
        CloseSession();
        // The lobby took the pings up again: they stay on.
        BackToLobby();
        return;
    }
    const GameEntry& game = GetCurrentGame();
    GetGameRequests().gameConnected(game.groupId1, game.groupId2);
    PausePings();
}

void ListFoundSession(const SessionListEntry& entry) {
    MatchGameSession(entry);
}

void TickFromStatusWindow() {
    TickSessionSearch(tess::clock::TimeGetTime());
}

}  // namespace

int MatchGameSession(const SessionListEntry& session) {
    const GameEntry& game = GetCurrentGame();
    char name[sizeof session.name + 1] = {};
    std::memcpy(name, session.name, sizeof session.name);
    const int compared = std::strncmp(name, game.name, sizeof game.name);
    if (compared != 0) return compared;
    SessionSearch& s = Search();
    s.found = true;
    s.instance = session.instance;
    return 0;
}

void HostStartedGame() {
    std::fprintf(stderr, "online: the game starts, hosting its session\n");
    SetOnlineBusy(true);
    CloseGameRoom();
    LeaveLobbyScreen();
    MarkPlayingOnline();
    InitConnection("");
    const GameEntry& game = GetCurrentGame();
    if (!OpenGameSetup(SessionInfo(true), &GetCurrentHeroRecord(), false)) {
        std::fprintf(stderr, "online: the game's session cannot be hosted (session error %d)\n",
                     GetNetSession() ? GetNetSession()->GetNetLastError() : -1);
        SetOnlineBusy(false);
        CloseSession();
        // The lobby took the pings up again: they stay on.
        BackToLobby();
        return;
    } else if (!GetGameRequests().gameReady(game.groupId1, game.groupId2, nullptr, 0, 0, nullptr)) {
        std::fprintf(stderr, "online: the service was not told that the game is ready\n");
        ShowOnlineMessageBox(false, 17);
        SetOnlineBusy(false);
        return;
    } else {
        GetGameRequests().gameConnected(game.groupId1, game.groupId2);
    }
    SetOnlineBusy(false);
    PausePings();
}

void JoinStartedGame() {
    PingService* ping = GetPingService();
    if (!ping) return;
    SessionSearch& s = Search();
    s = SessionSearch{};
    const GameEntry& game = GetCurrentGame();
    char ownSecond[40] = {};
    ping->GetOwnSecondAddress(ownSecond);
    const bool useSecond =
        game.secondAddress[0] != '\0' && std::strncmp(game.secondAddress, ownSecond, 32) != 0;
    std::strncpy(s.addresses[0], useSecond ? game.secondAddress : game.firstAddress, 31);
    // The other address is tried after the first only when it is a different one.
    const char* other = useSecond ? game.firstAddress : game.secondAddress;
    if (other[0] != '\0' && std::strncmp(other, s.addresses[0], 32) != 0)
        std::strncpy(s.addresses[1], other, 31);
    CloseGameRoom();
    LeaveLobbyScreen();
    MarkPlayingOnline();
    s.running = true;
    std::fprintf(stderr, "online: looking for the game \"%s\" at %s\n", game.name, s.addresses[0]);
    OpenStatusWindow();
    SetStatusText(GetOnlineText(SearchingText));
    SetStatusWindowCloseAction(CancelSessionSearch);
    SetStatusWindowTickAction(TickFromStatusWindow);
    StartAddress(0);
}

bool IsSessionSearchRunning() {
    return Search().running;
}

void TickSessionSearch(uint32_t now) {
    SessionSearch& s = Search();
    if (!s.running) return;
    if (s.stepStarted && static_cast<int32_t>(now - s.nextStep) < 0) return;
    s.stepStarted = true;
    s.nextStep = now + SearchStepMs;
    if (s.steps < SearchStepsPerAddress) {
        ++s.steps;
        if (NetSession* session = GetNetSession()) session->EnumNetSessionsWait(ListFoundSession);
        if (s.found) {
            SearchFound();
            return;
        }
        if (s.steps < SearchStepsPerAddress) return;
    }
    if (s.addressIndex == 0 && s.addresses[1][0] != '\0') {
        std::fprintf(stderr, "online: looking for the game at %s\n", s.addresses[1]);
        StartAddress(1);
        return;
    }
    std::fprintf(stderr, "online: the host's game was not found\n");
    SearchFailed();
}

void CancelSessionSearch() {
    SessionSearch& s = Search();
    if (!s.running) return;
    // The status window's close action runs after the window closed.
    s.running = false;
    SetStatusWindowTickAction(nullptr);
    if (NetSession* session = GetNetSession()) session->RequestStopEnumeration();
    CloseSession();
    BackToLobby();
}

}  // namespace online
