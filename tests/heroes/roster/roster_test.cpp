// The hero roster on the sample interface, driven through its window handlers with a manual
// clock: what it shows of a hero, how the arrows follow the position, the password's gate, the
// saved game's question and preview, and deleting with the confirmation.
#include <gtest/gtest.h>

#include <cstdio>

#include "heroes/creation/race_page.h"
#include "heroes/roster/hero_roster.h"
#include "platform/files/files.h"
#include "scenario/saved_games/save_scrambling.h"
#include "scenario/saved_games/saved_game_header.h"
#include "tests/heroes/creation/creation_fixture.h"

using namespace herotest;
using namespace rosterctl;

namespace {

constexpr int32_t R = RosterWindow;

// Fixture for the roster tests. Events go straight into the handler of the window named, with no
// message loop, and the results are read from the controls, the global hero and roster state, and
// the files written.
class Roster : public HeroPageTest {
protected:
    // The roster state is reset after the base has set up and before the base tears down, so both
    // resets run while the interface still exists.
    void SetUp() override {
        HeroPageTest::SetUp();
        ResetRosterState();
    }
    void TearDown() override {
        ResetRosterState();
        HeroPageTest::TearDown();
    }
    // Stores the heroes in this order, each in its member "<name>.hro".
    static void Store(const std::vector<HeroRecord>& heroes) {
        // The order of names and the members are handed over separately; a hero's place in the
        // roster follows the first list.
        std::vector<std::string> names;
        std::vector<std::pair<std::string, Bytes>> members;
        for (const HeroRecord& h : heroes) {
            names.push_back(h.name + ".hro");
            members.emplace_back(names.back(), HeroBytes(h));
        }
        WriteHeroArchive(names, members);
    }
    static std::string SavesFolder() { return GetSavedGamesFolder(); }
    // A file in the Saved Games folder with the given bytes.
    static void WriteSave(const std::string& name, const Bytes& bytes) {
        // The folder has to exist before the file is written. A failed ASSERT leaves just this
        // helper, not the calling test.
        ASSERT_TRUE(tess::files::CreateFolders(SavesFolder()));
        ASSERT_TRUE(tess::files::WriteFileAtomically(SavesFolder() + "/" + name, bytes.data(),
                                                     bytes.size()));
    }
    static bool SaveExists(const std::string& name) {
        return tess::files::Exists(SavesFolder() + "/" + name);
    }
    // A saved game whose header holds the summary and the date (the body does not matter to the
    // preview).
    static Bytes SavedGame(const std::string& summary) {
        SavedGameHeader header;
        header.summary = summary;
        header.date = "12:00:00  -  Tue, Dec 15, 2026";
        header.preview.assign(header.preview.size(), 0x07E0);
        tess::bytes::ByteWriter w;
        header.Write(w);
        // The content is scrambled as in a real save, so the preview has to undo that before it
        // can read the header.
        return ScrambleSaveContent(w.Buffer().data(), w.Size());
    }
    void Send(int32_t window, uint32_t code, int32_t control, int32_t value = 0) {
        InterfaceEvent e = Event(code, control, 0, value);
        // Each window has its own handler, and one not listed here fails the test, so an event
        // sent to the wrong window cannot pass unnoticed.
        switch (window) {
            case RosterWindow:
                HeroRosterHandler(&e);
                break;
            case DeleteHeroWindow:
                DeleteConfirmationHandler(&e);
                break;
            case PasswordWindow:
                PasswordDialogHandler(&e);
                break;
            case SavedGameFoundWindow:
                SavedGameQuestionHandler(&e);
                break;
            case SavedGamePreviewWindow:
                SavedGamePreviewHandler(&e);
                break;
            default:
                FAIL() << "no handler for window " << window;
        }
    }
    void Click(int32_t window, int32_t control) { Send(window, ev::Click, control); }
    // Draws every open window's controls once, as the render thread would.
    void Compose() { GetDisplay()->PresentFrame(1, 1, 1, 1); }
    void TypePassword(const char* text) {
        // Setting the text does not tell the dialog anything; the key event after it does. The 'x'
        // is just some key other than Enter, which would accept the password at once.
        Ui().SetEditText(PasswordWindow, PasswordEntry, 0, text);
        Send(PasswordWindow, ev::EntryKey, PasswordEntry, 'x');
    }
    std::string Shown() { return Text(R, Name); }
    std::vector<std::string> Listed() {
        std::vector<std::string> names;
        // Reads the list in memory, not the archive; a test that cares about the stored file has
        // to load it again.
        for (const HeroRosterNode& n : GetHeroesState().roster) names.push_back(n.record.name);
        return names;
    }
    std::string CurrentHeroName() {
        const HeroRecordBytes& r = GetCurrentHeroRecord();
        // Reads the name out of the raw bytes up to its closing zero, so a record filled with
        // zeros gives an empty name.
        return std::string(reinterpret_cast<const char*>(r.data() + HeroNameOffset));
    }
    // Whether the roster handed its hero over: it closed and the hero is the current one.
    bool HandedOver(const std::string& name) {
        // All four must hold: window shut, state closed, hero copied into the global record, and
        // the file holding exactly the name's bytes with nothing after it.
        return !Ui().IsWindowOpen(R) && GetRosterState().open == 0 && CurrentHeroName() == name &&
               frametest::ReadBytes("PreselectedHero.txt") == Bytes(name.begin(), name.end());
    }
};

// Opening still returns true with no hero stored: it has led to the race page instead, and the
// roster itself never counts as open.
TEST_F(Roster, WithoutAStoredHeroHeroCreationOpens) {
    ASSERT_TRUE(OpenHeroRoster(0, 0));
    EXPECT_TRUE(Ui().IsWindowOpen(RacePageWindow));
    EXPECT_FALSE(Ui().IsWindowOpen(R));
    EXPECT_EQ(GetRosterState().open, 0);
    EXPECT_EQ(GetRosterFlag(), 1);
}

TEST_F(Roster, TheArrowsAndTheWheelFollowThePosition) {
    Store({MakeHero("Ann")});
    ASSERT_TRUE(OpenHeroRoster(0, 0));
    ASSERT_TRUE(Ui().IsWindowOpen(R));
    EXPECT_EQ(State(R, rosterctl::PreviousButton), state::Disabled);
    EXPECT_EQ(State(R, rosterctl::NextButton), state::Disabled);
    // With one hero both ends of the list are the same position, so neither direction of the wheel
    // may move it.
    Send(R, ev::WheelBackward, -1);
    Send(R, ev::WheelForward, -1);
    EXPECT_EQ(GetHeroesState().selectedPosition, 0);
    EXPECT_EQ(Shown(), "Ann");

    Store({MakeHero("Ann"), MakeHero("Bea"), MakeHero("Cy")});
    frametest::WriteBytes("PreselectedHero.txt", Bytes{'B', 'e', 'a'});
    ASSERT_TRUE(OpenHeroRoster(0, 0));
    EXPECT_EQ(Shown(), "Bea") << "the roster opens on the preselected hero";
    EXPECT_EQ(State(R, rosterctl::PreviousButton), state::Normal);
    // Turning the wheel backward steps on through the list, from Bea to Cy, which is the end and
    // switches the next arrow off.
    Send(R, ev::WheelBackward, -1);
    EXPECT_EQ(Shown(), "Cy");
    EXPECT_EQ(State(R, rosterctl::NextButton), state::Disabled);
    EXPECT_EQ(Offset(R, 21397), std::make_pair(83, 0)) << "the disabled look";
    // A click on the disabled arrow still reaches the handler, which has to ignore it.
    Click(R, rosterctl::NextButton);
    EXPECT_EQ(Shown(), "Cy");
    Click(R, rosterctl::PreviousButton);
    Click(R, rosterctl::PreviousButton);
    EXPECT_EQ(Shown(), "Ann");
    EXPECT_EQ(State(R, rosterctl::PreviousButton), state::Disabled);

    // A hovered arrow that the step disables loses its hover and its description.
    Click(R, rosterctl::NextButton);
    // Bea is shown now and the arrow under the pointer is still usable. The click that follows
    // reaches Cy and disables it, with no event to say that the pointer left.
    Send(R, ev::Hover, rosterctl::NextButton);
    EXPECT_EQ(Text(R, Description), GroupText(128, NextAction));
    EXPECT_EQ(Offset(R, 21397).first, 1000) << "the cover moves away from the strip";
    Click(R, rosterctl::NextButton);
    EXPECT_EQ(Shown(), "Cy");
    EXPECT_EQ(Text(R, Description), "");
    EXPECT_EQ(Offset(R, 21397), std::make_pair(83, 0));
    EXPECT_EQ(GetRosterState().buttons.highlighted, -1);
}

// The three runs are single game, campaign and multiplayer; the trace numbers 0, 1 and 2 tell them
// apart in a failure.
TEST_F(Roster, StartHandsTheHeroToTheGameOfEachMode) {
    Store({MakeHero("Ann")});
    for (const auto& [multiplayer, campaign] : {std::pair{0, 0}, {0, 1}, {1, 0}}) {
        SCOPED_TRACE(multiplayer * 2 + campaign);
        // What the previous run left behind is wiped first, since the file, the hero record and
        // the flag would otherwise satisfy the checks without a new hand-over.
        std::remove("PreselectedHero.txt");
        GetCurrentHeroRecord().fill(0);
        SetRosterFlag(0);
        ASSERT_TRUE(OpenHeroRoster(multiplayer, campaign));
        Click(R, rosterctl::StartButton);
        EXPECT_TRUE(HandedOver("Ann"));
        EXPECT_EQ(GetRosterFlag(), 1);
        EXPECT_TRUE(GetHeroesState().roster.empty()) << "the roster's list is freed";
    }
}

// The hero's 25000 experience is above the cap and shows as 19000. At level 49 there is no further
// step to show, so the row after it has a dash.
TEST_F(Roster, TheRowsCapTheExperienceAndEndTheLevelsAtFifty) {
    HeroRecord high = MakeHero("Old", 9);
    high.level = 49;
    high.experience = 25000;
    high.battlesPlayed = 12;
    high.heroMode = 2;
    Store({high});
    ASSERT_TRUE(OpenHeroRoster(0, 0));
    // Race 9 is looked up in the second text group as 9 - 8 = 1.
    EXPECT_EQ(Text(R, Rows, 0), GroupText(245, 1)) << "races from 8 on";
    EXPECT_EQ(Text(R, Rows, 1), "49");
    EXPECT_EQ(Text(R, Rows, 4), "12");
    EXPECT_EQ(Text(R, Rows, 6), "19000");
    EXPECT_EQ(Text(R, Rows, 7), "-");
    EXPECT_EQ(Offset(R, ModeIcon), std::make_pair(0, 32));
    EXPECT_EQ(PagePictureFile(), "HeroPic21.bmp");
}

// Goes through the dialog by both ways of accepting, the button and the Enter key. The wrong try
// has the same length as the password and differs in its last letter alone.
TEST_F(Roster, ThePasswordPassesInAnyLetterCaseAndAnEmptyOneIsNeverAsked) {
    HeroRecord locked = MakeHero("Kay");
    locked.password = "Secret";
    Store({locked, MakeHero("Lee")});
    ASSERT_TRUE(OpenHeroRoster(0, 0));
    Click(R, rosterctl::StartButton);
    ASSERT_TRUE(Ui().IsWindowOpen(PasswordWindow));
    EXPECT_EQ(Ui().FindControl(PasswordWindow, PasswordEntry, 0)->masked, 1);
    Compose();
    Send(R, ev::Click, rosterctl::BackButton);
    EXPECT_TRUE(Ui().IsWindowOpen(R)) << "the roster takes no event behind the dialog";
    TypePassword("secrex");
    Click(PasswordWindow, Accept);
    EXPECT_TRUE(Ui().IsWindowOpen(PasswordWindow)) << "a wrong password keeps the dialog";
    TypePassword("sECRET");
    Send(PasswordWindow, ev::EntryKey, PasswordEntry, key::Enter);
    // The typed text must not stay in the state once it has been accepted.
    EXPECT_TRUE(GetRosterState().typedPassword.empty());
    EXPECT_TRUE(HandedOver("Kay"));

    ASSERT_TRUE(OpenHeroRoster(0, 0));
    // The hand-over before left Kay as the preselected hero, so the roster opens on Kay and one
    // step leads to Lee, who has no password.
    Click(R, rosterctl::NextButton);
    Click(R, rosterctl::StartButton);
    EXPECT_FALSE(Ui().IsWindowOpen(PasswordWindow));
    EXPECT_TRUE(HandedOver("Lee"));
    EXPECT_EQ(GetRosterState().session.sessionName, NewGameSessionName);
}

TEST_F(Roster, TheSavedGameIsOfferedOutsideMultiplayerOnly) {
    Store({MakeHero("Ann")});
    // The saved game is found by the hero's name with this ending; its presence is what enables
    // the load button.
    WriteSave("Ann.ZV2", SavedGame("Ann  -  Greenfield"));
    for (const int multiplayer : {0, 1}) {
        ASSERT_TRUE(OpenHeroRoster(multiplayer, 0));
        EXPECT_EQ(State(R, rosterctl::LoadButton), multiplayer ? state::Disabled : state::Normal)
            << multiplayer;
    }
    // Start asks first: anew, or on with the saved game.
    ASSERT_TRUE(OpenHeroRoster(0, 0));
    Click(R, rosterctl::StartButton);
    ASSERT_TRUE(Ui().IsWindowOpen(SavedGameFoundWindow));
    EXPECT_TRUE(Ui().IsWindowModal(SavedGameFoundWindow));
    Compose();
    // Going on with the saved game leads to the preview first and loads nothing yet, so closing it
    // returns to an active roster.
    Click(SavedGameFoundWindow, ContinueSaved);
    ASSERT_TRUE(Ui().IsWindowOpen(SavedGamePreviewWindow));
    EXPECT_EQ(Text(SavedGamePreviewWindow, PreviewTexts, 0), "Ann  -  Greenfield");
    EXPECT_EQ(Text(SavedGamePreviewWindow, PreviewTexts, 1), "12:00:00  -  Tue, Dec 15, 2026");
    Compose();
    Click(SavedGamePreviewWindow, ClosePreview);
    EXPECT_FALSE(Ui().IsWindowOpen(SavedGamePreviewWindow));
    EXPECT_EQ(GetRosterState().active, 1);

    // Loading from the front end: the session of a loaded game; a load that cannot go on
    // brings the roster back.
    Click(R, rosterctl::LoadButton);
    ASSERT_TRUE(Ui().IsWindowOpen(SavedGamePreviewWindow));
    // The file holds a header and no body, so the load fails after the hero has become the current
    // one. The roster must then be open and active again.
    Click(SavedGamePreviewWindow, LoadSaved);
    EXPECT_EQ(CurrentHeroName(), "Ann");
    EXPECT_TRUE(Ui().IsWindowOpen(R));
    EXPECT_EQ(GetRosterState().active, 1);
}

// The file's presence enables the button, and the header is read only on the click. These bytes
// give no valid header, so no preview data may stay behind and the roster remains active.
TEST_F(Roster, AHeaderThatCannotBeReadKeepsThePreviewShut) {
    Store({MakeHero("Ann")});
    WriteSave("Ann.ZV2", Bytes(100, 0xAB));
    ASSERT_TRUE(OpenHeroRoster(0, 0));
    ASSERT_EQ(State(R, rosterctl::LoadButton), state::Normal);
    Click(R, rosterctl::LoadButton);
    EXPECT_FALSE(Ui().IsWindowOpen(SavedGamePreviewWindow));
    EXPECT_EQ(GetRosterState().active, 1);
    EXPECT_EQ(GetRosterState().preview, nullptr);
}

// A hero's files come in two forms, the name with .ZV2 after it and the name as the ending of
// Quorvel. Both of Bea's must go, while one of each form, belonging to Ann and Cy, must stay.
TEST_F(Roster, DeletingTheSecondOfThreeKeepsTheOthersAndTheirFiles) {
    Store({MakeHero("Ann"), MakeHero("Bea"), MakeHero("Cy")});
    for (const char* name : {"Ann.ZV2", "Bea.ZV2", "Quorvel.Bea", "Quorvel.Cy"})
        WriteSave(name, Bytes{1, 2, 3});
    ASSERT_TRUE(OpenHeroRoster(0, 0));
    Click(R, rosterctl::NextButton);
    Send(R, ev::Key, key::Delete);
    ASSERT_TRUE(Ui().IsWindowOpen(DeleteHeroWindow));
    Compose();
    // Cancelling comes first, to show that asking changes nothing.
    Click(DeleteHeroWindow, Cancel);
    EXPECT_EQ(Listed().size(), 3u);
    Send(R, ev::Key, key::Delete);
    Click(DeleteHeroWindow, Accept);
    EXPECT_FALSE(Ui().IsWindowOpen(DeleteHeroWindow));
    EXPECT_EQ(Listed(), (std::vector<std::string>{"Ann", "Cy"}));
    EXPECT_EQ(Shown(), "Ann");
    EXPECT_EQ(GetRosterState().active, 1);
    EXPECT_FALSE(SaveExists("Bea.ZV2"));
    EXPECT_FALSE(SaveExists("Quorvel.Bea"));
    for (const char* kept : {"Ann.ZV2", "Quorvel.Cy"}) EXPECT_TRUE(SaveExists(kept)) << kept;
    // Reads the archive again: a count of 2 shows that the hero is gone from the file and not just
    // from the list in memory.
    LoadHeroRoster();
    EXPECT_EQ(GetHeroesState().indexCopy.count, 2u);
}

// Confirming is not enough for a protected hero: the password dialog follows, and cancelling it
// keeps the hero. As at the start of a game, letter case does not matter, so PW opens pw.
TEST_F(Roster, AProtectedHeroIsDeletedOnlyWithItsPasswordAndTheLastGivesWayToCreation) {
    HeroRecord locked = MakeHero("Kay");
    locked.password = "pw";
    Store({locked});
    ASSERT_TRUE(OpenHeroRoster(0, 0));
    Send(R, ev::Key, key::Delete);
    Click(DeleteHeroWindow, Accept);
    ASSERT_TRUE(Ui().IsWindowOpen(PasswordWindow));
    Click(PasswordWindow, Cancel);
    EXPECT_EQ(Listed().size(), 1u);
    Send(R, ev::Key, key::Delete);
    Click(DeleteHeroWindow, Accept);
    TypePassword("PW");
    Click(PasswordWindow, Accept);
    EXPECT_TRUE(Listed().empty());
    EXPECT_TRUE(Ui().IsWindowOpen(RacePageWindow));
}

TEST_F(Roster, TheDetailPanelListsSkillsAttributesAndSchoolsInItsOrder) {
    HeroRecord hero = MakeHero("Ann", 1);
    hero.level = 5;
    hero.heroMode = 3;
    // The values tell where a row comes from: 10 to 19 are skills, 20 to 23 attributes and 30 to
    // 39 schools, with the last digit as the index.
    for (int16_t k = 0; k < 10; ++k) {
        hero.skills[static_cast<size_t>(k)].current = static_cast<int16_t>(10 + k);
        hero.schools[static_cast<size_t>(k)].current = static_cast<int16_t>(30 + k);
    }
    for (int16_t k = 0; k < 4; ++k) hero.attributes[static_cast<size_t>(k)].current = 20 + k;
    Store({hero});
    ASSERT_TRUE(OpenHeroRoster(0, 0));
    InterfaceEvent below = Event(ev::RightDown, -1);
    // The height of the press decides: 500 lies in the button row and does nothing, 200 lies above
    // it and opens the panel.
    below.y = 500;
    HeroRosterHandler(&below);
    EXPECT_FALSE(Ui().IsWindowOpen(HeroPanelWindow)) << "the button row opens no panel";
    InterfaceEvent press = Event(ev::RightDown, -1);
    press.y = 200;
    HeroRosterHandler(&press);
    ASSERT_TRUE(Ui().IsWindowOpen(HeroPanelWindow));
    Compose();
    constexpr int32_t P = HeroPanelWindow;
    EXPECT_EQ(Text(P, PanelName), "Ann");
    EXPECT_EQ(Text(P, PanelLines, 0), "Race: " + GroupText(132, 1));
    EXPECT_EQ(Text(P, PanelLines, 3), "Level: 5");
    EXPECT_EQ(Text(P, PanelLines, 12), GroupText(234, 3));
    // The panel has its own order. Skills run 0, 1, 2, 5, 6, 4, 3, 8, 7, 9, attributes 0, 2, 1, 3,
    // and schools 0, 1, 2, 3, 6, 7, 8, 4, 5, 9, which makes 10 + 4 + 10 = 24 rows.
    const int expected[24] = {10, 11, 12, 15, 16, 14, 13, 18, 17, 19, 20, 22,
                              21, 23, 30, 31, 32, 33, 36, 37, 38, 34, 35, 39};
    for (int32_t row = 0; row < 24; ++row)
        EXPECT_EQ(Text(P, PanelValues, row), std::to_string(expected[row])) << row;
    EXPECT_EQ(GetDisplay()->GetPictureTables()->catalogue.pictures[PanelPortraitPicture].fileName,
              "HeroPic21_Panel.bmp");
    // The event goes to the roster's handler, not to the panel, and a left press there closes the
    // panel.
    Send(R, ev::LeftDown, -1);
    EXPECT_FALSE(Ui().IsWindowOpen(HeroPanelWindow));
}

TEST_F(Roster, ARecordNamedOutsideTheFolderIsNotListedAndTouchesNoFile) {
    // The member is plainly called x.hro; what keeps the hero out of the list is the name inside
    // the record, which has a folder step in it.
    HeroRecord crafted = MakeHero("..\\x");
    WriteHeroArchive({"x.hro", "Ann.hro"},
                     {{"x.hro", HeroBytes(crafted)}, {"Ann.hro", HeroBytes(MakeHero("Ann"))}});
    // Where its saved game would lie were the name taken as it is.
    WriteSave("../x.ZV2", Bytes{1});
    ASSERT_TRUE(OpenHeroRoster(0, 0));
    EXPECT_EQ(Listed(), (std::vector<std::string>{"Ann"}));
    Send(R, ev::WheelBackward, -1);
    EXPECT_EQ(Shown(), "Ann");
    // Ann is the last listed hero although the archive still has the other member, so deleting her
    // leads to creation and must leave the file above the folder alone.
    Send(R, ev::Key, key::Delete);
    Click(DeleteHeroWindow, Accept);
    EXPECT_TRUE(Ui().IsWindowOpen(RacePageWindow)) << "no hero is left to list";
    EXPECT_TRUE(SaveExists("../x.ZV2"));

    // An archive with nothing but such a record counts as having no hero at all.
    WriteHeroArchive({"x.hro"}, {{"x.hro", HeroBytes(crafted)}});
    ASSERT_TRUE(OpenHeroRoster(0, 0));
    EXPECT_FALSE(Ui().IsWindowOpen(R));
    EXPECT_TRUE(Ui().IsWindowOpen(RacePageWindow));
}

}  // namespace
