// Operations of scenarios and the campaign that are not built yet, with minimal bodies until they
// are: no cut-scene runs, no battle end is pending, and the events, quests and countdowns of a
// battle have nothing to do.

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

void CheckEventConditions(int, int, MapSprite*) {}
void SiteEnter(int, int, MapSprite*) {}

void FreeScenarioEvents() {}
void InitEvents() {}
void ActivateEvents() {}
void SetBattleStartTimer(int, uint32_t) {}
void ShowSideCounters(int) {}
void ClearQuestsCompleted() {}
bool GetSideScenarioCounter(int, int16_t&) {
    return false;
}
void SetEventFlag(int16_t, uint8_t) {}
