/*
 * Passes the client library's answers and notices on to the screens, stores and windows of the
 * game, choosing by the online state where that matters. Once RegisterLobbyCallbacks has filled
 * the slots, the login runs as a chain: the login answer, the two wait module answers, the
 * announcement of the product lobby and the player info start connect steps 0 to 4 in turn.
 * AnswerFailed turns a refused answer into a stored error code and a message box, while
 * ConnectionLost handles a dropped connection. Answers about creating, joining or starting a game
 * must first be claimed with TakeGameAnswer. The callbacks themselves return 0 to the library.
 */
#include "online/service/lobby_callbacks.h"

#include <strings.h>

#include <cstdio>
#include <string_view>

#include "interface/interface_system.h"
#include "lobby/chat/chat_interface.h"
#include "lobby/client/flat_interface.h"
#include "online/accounts/account_windows.h"
#include "online/games/game_callbacks.h"
#include "online/games/game_requests.h"
#include "online/games/game_room.h"
#include "online/games/match_reports.h"
#include "online/lobby/lobby_screen.h"
#include "online/lobby/player_names.h"
#include "online/lobbylist/lobby_list_screen.h"
#include "online/login/account.h"
#include "online/login/connect_steps.h"
#include "online/ping/ping_service.h"
#include "online/service/message_box.h"
#include "online/service/online_front_end_links.h"
#include "online/service/online_service.h"
#include "online/store/hero_store.h"
#include "online/texts/status_window.h"

namespace online {

namespace {

// Windows that may still be open under the lobby list when the first lobby join succeeds;
// OnLobbyJoinResult closes them by these ids.
constexpr int32_t CallbackLoginWindow = 3;
constexpr int32_t MultiplayerSetupWindow = 274;

// Only the failure byte 39 counts as a failure. Any other value, not just 38, takes the success
// path of the callers.
bool Failed(uint8_t status) {
    return status == AnswerFailure;
}

bool InState(uint32_t state) {
    return GetOnlineState() == state;
}

// The two states in which lobby entries and their member counts are gathered for the list. Reading
// the account counts as well, so announcements that arrive meanwhile are not lost.
bool BetweenLoginAndLobby() {
    return InState(StateLoggedIn) || InState(StateReadingAccount);
}

// The common failure path of an answer: the error code (lobby codes moved by the offset) chooses
// the message box's text.
void AnswerFailed(int32_t code, bool lobbyAnswer, bool closeStatus) {
    // The code must be stored before the box opens, because message number 0 makes the box choose
    // its text from the stored code. Lobby code 3 is stored as 503, while login code 3 stays 3, so
    // the two get different texts.
    SetServiceErrorCode(static_cast<uint32_t>(code) + (lobbyAnswer ? LobbyErrorOffset : 0));
    ShowOnlineMessageBox(false, 0);
    if (closeStatus) CloseStatusWindow();
}

// The connection was lost while an online screen is open: back to the multiplayer set-up.
void ConnectionLost() {
    // With none of the three online screens open there is nothing to take down, so the loss is
    // left to the reconnect watcher and no message is shown.
    if (!IsLobbyListOpen() && !IsLobbyOpen() && !IsGameRoomOpen()) {
        StartReconnectWatcher();
        return;
    }
    CloseStatusWindow();
    // All windows go before the set-up and the message are opened; in the other order this call
    // would close the message box too.
    if (InterfaceSystem* ui = GetInterfaceSystem()) ui->CloseAllWindows();
    GetOnlineStateWords().onlineActive = 0;
    EnterMultiplayerSetupFromOnline();
    // Message 28 has a fixed text, so an older stored error code has no influence on it. The first
    // argument is false because the set-up has already been entered and OK need not do it again.
    ShowOnlineMessageBox(false, 28);
}

int32_t OnSystemPage(uint32_t, const char*) {
    return 0;
}

int32_t OnNewUserResult(uint8_t status, int32_t code) {
    // Cleared before the status is looked at, so that a refusal releases the busy flag as well.
    SetOnlineBusy(false);
    if (Failed(status)) {
        AnswerFailed(code, false, true);
        return 0;
    }
    // The new account is not logged in by its creation; this starts a login of its own, whose
    // answer comes through OnLoginResult.
    LoginNewAccount();
    return 0;
}

int32_t OnGroupReplyEmpty(uint8_t, int32_t, uint32_t, uint32_t) {
    return 0;
}

int32_t OnPingUpdate(uint32_t, uint32_t, const char*, int32_t) {
    return 0;
}

// A refused report shows no message and leaves the match unfinished here; only an accepted one
// ends it.
int32_t OnMatchResultsResult(uint8_t status, int32_t, uint32_t) {
    if (!Failed(status)) FinishOnlineMatch();
    return 0;
}

// A game of a lobby, announced or described (21 values).
int32_t OnGameRecordNew(uint16_t, const char* name, uint32_t groupId, uint32_t serverId,
                        uint32_t parentGroupId, uint32_t flags, uint16_t, const char*, const char*,
                        const char*, const char*, const char*, const uint8_t* data,
                        uint32_t dataLength, int32_t playerLimit, int32_t players, int32_t, int32_t,
                        const char* firstAddress, const char* secondAddress, int32_t extra) {
    // The leading false marks an announcement, where OnGameRecordInfo passes true for a
    // description. Both hand over the same selection of values, so a change to one argument list
    // belongs in the other as well.
    OnGameRecord(false, name, groupId, serverId, parentGroupId, flags, data, dataLength,
                 playerLimit, players, firstAddress, secondAddress, extra);
    return 0;
}

int32_t OnGameRecordInfo(uint16_t, const char* name, uint32_t groupId, uint32_t serverId,
                         uint32_t parentGroupId, uint32_t flags, uint16_t, const char*, const char*,
                         const char*, const char*, const char*, const uint8_t* data,
                         uint32_t dataLength, int32_t playerLimit, int32_t players, int32_t,
                         int32_t, const char* firstAddress, const char* secondAddress,
                         int32_t extra) {
    OnGameRecord(true, name, groupId, serverId, parentGroupId, flags, data, dataLength, playerLimit,
                 players, firstAddress, secondAddress, extra);
    return 0;
}

int32_t OnGroupRemove(uint32_t groupId, uint32_t serverId) {
    OnGameGroupRemoved(groupId, serverId);
    return 0;
}

int32_t OnMasterChange(uint32_t groupId, uint32_t serverId, const char* name, const char*,
                       const char*) {
    OnGameMasterNotice(groupId, serverId, name);
    return 0;
}

int32_t OnGroupConfigUpdate(uint32_t groupId, uint32_t serverId, int32_t flags) {
    OnGameConfigChanged(groupId, serverId, flags);
    return 0;
}

int32_t OnGameStarted(uint32_t groupId, uint32_t serverId, const uint8_t*, uint32_t,
                      const char* first, const char* second, uint16_t) {
    OnGameStartedNotice(groupId, serverId, first, second);
    return 0;
}

// Codes 61 and 63 share one handler, and the number passed on is all that tells it which notice
// came. The library's own arguments are not used.
int32_t OnLobbyCode61(int32_t, uint32_t, const char*) {
    OnRemovedFromGame(61);
    return 0;
}

int32_t OnLobbyCode63(int32_t, uint32_t, const char*) {
    OnRemovedFromGame(63);
    return 0;
}

// Only the text goes on, without the sender. It takes the same path as plain chat text and is
// therefore dropped too while the player is in no channel.
int32_t OnChatGroupMessage(const char*, const char*, int32_t, int32_t, const char* text, int32_t,
                           int32_t, int32_t, int32_t, const char*) {
    return OnChatText(text);
}

int32_t OnChatPart(const char*, int32_t, int32_t, const char*) {
    return 0;
}

int32_t OnPersistentLogin(uint8_t status, int32_t code) {
    if (Failed(status)) {
        // The code gets the lobby offset, as persistent-data codes share that range. The status
        // window is left as it is, since this answer did not open the way to a new screen.
        AnswerFailed(code, true, false);
        return 0;
    }
    // The hero store starts its work only here, once the persistent-data login has been accepted.
    GetOnlineHeroStore().Begin();
    return 0;
}

int32_t OnPersistentLogout() {
    return 0;
}

int32_t OnPersistentRead(uint8_t status, int32_t, uint32_t request, const uint8_t* data,
                         uint32_t size) {
    if (Failed(status)) {
        // The store is told of a failed read too, with the request number, so that it can match
        // the failure to the request it belongs to.
        GetOnlineHeroStore().OnRead(request, nullptr, 0, true);
    } else {
        // A null pointer is passed with size 0 whatever size was reported, so the store never gets
        // a length without data behind it.
        GetOnlineHeroStore().OnRead(request, data, data ? size : 0);
    }
    return 0;
}

int32_t OnPersistentWrite(uint8_t status, int32_t, uint32_t request) {
    GetOnlineHeroStore().OnWrite(request, Failed(status));
    return 0;
}

}  // namespace

// The answers to the lobby's game requests. An answer the lobby no longer waits for (the player
// went back to the lobby list, or left the room, before it came) changes nothing: not the busy
// flag, which may by then belong to another request, nor the screens.
int32_t OnRoomCreateResult(uint8_t status, int32_t code, const char*, uint32_t groupId,
                           uint32_t serverId) {
    // The creator is not yet a member of a game created too late: there is nothing to leave.
    if (!TakeGameAnswer(GameAnswer::Creation)) return 0;
    // Reached only by an answer that is still awaited. Clearing the flag before TakeGameAnswer
    // would release it while another request may be running.
    SetOnlineBusy(false);
    if (Failed(status)) {
        AnswerFailed(code, true, false);
        return 0;
    }
    OnGameCreated(groupId, serverId);
    return 0;
}

// Unlike a late creation, a late join has an effect on the service: the player is by then a
// member. It therefore needs undoing, but only if it succeeded, as a refused join left no
// membership.
int32_t OnRoomJoinResult(uint8_t status, int32_t code, const char*, int32_t, uint32_t) {
    if (!TakeGameAnswer(GameAnswer::Join)) {
        // Admitted to a game the player no longer waits for: leave it again, so that the others
        // do not see a member who never comes.
        if (!Failed(status)) LeaveAbandonedGame();
        return 0;
    }
    SetOnlineBusy(false);
    if (Failed(status)) {
        AnswerFailed(code, true, false);
        return 0;
    }
    OnGameJoined();
    return 0;
}

int32_t OnGameStartResult(uint8_t status, int32_t code, uint32_t, uint32_t) {
    // The claim comes first here as well, so a late start answer neither shows an error nor starts
    // anything.
    if (!TakeGameAnswer(GameAnswer::Start)) return 0;
    SetOnlineBusy(false);
    if (Failed(status)) {
        AnswerFailed(code, true, false);
        return 0;
    }
    OnGameStartAnswered();
    return 0;
}

int32_t OnGameGroupInfo(uint16_t, const char* name, uint32_t groupId, uint32_t serverId, uint32_t,
                        uint32_t, uint16_t, const char*, const char*, const char*, const uint8_t*,
                        uint32_t, int32_t limit, int32_t players, int32_t ranking) {
    // Descriptions update the list only between login and lobby; in any other state they are
    // ignored.
    if (!BetweenLoginAndLobby()) return 0;
    uint32_t first = 0;
    uint32_t second = 0;
    uint32_t productRanking = 0;
    // The product lobby is the parent found during the login, not a lobby to choose, so it is kept
    // out of the list. Both ids must match: group 5 on server 2 is a different lobby from group 5
    // on server 1. The ranking is fetched only because the call returns all three.
    GetProductLobby(first, second, productRanking);
    if (groupId == first && serverId == second) return 0;
    AddOrUpdateLobbyEntry(
        MakeLobbyEntry(groupId, serverId, name, players, limit, static_cast<uint32_t>(ranking)),
        true);
    return 0;
}

// One join can serve three purposes: learning the player's own addresses, keeping the lobby's
// count or member list, and informing the game room. The game part is told in every state and
// sorts out by the ids whether the join concerns it.
int32_t OnMemberJoin(const char* name, bool, uint32_t groupId, uint32_t serverId, const char* first,
                     const char* second, uint16_t, const uint8_t* data, uint32_t dataLength,
                     int32_t) {
    // The service tells the player's own addresses through the player's own join, whatever the
    // state: the ping service leaves them out of its targets.
    if (name && SamePlayerName(name, GetPlayerName())) {
        // Joins of other players must not get here, or their addresses would replace the player's
        // own in the ping service.
        if (PingService* ping = GetPingService()) ping->SetOwnAddresses(first, second);
    }
    // Before a lobby is entered only the number of members matters for the list; inside one, the
    // member's name, addresses and data are passed on.
    if (BetweenLoginAndLobby()) {
        CountLobbyMemberIn(groupId, serverId);
    } else if (InState(StateInLobby)) {
        OnLobbyMemberJoin(name, groupId, serverId, first, second, data, dataLength);
    }
    OnGameMemberJoined(name, groupId, serverId, first, second, data, dataLength);
    return 0;
}

int32_t OnMemberLeave(const char* name, uint32_t groupId, uint32_t serverId) {
    // Mirrors OnMemberJoin state for state, so that a member counted in is also counted out. The
    // game part is again told whatever the state.
    if (BetweenLoginAndLobby()) {
        CountLobbyMemberOut(groupId, serverId);
    } else if (InState(StateInLobby)) {
        OnLobbyMemberLeave(name, groupId, serverId);
    }
    OnGameMemberLeft(name, groupId, serverId);
    return 0;
}

int32_t OnLoginResult(uint8_t status, int32_t code) {
    SetOnlineBusy(false);
    if (Failed(status)) {
        AnswerFailed(code, false, true);
        return 0;
    }
    // The state is checked because the player may have left the login before the answer came; such
    // an answer clears the busy flag but starts no step.
    if (InState(StateLoggingIn)) RunConnectStep(0);
    return 0;
}

int32_t OnJoinWaitModuleResult(uint8_t status, const char* host, uint32_t port, int32_t code) {
    SetOnlineBusy(false);
    if (Failed(status)) {
        AnswerFailed(code, false, true);
        return 0;
    }
    if (!InState(StateLoggingIn)) return 0;
    // The port arrives as 32 bits but is kept in 16. One above 65535 becomes 0 instead of being
    // cut to another valid port, as 65616 would turn into 80. The address is stored before step 1
    // runs, since that step follows from it.
    SetWaitModule(host, port <= 0xFFFF ? static_cast<uint16_t>(port) : 0);
    RunConnectStep(1);
    return 0;
}

int32_t OnLoginWaitModuleResult(uint8_t status, int32_t code) {
    SetOnlineBusy(false);
    if (Failed(status)) {
        AnswerFailed(code, false, true);
        return 0;
    }
    if (InState(StateLoggingIn)) RunConnectStep(2);
    return 0;
}

int32_t OnPlayerInfo(uint8_t, const char* text1, const char* text2, const char* text3,
                     const char* text4, const char* text5, const char*, const char* text6,
                     int32_t) {
    // The same answer serves two purposes. While the account is being read its texts fill the
    // account details, in the order 1, 3, 2, 5, 4; during the login only the chat name is taken
    // and the last connect step runs.
    if (InState(StateReadingAccount)) {
        SetOnlineBusy(false);
        OnAccountDetails(text1, text3, text2, text5, text4);
    } else if (InState(StateLoggingIn)) {
        SetChatUserName(text6);
        RunConnectStep(4);
    }
    return 0;
}

int32_t OnModifyUserResult(uint8_t status, int32_t code) {
    SetOnlineBusy(false);
    // Success needs no further action. On a refusal the status window is left open, unlike after a
    // failed login.
    if (Failed(status)) AnswerFailed(code, false, false);
    return 0;
}

int32_t OnLoginConnectionLost() {
    // The router drops the login connection when it hands the player to the wait module.
    if (InState(StateLoggingIn)) return 0;
    ConnectionLost();
    return 0;
}

int32_t OnLobbyConnectionLost(uint32_t) {
    ConnectionLost();
    return 0;
}

int32_t OnLobbyJoinResult(uint8_t status, int32_t code, const char*, int32_t, uint32_t) {
    SetOnlineBusy(false);
    if (Failed(status)) {
        AnswerFailed(code, true, true);
        return 0;
    }
    // The state tells which join was answered: the first one after the login opens the lobby list,
    // while one made from the list enters the chosen lobby. In other states the answer only clears
    // the busy flag.
    if (InState(StateLoggedIn)) {
        if (InterfaceSystem* ui = GetInterfaceSystem()) {
            for (int32_t w : {NewAccountWindow, CallbackLoginWindow, MultiplayerSetupWindow}) {
                ui->CloseWindow(w);
            }
        }
        EnterLobbyList(0);
    } else if (InState(StateJoiningLobby)) {
        OnListedLobbyJoined(0);
    }
    return 0;
}

int32_t OnGameGroupNew(uint16_t, const char* name, uint32_t groupId, uint32_t serverId, uint32_t,
                       uint32_t, uint16_t, const char* gameId, const char*, const char*,
                       const uint8_t*, uint32_t, int32_t limit, int32_t, int32_t ranking) {
    SetOnlineBusy(false);
    // During the login only the lobby of this product's game id is the product lobby.
    if (InState(StateLoggingIn) && gameId && std::string_view(gameId) == GetCurrentGameId()) {
        // The ids are stored before step 3 runs, and OnGameGroupInfo later compares against them.
        // The game id must match exactly, including case, and is tested for null first because a
        // string_view cannot be built from a null pointer.
        SetProductLobby(groupId, serverId, static_cast<uint32_t>(ranking));
        RunConnectStep(3);
    } else if (BetweenLoginAndLobby()) {
        // An announcement carries no player count: a listed lobby keeps the one it has.
        AddOrUpdateLobbyEntry(
            MakeLobbyEntry(groupId, serverId, name, 0, limit, static_cast<uint32_t>(ranking)),
            false);
    }
    return 0;
}

int32_t OnMatchStarted(uint32_t, uint32_t, uint32_t matchNumber) {
    // Only notes the start and the match number; the game itself is started through the game start
    // callbacks.
    GetOnlineStateWords().matchStarted = 1;
    SetMatchId(matchNumber);
    return 0;
}

int32_t OnChatWelcome() {
    SetChatRegistered(true);
    return 0;
}

// Names are compared without regard to case, so a join reported as "ANNA" still counts for the
// chat name "Anna". The channel numbers arrive second before first, and both branches pass them on
// in that order.
int32_t OnChatJoin(const char* name, int32_t second, int32_t first) {
    // Only the player's own joins move the channel flags: to the game's channel while the game
    // room is open, else to the lobby's.
    if (!name || strcasecmp(name, GetChatUserName()) != 0) return 0;
    if (IsGameRoomOpen()) {
        OnGameChannelJoined(name, static_cast<uint32_t>(second), static_cast<uint32_t>(first));
    } else {
        OnOwnChatJoin(second, first);
    }
    return 0;
}

bool ChatLineHasChannel() {
    return IsInGameChannel() || IsInLobbyChannel();
}

// The game room gets the line first, and a true return means it has taken it. Otherwise the line
// goes to the lobby chat, so it is never shown in both.
int32_t OnChatText(const char* text) {
    if (!ChatLineHasChannel() || !text) return 0;
    if (OnGameChatLine(text)) return 0;
    AddLobbyChatLine(text);
    return 0;
}

// Has to run before the library is polled for answers, since nothing else here connects these
// functions to it. Slots whose notices need no action get functions that just return 0.
void RegisterLobbyCallbacks() {
    LoginSetLoginCallback(OnLoginResult);
    LoginSetPlayerInfoCallback(OnPlayerInfo);
    LoginSetJoinWaitModuleCallback(OnJoinWaitModuleResult);
    LoginSetLoginWaitModuleCallback(OnLoginWaitModuleResult);
    LoginSetNewUserCallback(OnNewUserResult);
    LoginSetModifyUserCallback(OnModifyUserResult);
    LoginSetSystemPageCallback(OnSystemPage);
    LoginSetDisconnectCallback(OnLoginConnectionLost);

    LobbySetDisconnectCallback(OnLobbyConnectionLost);
    LobbySetRoomJoinCallback(OnRoomJoinResult);
    LobbySetLobbyJoinCallback(OnLobbyJoinResult);
    LobbySetRoomCreateCallback(OnRoomCreateResult);
    // The GameGroup slots carry lobbies and the Group slots carry the games inside them. Their
    // signatures differ, with 15 values against 21, so the handlers cannot be exchanged.
    LobbySetGameGroupNewCallback(OnGameGroupNew);
    LobbySetGroupNewCallback(OnGameRecordNew);
    LobbySetGameGroupInfoCallback(OnGameGroupInfo);
    LobbySetGroupInfoCallback(OnGameRecordInfo);
    LobbySetMemberJoinCallback(OnMemberJoin);
    LobbySetMemberLeaveCallback(OnMemberLeave);
    LobbySetMatchStartCallback(OnGroupReplyEmpty);
    LobbySetGroupRemoveCallback(OnGroupRemove);
    LobbySetMasterChangeCallback(OnMasterChange);
    LobbySetGroupConfigCallback(OnGroupConfigUpdate);
    LobbySetMatchStartedCallback(OnMatchStarted);
    LobbySetPingUpdateCallback(OnPingUpdate);
    LobbySetGameStartCallback(OnGameStartResult);
    LobbySetGameStartedCallback(OnGameStarted);
    LobbySetCode63Callback(OnLobbyCode63);
    LobbySetCode61Callback(OnLobbyCode61);
    LobbySetMatchResultsCallback(OnMatchResultsResult);

    ChatSetJoinCallback(OnChatJoin);
    ChatSetDisconnectCallback(OnChatWelcome);
    ChatSetGroupMessageCallback(OnChatGroupMessage);
    ChatSetPartCallback(OnChatPart);
    ChatSetTextCallback(OnChatText);

    PersistentSetLoginCallback(OnPersistentLogin);
    PersistentSetReadCallback(OnPersistentRead);
    PersistentSetWriteCallback(OnPersistentWrite);
    PersistentSetLogoutCallback(OnPersistentLogout);
}

}  // namespace online
