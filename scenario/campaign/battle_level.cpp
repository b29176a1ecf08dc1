/*
 * Turns the campaign's state into the figures a battle's set-up needs. Most answers start from the
 * campaign flow: an active event supplies its own battle, otherwise the selected province and
 * chosen battle lead to a province record. Slot heroes are then read from that battle and
 * translated into the game's numbering. The start and the map's closing go through function
 * pointers that other code must install first; without them the start fails and the closing does
 * nothing.
 */
#include "scenario/campaign/battle_level.h"

#include <algorithm>

#include "frame/system/random_numbers.h"
#include "records/game_mode.h"
#include "scenario/campaign/battle_start_link.h"
#include "scenario/campaign/campaign_data.h"
#include "scenario/campaign/campaign_flow.h"

namespace {

constexpr int CampaignGameMode = 2;
constexpr int AILevels[6] = {1, 2, 3, 4, 5, 6};
// The campaign data numbers the races in an order of its own.
constexpr int RaceOrder[13] = {0, 1, 6, 7, 8, 4, 2, 5, 3, 9, 10, 11, 12};
constexpr int16_t HeroTypes[20] = {2, 2, 2, 2, 2, 2, 3, 3, 0, 0, 0, 1, 1, 1, 3, 3, 3, 1, 2, 0};

}  // namespace

int AILevelForBattleLevel(int level) {
    return AILevels[std::clamp(level, 0, 5)];
}

// Number 2 gives race 6, for example. The random case may give another race on each call, so a
// caller that needs a lasting answer must keep it.
int CampaignRaceToGameRace(int number) {
    if (number < 0 || number >= 13) return -1;
    const int race = RaceOrder[number];
    // The table's last entry is no race of the game: such a slot gets a race drawn at random.
    if (race >= CampaignRaceCount) return RollDice(1, CampaignRaceCount, -1);
    return race;
}

// Worked case: difficulty 1 gives 2, danger 3 adds 2, 10 wins of 12 battles change nothing (10 is
// above 8 and above 4), hero level 12 adds 1. That makes 5, which the cap for difficulty 1 lowers
// to 3.
int ComputeBattleLevel(int province, int race) {
    ProvinceRecord p;
    if (province < 0 || province > INT16_MAX || !GetProvince(static_cast<int16_t>(province), p)) {
        return 2;
    }
    const int difficulty = std::clamp(CampaignDifficulty(), 0, 3);
    int level = difficulty + 1;
    if (GetCampaignFlow().state.eventActive == 0) {
        // Danger 0 lowers the level by 1, danger 1 leaves it, and danger 3 or more adds 2.
        level += std::min<int>(p.danger, 3) - 1;
    } else if (difficulty >= 2) {
        level += 1;
    }
    const int won = CampaignBattlesWonWith(race);
    const int fought = CampaignBattlesStartedWith(race);
    if (won < 1) {
        level = 0;
    } else if (won < 3) {
        level -= 1;
    } else if (won > 75) {
        level += 1;
    }
    // Whole-number division: 2 wins of 3 battles meet the first test (2 <= 2) but not the second
    // (2 <= 1). A poor record meets both and loses two levels.
    if (won <= (2 * fought) / 3) level -= 1;
    if (won <= (3 * fought) / 8) level -= 1;
    const int heroLevel = CampaignHeroLevel();
    if (heroLevel > 10) level += 1;
    if (heroLevel > 20) level += 1;
    // Clamped only after all the steps, so a sum below zero can still be lifted by the hero's
    // level.
    level = std::clamp(level, 0, 5);
    static constexpr int Caps[4] = {2, 3, 4, 5};
    return std::min(level, Caps[difficulty]);
}

bool GetCurrentCampaignBattle(CampaignBattle& out) {
    const CampaignFlowState& flow = GetCampaignFlow();
    if (flow.state.eventActive != 0) {
        out = flow.state.eventBattle;
        return true;
    }
    // The indices are checked before the cast and the array access; on false, out is left
    // untouched.
    if (flow.selectedProvince < 0 || flow.chosenBattle < 0 ||
        flow.chosenBattle >= ProvinceBattleSlots || flow.selectedProvince > INT16_MAX) {
        return false;
    }
    ProvinceRecord p;
    if (!GetProvince(static_cast<int16_t>(flow.selectedProvince), p)) return false;
    out = p.battles[static_cast<size_t>(flow.chosenBattle)];
    return true;
}

bool GetCampaignSlotHero(int slot, CampaignSlotHero& out) {
    // Cleared first, so every early return leaves the defaults and not an earlier slot's hero.
    out = CampaignSlotHero{};
    if (GetGameMode() != CampaignGameMode) return false;
    if (slot < 0 || slot >= CampaignHeroEntryCount) return false;
    CampaignBattle battle;
    if (!GetCurrentCampaignBattle(battle)) return false;
    const CampaignHeroEntry& h = battle.heroes[static_cast<size_t>(slot)];
    out.present = h.present;
    // An event's heroes already carry the game's race numbers; only those of a province battle
    // need translating. A negative race passes through unchanged.
    if (GetCampaignFlow().state.eventActive != 0) {
        out.race = h.race;
    } else {
        out.race = h.race < 0 ? h.race : static_cast<int16_t>(CampaignRaceToGameRace(h.race));
    }
    out.type = h.kind >= 0 && h.kind < 20 ? HeroTypes[h.kind] : int16_t{-1};
    out.kind = h.kind;
    out.level = h.level;
    return out.present != 0;
}

CampaignBattleStartCalls& GetCampaignBattleStartCalls() {
    static CampaignBattleStartCalls calls;
    return calls;
}

bool StartCampaignBattle(int race, const CampaignBattle& battle) {
    auto* start = GetCampaignBattleStartCalls().start;
    return start != nullptr && start(race, battle);
}

void CloseCampaignMapForBattle() {
    if (auto* close = GetCampaignBattleStartCalls().closeMap) close();
}
