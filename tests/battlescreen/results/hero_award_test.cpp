/*
 * Checks what the end of a battle does to the player's hero: the experience gained, the price of a
 * death, a reward item and the level-ups. The first fixture calls AwardExperience and CheckLevelUp
 * on records in memory, with hooks that count resets and deletions in place of the archive. The
 * second runs the real ResetHeroToLevelStart and DeleteFallenHero on archive files in a user
 * folder. The hooks write through a shared pointer, which is why the first fixture sets it before
 * it installs them and clears it last.
 */
#include "battlescreen/results/hero_award.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "battlescreen/results/result_window.h"
#include "heroes/archive/hero_archive.h"
#include "tests/heroes/hero_test_util.h"
#include "world/units/experience.h"

using frametest::ReadBytes;
using frametest::WriteBytes;
using namespace herotest;

namespace {

// Two sides: side 0 (here) won against a computer side of AI level 0 on a 64-cell map, tech
// level 5, no fog object. Side 0's long-battle experience is then 8 (won alone) + 2 (the
// opponent) = 10 before the hero mode.
AwardInputs TwoSides() {
    AwardInputs in;
    in.sides[0].present = true;
    in.sides[1].present = true;
    in.sides[1].computer = true;
    in.localSide = 0;
    return in;
}

// Side 0 alone has its flag set, so side 1 gains as a loser in the same call.
BattleResultState Won() {
    BattleResultState s;
    s.battleWon = 1;
    s.sideWonFlags = {1, 0, 0, 0, 0, 0, 0};
    return s;
}

BattleResultState Lost() {
    BattleResultState s;
    s.sideWonFlags = {0, 1, 1, 1, 1, 1, 1};
    return s;
}

HeroRecord Hero(int16_t level, uint32_t mode) {
    HeroRecord h = MakeHero("Ann");
    h.level = level;
    h.heroMode = mode;
    h.attributes[2].current = 6;  // no bonus from the level table
    // -1 marks a slot as free and 1 as taken, so the hero starts with nothing worn or packed and a
    // test fills just the slots it needs.
    for (ItemRecord& item : h.items) item.slotInUse = -1;
    return h;
}

// Fills the slots from 0 upward and leaves the rest as they are, so a second call would write over
// the first one's items. The list has to fit the hero's item array.
void Equip(HeroRecord& hero, std::initializer_list<int32_t> numbers) {
    int slot = 0;
    for (int32_t n : numbers) {
        hero.items[static_cast<size_t>(slot)].partType[0] = n;
        hero.items[static_cast<size_t>(slot++)].slotInUse = 1;
    }
}

// The death prices recorded instead of touching the archive.
struct DeathRecord {
    int resets = 0;
    int deletions = 0;
    bool deleteSucceeds = true;
};
// The lambdas below capture nothing, so they reach the running test's record through this pointer.
// It has to be set whenever they can be called, since they use it at once.
DeathRecord* deaths = nullptr;
const AwardHooks RecordingHooks{
    [](HeroRecord&) { return ++deaths->resets, true; },
    [](const HeroRecord&) { return ++deaths->deletions, deaths->deleteSucceeds; }, [](uint32_t) {}};

class HeroAward : public ::testing::Test {
protected:
    void SetUp() override {
        deaths = &record_;
        SetAwardHooks(&RecordingHooks);
    }
    // The hooks go first, so none of them can run once the pointer is null.
    void TearDown() override {
        SetAwardHooks(nullptr);
        deaths = nullptr;
    }
    DeathRecord record_;
};

TEST_F(HeroAward, TheGainFollowsTheFormulaItsCapsAndItsBonuses) {
    struct Case {
        const char* what;
        int16_t level;
        uint32_t mode;
        bool won;
        std::function<void(AwardInputs&, HeroRecord&)> setup;
        int32_t gain;
    };
    const auto none = [](AwardInputs&, HeroRecord&) {};
    const std::vector<Case> cases = {
        {"won, mode 0", 10, 0, true, none, 10},
        // 8 + 10 for five quests + 2 = 20; mode 1 makes it 25, level 2 caps it at 14.
        {"level-2 cap in mode 1", 2, 1, true,
         [](AwardInputs& in, HeroRecord&) { in.sides[0].questsCompleted = 5; }, 14},
        // 8 + 10 + 10 + 2 = 30, mode 2 makes it 45: level 3 caps it at 32.
        {"mode 2 at level 3 caps at 32", 3, 2, true,
         [](AwardInputs& in, HeroRecord&) {
             // Twenty quests bring the same 10 points as the five of the case above; the other 10
             // come from the 300 hero kills.
             in.sides[0].questsCompleted = 20;
             in.sides[0].heroKills = 300;
         },
         32},
        {"level 50 gains nothing", 50, 1, true, none, 0},
        // A loss (4) at tech level 0 is 4 / 8 = 0: at least 1.
        {"at least 1", 10, 0, false, [](AwardInputs& in, HeroRecord&) { in.techLevel = 0; }, 1},
        {"at most 100", 10, 0, true,
         [](AwardInputs& in, HeroRecord&) {
             // Level 10 is high enough for the general limit of 100 to show: at levels 2 and 3 the
             // level's own cap of 14 or 32 would hold first.
             in.sides[0].questsCompleted = 9;
             in.sides[0].heroKills = 400;
             in.sides[0].sideKills = 2000;
             in.sides[0].heroesKilled = 90;
         },
         100},
        {"items 100, 101, 102 double", 10, 0, true,
         [](AwardInputs&, HeroRecord& h) {
             // The three numbers together double the gain from 10 to 20; the next case shows that
             // three items sharing just number 100 with this set do nothing.
             Equip(h, {100, 101, 102});
         },
         20},
        {"items 100, 103, 104 do not", 10, 0, true,
         [](AwardInputs&, HeroRecord& h) {
             Equip(h, {100, 103, 104});
         },
         10},
        {"a dead hero gains three quarters", 10, 0, true,
         [](AwardInputs& in, HeroRecord&) { in.sides[0].heroDead = true; }, 7},
        {"fog and shroud add a tenth", 10, 0, true,
         [](AwardInputs& in, HeroRecord&) { in.fogExists = in.fogOfWar = in.shroud = true; }, 11},
        {"an experience reward of 50 %, at least 40", 10, 0, true,
         [](AwardInputs& in, HeroRecord&) {
             in.reward.active = true;
             in.reward.kind = RewardExperience;
             in.reward.percentage = 50;
         },
         40},
        // Short battles: a fixed gain, the mode's factors above 4 only, no cap inside.
        {"short, won", 10, 0, true, [](AwardInputs& in, HeroRecord&) { in.shortBattle = true; }, 1},
        {"short, won in a campaign, mode 1", 10, 1, true,
         [](AwardInputs& in, HeroRecord&) { in.shortBattle = in.campaign = true; }, 6},
        {"short, won, mode 1 doubles 1", 10, 1, true,
         [](AwardInputs& in, HeroRecord&) { in.shortBattle = true; }, 2},
        {"short, lost, condition 11", 10, 0, false,
         [](AwardInputs& in, HeroRecord&) {
             in.shortBattle = true;
             in.victoryCondition = 11;
         },
         3},
        {"short, lost", 10, 0, false, [](AwardInputs& in, HeroRecord&) { in.shortBattle = true; },
         0},
    };
    for (const Case& c : cases) {
        AwardInputs in = TwoSides();
        HeroRecord hero = Hero(c.level, c.mode);
        hero.experience = 500;
        c.setup(in, hero);
        BattleResultState state = c.won ? Won() : Lost();
        const int32_t gain = AwardExperience(in, hero, state);
        EXPECT_EQ(gain, c.gain) << c.what;
        // The returned gain is also what the record grows by, from 500 to 510 in the first row,
        // and the side's block takes the same total.
        EXPECT_EQ(hero.experience, 500 + (c.level < 50 ? gain : 0)) << c.what;
        EXPECT_EQ(in.sides[0].blockExperience, hero.experience) << c.what;
    }
}

TEST_F(HeroAward, OtherSidesGainInTheirBlocksAndAHeroFreeBattleGivesNothing) {
    AwardInputs in = TwoSides();
    in.sides[1].blockExperience = 100;
    HeroRecord hero = Hero(10, 0);
    BattleResultState state = Won();
    AwardExperience(in, hero, state);
    EXPECT_EQ(in.sides[1].blockExperience, 104);  // a loss: 4

    AwardInputs without = TwoSides();
    without.noHeroes = true;
    BattleResultState untouched = Won();
    untouched.levelsGained = 3;
    EXPECT_EQ(AwardExperience(without, hero, untouched), 0);
    EXPECT_EQ(untouched.levelsGained, 3);
}

// A dead hero in modes 1 to 3 gains nothing in these rows, even after a win in modes 2 and 3,
// unlike the mode 0 hero above who keeps 7 of 10. Mode 2 costs a reset, mode 3 a deletion.
TEST_F(HeroAward, ADeathCostsWhatTheHeroModeSays) {
    struct Case {
        uint32_t mode;
        bool won;
        bool deleteSucceeds;
        int resets, deletions;
        uint8_t lost;
    };
    const Case cases[] = {
        {1, false, true, 0, 0, 0},
        {2, false, true, 1, 0, 0},
        {3, false, true, 0, 1, 1},
        {2, true, true, 1, 0, 0},
        {3, true, true, 0, 1, 1},
        // A deletion that fails leaves the hero as it was: not lost.
        {3, false, false, 0, 1, 0},
    };
    for (const Case& c : cases) {
        // The fixture lives through the whole loop, so the counts start over for each row. This
        // also sets deleteSucceeds back to true, so the next line has to follow it.
        record_ = {};
        record_.deleteSucceeds = c.deleteSucceeds;
        AwardInputs in = TwoSides();
        in.sides[0].heroDead = true;
        HeroRecord hero = Hero(10, c.mode);
        BattleResultState state = c.won ? Won() : Lost();
        EXPECT_EQ(AwardExperience(in, hero, state), 0) << c.mode;
        EXPECT_EQ(record_.resets, c.resets) << c.mode;
        EXPECT_EQ(record_.deletions, c.deletions) << c.mode;
        EXPECT_EQ(state.heroLost, c.lost) << c.mode;
    }
}

TEST_F(HeroAward, ARewardItemTakesTheFirstFreePackSlotOrWaits) {
    AwardInputs in = TwoSides();
    in.reward.active = true;
    in.reward.kind = RewardItem;
    in.reward.item.name = "Crown";
    in.reward.item.slotInUse = 1;
    HeroRecord hero = Hero(10, 0);
    // The pack begins at slot 7. With that one taken the item goes to slot 8, although slots 0 to
    // 6 are free too, since those do not count as pack.
    hero.items[7].slotInUse = 1;
    BattleResultState state = Won();
    AwardExperience(in, hero, state);
    EXPECT_EQ(hero.items[8].name, "Crown");
    EXPECT_EQ(state.rewardItemReceived, 1);
    EXPECT_EQ(state.rewardItemPending, 0);

    // The first Crown already holds slot 8. Filling the whole pack leaves the second one no room,
    // so it is held in the result state with its name.
    for (int slot = 7; slot < HeroItemSlotCount; ++slot)
        hero.items[static_cast<size_t>(slot)].slotInUse = 1;
    BattleResultState full = Won();
    AwardExperience(in, hero, full);
    EXPECT_EQ(full.rewardItemPending, 1);
    EXPECT_EQ(full.rewardItemName, "Crown");
}

// A hero at level 10 with the experience of level 14 rises four levels at once, while one at level
// 2 with the same experience rises a single level. Without a level-up the answer is 0, but
// levelsGained still reads 1.
TEST_F(HeroAward, LevelUpsCountUpToFourLevelsFromLevelFour) {
    struct Case {
        int16_t level;
        int32_t experience;
        uint8_t up;
        uint16_t levels;
    };
    const Case cases[] = {
        {10, GetLevelExperience(14), 1, 4},
        {10, GetLevelExperience(12), 1, 2},
        {2, GetLevelExperience(14), 1, 1},
        {10, GetLevelExperience(11) - 1, 0, 1},
        {48, GetLevelExperience(50), 1, 2},
        {50, 30000, 0, 1},
        {0, 0, 0, 1},  // no hero of one's own: nothing to level up
    };
    for (const Case& c : cases) {
        AwardInputs in = TwoSides();
        HeroRecord hero = Hero(c.level, 0);
        hero.experience = static_cast<int16_t>(c.experience);
        BattleResultState state;
        EXPECT_EQ(CheckLevelUp(in, hero, state), c.up) << c.level << " " << c.experience;
        EXPECT_EQ(state.levelsGained, c.levels) << c.level << " " << c.experience;
        EXPECT_EQ(state.sideLevelUp[0], c.up);
        EXPECT_EQ(state.sideLevelUp[1], 0);  // a computer side shows no level-up
    }
}

// The fallen hero's files through the hero archive in a user folder of its own.
class FallenHeroFiles : public ::testing::Test {
protected:
    HeroHome home;
};

TEST_F(FallenHeroFiles, AResetHeroIsStoredAtTheStartOfItsLevelOrKeptWhenTheArchiveFails) {
    HeroRecord ann = Hero(10, 2);
    ann.experience = static_cast<int16_t>(GetLevelExperience(10) + 77);
    ann.battlesWon = 4;
    // The stored Ann is the plain MakeHero record and not the one reset below, so the roster has
    // to be loaded again to show what the reset wrote.
    WriteHeroArchive({"Ann.hro"}, {{"Ann.hro", HeroBytes(MakeHero("Ann"))}});
    ASSERT_TRUE(ResetHeroToLevelStart(ann)) << GetHeroesState().lastArchiveError;
    EXPECT_EQ(ann.experience, GetLevelExperience(10));
    EXPECT_EQ(ann.battlesPlayed, 4u);
    LoadHeroRoster();
    ASSERT_EQ(GetHeroesState().roster.size(), 1u);
    EXPECT_EQ(GetHeroesState().roster.front().record.level, 10);

    // An archive that does not hold the hero is not changed, and the hero stays in memory.
    HeroRecord bea = Hero(5, 2);
    bea.name = "Bea";
    const Bytes before = ReadBytes("HeroData.rsq");
    EXPECT_FALSE(ResetHeroToLevelStart(bea));
    EXPECT_EQ(ReadBytes("HeroData.rsq"), before);
    EXPECT_EQ(bea.level, 5);
    EXPECT_EQ(bea.experience, GetLevelExperience(5));
}

TEST_F(FallenHeroFiles, ADeletedHeroTakesItsFilesAlongButADamagedArchiveKeepsEverything) {
    // Cy stays behind, so the index can be seen to shrink from two entries to one instead of
    // becoming empty.
    WriteHeroArchive({"Ann.hro", "Cy.hro"}, {{"Ann.hro", HeroBytes(MakeHero("Ann"))},
                                             {"Cy.hro", HeroBytes(MakeHero("Cy"))}});
    std::filesystem::create_directory("Saved Games");
    for (const char* f : {"Saved Games/Ann.ZV2", "Saved Games/Quorvel.Ann", "Quorvel.Ann"})
        WriteBytes(f, {1});
    ASSERT_TRUE(DeleteFallenHero(Hero(10, 3))) << GetHeroesState().lastArchiveError;
    EXPECT_FALSE(GetArchiveManager()->ArchiveHasEntry(HeroArchivePath(), "Ann.hro"));
    for (const char* f : {"Saved Games/Ann.ZV2", "Saved Games/Quorvel.Ann", "Quorvel.Ann"})
        EXPECT_FALSE(std::filesystem::exists(f)) << f;
    LoadHeroRoster();
    EXPECT_EQ(GetHeroesState().indexCopy.count, 1u);

    // An index whose count passes its table: nothing is deleted.
    WriteHeroArchive({"Ann.hro"}, {{"Ann.hro", HeroBytes(MakeHero("Ann"))}}, 300);
    // The count of 300 makes the call give up before it removes any loose file: this one still
    // exists afterwards and the archive's bytes are unchanged.
    WriteBytes("Quorvel.Ann", {1});
    const Bytes before = ReadBytes("HeroData.rsq");
    EXPECT_FALSE(DeleteFallenHero(Hero(10, 3)));
    EXPECT_EQ(ReadBytes("HeroData.rsq"), before);
    EXPECT_TRUE(std::filesystem::exists("Quorvel.Ann"));
}

TEST_F(FallenHeroFiles, ANameThatCouldLeaveItsFolderReachesNoPath) {
    std::filesystem::create_directory("Saved Games");
    std::filesystem::create_directory("inner");
    // These two files lie where a joined path would end up: Saved Games/../x.ZV2 is x.ZV2 in the
    // folder above. That they still exist at the end shows that the names were refused.
    WriteBytes("x.ZV2", {1});
    WriteBytes("Quorvel.x", {1});
    WriteHeroArchive({"Ann.hro"}, {{"Ann.hro", HeroBytes(MakeHero("Ann"))}});
    const Bytes before = ReadBytes("HeroData.rsq");
    for (const char* name : {"..\\x", "../x", "a/b", "..", "inner\\..\\x"}) {
        HeroRecord hero = Hero(10, 3);
        hero.name = name;
        EXPECT_FALSE(DeleteFallenHero(hero)) << name;
        EXPECT_FALSE(DeleteHeroSavedGame(name)) << name;
        // A refused name falls back to the numbered portrait, HeroPic7.bmp for number 7, while the
        // two deletions answer false.
        EXPECT_EQ(ResultPortraitFile(name, 7), "HeroPic7.bmp") << name;
    }
    EXPECT_EQ(ReadBytes("HeroData.rsq"), before);
    EXPECT_TRUE(std::filesystem::exists("x.ZV2"));
    EXPECT_TRUE(std::filesystem::exists("Quorvel.x"));
}

}  // namespace
