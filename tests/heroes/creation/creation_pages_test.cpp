// The race page and the name and portrait page on the sample interface, driven by their event
// handlers with a manual clock: what each page shows, how its buttons follow the race and the
// portraits, the hover animation of the button strips, and how a hero is accepted.
#include <gtest/gtest.h>

#include "heroes/creation/class_page.h"
#include "tests/heroes/creation/creation_fixture.h"

using namespace herotest;
using namespace herocontrol;
using frametest::ReadBytes;

namespace {

constexpr int32_t Race = RacePageWindow;
constexpr int32_t Name = NamePageWindow;

// Drives RacePageHandler directly. CurrentRace reads the shared creation state and not the window,
// so it still answers after the page has closed.
class RaceChoicePage : public HeroPageTest {
protected:
    void Send(uint32_t code, int32_t control, int32_t instance = 0) {
        InterfaceEvent e = Event(code, control, instance);
        RacePageHandler(&e);
    }
    int16_t CurrentRace() { return GetHeroCreationState().newHero.race; }
};

TEST_F(RaceChoicePage, OpensOnTheHumanWithOnlyTheNextRaceOffered) {
    OpenRaceChoice(0, 0);
    ASSERT_TRUE(Ui().IsWindowOpen(Race));
    EXPECT_EQ(CurrentRace(), 0);
    EXPECT_EQ(PagePictureFile(), "Human.bmp");
    EXPECT_EQ(Text(Race, Title), GroupText(132, 0));
    EXPECT_EQ(State(Race, Previous), state::Disabled);
    EXPECT_EQ(State(Race, Next), state::Normal);
    EXPECT_EQ(State(Race, Back), state::Normal);
    EXPECT_EQ(Offset(Race, 21409), std::make_pair(83, 0)) << "the disabled look";
    EXPECT_EQ(Text(Race, Description, 0), GroupText(133, 0));
    // The rating texts are not in order of value: 5 reads entry 2, while 2 reads entry 5 and 7
    // reads entry 4 in the next test.
    EXPECT_EQ(Text(Race, Rating, 0), GroupText(141, 2));  // value 5
}

TEST_F(RaceChoicePage, StepsAndWheelStayWithinTheTwelveRaces) {
    OpenRaceChoice(0, 0);
    for (int i = 0; i < 9; ++i) Send(ev::Click, Next);
    EXPECT_EQ(CurrentRace(), 9);
    EXPECT_EQ(PagePictureFile(), "Faery.bmp");
    // Race 9 takes its title from group 245, entry 1, whereas races 0 and 4 use group 132 with
    // their own number as the entry.
    EXPECT_EQ(Text(Race, Title), GroupText(245, 1));
    EXPECT_EQ(Text(Race, Rating, 0), GroupText(141, 5)) << "attribute 2 rates as text 5";
    // Backward on the wheel means the next race: 9 becomes 10, then 11.
    Send(ev::WheelBackward, -1);
    Send(ev::WheelBackward, -1);
    EXPECT_EQ(CurrentRace(), 11);
    EXPECT_EQ(State(Race, Next), state::Disabled);
    EXPECT_EQ(Text(Race, Rating, 0), GroupText(141, 4)) << "attribute 7 rates as text 4";
    // The wheel does not go through the disabled Next button, so the handler has to stop at 11 by
    // itself.
    Send(ev::WheelBackward, -1);
    EXPECT_EQ(CurrentRace(), 11);
    Send(ev::WheelForward, -1);
    EXPECT_EQ(CurrentRace(), 10);
    EXPECT_EQ(GetHeroCreationState().newHero.attributes[0].current, 6);
}

TEST_F(RaceChoicePage, AHighlightedStripRunsItsFramesEveryHundredMilliseconds) {
    OpenRaceChoice(0, 0);
    Send(ev::Hover, Accept);
    EXPECT_EQ(Offset(Race, 21391).first, 1000) << "the cover moves away";
    EXPECT_EQ(Text(Race, InfoLine), GroupText(131, 0));
    std::vector<int32_t> frames;
    for (int tick = 0; tick < 50; ++tick) {
        Send(ev::Tick, 0);
        // The frames lie side by side, 132 wide, so the horizontal offset divided by 132 is the
        // frame number.
        frames.push_back(Offset(Race, 21392).first / 132);
    }
    // Frame 0 at the first tick, then one frame per two ticks through 23 and back to 0.
    EXPECT_EQ(frames[0], 0);
    // Entry i of the list shows frame i / 2, starting over after 24 frames: entry 2 gives 1, entry
    // 46 gives 23 and entry 48 gives 0 again.
    EXPECT_EQ(frames[1], 0);
    EXPECT_EQ(frames[2], 1);
    EXPECT_EQ(frames[46], 23);
    EXPECT_EQ(frames[48], 0);

    // A label restores the button as the page area does and shows its explanation.
    Send(ev::Hover, RaceAttributeLabel, 2);
    EXPECT_EQ(Offset(Race, 21391), std::make_pair(0, 0));
    EXPECT_EQ(Offset(Race, 21392), std::make_pair(0, 0));
    EXPECT_EQ(Text(Race, InfoLine), GroupText(130, 2));
    // Four ticks would carry a running strip past frame 0. Staying at the start shows that the
    // animation has ended and was not merely rewound.
    for (int tick = 0; tick < 4; ++tick) Send(ev::Tick, 0);
    EXPECT_EQ(Offset(Race, 21392), std::make_pair(0, 0));
}

TEST_F(RaceChoicePage, InAGameSetUpTheBackButtonShowsNothingAndTakesNoClick) {
    OpenRaceChoice(0, 1);
    EXPECT_EQ(State(Race, Back), state::Disabled);
    // An offset of 10000 lies far outside the picture, so nothing is drawn for the button.
    EXPECT_EQ(Offset(Race, 21394), std::make_pair(10000, 10000));
    EXPECT_EQ(Offset(Race, 21393).first, 1000);
    // A step to another race refreshes the buttons, and this must not bring the Back button's
    // picture back.
    Send(ev::Click, Next);
    EXPECT_EQ(Offset(Race, 21394), std::make_pair(10000, 10000));
}

TEST_F(RaceChoicePage, AcceptHandsACopyOfTheRaceToTheNamePage) {
    // Gives files 0 to 42, which covers both portraits of race 4, numbers 10 and 41.
    WritePortraits(43);
    OpenRaceChoice(0, 0);
    for (int i = 0; i < 4; ++i) Send(ev::Click, Next);
    Send(ev::Click, Accept);
    EXPECT_FALSE(Ui().IsWindowOpen(Race));
    ASSERT_TRUE(Ui().IsWindowOpen(Name));
    // The name page holds its own hero record, so the chosen race must have been passed on to it.
    EXPECT_EQ(GetNamePageState().hero.race, 4);
    EXPECT_EQ(Text(Name, RaceLine), GroupText(132, 4));
    Send(ev::Click, Next);  // the race page is closed: nothing happens
    EXPECT_EQ(CurrentRace(), 4);
}

class NamePortraitPage : public HeroPageTest {
protected:
    // Opens the page without the race page before it. The set-up flag goes both into the creation
    // state and into the call, so the two agree. The ASSERT ends only this helper, not the test
    // that called it.
    void Open(int16_t race, int setupCreation = 0) {
        InitNewHero();
        SetNewHeroRace(race);
        GetHeroCreationState().setupCreation = static_cast<uint8_t>(setupCreation);
        OpenNameAndPortrait(GetHeroCreationState().newHero, 0, setupCreation);
        ASSERT_TRUE(Ui().IsWindowOpen(Name));
    }
    void Send(uint32_t code, int32_t control, int32_t value = 0) {
        InterfaceEvent e = Event(code, control, 0, value);
        NamePageHandler(&e);
    }
    // Puts the whole text into the entry first and then reports a key, because the handler cleans
    // the name and updates Accept on that event. The 'x' only fills the event's value and is not
    // added to the name.
    void Type(const char* text) {
        Ui().SetEditText(Name, namecontrol::NameEntry, 0, text);
        Send(ev::EntryKey, namecontrol::NameEntry, 'x');
    }
};

TEST_F(NamePortraitPage, TypedNamesStaySafeAndAnEmptyNameCannotBeAccepted) {
    WritePortraits(43);
    Open(0);
    EXPECT_EQ(State(Name, Accept), state::Disabled);
    // The name also forms the hero's file name in the archive, as in Ann_Lee.hro, and Windows file
    // names cannot contain a colon.
    Type("a:b");
    EXPECT_EQ(Text(Name, namecontrol::NameEntry), "a_b");
    EXPECT_EQ(State(Name, Accept), state::Normal);
    Type("");
    EXPECT_EQ(State(Name, Accept), state::Disabled);
    const ControlInstance* password = Ui().FindControl(Name, namecontrol::PasswordEntry, 0);
    ASSERT_NE(password, nullptr);
    EXPECT_EQ(password->masked, 1);
}

TEST_F(NamePortraitPage, PortraitsWrapAroundTheRaceRow) {
    WritePortraits(43);
    Open(4);  // Minotaur: portraits 10 and 41
    // The page starts on the first portrait of the race's row. With two in the row, Next goes 10,
    // 41, 10, and the wheel goes from the first back to the last.
    EXPECT_EQ(GetNamePageState().hero.portrait, 10);
    EXPECT_EQ(PagePictureFile(), "HeroPic10.bmp");
    Send(ev::Click, Next);
    EXPECT_EQ(PagePictureFile(), "HeroPic41.bmp");
    Send(ev::Click, Next);
    EXPECT_EQ(GetNamePageState().hero.portrait, 10);
    Send(ev::WheelForward, -1);
    EXPECT_EQ(GetNamePageState().hero.portrait, 41);
}

TEST_F(NamePortraitPage, APortraitWithoutAFileShowsTheRacesFirstOrNothing) {
    WritePortraits(20);  // a gap at 20 ends the list
    Open(4);
    EXPECT_EQ(GetNamePageState().portraitFiles.size(), 20u);
    Send(ev::Click, Next);
    // The hero keeps number 41 although the list ends at 19; only the picture falls back to the
    // race's first portrait, 10.
    EXPECT_EQ(GetNamePageState().hero.portrait, 41);
    EXPECT_EQ(PagePictureFile(), "HeroPic10.bmp");
    // With an empty archive even portrait 10 is missing, so no picture name is left. The page is
    // opened again to build its portrait list from the new archive.
    WritePortraits(0);
    Open(4);
    EXPECT_EQ(PagePictureFile(), "");
}

TEST_F(NamePortraitPage, TheModeListSetsModeCaptionAndDescription) {
    Open(0);
    Send(ev::Click, namecontrol::ModeButton);
    ASSERT_NE(Ui().TextPopup().callback, nullptr);
    // Calling the popup's callback stands in for picking a line in the list; the first argument is
    // the chosen entry, here mode 2.
    Ui().TextPopup().callback(2, 0, 0, 0);
    EXPECT_EQ(GetNamePageState().hero.heroMode, 2u);
    EXPECT_EQ(Ui().FindControl(Name, namecontrol::ModeButton, 0)->buffer, GroupText(234, 2));
    // The description is wrapped over up to eight lines. Joining them with blanks, up to the first
    // empty one, makes the comparison independent of where the lines break. Mode 2 uses entries 4
    // and 5 of group 235.
    std::string description = Text(Name, Description, 0);
    for (int line = 1; line < 8 && !Text(Name, Description, line).empty(); ++line)
        description += " " + Text(Name, Description, line);
    EXPECT_EQ(description, GroupText(235, 4) + " " + GroupText(235, 5));
}

TEST_F(NamePortraitPage, InAGameSetUpTheModeIsFixedAndNothingIsStored) {
    Open(0, 1);
    EXPECT_EQ(State(Name, namecontrol::ModeButton), state::Disabled);
    EXPECT_EQ(Offset(Name, 21394), std::make_pair(10000, 10000));
    const std::vector<uint8_t> before = ReadBytes("HeroData.rsq");
    // A name is needed, since Accept stays disabled while the entry is empty.
    Type("Tor");
    Send(ev::Click, Accept);
    EXPECT_FALSE(Ui().IsWindowOpen(Name));
    EXPECT_TRUE(Ui().IsWindowOpen(ClassPageWindow)) << "on to the class page";
    EXPECT_EQ(ReadBytes("HeroData.rsq"), before);
}

TEST_F(NamePortraitPage, AcceptStoresTheHeroOrKeepsThePageWithAMessage) {
    WritePortraits(43);
    Open(0);
    Type("Ann:Lee");
    Send(ev::Click, Accept);
    EXPECT_FALSE(Ui().IsWindowOpen(Name));
    LoadHeroRoster();
    ASSERT_EQ(GetHeroesState().roster.size(), 1u);
    // The cleaned name must reach the stored record, not just the entry field.
    EXPECT_EQ(GetHeroesState().roster[0].record.name, "Ann_Lee");
    // No portrait was chosen, so this is the one the page opens with for race 0.
    EXPECT_EQ(GetHeroesState().roster[0].record.portrait, 22);

    // The same name again: the message opens over the page, which waits until it is closed.
    Open(1);
    // Differs from the stored name in upper and lower case only, so the check for a taken name
    // must ignore case.
    Type("ann_lee");
    Send(ev::Click, Accept);
    ASSERT_TRUE(Ui().IsWindowOpen(HeroMessageWindow));
    EXPECT_EQ(Text(HeroMessageWindow, namecontrol::MessageText), GroupText(HeroMessageGroup, 0));
    // While the message is open the page is marked inactive; closing the message has to set this
    // back to 1, or the page would stay blocked.
    EXPECT_EQ(GetNamePageState().active, 0);
    InterfaceEvent ok = Event(ev::Click, namecontrol::MessageOk);
    EXPECT_EQ(NameTakenMessageHandler(&ok), 1);
    EXPECT_FALSE(Ui().IsWindowOpen(HeroMessageWindow));
    EXPECT_EQ(GetNamePageState().active, 1);
    // The typed name survives the message, so the player can change it instead of starting over.
    EXPECT_EQ(Text(Name, namecontrol::NameEntry), "ann_lee");

    // A store that fails (a damaged index) changes nothing and says so; the page stays usable.
    WriteHeroArchive({"Ann_Lee.hro"}, {}, 300);
    // Read after the damage is done, so the later comparison shows that the failed store left even
    // the damaged file as it was.
    const std::vector<uint8_t> damaged = ReadBytes("HeroData.rsq");
    // A name not used before, so the refusal comes from the store and not from the name check.
    // Entry 1 of the message group, not entry 0, confirms it.
    Type("Bea");
    Send(ev::Click, Accept);
    ASSERT_TRUE(Ui().IsWindowOpen(HeroMessageWindow));
    EXPECT_EQ(Text(HeroMessageWindow, namecontrol::MessageText), GroupText(HeroMessageGroup, 1));
    EXPECT_EQ(ReadBytes("HeroData.rsq"), damaged);
    NameTakenMessageHandler(&ok);
    EXPECT_TRUE(Ui().IsWindowOpen(Name));
    EXPECT_EQ(GetNamePageState().active, 1);
}

}  // namespace
