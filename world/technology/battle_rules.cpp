// What the world reads of the running battle's rules block: the technology limit, the game
// type word and the rule flags that bar products, all as the set-up handed them over.

#include "world/technology/battle_rules.h"

#include <algorithm>

#include "platform/bytes/bytes.h"
#include "records/game_rules.h"

int GetTechLevelSetting() {
    const auto& rules = GetBattleGameRules();
    return std::min<int>(tess::bytes::LoadU16(rules.data() + game_rules::TechnologyLimit), 5);
}

uint16_t GetGameTypeWord() {
    return tess::bytes::LoadU16(GetBattleGameRules().data() + game_rules::GameType);
}

int GetProductionGate(int gate) {
    static constexpr size_t Flags[3] = {game_rules::NoGateOneProducts,
                                        game_rules::NoGateTwoProducts,
                                        game_rules::NoGateThreeProducts};
    if (gate < 0 || gate >= 3) return 0;
    return GetBattleGameRules()[Flags[gate]];
}

bool IsSetupForbidding(uint32_t code) {
    using tess::bytes::FourCC;
    const auto& rules = GetBattleGameRules();
    if (code == FourCC("AADR")) return rules[game_rules::NoDragons] != 0;
    if (code == FourCC("BAE0") || code == FourCC("BAE1") || code == FourCC("BAE2")) {
        return rules[game_rules::NoAltars] != 0;
    }
    return false;
}
