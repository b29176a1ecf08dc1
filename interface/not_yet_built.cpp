// Minimal bodies of the operations that the interface calls before their owners build them.
#include "interface/not_yet_built.h"

#include "frame/system/user_folders.h"
#include "frontend/options_record.h"

namespace {
// What the battle screen's operations keep until it is built.
struct BattleScreenStandIn {
    uint8_t outcomeShown = 0;
};
BattleScreenStandIn& StandIn() {
    static BattleScreenStandIn state;
    return state;
}
}  // namespace

uint8_t IsBattleOutcomeShown() {
    return StandIn().outcomeShown;
}
void SetBattleOutcomeShown(uint8_t shown) {
    StandIn().outcomeShown = shown;
}
int32_t GetSideColour(int16_t side) {
    return side >= 0 ? side : 0;
}

void EnableCampaignMapInput(int32_t) {}
// The battle's set-up, sides, hero and scenario loading belong to the front end, the heroes and
// the scenario code: the tutorial cannot start until they are built.
bool StartTutorialBattle(const std::string&, const uint8_t*, const std::string&, const uint8_t*) {
    return false;
}

// The selection and the side records belong to the game objects; until they are built nothing is
// selected and no side has a hero.
bool CanProduceObject(uint32_t, uint32_t, int, std::array<int32_t, 5>& cost) {
    cost = {};
    return false;
}
int32_t GetLocalPopulationLimit() {
    return 0;
}
int32_t GetLocalPopulationCount() {
    return 0;
}
bool IsBattleWithoutHeroes() {
    return false;
}
bool IsLocalHeroAlive() {
    return false;
}
int32_t GetLocalHeroMastery() {
    return 0;
}
std::string GetSelectionSlotName(int32_t) {
    return {};
}
int32_t GetSelectionHeadLevel() {
    return -1;
}
uint32_t GetSelectionHeadStatus() {
    return 0;
}
std::vector<uint32_t> GetTechCodesOfRace(int32_t) {
    return {};
}

// These dialogs do not exist yet: none can be shown.
bool OpenSpellBookDialog(Unit*) {
    return false;
}
