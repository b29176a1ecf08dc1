#pragma once
// The lobby list screen (window 14): the lobbies of the product's lobby with their player counts,
// the chosen hero or help texts, and the way into a lobby. The lobby callbacks fill the list.

#include <cstdint>

#include "online/lobbylist/lobby_entries.h"

struct InterfaceEvent;

namespace online {

inline constexpr int32_t LobbyListWindow = 14;
// The field masks of the group information and join requests.
inline constexpr uint32_t LobbyListFieldMask = 448;
inline constexpr uint32_t LobbyRefreshFieldMask = 256;

// `fresh`: just logged in (the lobbies are asked for); false when coming back from a lobby.
void EnterLobbyList(int fresh);
void LeaveLobbyList();
bool IsLobbyListOpen();
void RefreshLobbyListScreen();
void RefreshLobbyListButtons();
int32_t LobbyListHandler(InterfaceEvent* event);

void ClearLobbyList();
void AddLobbyEntry(const LobbyEntry& entry);
LobbyEntry GetLobbyEntry(int index);
// An announcement (no player count: a listed lobby keeps its count) or information (with one).
void AddOrUpdateLobbyEntry(const LobbyEntry& entry, bool hasPlayerCount);
void CountLobbyMemberIn(uint32_t groupId1, uint32_t groupId2);
void CountLobbyMemberOut(uint32_t groupId1, uint32_t groupId2);
const LobbyEntry& GetCurrentLobby();
uint32_t GetRankingKind();

void JoinListedLobby(int index);
void OnListedLobbyJoined(int status);

// A double click on a list counts only when both clicks hit the same row: the interface reports
// the second click's row change just before the double click, within the same press, and no
// tick comes between them.
class RowDoubleClick {
public:
    void RowSelected() { changedThisPress_ = true; }
    void Tick() { changedThisPress_ = false; }
    bool Counts() const { return !changedThisPress_; }

private:
    bool changedThisPress_ = false;
};

}  // namespace online
