// Operations of the front end that its callers reach through this header, each now built where
// the notes below say. (The options records: records/options_record.h; the main menu and the
// loading screen are included for the callers that reach them through this header.)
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
// ReturnToOnlineLobby, GetOnlineGameFlags: frontend/online_links.h.
