// The hero and army screen and the retinue viewer on the sample interface: the army page's
// points, slots, prices and offers, the retinue page's moves and names, the guard on Done, the
// input dropped at opening, and the viewer's slots, stars and picture-cache limit.
#include "heroes/hero_screen/hero_screen.h"

#include <gtest/gtest.h>

#include "heroes/hero_screen/retinue_viewer.h"
#include "heroes/retinue/retinue_collect.h"
#include "heroes/retinue/retinue_state.h"
#include "platform/bytes/bytes.h"
#include "platform/window/null_window_system.h"
#include "program/entry.h"
#include "records/options_record.h"
#include "tests/heroes/creation/creation_fixture.h"
#include "tests/heroes/hero_screen/army_type_helpers.h"

using namespace herotest;
using namespace heroscreen;
using tess::bytes::FourCC;
namespace ur = unit_record;
namespace tw = tess::window;

namespace {

// Base of the screen and viewer tests. It starts each test from the same army types, cleared
// retinue state and default advanced options, and its helpers build heroes and call the screen's
// handlers directly. The tests then read the shared state and the interface's texts.
class HeroScreen : public HeroPageTest {
protected:
    void SetUp() override {
        HeroPageTest::SetUp();
        // Cleared before the types are added, so that type indices start from an empty table;
        // offers and unit records refer to a type by its index.
        ClearScreenArmyTypes();
        ResetRetinueState();
        ClearCollectedUnits(GetCollectedUnits());
        // One test switches an advanced option on, and this keeps it out of the next.
        GetProgramOptions().advanced = AdvancedOptionsRecord{};
        // The human offers and the four special units; AHBX costs 3 points.
        for (const char* code : {"AHBX", "AAEG", "AHIX", "AHMX", "AHCX", "AHDX", "AHEX", "AHJX",
                                 "AOOX", "AEEX", "AUCX", "ABBX", "AMIX", "AOXX", "AMMX"})
            AddType(code, std::string(code) == "AHBX" ? 3 : 2);
    }
    void TearDown() override {
        // The viewer goes before the screen, because leaving it can bring the screen back, which
        // must then still be closed. The type tables are cleared once neither is open.
        if (IsRetinueViewerOpen()) CloseRetinueViewer();
        CloseHeroScreen(false);
        ClearScreenArmyTypes();
        ResetRetinueState();
        HeroPageTest::TearDown();
    }
    static void AddType(const char* code, int16_t cost) { AddScreenArmyType(code, cost); }
    static int16_t Type(const char* code) { return ScreenArmyType(code); }
    // The level goes into the rank field. The combat value 15 differs from the type's 10, so a
    // text showing 15 must come from the unit itself.
    static UnitRecord Unit(const char* code, int level, const std::string& name = "") {
        UnitRecord r;
        r.SetI16(ur::ArmyTypeIndex, Type(code));
        r.SetI16(ur::Rank, static_cast<int16_t>(level));
        r.SetI16(ur::CombatValue, 15);
        r.SetName(name);
        return r;
    }
    // A retinue unit whose code and embedded record name the same type. Its four battles survived
    // tell a unit that came back whole from a freshly placed one, which starts with 1.
    static RetinueEntry Entry(const char* code, int level, const std::string& name = "") {
        RetinueEntry e;
        e.inUse = 1;
        e.battlesSurvived = 4;
        e.unitCode = FourCC(code);
        const UnitRecord r = Unit(code, level, name);
        std::copy(r.bytes.begin(), r.bytes.end(), e.unit.begin());
        return e;
    }
    // A human hero with all eight slots usable unless `skill` says otherwise.
    static HeroRecord Hero(int16_t skill = 20, int16_t race = 0) {
        HeroRecord h = MakeHero("Hal", race);
        // Skill 5 sets the number of retinue slots. All three of its values are made equal, so it
        // does not matter which one is read.
        h.skills[5] = {skill, skill, skill};
        return h;
    }
    // Replaces just the current hero. Tests that look the hero up in the archive store him there
    // first with StoreNewHero.
    static void UseHero(const HeroRecord& h) { GetCurrentHeroRecord() = HeroArray(h); }
    static HeroRecord CurrentHero() {
        HeroRecord h;
        const HeroRecordBytes& b = GetCurrentHeroRecord();
        EXPECT_TRUE(HeroRecordFromBytes(b.data(), b.size(), h, nullptr));
        return h;
    }
    // Calls a handler with a made event, without any pointer or message queue. The instance is the
    // row, the flags carry the mouse button, and for an EntryKey event the value is the key.
    static void Send(int32_t (*handler)(InterfaceEvent*), uint32_t code, int32_t control,
                     int32_t instance = 0, uint32_t flags = EventLeft, int32_t value = 0) {
        InterfaceEvent e = Event(code, control, instance, value);
        e.flags = flags;
        handler(&e);
    }
    static ArmyPurchase& Purchase() { return GetRetinueState().purchase; }
    std::string PointsText() { return Text(HeroScreenWindow, Points); }
};

TEST_F(HeroScreen, ArmyPointsAreCappedAt80AndShownWithTheSpacedFormOnlyBelow21) {
    UseHero(Hero());
    // The first argument picks the page, 1 for army points and 0 for the retinue; the second is
    // the number of army points, here 100 held down to 80.
    ASSERT_TRUE(OpenHeroScreen(1, 100));
    EXPECT_TRUE(IsArmyPointsPageOpen());
    EXPECT_EQ(Purchase().pointsAvailable, 80);
    // Nothing is spent, yet the form is the one without spaces: the points available decide it,
    // not the points spent.
    EXPECT_EQ(PointsText(), "0/80");
    CloseHeroScreen(false);

    // AHBX (row 0) costs 3: four bought of 15 spend 12, ten of 30 spend 30.
    struct Case {
        int available, bought;
        const char* text;
    };
    // Four at 3 points make 12 of 15, and seven make 21 of 30. With 20 points the seventh click
    // would need 21 and is refused, which leaves 18.
    for (const Case& c : {Case{15, 4, "12 / 15"}, Case{30, 7, "21/30"}, Case{20, 7, "18 / 20"}}) {
        ASSERT_TRUE(OpenHeroScreen(1, c.available));
        for (int i = 0; i < c.bought; ++i) Send(CandidateRowHandler, ev::Click, RowTake, 0);
        EXPECT_EQ(PointsText(), c.text);
        CloseHeroScreen(false);
    }
}

TEST_F(HeroScreen, BuyingNeverOverspendsAndGivingBackStopsAtNothing) {
    UseHero(Hero());
    ASSERT_TRUE(OpenHeroScreen(1, 7));
    Send(CandidateRowHandler, ev::Click, RowTake, 0);
    Send(CandidateRowHandler, ev::Click, RowTake, 0);
    Send(CandidateRowHandler, ev::Click, RowTake, 0);  // a third would cost 9 of 7
    EXPECT_EQ(Purchase().bought[0], 2);
    EXPECT_EQ(Purchase().pointsSpent, 6);
    EXPECT_EQ(Text(LowerRowWindow, RowName, 0).find("(2)") != std::string::npos, true);
    // A right click gives one unit back. The third click finds none left and must change neither
    // the count nor the points.
    for (int i = 0; i < 3; ++i) Send(CandidateRowHandler, ev::Click, RowTake, 0, EventRight);
    EXPECT_EQ(Purchase().bought[0], 0);
    EXPECT_EQ(Purchase().pointsSpent, 0);
}

TEST_F(HeroScreen, SlotsFollowSkillFiveAndUnitsBeyondThemAreLost) {
    struct Case {
        int skill, slots;
    };
    // A negative skill gives no slot, and 20 and 99 both give the full eight. Skill 5 gives the
    // three slots that the rest of the test relies on.
    for (const Case& c :
         {Case{-1, 0}, Case{0, 1}, Case{4, 2}, Case{5, 3}, Case{13, 5}, Case{20, 8}, Case{99, 8}})
        EXPECT_EQ(RetinueSlotsBySkill(c.skill), c.slots) << c.skill;

    // Five units for three slots: opening the screen clears entries 3 and 4 in the hero himself,
    // not just on the page.
    HeroRecord h = Hero(5);
    for (int i = 0; i < 5; ++i) h.retinue[static_cast<size_t>(i)] = Entry("AHBX", 1);
    UseHero(h);
    ASSERT_TRUE(OpenHeroScreen(0, 0));
    const HeroRecord after = CurrentHero();
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(after.retinue[static_cast<size_t>(i)].inUse, i < 3 ? 1 : 0) << i;
    // Row 3 is the first beyond the three slots. Each row is a window of its own whose controls
    // carry the row number as their instance, hence the 3 given twice.
    EXPECT_EQ(Ui().GetControlState(RetinueRowWindow + 3, RowTake, 3), state::Disabled);
}

TEST_F(HeroScreen, ARetinueUnitCostsItsTypeAndALevelSurcharge) {
    HeroRecord h = Hero();
    h.retinue[0] = Entry("AHBX", 5);
    h.retinue[1] = Entry("AHBX", 8);
    UseHero(h);
    ASSERT_TRUE(OpenHeroScreen(1, 80));
    // AHBX costs 3 points; level 5 adds 1 to that and level 8 adds 2.
    EXPECT_EQ(Text(RetinueRowWindow, RowCost, 0), "4 points");
    EXPECT_EQ(Text(RetinueRowWindow + 1, RowCost, 1), "5 points");
    Send(RetinueRowHandler, ev::Click, RowTake, 1);
    EXPECT_EQ(GetRetinueState().selection[1], 1);
    EXPECT_EQ(Purchase().pointsSpent, 5);
    Send(RetinueRowHandler, ev::Click, RowTake, 1);
    EXPECT_EQ(GetRetinueState().selection[1], 0);
    EXPECT_EQ(Purchase().pointsSpent, 0);
}

TEST_F(HeroScreen, SpecialUnitsFillTheRaceRowsOrBecomeExtraOffers) {
    // Race 4 takes all four specials into rows 4 to 7, in its own order, and has no extras.
    UseHero(Hero(20, 4));
    ASSERT_TRUE(OpenHeroScreen(1, 80));
    EXPECT_EQ(Purchase().offeredType[4], Type("AOOX"));
    EXPECT_EQ(Purchase().offeredType[5], Type("AUCX"));
    EXPECT_EQ(Purchase().offeredType[6], Type("AHJX"));
    EXPECT_EQ(Purchase().offeredType[7], Type("AEEX"));
    EXPECT_EQ(Purchase().extraCount, 0);
    CloseHeroScreen(false);

    // The advanced option that withholds them leaves those rows empty.
    GetProgramOptions().advanced.fixedHeroLevelOn = 1;
    ASSERT_TRUE(OpenHeroScreen(1, 80));
    for (int row = 4; row < 8; ++row) EXPECT_EQ(Purchase().offeredType[row], -1) << row;
    EXPECT_EQ(Text(LowerRowWindow + 5, RowName, 5), "");
}

TEST_F(HeroScreen, AnExtraOfferKeepsItsOwnCountWhenBoughtGivenBackAndShownAgain) {
    // A human's four specials are all extras, shown one at a time in row 7.
    UseHero(Hero());
    ASSERT_TRUE(OpenHeroScreen(1, 80));
    ASSERT_EQ(Purchase().extraCount, 4);
    EXPECT_EQ(Purchase().offeredType[7], Type("AHJX"));
    EXPECT_EQ(Ui().GetControlState(HeroScreenWindow, NextExtra, 0), state::Normal);
    Send(CandidateRowHandler, ev::Click, RowTake, 7);
    Send(CandidateRowHandler, ev::Click, RowTake, 7);
    Send(CandidateRowHandler, ev::Click, RowTake, 7, EventRight);
    Send(HeroScreenHandler, ev::Click, NextExtra);
    EXPECT_EQ(Purchase().offeredType[7], Type("AEEX"));
    // Row 7 now shows AEEX, whose own count is 0; the count of AHJX is kept while it is out of
    // view.
    EXPECT_EQ(Purchase().bought[7], 0);
    // One step above and three here make four, a full turn through the four extras.
    for (int i = 0; i < 3; ++i) Send(HeroScreenHandler, ev::Click, NextExtra);
    EXPECT_EQ(Purchase().offeredType[7], Type("AHJX"));
    EXPECT_EQ(Purchase().bought[7], 1);
    // The type index sits in the upper 16 bits and the count in the lower 16.
    EXPECT_EQ(GetArmyPurchaseEntry(7), (static_cast<uint32_t>(Type("AHJX")) << 16) | 1u);
    EXPECT_EQ(Purchase().pointsSpent, 2);
}

TEST_F(HeroScreen, ReservedNamesGetATwoAndNamesAreCutTo19) {
    struct Case {
        const char* typed;
        const char* stored;
    };
    // A reserved name matches whatever its case, but only as the whole name, so Setroth the Bold
    // is left alone. The long name is cut after 19 characters, which keeps the space behind "the".
    for (const Case& c : {Case{"setroth", "Setroth2"}, Case{"ELANA", "Elana2"},
                          Case{"Setroth the Bold", "Setroth the Bold"},
                          Case{"Bramblewood of the Hills", "Bramblewood of the "}})
        EXPECT_EQ(RetinueUnitName(c.typed), c.stored) << c.typed;

    // Through the renaming window: the unit of slot 2 takes the name, and the hero keeps it.
    HeroRecord h = Hero();
    h.retinue[2] = Entry("AHBX", 1, "Old");
    UseHero(h);
    ASSERT_TRUE(OpenHeroScreen(0, 0));
    Send(RetinueRowHandler, ev::Click, RowRename, 2);
    ASSERT_TRUE(Ui().IsWindowOpen(RenameUnitWindow));
    Send(RetinueRowHandler, ev::Click, RowTake, 2);
    EXPECT_EQ(GetHeroScreenState().pickedRetinue, -1) << "the screen waits for the name";
    // The text is put into the entry first, because the Enter event that follows carries just the
    // key and not the name.
    Ui().SetEditText(RenameUnitWindow, RenameEntry, 0, "setroth");
    Send(RenameRetinueUnitHandler, ev::EntryKey, RenameEntry, 0, 0, key::Enter);
    EXPECT_FALSE(Ui().IsWindowOpen(RenameUnitWindow));
    EXPECT_EQ(Text(RetinueRowWindow + 2, RowName, 2), "Setroth2");
    UnitRecord r;
    const HeroRecord after = CurrentHero();
    std::copy(after.retinue[2].unit.begin(), after.retinue[2].unit.end(), r.bytes.begin());
    EXPECT_EQ(r.Name(), "Setroth2");
}

TEST_F(HeroScreen, TheRetinueNameIsStoredOnTheRetinuePageOnlyAndTheWindowAlwaysCloses) {
    // The army page must leave the name as it was, the retinue page must store it. On both, Enter
    // has to close the window and enable the handlers again, or the screen would stay paused.
    for (const int army : {1, 0}) {
        HeroRecord h = Hero();
        h.retinueName = "Old guard";
        UseHero(h);
        ASSERT_TRUE(OpenHeroScreen(army, 10));
        Send(HeroScreenHandler, ev::Click, RetinueName);
        ASSERT_TRUE(Ui().IsWindowOpen(RetinueNameWindow));
        EXPECT_EQ(Text(RetinueNameWindow, NameEntry), "Old guard");
        Ui().SetEditText(RetinueNameWindow, NameEntry, 0, "The Iron Company");
        Send(RetinueNameHandler, ev::EntryKey, NameEntry, 0, 0, key::Enter);
        EXPECT_FALSE(Ui().IsWindowOpen(RetinueNameWindow)) << army;
        EXPECT_EQ(GetHeroScreenState().handlersEnabled, 1) << army;
        EXPECT_EQ(CurrentHero().retinueName, army ? "Old guard" : "The Iron Company");
        CloseHeroScreen(false);
    }
}

TEST_F(HeroScreen, RetinueMovesSwapSlotsAndLowerRowsAndWhatStaysBelowIsLost) {
    HeroRecord h = Hero();
    h.retinue[0] = Entry("AHIX", 3, "Bran");
    // Fewer battles played than won, on purpose; the stored hero must end up with 2 played.
    h.battlesPlayed = 0;
    h.battlesWon = 2;
    UseHero(h);
    // Puts Hal into the archive, where the test looks him up again after Done.
    ASSERT_TRUE(StoreNewHero(GetCurrentHeroRecord()));
    GetCollectedUnits()[1] = Unit("AHBX", 2, "Recruit");
    ASSERT_TRUE(OpenHeroScreen(0, 0));

    // A candidate placed into the empty slot 4 becomes a retinue unit of its type.
    Send(CandidateRowHandler, ev::Click, RowTake, 1);
    // A move takes two clicks: the first remembers the row, and the second, on the other side,
    // carries the move out.
    EXPECT_EQ(GetHeroScreenState().pickedLower, 1);
    Send(RetinueRowHandler, ev::Click, RowTake, 4);
    HeroRecord now = CurrentHero();
    EXPECT_EQ(now.retinue[4].inUse, 1);
    // A placed recruit counts one battle survived, and its place among the collected units is
    // emptied by setting the type index to -1.
    EXPECT_EQ(now.retinue[4].battlesSurvived, 1);
    EXPECT_EQ(now.retinue[4].unitCode, FourCC("AHBX"));
    EXPECT_EQ(now.retinue[4].killerType, -1);
    EXPECT_EQ(GetCollectedUnits()[1].I16(ur::ArmyTypeIndex), -1);
    EXPECT_EQ(Text(RetinueRowWindow + 4, RowName, 4), "Recruit");

    // Bran goes down into the empty lower row 6; nothing comes up.
    Send(RetinueRowHandler, ev::Click, RowTake, 0);
    EXPECT_EQ(GetHeroScreenState().pickedRetinue, 0);
    Send(CandidateRowHandler, ev::Click, RowTake, 6);
    EXPECT_EQ(CurrentHero().retinue[0].inUse, 0);
    EXPECT_EQ(Text(LowerRowWindow + 6, RowName, 6), "Bran");
    // The lower row keeps the whole retinue entry, not just the unit, which is why the battles
    // survived are still there when Bran comes back.
    EXPECT_EQ(GetHeroScreenState().displaced[6].unitCode, FourCC("AHIX"));

    // Bran comes back whole into slot 2, with his battles.
    Send(CandidateRowHandler, ev::Click, RowTake, 6);
    Send(RetinueRowHandler, ev::Click, RowTake, 2);
    EXPECT_EQ(CurrentHero().retinue[2].battlesSurvived, 4);
    EXPECT_EQ(CurrentHero().retinue[2].unitCode, FourCC("AHIX"));

    // Down again, and Done: the unit left below is not kept.
    Send(RetinueRowHandler, ev::Click, RowTake, 2);
    Send(CandidateRowHandler, ev::Click, RowTake, 3);
    // Without this step Done would be ignored, as no time has passed on the test clock since the
    // screen opened.
    fixture_.clock().Advance(DoneGuardMs);
    Send(HeroScreenHandler, ev::Click, Done);
    EXPECT_FALSE(IsHeroScreenOpen());
    LoadHeroRoster();
    HeroRecord stored;
    ASSERT_TRUE(CopyRosterHeroByName("Hal", stored));
    EXPECT_EQ(stored.retinue[2].inUse, 0);
    EXPECT_EQ(stored.retinue[4].inUse, 1);
    EXPECT_EQ(stored.battlesPlayed, 2u) << "at least the battles won";
}

TEST_F(HeroScreen, DoneWorksOnlyAfterASecondAndTheOpeningDropsQueuedInputButNotTimers) {
    tw::NullWindowSystem windows(fixture_.clock());
    tw::WindowDesc desc;
    desc.className = "HeroScreenTest";
    desc.proc = [](tw::WindowHandle, uint32_t, uint64_t, int64_t) -> int64_t { return 0; };
    const tw::WindowHandle window = windows.CreateMainWindow(desc);
    tw::Message m;
    // Takes out whatever creating the window posted, so that the queue holds just the three
    // messages below.
    while (windows.PeekMessage(m, true)) {
    }
    windows.PostMessage(window, tw::WM_LBUTTONDOWN, 0, 0);
    windows.PostMessage(window, tw::WM_LBUTTONUP, 0, 0);
    windows.PostMessage(window, tw::WM_TIMER, 1, 0);
    // The opening reaches the queued input through this pointer. It is set back to null further
    // down, as windows is a local object that ends with the test.
    instance_.windows = &windows;

    UseHero(Hero());
    ASSERT_TRUE(StoreNewHero(GetCurrentHeroRecord()));
    ASSERT_TRUE(OpenHeroScreen(0, 0));
    ASSERT_TRUE(windows.PeekMessage(m, true));
    EXPECT_EQ(m.message, tw::WM_TIMER) << "the clicks were dropped, the timer stays";
    EXPECT_FALSE(windows.PeekMessage(m, false));
    instance_.windows = nullptr;

    fixture_.clock().Advance(500);
    Send(HeroScreenHandler, ev::Click, Done);
    EXPECT_TRUE(IsHeroScreenOpen());
    // The two steps add up to exactly DoneGuardMs, and at that moment Done already works.
    fixture_.clock().Advance(DoneGuardMs - 500);
    Send(HeroScreenHandler, ev::Click, Done);
    EXPECT_FALSE(IsHeroScreenOpen());

    // A whole press and release on Done within the first second does nothing either: the hand
    // that clicked the window before this one is still over Done's place.
    ASSERT_TRUE(OpenHeroScreen(0, 0));
    // The new opening starts the guard afresh, so the time spent in the first one no longer
    // counts.
    fixture_.clock().Advance(200);
    Send(HeroScreenHandler, ev::Press, Done);
    Send(HeroScreenHandler, ev::Click, Done);
    EXPECT_TRUE(IsHeroScreenOpen());
    fixture_.clock().Advance(DoneGuardMs - 200);
    Send(HeroScreenHandler, ev::Click, Done);
    EXPECT_FALSE(IsHeroScreenOpen());
}

TEST_F(HeroScreen, TheInformationPopupPausesTheRowsUntilThePointerMoves) {
    HeroRecord h = Hero();
    h.retinue[1] = Entry("AHBX", 2, "Bran");
    UnitRecord bran = Unit("AHBX", 2, "Bran");
    bran.SetI16(ur::Damage, 7);
    bran.SetI16(ur::Range, 5);
    bran.SetI16(ur::SightClass, 12);
    std::copy(bran.bytes.begin(), bran.bytes.end(), h.retinue[1].unit.begin());
    UseHero(h);
    ASSERT_TRUE(OpenHeroScreen(1, 30));
    ShowUnitInfoPopup(RetinueRowWindow + 1, 300, 200);
    ASSERT_TRUE(Ui().IsWindowOpen(UnitInfoWindow));
    EXPECT_EQ(Text(UnitInfoWindow, InfoLine, 0), "Bran");
    EXPECT_NE(Text(UnitInfoWindow, InfoLine, 1).find("15"), std::string::npos) << "combat value";
    // The last three lines: attack, range and sight class.
    const char* const ends[] = {" 7", " 5", " 12"};
    for (int line = 4; line <= 6; ++line) {
        const std::string text = Text(UnitInfoWindow, InfoLine, line);
        // The space in front makes the whole number count: a line ending in 17 does not end in "
        // 7".
        const std::string end = ends[line - 4];
        EXPECT_TRUE(text.size() >= end.size() &&
                    text.compare(text.size() - end.size(), end.size(), end) == 0)
            << text;
    }
    Send(RetinueRowHandler, ev::Click, RowTake, 1);
    EXPECT_EQ(GetRetinueState().selection[1], 0) << "the rows wait while the popup shows";
    // A pointer move over no control closes the popup, after which the same click that was ignored
    // before takes effect.
    Send(RetinueRowHandler, ev::Move, -1);
    EXPECT_FALSE(Ui().IsWindowOpen(UnitInfoWindow));
    Send(RetinueRowHandler, ev::Click, RowTake, 1);
    EXPECT_EQ(GetRetinueState().selection[1], 1);
    // An empty row has nothing to show.
    ShowUnitInfoPopup(RetinueRowWindow + 5, 300, 200);
    EXPECT_FALSE(Ui().IsWindowOpen(UnitInfoWindow));
}

TEST_F(HeroScreen, CampaignPointsBuyArmyPointsOnlyWhenTheHeroHasThem) {
    HeroRecord h = Hero();
    h.campaignPoints = 10;
    UseHero(h);
    ASSERT_TRUE(StoreNewHero(GetCurrentHeroRecord()));
    ASSERT_TRUE(OpenHeroScreen(1, 20));
    struct Case {
        int army, campaign;
        uint32_t campaignLeft;
        int available;
    };
    // The cases run one after the other on the same hero. Paying 4 of 10 campaign points for 5
    // army points leaves 6 and makes 20 into 25; asking for 7 of 6 or for a negative amount
    // changes nothing; the last case pays exactly the 6 left and reaches 31.
    for (const Case& c :
         {Case{5, 4, 6, 25}, Case{9, 7, 6, 25}, Case{3, -1, 6, 25}, Case{6, 6, 0, 31}}) {
        ExchangeCampaignPoints(c.army, c.campaign);
        EXPECT_EQ(CurrentHero().campaignPoints, c.campaignLeft) << c.campaign;
        EXPECT_EQ(Purchase().pointsAvailable, c.available) << c.campaign;
    }
    EXPECT_EQ(PointsText(), "0/31");
    LoadHeroRoster();
    HeroRecord stored;
    ASSERT_TRUE(CopyRosterHeroByName("Hal", stored));
    EXPECT_EQ(stored.campaignPoints, 0u) << "the hero is saved with the exchange";
}

// --- the retinue viewer -------------------------------------------------------------------------

class RetinueViewer : public HeroScreen {
protected:
    static FallenRetinueEntry Fallen(int level, const std::string& name) {
        FallenRetinueEntry e = EmptyFallenEntry();
        e.used = 1;
        e.battlefield = "Greenfield";
        e.unitCode = FourCC("AHBX");
        UnitRecord r = Unit("AHBX", level, name);
        std::copy(r.bytes.begin(), r.bytes.end(), e.unit.begin());
        return e;
    }
    // Reads where star k is drawn from the third and fourth parameters of its layer. A missing
    // control or layer gives -1, -1, which is neither the shown nor the hidden place, so the
    // comparison in the test fails.
    std::pair<int32_t, int32_t> StarOffset(int32_t k) {
        const ControlInstance* c = Ui().FindControl(RetinueViewerWindow, viewercontrol::Star, k);
        Display::LayerParams p{};
        if (!c || c->layer < 0 || !GetDisplay()->GetLayerParams(c->layer, p)) return {-1, -1};
        return {p[2], p[3]};
    }
    // Goes through the screen's Viewer control, so the hero screen is open first and gives way to
    // the viewer. The ASSERTs end this helper but not the calling test.
    void OpenFromScreen(const HeroRecord& h) {
        UseHero(h);
        ASSERT_TRUE(OpenHeroScreen(0, 0));
        Send(HeroScreenHandler, ev::Click, heroscreen::Viewer);
        ASSERT_TRUE(IsRetinueViewerOpen());
        EXPECT_FALSE(IsHeroScreenOpen()) << "the screen waits under the viewer";
    }
};

TEST_F(RetinueViewer, AHeroWithoutFallenUnitsShowsElevenEmptyDisabledSlots) {
    HeroRecord h = Hero();
    for (FallenRetinueEntry& f : h.fallen) f = EmptyFallenEntry();
    OpenFromScreen(h);
    for (int i = 0; i < FallenRetinueEntryCount; ++i) {
        EXPECT_EQ(Ui().GetControlState(RetinueViewerWindow, viewercontrol::Entry, i),
                  state::Disabled);
        EXPECT_EQ(Text(RetinueViewerWindow, viewercontrol::EntryName, i), "");
    }
    // Pointing at an empty slot reaches the handler as HoverDisabled and must not select it.
    Send(RetinueViewerHandler, ev::HoverDisabled, viewercontrol::Entry, 4);
    EXPECT_EQ(GetRetinueViewerState().selected, -1);
}

TEST_F(RetinueViewer, PointingSelectsAUnitWithItsStarsAndBattlefield) {
    HeroRecord h = Hero();
    for (FallenRetinueEntry& f : h.fallen) f = EmptyFallenEntry();
    h.fallen[0] = Fallen(0, "Ash");
    h.fallen[3] = Fallen(3, "Birch");
    h.fallen[7] = Fallen(8, "Cedar");
    OpenFromScreen(h);
    EXPECT_EQ(Text(RetinueViewerWindow, viewercontrol::EntryName, 3), "Birch");
    struct Case {
        int entry, stars;
    };
    // The stars shown equal the unit's level: entry 3 of level 3 has stars 0 to 2 at 0, 0 and the
    // other five moved away to 1000, 1000. Level 0 shows none and level 8 all eight.
    for (const Case& c : {Case{0, 0}, Case{3, 3}, Case{7, 8}}) {
        Send(RetinueViewerHandler, ev::Hover, viewercontrol::Entry, c.entry);
        EXPECT_EQ(GetRetinueViewerState().selected, c.entry);
        for (int k = 0; k < 8; ++k) {
            const auto expected = k < c.stars ? std::pair{0, 0} : std::pair{1000, 1000};
            EXPECT_EQ(StarOffset(k), expected) << "entry " << c.entry << " star " << k;
        }
    }
    EXPECT_EQ(Text(RetinueViewerWindow, viewercontrol::SelectedName), "Cedar");
    EXPECT_EQ(Text(RetinueViewerWindow, viewercontrol::SelectedLine, 1), "Fell at Greenfield");
    // Leaving every control keeps the choice; an empty slot or the background drops it.
    Send(RetinueViewerHandler, ev::Hover, -1);
    EXPECT_EQ(GetRetinueViewerState().selected, 7);
    Send(RetinueViewerHandler, ev::HoverDisabled, viewercontrol::Entry, 5);
    EXPECT_EQ(GetRetinueViewerState().selected, -1);
    EXPECT_EQ(Text(RetinueViewerWindow, viewercontrol::SelectedName), "");

    // Another language leaves the battlefield line empty.
    GetFrameState().commandLine.languageIndex = 2;
    // Points at another unit, so that the lines are written again under the new language.
    Send(RetinueViewerHandler, ev::Hover, viewercontrol::Entry, 3);
    EXPECT_EQ(Text(RetinueViewerWindow, viewercontrol::SelectedLine, 1), "");
    // The language index is shared by the whole program, so it is put back for the tests that
    // follow.
    GetFrameState().commandLine.languageIndex = 0;
}

TEST_F(RetinueViewer, TheCacheLimitComesBackAfterAVisitAndAfterAFailedOpening) {
    const int64_t before = GetDisplay()->CacheLimit();
    OpenFromScreen(Hero());
    EXPECT_EQ(GetDisplay()->CacheLimit(), before + RetinueViewerCacheBytes);
    Send(RetinueViewerHandler, ev::Click, viewercontrol::Close);
    EXPECT_FALSE(IsRetinueViewerOpen());
    EXPECT_FALSE(Ui().IsWindowOpen(RetinueViewerWindow));
    EXPECT_TRUE(IsHeroScreenOpen()) << "the screen is back";
    EXPECT_EQ(GetDisplay()->CacheLimit(), before);

    // The viewer's window already open: a second opening fails and gives the bytes back.
    ASSERT_TRUE(OpenRetinueViewer());
    // The failed opening must take back just its own increase; the viewer that is still open gives
    // up its share when it closes, which brings the limit to the starting value.
    EXPECT_FALSE(OpenRetinueViewer());
    CloseRetinueViewer();
    EXPECT_EQ(GetDisplay()->CacheLimit(), before);
}

}  // namespace
