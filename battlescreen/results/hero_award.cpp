/*
 * Turns a finished battle into experience for the heroes of the sides present and settles what a
 * death costs the local hero. AwardBattleExperience decodes the current hero, gathers a snapshot
 * of the battle, lets AwardExperience work on both, then writes the hero blocks and the current
 * record back. CheckHeroLevelUp reuses that kept snapshot and the written blocks, so it has to run
 * after the award. The outcome travels to the result window in the shared BattleResultState, whose
 * win flags must be set beforehand. Deaths go through replaceable hooks that by default change the
 * stored hero.
 */
#include "battlescreen/results/hero_award.h"

#include <algorithm>
#include <climits>

#include "battlescreen/results/campaign_item_link.h"
#include "battlescreen/results/campaign_reward.h"
#include "battlescreen/results/online_report_links.h"
#include "dialogs/battle/victory_conditions_dialog.h"
#include "frame/system/logs.h"
#include "frame/system/saturate.h"
#include "graphics/display/display.h"
#include "heroes/archive/hero_archive.h"
#include "heroes/records/hero_store.h"
#include "interface/campaign_map_links.h"
#include "interface/interface_system.h"
#include "map/fog/fog_of_war.h"
#include "map/map_links.h"
#include "platform/clock/clock.h"
#include "platform/files/files.h"
#include "records/game_mode.h"
#include "records/game_rules.h"
#include "records/options_record.h"
#include "scenario/battle/battle_world.h"
#include "scenario/campaign/campaign_flow.h"
#include "scenario/events/event_state.h"
#include "scenario/quests/quests.h"
#include "world/buildings/production_costs.h"
#include "world/heroes/hero_block.h"
#include "world/heroes/hero_values.h"
#include "world/heroes/online_hero_store_link.h"
#include "world/records/level_tables.h"
#include "world/sides/side_records.h"
#include "world/sides/sides_state.h"
#include "world/technology/battle_rules.h"
#include "world/units/experience.h"
#include "world/units/unit.h"

namespace {

constexpr int32_t BusyCursor = 5;
constexpr int32_t NormalCursor = 1;
// The attribute whose level-table percentage shapes a hero's gain.
constexpr int ExperienceAttribute = 2;
// The event counters of the statistics: units killed by a side's hero, heroes a side killed.
constexpr int HeroKillsCounter = 3;
constexpr int HeroesKilledCounter = 7;
constexpr int CampaignMode = 2;
constexpr int SharedVictoryCondition = 11;

void SetCursor(int32_t cursor) {
    if (Display* d = GetDisplay()) d->SetMouseCursor(cursor);
}

bool RealResetHero(HeroRecord& hero) {
    return ResetHeroToLevelStart(hero);
}
bool RealDeleteHero(const HeroRecord& hero) {
    return DeleteFallenHero(hero);
}
void RealPause(uint32_t ms) {
    tess::clock::SleepMs(ms);
}

const AwardHooks RealHooks{RealResetHero, RealDeleteHero, RealPause};
const AwardHooks* currentHooks = &RealHooks;

// The divisor that shares the opponent bonus among allies. It starts at 1, so the division cannot
// meet zero; a human ally adds 2, a computer ally 1, or 2, 3 and 4 at AI levels 4, 5 and 6. A
// human ally and a level 5 computer ally give 1 + 2 + 3 = 6.
int AllyWeight(const AwardInputs& in, int p) {
    int w = 1;
    for (int q = 0; q < ResultSides; ++q) {
        const AwardSide& s = in.sides[static_cast<size_t>(q)];
        if (q == p || !s.present || in.allied[static_cast<size_t>(p)][static_cast<size_t>(q)] == 0)
            continue;
        if (!s.computer) {
            w += 2;
        } else {
            w += s.aiLevel == 4 ? 2 : s.aiLevel == 5 ? 3 : s.aiLevel == 6 ? 4 : 1;
        }
    }
    return w;
}

// A human opponent is worth as much as a computer at AI level 4. Levels 3 to 6 give the level less
// one, other levels give 1.
int OpponentBonus(const AwardSide& q) {
    if (!q.computer) return 3;
    switch (q.aiLevel) {
        case 3:
            return 2;
        case 4:
            return 3;
        case 5:
            return 4;
        case 6:
            return 5;
        default:
            return 1;
    }
}

// Only the exact widths count: any other size, 64 included, adds nothing.
int MapSizeTerm(int mapSize) {
    return mapSize == 128 ? 1 : mapSize == 192 ? 2 : mapSize == 256 ? 3 : 0;
}

// Steps 1 to 13 of a long battle for side p.
int32_t LongBattleExperience(const AwardInputs& in, int p, bool won) {
    const AwardSide& side = in.sides[static_cast<size_t>(p)];
    const int w = AllyWeight(in, p);
    // An ally adds at least 1 to the weight, so w < 2 means fighting alone. A lone win on a map of
    // 128 starts at 1 + 8 = 9, the same win with an ally at 7.
    int32_t base = MapSizeTerm(in.mapSize) + (won ? (w < 2 ? 8 : 6) : 4);
    // Two points a quest, up to 10: the fifth quest already reaches the limit.
    const int k = side.questsCompleted;
    base += k < 6 ? 2 * k : 10;
    // Two points for each full 50 kills: 120 kills give 4, 249 give 8, and from 250 on it stays at
    // 10.
    const int h = side.heroKills;
    base += h < 250 ? (h / 50) * 2 : 10;
    // The table has 21 entries, so the index stops at 20, reached with 1000 kills. The count must
    // not be negative, as only the upper end is limited.
    base += KillExperience[std::min(side.sideKills / 50, 20)];
    int32_t bonus = 0;
    for (int q = 0; q < ResultSides; ++q) {
        const AwardSide& other = in.sides[static_cast<size_t>(q)];
        if (!other.present) continue;
        const bool hostile =
            q != p && in.allied[static_cast<size_t>(p)][static_cast<size_t>(q)] == 0;
        // For a winner each present hostile side counts 1, defeated or not, plus its opponent
        // bonus; a defeated human enemy thus brings 1 + 3 = 4. A loser gets only the 1 for
        // defeated sides.
        if (other.defeated) {
            bonus += 1;
        } else if (won && hostile) {
            bonus += 1;
        }
        if (won && hostile) bonus += OpponentBonus(other);
    }
    // Only the opponent bonus is shared with allies, rounded down: a bonus of 8 at weight 3 adds
    // 2. The hero kills and the base count in full.
    int32_t e = side.heroesKilled + base + bonus / w;
    // Less hidden maps pay less: 80 percent with neither fog nor shroud, 90 with the shroud alone,
    // 110 with both. Fog without shroud leaves the value as it is, and so does a battle that has
    // no fog object.
    if (in.fogExists) {
        if (!in.fogOfWar && !in.shroud) {
            e = e * 80 / 100;
        } else if (!in.fogOfWar && in.shroud) {
            e = e * 90 / 100;
        } else if (in.fogOfWar && in.shroud) {
            e = e * 110 / 100;
        }
    }
    // Tech level 5 is neutral, since (5 + 5) / 10 is 1; level 3 turns 20 into 16 and level 10
    // turns it into 30. Level 0 leaves an eighth instead of the half the formula would give.
    e = in.techLevel == 0 ? e / 8 : (in.techLevel + 5) * e / 10;
    if (won && in.levelFiftyOption) e += 30;
    // Even a lost long battle leaves at least 1 here. The upper limit holds before the attribute
    // percentage and the hero mode, which can still lift the gain above 100.
    e = std::clamp<int32_t>(e, 1, 100);
    return e;
}

// The price of the local hero's death; the experience it still gains (0).
int32_t PayForDeath(HeroRecord& hero, BattleResultState& state) {
    const AwardHooks& hooks = *currentHooks;
    // Mode 1 has no branch: its hero loses the gain and nothing else.
    if (hero.heroMode == 2) {
        hooks.resetHero(hero);
    } else if (hero.heroMode == 3) {
        // Only a deletion that succeeded marks the hero as lost. The result window reads that mark
        // to hide the figures and to leave for the main menu, so a hero that still exists must not
        // set it.
        if (hooks.deleteHero(hero)) {
            state.heroLost = 1;
        } else {
            LogPrintf(StartupLog(),
                      "The fallen hero \"%s\" could not be deleted; it stays as it was.\n",
                      hero.name.c_str());
        }
        hooks.pauseMs(400);
    }
    return 0;
}

// Step 15 for the local side: the hero mode's factors. `strictFour`: a long battle takes the
// smaller factor from 4 on, a short one only above 4.
int32_t ApplyHeroMode(int32_t e, bool won, bool dead, bool longBattle, HeroRecord& hero,
                      BattleResultState& state) {
    const uint32_t mode = hero.heroMode;
    // Any other mode keeps the gain unchanged, even for a dead hero.
    if (mode < 1 || mode > 3) return e;
    // A death costs the same in victory and defeat. A surviving loser keeps the plain gain, as the
    // factors below belong to a win.
    if (!won) return dead ? PayForDeath(hero, state) : e;
    if (dead) return PayForDeath(hero, state);
    // Small gains get the larger factor. In mode 1 a long battle turns 3 into 6 but 4 into 5,
    // while a short battle's win of 5 becomes 6 and one of 1 becomes 2.
    const bool large = longBattle ? e >= 4 : e > 4;
    switch (mode) {
        case 1:
            return large ? e * 5 / 4 : e * 2;
        case 2:
            return large ? e * 3 / 2 : e * 2;
        default:
            return e * 2;
    }
}

void AddExperience(int32_t& blockExperience, HeroRecord& hero, int32_t e) {
    // The block takes the old experience before the record grows; copied afterwards, it would
    // count the gain twice. The block's own sum is not saturated as the record's is.
    blockExperience = hero.experience;
    hero.experience = SaturateToInt16(int64_t{hero.experience} + e);
    blockExperience += e;
}

// Extra experience needs no branch here because AwardExperience has already worked it into the
// gain.
void HandOverReward(const AwardInputs& in, HeroRecord& hero, BattleResultState& state) {
    if (in.reward.kind == RewardItem) {
        state.rewardItemName = in.reward.item.name;
        state.rewardItemReceived = 1;
        // The search starts behind the first seven slots, the ones HasItemSetBonus counts, and
        // takes the first empty one.
        for (int slot = 7; slot < HeroItemSlotCount; ++slot) {
            if (hero.items[static_cast<size_t>(slot)].IsEmpty()) {
                hero.items[static_cast<size_t>(slot)] = in.reward.item;
                return;
            }
        }
        // With no free slot the item is only marked as pending, and ShowBattleResult hands it over
        // once the window is filled. Name and received mark are set in either case, so the window
        // can show its note.
        state.rewardItemPending = 1;
    } else if (in.reward.kind == RewardProvince) {
        GiveRewardProvince(in.reward.province, hero.race);
    }
}

}  // namespace

void SetAwardHooks(const AwardHooks* hooks) {
    // Only the pointer is kept, so the caller's hooks must outlive their use.
    currentHooks = hooks != nullptr ? hooks : &RealHooks;
}

int32_t GainCap(uint32_t heroMode, int level) {
    // This test has to come first, because the top level would also pass the next one and count as
    // uncapped.
    if (level >= HeroMaxLevel) return 0;
    if (level >= 4) return -1;
    const int32_t low = heroMode == 1 ? 14 : heroMode == 2 ? 16 : heroMode == 3 ? 18 : 12;
    // Level 3 allows twice the low cap: mode 2 gets 16 up to level 2 and 32 at level 3.
    return level == 3 ? low * 2 : low;
}

bool HasItemSetBonus(const HeroRecord& hero, int set) {
    int count = 0;
    for (int slot = 0; slot < 7; ++slot) {
        const ItemRecord& item = hero.items[static_cast<size_t>(slot)];
        const int32_t n = item.partType[0];
        // Sets are runs of three numbers: 100 to 102 are set 0, 103 to 105 set 1. Without the
        // lower bound 98 and 99 would fall into set 0, as integer division rounds towards zero.
        // Slots are counted, not different items, so three copies of one item also complete a set.
        if (!item.IsEmpty() && n >= 100 && (n - 100) / 3 == set) ++count;
    }
    return count >= 3;
}

int32_t AwardExperience(AwardInputs& in, HeroRecord& hero, BattleResultState& state) {
    // Returns before anything is written, so the state, the record and the blocks stay as they
    // were.
    if (in.noHeroes) return 0;
    state.levelsGained = 1;
    const bool battleWon = state.battleWon != 0;
    int32_t gain = 0;
    for (int p = 0; p < ResultSides; ++p) {
        AwardSide& side = in.sides[static_cast<size_t>(p)];
        if (!side.present) continue;
        // Each side is paid by its own flag; battleWon decides only the campaign reward.
        const bool won = state.sideWonFlags[static_cast<size_t>(p)] != 0;
        const bool local = p == in.localSide;
        int32_t e = 0;
        if (!in.shortBattle) {
            e = LongBattleExperience(in, p, won);
            const int a =
                local ? hero.attributes[ExperienceAttribute].current : side.experienceAttribute;
            // The level table's value is a percentage on top: with a value of 20, a gain of 50
            // becomes 60.
            e += GetLevelValueE(a) * e / 100;
            // The quarter lost here matters for the other sides and for a local hero outside modes
            // 1 to 3; in those modes a death takes the whole gain below.
            if (side.heroDead) e = e * 3 / 4;
        } else if (won) {
            e = (in.victoryCondition == SharedVictoryCondition || in.techLevelSetting < 1 ||
                 in.campaign)
                    ? 5
                    : 1;
        } else {
            e = (in.victoryCondition == SharedVictoryCondition || in.techLevelSetting < 1) ? 3 : 0;
        }
        // Other sides' heroes get the gain as it is, without mode, reward, set or cap.
        if (!local) {
            side.blockExperience += e;
            continue;
        }
        // The order matters: mode factor, campaign percentage, item set, then the cap, which
        // therefore limits the total. Moving the cap up would let the later steps exceed it.
        e = ApplyHeroMode(e, won, side.heroDead, !in.shortBattle, hero, state);
        if (battleWon && in.reward.active && in.reward.kind == RewardExperience) {
            // The reward lifts the gain to at least 40: 20 with 50 percent makes 30 and becomes
            // 40, and a gain of 0 becomes 40 too. In a long battle the cap can still cut this
            // back.
            e = std::max<int32_t>(e + in.reward.percentage * e / 100, 40);
        }
        if (HasItemSetBonus(hero, 0)) e *= 2;
        if (!in.shortBattle) {
            const int32_t cap = GainCap(hero.heroMode, hero.level);
            if (cap >= 0) e = std::min(e, cap);
        }
        AddExperience(side.blockExperience, hero, e);
        gain = e;
    }
    if (battleWon && in.reward.active) HandOverReward(in, hero, state);
    // Limits only the returned figure; the record has its experience by now.
    if (hero.level <= 3) {
        const int32_t cap = GainCap(hero.heroMode, hero.level);
        if (cap >= 0) gain = std::min(gain, cap);
    }
    return gain;
}

uint8_t CheckLevelUp(const AwardInputs& in, const HeroRecord& hero, BattleResultState& state) {
    for (int p = 0; p < ResultSides; ++p) {
        const AwardSide& side = in.sides[static_cast<size_t>(p)];
        if (!side.present) continue;
        const bool local = p == in.localSide;
        const int level = local ? hero.level : side.level;
        const int32_t experience = local ? hero.experience : side.blockExperience;
        // Tests whether the experience is enough for the level that many steps above the present
        // one.
        auto reaches = [&](int add) {
            return experience >= GetLevelExperience(static_cast<int16_t>(level + add));
        };
        uint8_t up = 0;
        // Level 0 is an empty record: a battle fought without a hero of its own gains no level.
        if (level >= 1 && level < HeroMaxLevel && reaches(1)) {
            up = 1;
            if (local) {
                state.levelsGained = 1;
                // Below level 4 one level at most is counted, however much experience there is.
                // The limits keep the table lookups at 50 or below: level 48 tests two steps,
                // level 47 three, level 46 four.
                if (level >= 4 && level <= 48 && reaches(2)) {
                    state.levelsGained = 2;
                    if (level < 48 && reaches(3)) {
                        state.levelsGained = 3;
                        if (level < 47 && reaches(4)) state.levelsGained = 4;
                    }
                }
            }
        }
        if (local) state.heroLevelUp = up;
        // A computer side is flagged only when it is the local one.
        state.sideLevelUp[static_cast<size_t>(p)] = (side.computer && !local) ? 0 : up;
    }
    return state.heroLevelUp;
}

AwardInputs GatherAwardInputs(const HeroRecord& hero) {
    AwardInputs in;
    in.localSide = LocalSide();
    const SideStatisticsState& stats = GetSidesState().statistics;
    for (int p = 0; p < ResultSides; ++p) {
        AwardSide& s = in.sides[static_cast<size_t>(p)];
        const SideRecord* r = GetSideRecord(p);
        s.present = r != nullptr && r->present != 0;
        // An absent side keeps its defaults, and the award and the level check skip it.
        if (!s.present) continue;
        s.computer = IsSideComputerControlled(p);
        s.aiLevel = r->aiLevel;
        s.defeated = IsSideOut(p);
        s.questsCompleted = GetQuestsCompleted(p);
        s.heroKills = stats.events[HeroKillsCounter][static_cast<size_t>(p)];
        s.heroesKilled = stats.events[HeroesKilledCounter][static_cast<size_t>(p)];
        s.sideKills = stats.units[static_cast<size_t>(p)].kills;
        if (const PlayerHeroBlock* b = GetPlayerHeroBlock(p)) {
            s.heroDead = b->heroDead != 0;
            s.experienceAttribute = b->values[ExperienceAttribute];
            s.blockExperience = b->experience;
            s.level = b->level;
        }
        for (int q = 0; q < ResultSides; ++q)
            in.allied[static_cast<size_t>(p)][static_cast<size_t>(q)] =
                AreSidesAllied(p, q) ? 1 : 0;
    }
    // The local level comes from the hero record and replaces the one read from the block.
    in.sides[static_cast<size_t>(in.localSide)].level = hero.level;
    const BattleState& battle = GetBattleState();
    in.noHeroes = IsBattleWithoutHeroes();
    in.shortBattle = WasShortBattle();
    in.mapSize = battle.mapSettings.Width();
    if (const FogOfWar* fog = GetFogOfWar()) {
        in.fogExists = true;
        in.fogOfWar = fog->fogOn != 0;
        in.shroud = fog->shroudOn != 0;
    }
    in.techLevel = GetTechLevel();
    // Two separate figures: the tech level scales a long battle's gain, the setting picks a short
    // battle's flat amount.
    in.techLevelSetting = GetTechLevelSetting();
    in.levelFiftyOption = GetProgramOptions().advanced.fixedRules != 0;
    in.victoryCondition = GetVictoryConditionNumber();
    in.campaign = GetGameMode() == CampaignMode;
    // The answer can be ignored: outside an event the reward stays untouched and so inactive.
    GetCampaignReward(in.reward);
    return in;
}

namespace {

bool CurrentHero(HeroRecord& hero) {
    const HeroRecordBytes& bytes = GetCurrentHeroRecord();
    std::string error;
    if (HeroRecordFromBytes(bytes.data(), bytes.size(), hero, &error, "the current hero", false))
        return true;
    LogPrintf(StartupLog(), "The current hero cannot be read: %s\n", error.c_str());
    return false;
}

void StoreCurrentHero(const HeroRecord& hero) {
    const std::vector<uint8_t> bytes = HeroRecordToBytes(hero);
    HeroRecordBytes& current = GetCurrentHeroRecord();
    // Copies no more than the smaller of the two sizes, so neither buffer is overrun.
    std::copy_n(bytes.begin(), std::min(bytes.size(), current.size()), current.begin());
}

// The award's snapshot of the battle, kept for the level-up check that follows it.
AwardInputs& LastInputs() {
    static AwardInputs inputs;
    return inputs;
}

}  // namespace

// Each call adds the gain to the stored hero again, so it belongs to a battle once. An unreadable
// hero gives 0 and changes nothing.
int32_t AwardBattleExperience() {
    HeroRecord hero;
    if (!CurrentHero(hero)) return 0;
    AwardInputs& in = LastInputs();
    in = GatherAwardInputs(hero);
    const int32_t gain = AwardExperience(in, hero, GetBattleResultState());
    if (in.noHeroes) return gain;
    // The blocks must be written before the level check, which reads its experience from them.
    for (int p = 0; p < ResultSides; ++p) {
        PlayerHeroBlock* b = GetPlayerHeroBlock(p);
        if (b != nullptr && in.sides[static_cast<size_t>(p)].present)
            b->experience = in.sides[static_cast<size_t>(p)].blockExperience;
    }
    StoreCurrentHero(hero);
    return gain;
}

// Experience and level are read afresh from the blocks, while presence and computer control come
// from the snapshot of the last award.
uint8_t CheckHeroLevelUp() {
    HeroRecord hero;
    if (!CurrentHero(hero)) return 0;
    AwardInputs& in = LastInputs();
    for (int p = 0; p < ResultSides; ++p) {
        if (const PlayerHeroBlock* b = GetPlayerHeroBlock(p)) {
            in.sides[static_cast<size_t>(p)].blockExperience = b->experience;
            in.sides[static_cast<size_t>(p)].level = b->level;
        }
    }
    return CheckLevelUp(in, hero, GetBattleResultState());
}

uint16_t GetHeroLevelsGainedCount() {
    return GetBattleResultState().levelsGained;
}

bool ResetHeroToLevelStart(HeroRecord& hero) {
    // Changes the hero in memory first, so a failed store still leaves it reset there.
    PrepareHeroForStore(hero);
    SetCursor(BusyCursor);
    bool stored = false;
    if (IsOnlinePlay()) {
        // The online store call takes no hero, so the changed record is put in place as the
        // current one first.
        StoreCurrentHero(hero);
        stored = StoreHeroOnline();
    } else {
        const std::vector<uint8_t> bytes = HeroRecordToBytes(hero);
        // Starts zeroed, so bytes beyond the encoded hero are defined.
        HeroRecordBytes record{};
        std::copy_n(bytes.begin(), std::min(bytes.size(), record.size()), record.begin());
        stored = SaveHeroRecord(record);
    }
    if (!stored)
        LogPrintf(StartupLog(),
                  "The fallen hero \"%s\" could not be stored; it is kept as it is in memory.\n",
                  hero.name.c_str());
    SetCursor(NormalCursor);
    return stored;
}

bool DeleteFallenHero(const HeroRecord& hero) {
    SetCursor(BusyCursor);
    bool deleted = false;
    if (IsOnlinePlay()) {
        deleted = DeleteHeroOnline();
    } else {
        // The archive deletes the hero's member with its index entry in one rewrite, then its
        // saved game and its profile in the saved games folder; the campaign profile in the
        // working folder follows only a deletion that happened, and only under a name the
        // archive accepted as a file name.
        deleted = DeleteHeroByName(hero.name);
        // The name is checked before it becomes part of a file name; the member name itself is not
        // used further.
        std::string member;
        if (deleted && HeroMemberName(hero.name, member))
            tess::files::DeleteFile("Quorvel." + hero.name);
    }
    SetCursor(NormalCursor);
    return deleted;
}
