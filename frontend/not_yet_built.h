// Operations of the front end that are not built yet, with minimal bodies in not_yet_built.cpp
// until they are. (The options records are built: records/options_record.h; the main menu and
// the loading screen are included for the callers that reach them through this header.)
#pragma once

#include <cstddef>
#include <cstdint>

#include "frontend/loading/loading_screen.h"
#include "frontend/menu/main_menu.h"
#include "frontend/multiplayer/multiplayer_screens.h"
#include "frontend/online_links.h"
#include "frontend/setup/game_start.h"
#include "frontend/setup/setup_screen.h"
#include "frontend/slots/player_slots.h"
#include "heroes/not_yet_built.h"
#include "records/computer_heroes.h"

struct LobbyLaunchRecord;
struct NetMessageHeader;

// The campaign's flag that a campaign battle is played, cleared (built in
// frontend/setup/campaign_battle.cpp).
void ClearCampaignBattleFlag();
// Hands over to the online front end.
void ReturnToOnlineLobby();
// Whether the current game was arranged through the online service, and whether such a game
// keeps its heroes in the online hero store (a ranked game).
struct OnlineGameFlags {
    uint8_t arrangedOnline = 0;
    uint8_t heroesStoredOnline = 0;
};
OnlineGameFlags GetOnlineGameFlags();
