// Operations that the interface framework and the game's screens call before their owners build
// them, with minimal bodies in not_yet_built.cpp until they are. The framework's own headers are
// included here for the callers that reach the interface through this header.
#pragma once

#include <cstdint>

#include "interface/interface_system.h"
#include "interface/screen_handlers.h"
#include "interface/windows/window_calls.h"

// --- the battle map ------------------------------------------------------------------------------

// --- the front end and the campaign map ---------------------------------------------------------
// The campaign map's mouse handling: interface/campaign_map_links.h.
#include "interface/campaign_map_links.h"

// The set-up's no-heroes rule: IsBattleWithoutHeroes in records/game_rules.h.

// --- dialog kinds ------------------------------------------------------------------------------
// The kind of the hero's item dialog (dialogs/battle/hero_items_dialog.h), which the world closes
// when its hero dies.
inline constexpr uint8_t HeroItemsDialogKind = 4;
