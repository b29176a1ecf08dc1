/*
 * Holds one rules block for the process, changed through the returned reference, and tests single
 * flag bytes in it.
 */
#include "records/game_rules.h"

std::array<uint8_t, GameRulesSize>& GetBattleGameRules() {
    static std::array<uint8_t, GameRulesSize> rules = [] {
        std::array<uint8_t, GameRulesSize> r{};
        // Low byte of the u16; byte 19 stays 0.
        r[game_rules::TechnologyLimit] = 5;
        return r;
    }();
    return rules;
}

bool IsBattleWithoutHeroes() {
    return GetBattleGameRules()[game_rules::NoHeroes] != 0;
}

bool IsQuestSettingOn() {
    return GetBattleGameRules()[game_rules::QuestSetting] != 0;
}
