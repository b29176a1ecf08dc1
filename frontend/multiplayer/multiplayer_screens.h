// The multiplayer screens between the hero choice and the set-up: the connection screen (window
// 274), host or join (273), the game name (276), the address (277) and the games found (275).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "frontend/setup/setup_screen.h"
#include "heroes/creation/page_buttons.h"
#include "interface/interface_types.h"
#include "messages/session/net_session.h"
#include "records/hero_record.h"

inline constexpr int32_t ConnectionWindow = 274;
inline constexpr int32_t HostOrJoinWindow = 273;
inline constexpr int32_t SessionListWindow = 275;
inline constexpr int32_t HostNameWindow = 276;
inline constexpr int32_t JoinAddressWindow = 277;
inline constexpr int FoundSessionLimit = 16;
inline constexpr uint16_t ConnectionOnline = 5;

struct MultiplayerScreensState {
    uint8_t connectionEnabled = 1;
    // Continue (0) and Back (1): the highlighted one, its glow's frame and tick divider.
    PageButtons buttons;
    uint32_t choiceTime = 0;
    uint8_t choiceTimeSet = 0;
    int16_t refreshCounter = 0;
    std::string heroName;
    uint32_t heroIdentity = 0;
    SetupSessionInfo info;
    std::array<SessionListEntry, FoundSessionLimit> found{};
    int32_t foundCount = 0;
};
MultiplayerScreensState& GetMultiplayerScreensState();

// Opens the connection screen; false when it could not be opened.
bool EnterMultiplayerSetup(int showConnectFailed, int showJoinFailed);
// Remembers the hero's name and identity word.
void StoreLocalHeroIdentity(const HeroRecordBytes& hero);
void ReloadStoredHero();
// Closes the connection screen, its buttons at rest.
void CloseConnectionScreen();
// While disabled the screen takes no events, the pointer's leaving and the glow's ticks included:
// disabling puts a glowing button back to rest, so that none stays lit under a window opened over
// the screen.
void SetConnectionScreenEnabled(uint8_t flag);

int32_t ConnectionScreenHandler(InterfaceEvent* event);
int32_t HostOrJoinHandler(InterfaceEvent* event);
int32_t HostNameHandler(InterfaceEvent* event);
int32_t JoinAddressHandler(InterfaceEvent* event);
int32_t SessionListHandler(InterfaceEvent* event);

// The games list: an enumeration answer is kept while there is room (16 games); the row text
// is "name (players/limit)".
void OnSessionFound(const SessionListEntry& entry);
void RefreshSessionList();
// Whether the game of a row may be joined: it exists and is not full.
bool SessionRowJoinable(int32_t row);
// Takes a row's game as the one to join: its name (not the row's text) and instance.
bool ChooseSessionRow(int32_t row);
// The games list's selected row, -1 when none. Rows are told apart by their place, not their
// text: two games of one name and player count show the same text.
int32_t SelectedSessionRow();
