#include "online/service/online_service.h"

#include <cstdlib>
#include <cstring>

#include "lobby/chat/chat_interface.h"
#include "lobby/client/flat_interface.h"
#include "lobby/elements/allocator.h"
#include "lobby/transport/address.h"
#include "online/games/match_reports.h"
#include "online/login/account.h"
#include "online/ping/ping_service.h"
#include "online/service/lobby_callbacks.h"
#include "online/service/message_box.h"
#include "online/settings/service_settings.h"
#include "online/store/hero_store.h"
#include "online/store/rankings_page.h"
#include "platform/clock/clock.h"
#include "records/game_mode.h"

namespace online {

namespace {

// How long the stop waits for the last writes to be answered: rounds of the module's pump.
constexpr int StopWriteRounds = 200;
constexpr uint32_t StopWriteRoundMs = 10;

bool RealChatRegister(const char* chatUserName, const char* gameId, const char* playerName) {
    return ChatRegister(chatUserName, gameId, playerName);
}

constexpr OnlineLibrary RealLibrary = {
    LobbyCreate, LobbyDestroy, LoginEngine, LobbyEngine,      PersistentEngine, ChatCreate,
    ChatDestroy, ChatEngine,   ChatConnect, RealChatRegister, PersistentStart,  PersistentStop,
};

const OnlineLibrary*& Library() {
    static const OnlineLibrary* library = &RealLibrary;
    return library;
}

// A module is pumped when it has never been (its next time is 0) or its time has passed; the
// comparison is signed so that the clock's wrap does not stop the pumps.
bool Due(int32_t& next, uint32_t now, int32_t period) {
    const int32_t signedNow = static_cast<int32_t>(now);
    if (next != 0 && signedNow - next <= 0) return false;
    next = static_cast<int32_t>(now + static_cast<uint32_t>(period));
    return true;
}

}  // namespace

OnlineStateWords& GetOnlineStateWords() {
    static OnlineStateWords words;
    return words;
}

const OnlineLibrary& GetOnlineLibrary() {
    return *Library();
}

void SetOnlineLibrary(const OnlineLibrary* library) {
    Library() = library ? library : &RealLibrary;
}

void* LobbyAlloc(size_t size) {
    return std::malloc(size == 0 ? 1 : size);
}

void LobbyFree(void* block) {
    std::free(block);
}

bool StartOnlineService() {
    OnlineStateWords& s = GetOnlineStateWords();
    const OnlineLibrary& lib = GetOnlineLibrary();
    if (lib.lobbyCreate == LobbyCreate) {
        // The real library: its local address and its heap come from the game.
        GetLocalAddress(nullptr, 0);
        ExtAlloc::SetAllocatorPair(LobbyAlloc, LobbyFree);
    }
    if (!lib.lobbyCreate()) {
        ShowOnlineMessageBox(false, 4);
        return false;
    }
    s.onlineState = StateIdle;
    if (!lib.chatCreate("")) {
        ShowOnlineMessageBox(false, 19);
        return false;
    }
    RegisterLobbyCallbacks();
    s.loginPump = s.lobbyPump = s.chatPump = 1;
    s.chatRegistered = s.inLobbyChannel = s.inGameChannel = 0;
    s.persistentPump = s.heroChosen = s.matchStarted = s.matchStartSent = 0;
    s.nextLoginPump = s.nextLobbyPump = s.nextChatPump = s.nextPersistentPump = 0;
    if (PingService* ping = GetPingService()) ping->paused = 0;
    ResetMatchPlayers();
    return true;
}

namespace {

// Ends everything that takes part in a poll: after it the poll pumps nothing and no screen counts
// as online.
void ClearServiceWords(OnlineStateWords& s) {
    CancelRankingsPage();
    s.loginPump = s.lobbyPump = s.chatPump = s.persistentPump = 0;
    s.secureMode = s.heroChosen = s.chatRegistered = 0;
    s.inLobbyChannel = s.inGameChannel = s.matchStarted = s.matchStartSent = 0;
    s.onlineState = StateIdle;
    s.onlineBusy = 0;
    // Without the service no game is an online one: a later network game ends in the main menu,
    // not in a lobby that no longer exists.
    SetPlayingOnline(0);
}

void DestroyServiceObjects() {
    const OnlineLibrary& lib = GetOnlineLibrary();
    lib.chatDestroy();
    StopPersistentData();
    lib.lobbyDestroy();
}

}  // namespace

void StopOnlineService() {
    OnlineStateWords& s = GetOnlineStateWords();
    ClearServiceWords(s);
    if (s.pollGuard) {
        // Called from a library callback inside the poll: the library's loop that called it still
        // runs on the client and chat objects, so they are destroyed once it has returned, at the
        // end of this poll.
        s.stopRequest = 1;
        return;
    }
    DestroyServiceObjects();
}

void RequestOnlineStop() {
    GetOnlineStateWords().stopRequest = 1;
}

void PollOnlineService(uint32_t now) {
    OnlineStateWords& s = GetOnlineStateWords();
    if (s.pollGuard) return;
    s.pollGuard = 1;
    const OnlineLibrary& lib = GetOnlineLibrary();
    if (s.loginPump && Due(s.nextLoginPump, now, LoginPumpPeriod)) {
        lib.loginEngine(PumpReadBudget, PumpDispatchBudget);
    }
    if (s.lobbyPump && Due(s.nextLobbyPump, now, LobbyPumpPeriod)) {
        lib.lobbyEngine(PumpReadBudget, PumpDispatchBudget);
    }
    if (s.chatPump && Due(s.nextChatPump, now, ChatPumpPeriod)) {
        // A broken chat connection is taken up again once: the flags are cleared, so the lobby
        // screen registers and joins its channel again when the server welcomes the client.
        if (!lib.chatEngine() && s.chatRegistered && (s.inLobbyChannel || s.inGameChannel)) {
            s.chatRegistered = s.inLobbyChannel = s.inGameChannel = 0;
            const ServerSettings& servers = GetServerSettings();
            lib.chatConnect(servers.chatHost.c_str(), static_cast<uint16_t>(servers.chatPort));
        }
    }
    if (s.persistentPump && Due(s.nextPersistentPump, now, PersistentPumpPeriod)) {
        lib.persistentEngine(PumpReadBudget, PumpDispatchBudget);
    }
    TickRankingsPage(now);
    s.pollGuard = 0;
    if (s.stopRequest) {
        s.stopRequest = 0;
        StopOnlineService();
    }
}

void SetOnlineState(uint32_t state) {
    GetOnlineStateWords().onlineState = state;
}
uint32_t GetOnlineState() {
    return GetOnlineStateWords().onlineState;
}
void SetOnlineBusy(bool busy) {
    GetOnlineStateWords().onlineBusy = busy ? 1 : 0;
}
bool IsOnlineBusy() {
    return GetOnlineStateWords().onlineBusy != 0;
}
void SetServiceErrorCode(uint32_t code) {
    GetOnlineStateWords().serviceErrorCode = code;
}
uint32_t GetServiceErrorCode() {
    return GetOnlineStateWords().serviceErrorCode;
}
void SetChatRegistered(bool on) {
    GetOnlineStateWords().chatRegistered = on ? 1 : 0;
}
bool IsChatRegistered() {
    return GetOnlineStateWords().chatRegistered != 0;
}
void SetInLobbyChannel(bool on) {
    GetOnlineStateWords().inLobbyChannel = on ? 1 : 0;
}
bool IsInLobbyChannel() {
    return GetOnlineStateWords().inLobbyChannel != 0;
}
void SetInGameChannel(bool on) {
    GetOnlineStateWords().inGameChannel = on ? 1 : 0;
}
bool IsInGameChannel() {
    return GetOnlineStateWords().inGameChannel != 0;
}
void SetMatchId(uint32_t id) {
    GetOnlineStateWords().matchId = id;
}
uint32_t GetMatchId() {
    return GetOnlineStateWords().matchId;
}

bool SetCurrentGameId(const char* gameId) {
    if (!gameId) return false;
    const size_t length = strnlen(gameId, GameIdCapacity);
    if (length >= GameIdCapacity) return false;
    char* target = GetOnlineStateWords().currentGameId;
    std::memcpy(target, gameId, length);
    target[length] = '\0';
    return true;
}

const char* GetCurrentGameId() {
    return GetOnlineStateWords().currentGameId;
}

bool RegisterWithChat() {
    const AccountRecord& account = GetAccount();
    if (GetOnlineLibrary().chatRegister(account.chatUserName, GetCurrentGameId(),
                                        account.playerName)) {
        return true;
    }
    StopOnlineService();
    ShowOnlineMessageBox(false, 22);
    SetOnlineState(StateIdle);
    SetOnlineBusy(false);
    return false;
}

bool StartPersistentData() {
    OnlineStateWords& s = GetOnlineStateWords();
    if (!GetOnlineLibrary().persistentStart()) return false;
    s.persistentStarted = 1;
    s.persistentPump = 1;
    s.nextPersistentPump = 0;
    return true;
}

void StopPersistentData() {
    OnlineStateWords& s = GetOnlineStateWords();
    OnlineHeroStore& store = GetOnlineHeroStore();
    store.End();
    if (!s.persistentStarted) return;
    // The module sends its requests only when pumped, and stopping drops what it has not sent:
    // a hero stored just before (after a battle, a fallen hero, the program's end) would be lost.
    // The writes are pumped until answered, for two seconds at most. A callback that asks for a
    // stop meanwhile is not obeyed a second time: this is the stop.
    const OnlineLibrary& lib = GetOnlineLibrary();
    const uint8_t guard = s.pollGuard, stopRequest = s.stopRequest;
    s.pollGuard = 1;
    for (int round = 0; lib.persistentEngine && store.AreWritesPending() && round < StopWriteRounds;
         ++round) {
        // A module that is no longer active answers nothing more.
        if (!lib.persistentEngine(PumpReadBudget, PumpDispatchBudget)) break;
        if (store.AreWritesPending()) tess::clock::SleepMs(StopWriteRoundMs);
    }
    s.pollGuard = guard;
    s.stopRequest = stopRequest;
    lib.persistentStop();
    s.persistentStarted = 0;
}

}  // namespace online
