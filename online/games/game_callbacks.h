#pragma once
// What the lobby library's answers and notices do to the games list, the game entry and the game
// room. The lobby callbacks hand them on; each checks the online state and the group it is for
// and drops what is meant for another lobby or game.

#include <cstdint>

namespace online {

// A game of a lobby announced (info false) or described (info true): the 21-value record.
void OnGameRecord(bool info, const char* name, uint32_t groupId1, uint32_t groupId2,
                  uint32_t parentGroupId, uint32_t flags, const uint8_t* data, uint32_t dataLength,
                  int32_t playerLimit, int32_t players, const char* firstAddress,
                  const char* secondAddress, int32_t extra);
void OnGameGroupRemoved(uint32_t groupId1, uint32_t groupId2);
void OnGameConfigChanged(uint32_t groupId1, uint32_t groupId2, int32_t flags);
// Answers; a failed one has already been reported by the caller.
void OnGameCreated(uint32_t groupId1, uint32_t groupId2);
void OnGameJoined();
void OnGameStartAnswered();
// The service admitted the player to the pending game after he had walked away from the join:
// he leaves it again.
void LeaveAbandonedGame();
// The service started the game: the host's addresses come with it.
void OnGameStartedNotice(uint32_t groupId1, uint32_t groupId2, const char* firstAddress,
                         const char* secondAddress);
void OnGameMasterNotice(uint32_t groupId1, uint32_t groupId2, const char* name);
// A member joined or left a group; the game room's list follows its own game. `data` is the
// member's data block (level, class and portrait), checked before use.
void OnGameMemberJoined(const char* name, uint32_t groupId1, uint32_t groupId2,
                        const char* firstAddress, const char* secondAddress, const uint8_t* data,
                        uint32_t dataLength);
void OnGameMemberLeft(const char* name, uint32_t groupId1, uint32_t groupId2);
// The player was taken out of the current game (notice 61: removed, 63: banned).
void OnRemovedFromGame(int notice);
// A chat line for the game room; false when the player is not in a game's channel.
bool OnGameChatLine(const char* text);
// The chat server's join notice for a channel, (name, second id, first id) as the library gives.
void OnGameChannelJoined(const char* name, uint32_t groupId2, uint32_t groupId1);

// The member data block a lobby member sends: level, class and portrait (6 bytes).
struct MemberHero {
    int16_t level = -1;
    int16_t heroClass = -1;
    int16_t portrait = -1;
};
// The block's values, each checked in range; a value outside it (or a block of another size)
// reads as not given (-1).
MemberHero ReadMemberHero(const uint8_t* data, uint32_t dataLength);

}  // namespace online
