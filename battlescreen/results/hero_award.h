// The heroes after a battle: the experience every present side's hero gains, the local hero's
// gain shaped by its hero mode, a campaign reward and an item set and capped at low levels, the
// price of a death (the hero set back to the start of its level, or deleted for good), and the
// level-up check against the level table.
//
// The award works on a snapshot of the battle (AwardInputs) and on the local hero's record, so
// that it can be worked out without a battle world; GatherAwardInputs takes the snapshot from the
// game.
#pragma once

#include <array>
#include <cstdint>

#include "battlescreen/results/results_state.h"
#include "records/hero_record.h"

struct AwardSide {
    bool present = false;
    bool computer = false;
    bool defeated = false;
    bool heroDead = false;
    int aiLevel = 0;
    int questsCompleted = 0;
    int heroKills = 0;
    int sideKills = 0;
    int heroesKilled = 0;
    // The attribute whose level-table percentage bonus applies to the gain (another side's).
    int experienceAttribute = 6;
    int32_t blockExperience = 0;
    int level = 0;
};

// A campaign's reward for the battle: 1 a province, 2 an item, 3 extra experience in percent.
struct CampaignReward {
    bool active = false;
    int kind = 0;
    int16_t percentage = 0;
    int16_t province = -1;
    ItemRecord item{};
};
inline constexpr int RewardProvince = 1;
inline constexpr int RewardItem = 2;
inline constexpr int RewardExperience = 3;

struct AwardInputs {
    std::array<AwardSide, ResultSides> sides{};
    std::array<std::array<uint8_t, ResultSides>, ResultSides> allied{};
    int localSide = 0;
    bool noHeroes = false;
    bool shortBattle = false;
    int mapSize = 64;
    bool fogExists = false;
    bool fogOfWar = false;
    bool shroud = false;
    int techLevel = 5;
    int techLevelSetting = 5;
    bool levelFiftyOption = false;
    int victoryCondition = 0;
    bool campaign = false;
    CampaignReward reward{};
};

// What the death of the local hero costs; the game's own store the hero through the hero
// archive, tests replace them. Each answers whether the hero's files were changed.
struct AwardHooks {
    bool (*resetHero)(HeroRecord& hero) = nullptr;
    bool (*deleteHero)(const HeroRecord& hero) = nullptr;
    void (*pauseMs)(uint32_t ms) = nullptr;
};
// Null restores the game's own.
void SetAwardHooks(const AwardHooks* hooks);

inline constexpr int32_t KillExperience[21] = {0, 1, 2, 3, 4, 5, 5, 6, 6, 6, 7,
                                               7, 7, 7, 8, 8, 8, 8, 8, 9, 9};
// The gain cap of a hero mode at a level; -1 for no cap (levels 4 to 49).
int32_t GainCap(uint32_t heroMode, int level);

// Three or more of the first seven item slots hold valid items of the set (item number n of 100
// or more with (n - 100) / 3 = set).
bool HasItemSetBonus(const HeroRecord& hero, int set);

// Works the award out for every present side: other sides' experience goes into their
// `blockExperience`, the local hero's into `hero`; the state words of the result (levels gained,
// hero lost, the reward item) are written. Returns the local hero's gain for display.
int32_t AwardExperience(AwardInputs& in, HeroRecord& hero, BattleResultState& state);
// The level-up check of every present side after the award; returns the local hero's level-up.
uint8_t CheckLevelUp(const AwardInputs& in, const HeroRecord& hero, BattleResultState& state);

// The game's snapshot of the battle that just ended, with the local hero's record.
AwardInputs GatherAwardInputs(const HeroRecord& hero);
// The award and the level-up check on the game's state and the current hero record, written
// back to the hero blocks and the current record.
int32_t AwardBattleExperience();
uint8_t CheckHeroLevelUp();
uint16_t GetHeroLevelsGainedCount();

// The two prices of a death, through the hero archive: the hero back at the start of its level
// and stored (false, with the hero kept in memory, when it cannot be stored), and the hero with
// its index entry, saved game and campaign profiles deleted (false when nothing was deleted).
bool ResetHeroToLevelStart(HeroRecord& hero);
bool DeleteFallenHero(const HeroRecord& hero);
