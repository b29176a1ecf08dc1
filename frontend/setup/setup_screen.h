// The pre-game set-up screen (window 253): opening and closing it, and leaving it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "interface/interface_types.h"
#include "platform/session/session.h"
#include "records/game_setup_record.h"
#include "records/hero_record.h"
#include "records/setup_session_info.h"

struct NetMessageHeader;
struct LobbyLaunchRecord;

inline constexpr int32_t JoiningWindow = 171;
inline constexpr int32_t SinglePlayerChatCover = 336;
inline constexpr uint32_t JoinTimeoutMs = 60000;

SetupSessionInfo SetupSessionInfoFromLaunch(const LobbyLaunchRecord& launch);

// Opens the set-up screen, hosting or joining the session. True when the screen is open (or a
// join was cancelled); false when the session was not opened or joined.
bool EnterGameSetup(const SetupSessionInfo& info, const HeroRecordBytes* hero, bool reloadSounds);
// Marks the set-up as launched by a lobby.
void SetNetworkGameFlag(uint8_t value);
void PrepareSetupPage();
int32_t GameSetupPage(InterfaceEvent* event);
// The Leave button.
void LeaveGameSetup();

inline constexpr int32_t HostLeftWindow = 168;
// The page's screen help (its first visit, and key F1).
inline constexpr int SetupHelpScreen = 10;
// The help regions of the page that have no control of their own.
inline constexpr int32_t RegionHelpTarget = 20;

// The glow of Start and Leave: the pointer resting on one runs its strip, one frame a tick.
struct SetupPageGlow {
    uint8_t startHover = 0;
    uint8_t leaveHover = 0;
    uint8_t active = 0;
    int32_t frame = 0;
};
const SetupPageGlow& GetSetupPageGlow();

// IsGameSetupOpen: records/game_setup_record.h.

int32_t GetSetupPlayerCount();
bool GetRandomMapEaxFlag();
// Closes the set-up's windows and marks the screen closed.
void CloseGameSetup();
// The set-up page's reaction to a host change while it is open: the host's state is gone with
// it, so the set-up ends as when the host leaves.
void GameSetupPageNetMessage(const NetMessageHeader& header, const uint8_t* payload, size_t size);
