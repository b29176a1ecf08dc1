// The hero sheet on the sample interface: budgets, the price rules of the four pages, what the
// gains do to the hero when they are applied, and what Accept stores.
#include <gtest/gtest.h>

#include "heroes/creation/new_hero.h"
#include "heroes/sheet/hero_editor.h"
#include "heroes/sheet/talent_table.h"
#include "tests/heroes/creation/creation_fixture.h"
#include "world/records/level_tables.h"
#include "world/units/experience.h"

using namespace herotest;
using namespace sheetcontrol;
using frametest::ReadBytes;

namespace {

// Counts the calls made through the game start callback. It sits outside the fixture because
// CountGameStart takes no arguments and so has no other way to reach a test.
int g_gameStarts = 0;
// Takes the place of the real game start, so that Accept on a new hero can be observed as a number
// instead of launching a battle.
bool CountGameStart() {
    ++g_gameStarts;
    return true;
}

// Fixture for tests that drive the sheet through its event handlers. The editor state is one
// shared object, so a test has to open the editor before it reads S(), and TearDown closes the
// sheet so that the next test does not inherit its windows.
class HeroSheet : public HeroPageTest {
protected:
    void SetUp() override {
        HeroPageTest::SetUp();
        g_gameStarts = 0;
        SetSheetGameStart(CountGameStart);
    }
    void TearDown() override {
        // The sheet is closed while the interface of the base fixture still exists; the base
        // TearDown therefore comes last.
        CloseHeroSheet();
        SetSheetGameStart(nullptr);
        HeroPageTest::TearDown();
    }
    // A level 5 human of the profession, with values at their bases and points to spend.
    static HeroRecord Hero(int16_t profession, int16_t points = 100) {
        HeroRecord h = MakeHero("Hal");
        h.profession = profession;
        h.heroClass = 0;
        h.level = 5;
        h.improvementPoints = points;
        for (HeroValue& a : h.attributes) a = {5, 5, 5};
        for (HeroValue& k : h.skills) k = {10, 10, 10};
        return h;
    }
    // Calls a page's handler directly with a built event and drops its result. The page under test
    // is thus picked by the handler passed in, not by which window is open.
    void Send(int32_t (*handler)(InterfaceEvent*), uint32_t code, int32_t control,
              int32_t instance = 0) {
        InterfaceEvent e = Event(code, control, instance);
        handler(&e);
    }
    // The instance tells apart controls that share a number: the row on the skills page, the
    // attribute on the stats page.
    void Click(int32_t (*handler)(InterfaceEvent*), int32_t control, int32_t instance = 0) {
        Send(handler, ev::Click, control, instance);
    }
    // Returns a reference, so tests can also write to the state to set up cases that clicks would
    // reach slowly or not at all.
    HeroEditorState& S() { return GetHeroEditorState(); }
};

// The bonuses summed are those of levels 0 up to the level less one, and 1.5 per level is added
// and truncated: level 4 gives four bonuses plus 6, level 1 gives one bonus plus 1.
TEST(HeroSheetBudget, NewHeroBudgetIsTheLevelBonusesBelowPlusOneAndAHalfPerLevel) {
    const int expected4 =
        GetLevelBonus(0) + GetLevelBonus(1) + GetLevelBonus(2) + GetLevelBonus(3) + 6;
    EXPECT_EQ(StartingBudget(4), expected4);
    EXPECT_EQ(StartingBudget(1), GetLevelBonus(0) + 1) << "1.5 truncated";
    EXPECT_EQ(StartingBudget(0), 0);
    // No bonus is summed for a negative level, which leaves -1.5 alone; rounding down would give
    // -2.
    EXPECT_EQ(StartingBudget(-1), -1) << "-1.5 truncated toward zero";
}

TEST_F(HeroSheet, NormalModePointsAreTheUnspentOnesPlusThoseOfEachLevelGained) {
    HeroRecord h = Hero(8, 7);
    h.level = 30;
    // Skill 8 feeds the points of a gained level: its value 12 is the argument of GetLevelValueD
    // below.
    h.skills[8] = {12, 12, 12};
    OpenHeroEditor(h, 0, -1);
    EXPECT_EQ(S().points, 7) << "no levels gained";
    EXPECT_EQ(Text(HeroSheetWindow, Points), "7");

    // Three levels gained from 30: levels above 24 use the bonus of 24.
    S().levelsGained = 3;
    S().hero.level = 33;
    // A second initialisation works the points out afresh from the hero's 7 unspent ones. It does
    // not add to the total already in the state, which is why both expectations below start from
    // 7.
    InitHeroEditorState();
    EXPECT_EQ(S().points, 7 + 3 * (GetLevelBonus(24) + GetLevelValueD(12)));
    // A low level uses the bonus of level 4.
    S().levelsGained = 2;
    S().hero.level = 2;
    InitHeroEditorState();
    EXPECT_EQ(S().points, 7 + 2 * (GetLevelBonus(4) + GetLevelValueD(12)));
}

TEST_F(HeroSheet, OpensOnTheSkillsPageWithBackOnlyForANewHero) {
    // The second argument is 1 for a new hero, whose budget then comes from the starting level 4
    // and not from the record's 100 points. The calls with 0 and -1 are the sheet after a battle.
    OpenHeroEditor(Hero(8), 1, 4);
    EXPECT_TRUE(Ui().IsWindowOpen(HeroSheetWindow));
    EXPECT_TRUE(Ui().IsWindowOpen(SkillsPageWindow));
    EXPECT_EQ(S().page, sheetpage::Skills);
    EXPECT_EQ(S().points, StartingBudget(4));
    EXPECT_FALSE(S().buttons.IsEnabled(sheetpage::SpellBook)) << "no school known";
    // The tab is disabled, so the click must leave the page as it was.
    Click(HeroSheetHandler, SpellBookTab);
    EXPECT_EQ(S().page, sheetpage::Skills);
    Click(HeroSheetHandler, StatsTab);
    EXPECT_EQ(S().page, sheetpage::Stats);
    EXPECT_FALSE(Ui().IsWindowOpen(SkillsPageWindow));
    EXPECT_TRUE(Ui().IsWindowOpen(StatsPageWindow));
    CloseHeroSheet();

    OpenHeroEditor(Hero(8), 0, -1);
    Click(HeroSheetHandler, Back);
    EXPECT_TRUE(Ui().IsWindowOpen(HeroSheetWindow)) << "no way back after a battle";
}

// With step 1 a raise costs the value it starts from, and lowering refunds what that same raise
// cost. Going from 5 to 8 costs 5 + 6 + 7 = 18; the way back returns 7, 6 and 5.
TEST_F(HeroSheet, AttributePricesClimbByTheProfessionStepAndComeBackInReverse) {
    OpenHeroEditor(Hero(8, 100), 0, -1);  // warrior: might from 5, step 1, up to 30
    Click(HeroSheetHandler, StatsTab);
    for (int expected : {5, 6, 7}) {
        const int before = S().points;
        Click(StatsPageHandler, Raise, 0);
        EXPECT_EQ(before - S().points, expected);
    }
    EXPECT_EQ(S().statValue[0], 8);
    for (int expected : {7, 6}) {
        const int before = S().points;
        Click(StatsPageHandler, Lower, 0);
        EXPECT_EQ(S().points - before, expected);
    }
    EXPECT_EQ(S().statValue[0], 6);
    Click(StatsPageHandler, Lower, 0);
    // The click before this one returns the last 5 points and reaches the opening value, so this
    // one must change neither the value nor the points.
    Click(StatsPageHandler, Lower, 0);
    EXPECT_EQ(S().statValue[0], 5) << "never below the value at opening";
    EXPECT_EQ(S().points, 100);

    // At the profession's maximum no raise happens, points or not.
    S().statValue[1] = GetStatRule(8, 1).maximum;
    Click(StatsPageHandler, Raise, 1);
    EXPECT_EQ(S().statValue[1], GetStatRule(8, 1).maximum);
    EXPECT_EQ(S().points, 100);
}

// The price of the next level is the distance above the base plus one. Skill 4 stands at 12 over a
// base of 10, so it costs 12 - 10 + 1 = 3, and 4 once it is at 13.
TEST_F(HeroSheet, SkillPricesFollowTheLevelsAboveTheBaseAndStopAt99) {
    HeroRecord h = Hero(8, 50);
    h.skills[4] = {12, 12, 10};  // shown in row 3
    h.skills[0] = {99, 99, 99};
    OpenHeroEditor(h, 0, -1);
    EXPECT_EQ(S().skillPrice[4], 3);
    Click(SkillsPageHandler, Raise, 3);
    EXPECT_EQ(S().points, 47);
    EXPECT_EQ(S().skillValue[4], 13);
    EXPECT_EQ(S().skillPrice[4], 4);
    EXPECT_EQ(Text(SkillsPageWindow, Value, 3), "13");
    Click(SkillsPageHandler, Lower, 3);
    // The refund is 3, the price paid for level 13, and not the 4 now shown for the next level.
    EXPECT_EQ(S().points, 50);
    EXPECT_EQ(S().skillValue[4], 12);
    Click(SkillsPageHandler, Raise, 0);
    EXPECT_EQ(S().skillValue[0], 99);
    EXPECT_EQ(S().points, 50);
}

// For a new hero a raise goes into the snapshot at once and also moves skillInitial, the floor for
// lowering. With the floor at 11, Lower has nothing to give back and its button is disabled.
TEST_F(HeroSheet, ANewHerosGainsAreCommittedAtOnceAndCannotBeTakenBack) {
    OpenHeroEditor(Hero(8), 1, 4);
    const int budget = S().points;
    Click(SkillsPageHandler, Raise, 0);
    EXPECT_EQ(S().points, budget - 1);
    EXPECT_EQ(S().snapshot.skills[0].current, 11);
    EXPECT_EQ(S().skillInitial[0], 11);
    Click(SkillsPageHandler, Lower, 0);
    EXPECT_EQ(S().skillValue[0], 11) << "a committed gain stays";
    EXPECT_EQ(State(SkillsPageWindow, Lower), state::Disabled);

    // Browsing the pages keeps every value as committed.
    Click(HeroSheetHandler, StatsTab);
    Click(HeroSheetHandler, SkillsTab);
    EXPECT_EQ(S().skillValue[0], 11);
    EXPECT_EQ(S().points, budget - 1);
}

// The two spirit points give skill 5 four levels (10 to 14) and skills 7 and 9 two each (10 to
// 12). Skill 6 would reach 100 from 98 and is held at 99.
TEST_F(HeroSheet, AttributeGainsRaiseTheirSkillsWhichAreCappedAt99) {
    HeroRecord h = Hero(8, 100);
    h.skills[6] = {98, 98, 98};
    OpenHeroEditor(h, 0, -1);
    S().statValue[3] += 2;  // spirit: skill 5 twice, skills 6, 7 and 9 once
    // The edited values are stored first and the gains applied after; the result is then read from
    // S().hero. Writing statValue directly skips the price, which this test does not look at.
    StoreHeroEditorState();
    ApplyHeroEditorGains();
    const HeroRecord& r = S().hero;
    // The attribute itself rises in its current value while its base stays at 5; the skills it
    // lifts rise in both.
    EXPECT_EQ(r.attributes[3].current, 7);
    EXPECT_EQ(r.attributes[3].base, 5);
    EXPECT_EQ(r.skills[5].current, 14);
    EXPECT_EQ(r.skills[5].base, 14);
    EXPECT_EQ(r.skills[7].current, 12);
    EXPECT_EQ(r.skills[9].base, 12);
    EXPECT_EQ(r.skills[6].current, 99);
    EXPECT_EQ(r.skills[6].base, 99);
    EXPECT_EQ(r.skills[0].current, 10);
}

// One record takes all the effects in turn and is not reset between them, so later expectations
// include earlier gains: schools 7 and 9 already stand at 3 when speciality 76 brings them to 8.
TEST(HeroSheetEffects, SpecialitiesRaiseSchoolsOrSkillsByTheirEffect) {
    HeroRecord h;
    ApplySpecialityEffect(h, 97);  // The Ten Circles
    for (const HeroValue& v : h.schools) EXPECT_EQ(v.current, 3);
    EXPECT_EQ(h.knownSpells[0], 0);
    ApplySpecialityEffect(h, 76);  // Dark Runes
    EXPECT_EQ(h.schools[7].current, 8);
    EXPECT_EQ(h.schools[9].base, 8);
    // Spells are numbered ten to a school, so 70 and 90 are the first spells of schools 7 and 9,
    // the two schools raised.
    EXPECT_EQ(h.knownSpells[70], 1);
    EXPECT_EQ(h.knownSpells[90], 1);
    ApplySpecialityEffect(h, 98);
    EXPECT_EQ(h.skills[8].current, 10);
    ApplySpecialityEffect(h, 2);  // a game rule: nothing in the record
    EXPECT_EQ(h.skills[8].current, 10);
}

TEST_F(HeroSheet, AGrandmasteryNeedsItsMasteryWhichThenCannotBeGivenBack) {
    HeroRecord h = Hero(15, 100);  // healer: slots 5 and 6 are Healing Mastery and Grandmastery
    const std::vector<int16_t> slots = MatchingSpecialities(h.race, h.profession);
    for (size_t k = 0; k < slots.size(); ++k) h.specialities[k] = slots[k];
    h.specialityTaken[0] = 1;  // owned
    OpenHeroEditor(h, 0, -1);
    Click(HeroSheetHandler, SpecialitiesTab);
    // Stops the test here if the slot list differs, since the checks below index slots 5 and 6.
    ASSERT_EQ(S().slotCount, 7);
    EXPECT_EQ(S().slots[6].name, "Healing Grandmastery");
    EXPECT_EQ(Offset(SpecialitiesPageWindow, SlotPicture + 6).second, 0) << "locked";
    EXPECT_EQ(Offset(SpecialitiesPageWindow, SlotPicture + 0).second, 99) << "owned";
    EXPECT_EQ(State(SpecialitiesPageWindow, SlotButton + 6), state::Disabled);
    // There are points enough for this slot at this stage; it is the missing Mastery that refuses
    // the click.
    Click(SpecialitiesPageHandler, SlotButton + 6);
    EXPECT_FALSE(S().slots[6].taken);

    Click(SpecialitiesPageHandler, SlotButton + 5);
    EXPECT_TRUE(S().slots[5].taken);
    // The Mastery costs 12 (100 to 88) and the Grandmastery 20 (88 to 68). Both are refunded in
    // full further down, provided the Grandmastery goes first.
    EXPECT_EQ(S().points, 88);
    Click(SpecialitiesPageHandler, SlotButton + 6);
    EXPECT_TRUE(S().slots[6].taken);
    EXPECT_EQ(S().points, 68);
    Click(SpecialitiesPageHandler, SlotButton + 5);
    EXPECT_TRUE(S().slots[5].taken) << "the Mastery stays under its Grandmastery";
    Click(SpecialitiesPageHandler, SlotButton + 6);
    Click(SpecialitiesPageHandler, SlotButton + 5);
    EXPECT_FALSE(S().slots[5].taken);
    EXPECT_EQ(S().points, 100);
    Click(SpecialitiesPageHandler, SlotButton + 0);
    EXPECT_TRUE(S().slots[0].taken) << "an owned speciality is never given back";

    // Unaffordable slots show the dim picture and refuse clicks.
    S().points = 2;
    // The points were changed behind the page's back, so the list has to be redrawn before its
    // pictures reflect them.
    DrawSpecialityList();
    EXPECT_EQ(Offset(SpecialitiesPageWindow, SlotPicture + 1).second, 0);
    Click(SpecialitiesPageHandler, SlotButton + 1);
    EXPECT_FALSE(S().slots[1].taken);
}

// Node 4 rests on nodes 0 and 1. The lower nodes cost 1 each and node 4 costs 2, so the points run
// 20, 18, 16; giving back node 4 and then node 0 returns 3 and leaves 19, with node 1 still
// learnt.
TEST_F(HeroSheet, SpellNodesNeedTheTwoBelowAndHoldThemOnceLearnt) {
    HeroRecord h = Hero(10, 20);
    h.schools[3] = {1, 1, 1};
    OpenHeroEditor(h, 0, -1);
    ASSERT_TRUE(S().buttons.IsEnabled(sheetpage::SpellBook));
    Click(HeroSheetHandler, SpellBookTab);
    EXPECT_TRUE(Ui().IsWindowOpen(SpellBookPageWindow));
    EXPECT_EQ(S().selectedSchool, 3) << "the only school known";
    EXPECT_FALSE(IsSpellNodeReachable(4));
    Click(SpellBookPageHandler, SpellNode + 4, 4);
    EXPECT_EQ(S().points, 20);
    Click(SpellBookPageHandler, SpellNode + 0, 0);
    Click(SpellBookPageHandler, SpellNode + 1, 1);
    EXPECT_EQ(S().points, 18);
    EXPECT_TRUE(IsSpellNodeReachable(4));
    Click(SpellBookPageHandler, SpellNode + 4, 4);
    EXPECT_EQ(S().points, 16);
    EXPECT_EQ(State(SpellBookPageWindow, SpellNode), state::Disabled);
    Click(SpellBookPageHandler, SpellNode + 0, 0);
    // Index 30 is school 3 times ten plus node 0.
    EXPECT_EQ(S().spells[30], 1) << "node 4 holds node 0";
    Click(SpellBookPageHandler, SpellNode + 4, 4);
    Click(SpellBookPageHandler, SpellNode + 0, 0);
    EXPECT_EQ(S().spells[30], 0);
    EXPECT_EQ(S().points, 19);
    EXPECT_EQ(SpellNodeCost[9], 6);

    // The school level: raise at its price, lower back to where it was.
    Click(SpellBookPageHandler, Raise);
    EXPECT_EQ(S().schoolLevel[3], 2);
    EXPECT_EQ(S().points, 18);
    Click(SpellBookPageHandler, Lower);
    // The second Lower finds the school at its opening level 1 and is refused, so the points stop
    // at 19 and do not reach 20.
    Click(SpellBookPageHandler, Lower);
    EXPECT_EQ(S().schoolLevel[3], 1);
    EXPECT_EQ(S().points, 19);
}

// The corner is limited to 500 across and 440 down, and the two axes are handled separately: 501
// moves x alone, 441 moves y alone, and 790, 590 moves both.
TEST(HeroSheetPopup, ThePopupStaysInsideTheScreen) {
    struct Case {
        int32_t x, y, wantX, wantY;
    };
    for (const Case& c : {Case{100, 100, 100, 100}, Case{501, 100, 500, 100},
                          Case{100, 441, 100, 440}, Case{790, 590, 500, 440}}) {
        // SpellPopupPlace changes its arguments in place, so it gets copies and the case keeps its
        // input.
        int32_t x = c.x;
        int32_t y = c.y;
        SpellPopupPlace(x, y);
        EXPECT_EQ(x, c.wantX);
        EXPECT_EQ(y, c.wantY);
    }
}

TEST_F(HeroSheet, AcceptStoresAfterABattleAndStartsTheGameForANewHero) {
    HeroRecord h = Hero(8, 10);
    // The hero must already be in the stored roster, as after a battle, for Accept to have an
    // entry to update.
    ASSERT_TRUE(StoreNewHero(HeroArray(h)));
    OpenHeroEditor(h, 0, -1);
    Click(SkillsPageHandler, Raise, 0);
    Click(HeroSheetHandler, Accept);
    EXPECT_FALSE(Ui().IsWindowOpen(HeroSheetWindow));
    EXPECT_FALSE(Ui().IsWindowOpen(SkillsPageWindow));
    // Reading the roster again shows that the gain was stored and did not merely stay in the
    // editor: 10 points less the 1 spent leaves 9.
    LoadHeroRoster();
    ASSERT_EQ(GetHeroesState().roster.size(), 1u);
    EXPECT_EQ(GetHeroesState().roster[0].record.skills[0].current, 11);
    EXPECT_EQ(GetHeroesState().roster[0].record.improvementPoints, 9) << "kept for next time";
    EXPECT_EQ(g_gameStarts, 0);

    // For a new hero, Accept must start the game and leave the hero file alone, so its bytes are
    // kept for comparison.
    const std::vector<uint8_t> before = ReadBytes("HeroData.rsq");
    OpenHeroEditor(Hero(8), 1, 4);
    Click(SkillsPageHandler, Raise, 0);
    Click(HeroSheetHandler, Accept);
    EXPECT_FALSE(Ui().IsWindowOpen(HeroSheetWindow));
    EXPECT_EQ(ReadBytes("HeroData.rsq"), before);
    EXPECT_EQ(g_gameStarts, 1);
    // The record handed to the game carries the level passed to OpenHeroEditor, not the 5 that
    // Hero() set.
    EXPECT_EQ(GetCurrentHeroRecord()[hero_offset::Level], 4) << "the starting level";
}

}  // namespace

namespace {

// The text keys follow the row number, 003 here, although that row edits skill 4.
TEST_F(HeroSheet, HoveringARowShowsItsTextsFromTheSkillsFileReadEachTime) {
    std::filesystem::create_directories("English");
    const std::string text = "[SKILL_HEAD_003] Lore\n[SKILL_TEXT_003] Knowing old things\n";
    frametest::WriteBytes("English/Skills.cfg", frametest::Bytes(text.begin(), text.end()));
    OpenHeroEditor(Hero(8), 0, -1);
    Send(SkillsPageHandler, ev::Hover, Raise, 3);
    EXPECT_EQ(Text(HeroSheetWindow, Heading), "Lore") << "row 3 shows skill record 4";
    EXPECT_EQ(Text(HeroSheetWindow, Body, 0), "Knowing old things");
    // The sheet stays open while the file goes away. If the texts were kept from the first hover,
    // the second would still show "Lore".
    std::filesystem::remove("English/Skills.cfg");
    Send(SkillsPageHandler, ev::Hover, SkillRow, 3);
    EXPECT_EQ(Text(HeroSheetWindow, Heading), "") << "no file: an empty box";
    EXPECT_EQ(Text(HeroSheetWindow, Body, 0), "");
}

}  // namespace
