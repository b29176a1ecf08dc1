// Serves the battle and its scenario to the battle map below: the play mode, the fog rule, the
// site table, the event flags and the side counters.

#include "map/requests/battle_scenario.h"
#include "records/game_rules.h"
#include "records/loading_progress.h"
#include "scenario/battle/battle_world.h"
#include "scenario/campaign/campaign_flow.h"
#include "scenario/events/event_messages.h"
#include "scenario/events/event_state.h"

void InstallBattleScenarioForMap() {
    BattleScenario& s = GetBattleScenario();
    s.playMode = IsPlayMode;
    s.fogMode = [] {
        const auto& rules = GetBattleGameRules();
        // The fog-of-war mode is a 16-bit value at the start of the rules.
        return rules[0] | rules[1] << 8;
    };
    s.siteTable = [] { return GetBattleState().sites.data(); };
    s.setEventFlag = SetEventFlag;
    s.sideCounter = GetSideScenarioCounter;
}
