// Operations of scenarios and the campaign that are not built yet, with minimal bodies until they
// are: no cut-scene runs, no battle end is pending, a game (not the editor) is played, no rule of
// the set-up is set, and no battle is prepared.

#include "scenario/not_yet_built.h"

CutScene* GetCutScene() {
    return nullptr;
}
uint8_t IsCutSceneEnded() {
    return 1;
}
void NISTick(CutScene*) {}
void BattleEndCountdown() {}
void FreeCampaignProvinces() {}
uint8_t IsPlayMode() {
    return 1;
}

std::array<uint8_t, GameRulesSize>& GetBattleGameRules() {
    static std::array<uint8_t, GameRulesSize> rules{};
    return rules;
}

void CheckEventConditions(int, int, MapSprite*) {}
void SiteEnter(int, int, MapSprite*) {}

void DropPlayer(int) {}
void PrepareBattle() {}
void FreeScenarioEvents() {}
