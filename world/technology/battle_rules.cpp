// What the world reads of the running battle's rules block: the technology limit and the game
// type word, both as the set-up handed them over.

#include <algorithm>

#include "platform/bytes/bytes.h"
#include "records/game_rules.h"
#include "world/not_yet_built.h"

int GetTechLevelSetting() {
    const auto& rules = GetBattleGameRules();
    return std::min<int>(tess::bytes::LoadU16(rules.data() + game_rules::TechnologyLimit), 5);
}

uint16_t GetGameTypeWord() {
    return tess::bytes::LoadU16(GetBattleGameRules().data() + game_rules::GameType);
}
