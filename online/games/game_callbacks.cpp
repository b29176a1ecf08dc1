/*
 * Applies the service's answers and notices about games to the games list, the pending and current
 * game, and the game room. Records and removals go to the list; a creation answer puts the new ids
 * into the pending game and lets ContinueGameEntry send the join, whose answer comes back through
 * OnGameJoined and opens the room. Member, start and removal notices act on a room that is already
 * open. The handlers keep no state of their own: they work on what the entry, room and list
 * modules hold.
 */
#include "online/games/game_callbacks.h"

#include <strings.h>

#include <cstring>

#include "frame/texts/string_table.h"
#include "online/games/game_entry.h"
#include "online/games/game_requests.h"
#include "online/games/game_room.h"
#include "online/games/games_list.h"
#include "online/lobby/lobby_players.h"
#include "online/lobby/player_names.h"
#include "online/login/account.h"
#include "online/service/online_service.h"
#include "platform/bytes/bytes.h"
#include "records/hero_record.h"

namespace online {

namespace {

constexpr uint32_t InProgressFlag = 0x08;
constexpr int32_t RemovedText = 843;
constexpr int32_t BannedText = 844;

bool InLobby() {
    return GetOnlineState() == StateInLobby;
}

// A missing link, or a link that reports no lobby, counts as no match, so a notice that arrives
// outside a lobby is dropped.
bool IsCurrentLobby(uint32_t id1, uint32_t id2) {
    uint32_t lobby1 = 0, lobby2 = 0;
    const LobbyScreenLinks& l = GetLobbyScreenLinks();
    return l.getCurrentLobby && l.getCurrentLobby(&lobby1, &lobby2) && lobby1 == id1 &&
           lobby2 == id2;
}

// Two zero ids mean that there is no current game. Without that test a notice carrying 0 and 0
// would match an empty entry.
bool IsCurrentGame(uint32_t id1, uint32_t id2) {
    const GameEntry& game = GetCurrentGame();
    return (game.groupId1 != 0 || game.groupId2 != 0) && game.groupId1 == id1 &&
           game.groupId2 == id2;
}

// Clearing the whole field first and copying at most N - 1 characters keeps the last byte zero,
// which strncpy alone does not do for a long text. A null text leaves the field empty.
template <size_t N>
void CopyGameText(char (&field)[N], const char* text) {
    std::memset(field, 0, N);
    if (text) std::strncpy(field, text, N - 1);
}

// A negative count gives 0xFFFF, and that value is kept for it alone: 70000 and 65535 both become
// 65534, while 12 stays 12.
uint16_t Count16(int32_t value) {
    // Counts from the service saturate into 16 bits rather than wrap.
    if (value < 0) return 0xFFFF;
    return value > 0xFFFE ? uint16_t{0xFFFE} : static_cast<uint16_t>(value);
}

}  // namespace

MemberHero ReadMemberHero(const uint8_t* data, uint32_t dataLength) {
    // The lobby's rule for a peer's block, so that a member reads the same in both lists.
    const MemberData m = ReadMemberData(data, dataLength);
    MemberHero hero;
    hero.level = m.level;
    hero.heroClass = m.heroClass;
    hero.portrait = m.portrait;
    return hero;
}

// A game belongs to the lobby whose first id is the game's parent id and whose second id equals
// the game's own second id. That is why the lobby test takes parentGroupId together with groupId2.
void OnGameRecord(bool info, const char* name, uint32_t groupId1, uint32_t groupId2,
                  uint32_t parentGroupId, uint32_t flags, const uint8_t* data, uint32_t dataLength,
                  int32_t playerLimit, int32_t players, const char* firstAddress,
                  const char* secondAddress, int32_t extra) {
    if (!InLobby() || !IsCurrentLobby(parentGroupId, groupId2)) return;
    GameEntry e;
    CopyGameText(e.name, name);
    e.groupId1 = groupId1;
    e.groupId2 = groupId2;
    e.playerLimit = Count16(playerLimit);
    // An announcement does not give a player count to rely on, so the entry starts at 0 until a
    // describing record comes.
    e.players = info ? Count16(players) : uint16_t{0};
    // A block of another size is not decoded, and the level range and password mark then keep the
    // defaults of GameEntry.
    if (data && dataLength == GameSettingsBlockSize) {
        const GameSettingsBlock block = DecodeGameSettings(data);
        e.lowestLevel = block.lowestLevel;
        e.highestLevel = block.highestLevel;
        e.hasPassword = block.hasPassword;
    }
    e.inProgress = (flags & InProgressFlag) ? 1 : 0;
    CopyGameText(e.firstAddress, firstAddress);
    CopyGameText(e.secondAddress, secondAddress);
    e.extra = static_cast<uint32_t>(extra);
    AddOrUpdateGame(e);
}

void OnGameGroupRemoved(uint32_t groupId1, uint32_t groupId2) {
    if (InLobby()) RemoveGame(groupId1, groupId2);
}

void OnGameConfigChanged(uint32_t groupId1, uint32_t groupId2, int32_t flags) {
    SetGameInProgress(groupId1, groupId2, (static_cast<uint32_t>(flags) & InProgressFlag) != 0);
}

// The pending game is read, given its ids and stored again, so that the name and password typed
// for it survive. The ids must be in place before step 0, which sends its join request from the
// pending game.
void OnGameCreated(uint32_t groupId1, uint32_t groupId2) {
    PendingGame pending;
    GetPendingGame(&pending);
    pending.groupId1 = groupId1;
    pending.groupId2 = groupId2;
    SetPendingGame(pending);
    ContinueGameEntry(0);
}

void OnGameJoined() {
    ContinueGameEntry(1);
}

// The ids come from the pending game, not the current one. Two zero ids mean that there is no
// group to leave.
void LeaveAbandonedGame() {
    PendingGame pending;
    GetPendingGame(&pending);
    if (pending.groupId1 == 0 && pending.groupId2 == 0) return;
    GetGameRequests().leaveGroup(pending.groupId1, pending.groupId2);
}

// Only the host acts on this answer; the other members go on when OnGameStartedNotice brings them
// the host's addresses.
void OnGameStartAnswered() {
    if (IsGameHost()) HostStartedGame();
}

void OnGameStartedNotice(uint32_t groupId1, uint32_t groupId2, const char* firstAddress,
                         const char* secondAddress) {
    // The host has already gone on through OnGameStartAnswered, so the notice must not start him a
    // second time.
    if (IsGameHost() || !IsGameRoomOpen() || !IsCurrentGame(groupId1, groupId2)) return;
    GameEntry& game = CurrentGameForUpdate();
    CopyGameText(game.firstAddress, firstAddress);
    CopyGameText(game.secondAddress, secondAddress);
    JoinStartedGame();
}

void OnGameMasterNotice(uint32_t groupId1, uint32_t groupId2, const char* name) {
    if (InLobby() && IsCurrentGame(groupId1, groupId2)) OnGameMasterChanged(name);
}

void OnGameMemberJoined(const char* name, uint32_t groupId1, uint32_t groupId2,
                        const char* firstAddress, const char* secondAddress, const uint8_t* data,
                        uint32_t dataLength) {
    if (!InLobby() || !name || !IsGameRoomOpen() || !IsCurrentGame(groupId1, groupId2)) return;
    GameMember m;
    CopyPlayerName(m.name, sizeof m.name, name);
    const MemberHero hero = ReadMemberHero(data, dataLength);
    m.level = hero.level;
    m.heroClass = hero.heroClass;
    m.portrait = hero.portrait;
    // The member is recognised as this player by name, because the notice carries no other mark of
    // it.
    m.self = SamePlayerName(name, GetPlayerName()) ? 1 : 0;
    m.hostFlag = IsGameHost() ? 1 : 0;
    m.groupId1 = groupId1;
    m.groupId2 = groupId2;
    CopyGameText(m.firstAddress, firstAddress);
    CopyGameText(m.secondAddress, secondAddress);
    AddOrUpdateGameMember(m);
}

void OnGameMemberLeft(const char* name, uint32_t groupId1, uint32_t groupId2) {
    if (InLobby() && IsGameRoomOpen() && IsCurrentGame(groupId1, groupId2)) RemoveGameMember(name);
}

void OnRemovedFromGame(int notice) {
    if (!IsGameRoomOpen()) return;
    // The channel change is made only with a chat registration: the game channel is left first,
    // then the lobby channel is joined again if a link for that exists.
    if (IsChatRegistered()) {
        LeaveGameChannel();
        if (const LobbyScreenLinks& l = GetLobbyScreenLinks(); l.joinLobbyChannel)
            l.joinLobbyChannel();
    }
    // The room closes before the lobby screen is refreshed and before the reason is added to the
    // lobby's chat. Notice 63 shows the banned text, and every other value the removed text.
    CloseGameRoom();
    const LobbyScreenLinks& l = GetLobbyScreenLinks();
    if (l.refreshLobbyScreen) l.refreshLobbyScreen();
    if (l.addLobbyChatLine)
        l.addLobbyChatLine(GetString(notice == 63 ? BannedText : RemovedText, nullptr, 0));
}

// True means that the line was taken, even when the text is null and nothing is added; false tells
// the caller that it was not meant for a game channel.
bool OnGameChatLine(const char* text) {
    if (!IsInGameChannel()) return false;
    if (text) AddGameChatLine(text);
    return true;
}

// Joins of other users are ignored by comparing the name, without regard to case, with this
// player's own chat name. Note the order of the ids here, second before first; they are swapped
// back for IsCurrentGame.
void OnGameChannelJoined(const char* name, uint32_t groupId2, uint32_t groupId1) {
    if (!name || strcasecmp(name, GetChatUserName()) != 0) return;
    if (IsGameRoomOpen() && IsCurrentGame(groupId1, groupId2)) {
        SetInLobbyChannel(false);
        SetInGameChannel(true);
    }
}

}  // namespace online
