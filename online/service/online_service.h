#pragma once
// The online service driver: the game's side of the lobby client library. It owns the service's
// state words, creates and destroys the library's client and chat singletons (every library
// object through the allocator pair below), registers the callbacks and pumps every module from
// the game's poll, so that all answers reach the game as callbacks on the main thread.

#include <cstddef>
#include <cstdint>

namespace online {

// The game ids of the service.
inline constexpr const char* OpenGameId = "VTQ2";
inline constexpr const char* SecureGameId = "VTQ2_SECURE";
inline constexpr size_t GameIdCapacity = 32;

// The pumps' schedule (milliseconds between two pumps of a module) and budgets.
inline constexpr int32_t LoginPumpPeriod = 60;
inline constexpr int32_t LobbyPumpPeriod = 50;
inline constexpr int32_t ChatPumpPeriod = 100;
inline constexpr int32_t PersistentPumpPeriod = 110;
inline constexpr uint32_t PumpReadBudget = 500;
inline constexpr uint32_t PumpDispatchBudget = 800;
// How long an online window waits for the service's answer before it gives up (ms).
inline constexpr uint32_t AnswerGiveUpMs = 120000;

// OnlineState values.
enum : uint32_t {
    StateIdle = 0,
    StateLoggingIn = 1,
    StateCreatingAccount = 2,
    StateLoggedIn = 3,
    StateReadingAccount = 5,
    StateJoiningLobby = 6,
    StateInLobby = 7,
};

struct OnlineStateWords {
    uint8_t onlineActive = 0;
    uint8_t loginPump = 0;
    uint8_t lobbyPump = 0;
    uint8_t chatPump = 0;
    uint8_t persistentPump = 0;
    uint8_t secureMode = 0;
    uint8_t heroChosen = 0;
    uint8_t chatRegistered = 0;
    uint8_t inLobbyChannel = 0;
    uint8_t inGameChannel = 0;
    uint8_t matchStarted = 0;
    uint8_t matchStartSent = 0;
    uint32_t onlineState = 0;
    uint8_t onlineBusy = 0;
    uint8_t stopRequest = 0;
    uint8_t pollGuard = 0;
    uint8_t persistentStarted = 0;
    int32_t nextLoginPump = 0;
    int32_t nextLobbyPump = 0;
    int32_t nextChatPump = 0;
    int32_t nextPersistentPump = 0;
    uint32_t serviceErrorCode = 0;
    uint32_t matchId = 0;
    char currentGameId[GameIdCapacity] = "VTQ2";
};
OnlineStateWords& GetOnlineStateWords();

// The library functions the driver calls. The real library's by default; tests put their own in
// to watch the schedule and the requests without a service. Null puts the real set back.
struct OnlineLibrary {
    bool (*lobbyCreate)();
    bool (*lobbyDestroy)();
    bool (*loginEngine)(uint32_t readBudget, uint32_t dispatchBudget);
    bool (*lobbyEngine)(uint32_t readBudget, uint32_t dispatchBudget);
    bool (*persistentEngine)(uint32_t readBudget, uint32_t dispatchBudget);
    bool (*chatCreate)(const char* name);
    void (*chatDestroy)();
    bool (*chatEngine)();
    bool (*chatConnect)(const char* host, uint16_t port);
    bool (*chatRegister)(const char* chatUserName, const char* gameId, const char* playerName);
    bool (*persistentStart)();
    bool (*persistentStop)();
};
const OnlineLibrary& GetOnlineLibrary();
void SetOnlineLibrary(const OnlineLibrary* library);

// The library's allocator pair: one heap block, and its release.
void* LobbyAlloc(size_t size);
void LobbyFree(void* block);

bool StartOnlineService();
// Inside a poll (from a library callback) the state words are cleared at once and the library's
// objects destroyed when the poll ends, after the library's call has returned.
void StopOnlineService();
// One poll, `now` in milliseconds of the program clock. A poll inside a poll returns at once.
void PollOnlineService(uint32_t now);
void RequestOnlineStop();

void SetOnlineState(uint32_t state);
uint32_t GetOnlineState();
void SetOnlineBusy(bool busy);
bool IsOnlineBusy();
void SetServiceErrorCode(uint32_t code);
uint32_t GetServiceErrorCode();
void SetChatRegistered(bool on);
bool IsChatRegistered();
void SetInLobbyChannel(bool on);
bool IsInLobbyChannel();
void SetInGameChannel(bool on);
bool IsInGameChannel();
void SetMatchId(uint32_t id);
uint32_t GetMatchId();
// The game id of the service; a text that does not fit is refused.
bool SetCurrentGameId(const char* gameId);
const char* GetCurrentGameId();

// Chat: registration with the chat server. On failure the service stops, message 22 is shown and
// the state is cleared.
bool RegisterWithChat();

// The persistent-data module that keeps the online heroes: started in the secure mode after the
// login; its login answer starts the online hero store. Stopping pushes the store's pending
// changes first.
bool StartPersistentData();
void StopPersistentData();

}  // namespace online
