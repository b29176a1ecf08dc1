// Operations of the heroes, spells and items that are not built yet, with minimal bodies in
// not_yet_built.cpp until they are. The hero record and the hero archive are built: their headers
// are included here for the callers that still reach them through this one.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "heroes/abilities/abilities.h"
#include "heroes/archive/hero_archive.h"
#include "heroes/computer/computer_hero.h"
#include "heroes/retinue/retinue_state.h"
#include "heroes/sheet/hero_editor.h"
#include "heroes/sheet/talent_table.h"
#include "heroes/spells/spell_casting.h"
#include "records/hero_record.h"
#include "world/heroes/hero_block.h"
#include "world/records/hero_values.h"

class Unit;

// A side's campaign bonuses for its hero and troops (GetCampaignHeroBonus) are the world's:
// world/not_yet_built.h.
// The campaign's preset for a side's computer hero; false (nothing filled) when it has none.
struct CampaignHeroPreset {
    int16_t race = -1;
    int16_t heroClass = -1;
    int16_t profession = -1;
    int16_t level = 0;
};
bool GetCampaignHeroPreset(int side, CampaignHeroPreset& out);
// Whether the battle being fought is one of the campaign's own battles, with its kind.
bool GetCampaignBattleKind(int& kind);

// Built: the retinue data exchanged before the start (heroes/retinue/retinue_sync.h); the
// retinue collected at the end is heroes/retinue/retinue_collect.h.
#include "heroes/retinue/retinue_sync.h"

// The hero and army screen is built: heroes/hero_screen/hero_screen.h.
#include "heroes/hero_screen/hero_screen.h"

struct SetupSessionInfo;
// The campaign map entered from the hero roster with its session; false while the campaign
// cannot be opened.
bool OpenCampaignMapFromRoster(const SetupSessionInfo& session, int flagA, int flagB);
// The local hero's heartbeat (HeroHeartbeatTick) is built: audio/ambience/ambience.h.
#include "soundevents/ambience/ambience.h"
// Built: a side's count of a spell, the start of a hero's cast (heroes/spells/spell_casting.h)
// and the gathering abilities (heroes/abilities/abilities.h).
// The hero sheet (heroes/sheet/hero_editor.h) and the levels the local hero gained in the last
// battle (built: battlescreen/results/result_window.h).
int GetHeroLevelsGained();
