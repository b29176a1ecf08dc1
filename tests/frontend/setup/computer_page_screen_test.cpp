// The computer player page, its read-only view, the personality list and the hero popup on the
// sample interface of a skirmish set-up: opened by a right press on a slot's panel, answering
// real clicks on their own controls, and drawn once each.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "frontend/setup/computer_page.h"
#include "frontend/setup/hero_popup.h"
#include "frontend/setup/setup_screen.h"
#include "frontend/setup/setup_state.h"
#include "frontend/slots/player_slots.h"
#include "sample/ai/sample_personalities.h"
#include "tests/frontend/frontend_fixture.h"

namespace {

class ComputerPageScreen : public FrontendScreenTest {
protected:
    void SetUp() override {
        FrontendScreenTest::SetUp();
        std::string error;
        // The files go into the current directory before the set-up is entered; the tests that
        // open the personality list count on finding them. A failure here skips the test body, but
        // TearDown still runs.
        ASSERT_TRUE(sampleai::WriteSamplePersonalities(".", error)) << error;
        SetupSessionInfo info;
        info.connectionKind = ConnectionSinglePlayer;
        info.host = 1;
        ASSERT_TRUE(EnterGameSetup(info, nullptr, false));
    }
    void TearDown() override {
        // Undone from the inside out: the panels and the set-up close while the interface of the
        // base fixture still exists.
        CloseSlotPanels();
        CloseGameSetup();
        SetGameMode(GameModeNone);
        FrontendScreenTest::TearDown();
    }
    // The middle of a control on the screen.
    void At(int32_t window, int32_t control, int32_t instance, int32_t& x, int32_t& y) {
        const InterfaceWindow* w = Ui().FindWindow(window);
        const ControlInstance* c = Ui().FindControl(window, control, instance);
        // ASSERT macros need a void function, so the position comes back through x and y. A
        // failure returns from this helper alone and leaves both as the caller set them.
        ASSERT_TRUE(w && c) << window << " " << control << " " << instance;
        // Control positions are relative to their window, so the two are added; the 5 pixels bring
        // the point inside the control's top left corner.
        x = w->x + c->x + 5;
        y = w->y + c->y + 5;
        Ui().InterfaceMouseMove(x, y, 0);
    }
    void ClickControl(int32_t window, int32_t control, int32_t instance = 0) {
        int32_t x = 0, y = 0;
        At(window, control, instance, x, y);
        Ui().InterfaceLeftButtonDown(x, y, 0);
        Ui().InterfaceLeftButtonUp(x, y, 0);
    }
    // The right button on a slot's player button, as the panel's window hears it (the panel
    // windows belong to the set-up screen's sample): pressed, then released when asked.
    void RightPressPanel(int slot, bool release) {
        InterfaceEvent down = Event(ev::RightDown, slotctl::Player);
        down.flags = EventRight;
        SlotPanelEvent(slot, &down);
        // Without the release the button counts as still held, which is what keeps the hero popup
        // open.
        if (release) RightReleasePanel(slot);
    }
    void RightReleasePanel(int slot) {
        // A right release arrives as a Click code, and the EventRight flag is what marks it as the
        // right button's.
        InterfaceEvent up = Event(ev::Click, slotctl::Player);
        up.flags = EventRight;
        SlotPanelEvent(slot, &up);
    }
    std::string Caption(int32_t window, int32_t control, int32_t instance = 0) {
        const char* text = Ui().GetControlText(window, control, instance);
        return text ? text : "(none)";
    }
    // A click on a line of the open text pop-up (20 pixels a line).
    void PickPopupLine(int32_t line) {
        const TextPopupState& popup = Ui().TextPopup();
        const int32_t x = popup.x + 5;
        const int32_t y = popup.y + 20 * line + 5;
        Ui().InterfaceMouseMove(x, y, 0);
        Ui().InterfaceLeftButtonDown(x, y, 0);
        Ui().InterfaceLeftButtonUp(x, y, 0);
    }
    bool Enabled(int32_t window, int32_t control) {
        return Ui().GetControlState(window, control, 0) != state::Disabled;
    }
    void Draw() {
        fixture_.clock().Advance(40);
        fixture_.display().ComposeLayers();
    }
    // The slot's computerLevel is separate from the level in its hero record: the 3 set here shows
    // as "Hard", while the hero's own level stays as it was.
    void MakeComputerSlot(int slot) {
        GameSetupState& s = GetGameSetupState();
        s.slotKind[static_cast<size_t>(slot)] = SlotComputer;
        s.slots[static_cast<size_t>(slot)].race = 0;
        s.computerLevel[static_cast<size_t>(slot)] = 3;
    }
};

TEST_F(ComputerPageScreen, TheHostEditsAComputerHeroAndItsPersonality) {
    MakeComputerSlot(1);
    RightPressPanel(1, true);
    const int32_t w = ComputerPageWindowId;
    ASSERT_TRUE(Ui().IsWindowOpen(w));
    EXPECT_TRUE(Ui().IsWindowModal(w));
    EXPECT_EQ(GetGameSetupState().pageEnabled, 0);
    // The level's own name: the slot button puts "Computer: " before it.
    EXPECT_EQ(Caption(w, cpuctl::HeroName), "Hard");
    EXPECT_EQ(Caption(w, cpuctl::Captions, 1), "Personality");
    // Only the start of the caption is compared, so the wording for an automatic level is left
    // open.
    EXPECT_EQ(Caption(w, cpuctl::Level).rfind("Level: ", 0), 0u);
    // Nothing chosen: only the race can be.
    EXPECT_TRUE(Enabled(w, cpuctl::Race));
    EXPECT_FALSE(Enabled(w, cpuctl::Class));
    EXPECT_FALSE(Enabled(w, cpuctl::Profession));
    Draw();

    ClickControl(w, cpuctl::Race);
    EXPECT_EQ(Ui().TextPopup().callback, &OnHeroRaceChosen);
    EXPECT_EQ(Ui().TextPopup().height, (1 + 12) * 20);  // "any" and the twelve races
    PickPopupLine(1);                                   // Human
    EXPECT_EQ(Caption(w, cpuctl::Race), "Human");
    EXPECT_TRUE(Enabled(w, cpuctl::Class));
    OnHeroClassChosen(1, 0, 0, 0);
    EXPECT_EQ(Caption(w, cpuctl::Class), HeroClassName(ComputerHeroClasses(0)[0], 0));
    // Each choice locks the one it depends on: a class locks the race, and a profession locks the
    // class. They can therefore be undone only in reverse, profession first, as the calls below
    // do.
    EXPECT_FALSE(Enabled(w, cpuctl::Race));
    EXPECT_TRUE(Enabled(w, cpuctl::Profession));
    OnHeroProfessionChosen(1, 0, 0, 0);
    EXPECT_FALSE(Enabled(w, cpuctl::Class));
    OnHeroProfessionChosen(0, 0, 0, 0);
    OnHeroClassChosen(0, 0, 0, 0);
    EXPECT_TRUE(Enabled(w, cpuctl::Race));
    EXPECT_EQ(Caption(w, cpuctl::Class), "Class: ");

    // The level starts as automatic, so one step up gives 3. The two steps down then go from 3
    // back to automatic, and from there round to 50.
    ClickControl(w, cpuctl::LevelUp);
    EXPECT_EQ(Caption(w, cpuctl::Level), "Level: 3");
    ClickControl(w, cpuctl::LevelDown);
    ClickControl(w, cpuctl::LevelDown);
    EXPECT_EQ(Caption(w, cpuctl::Level), "Level: 50");
    Draw();

    // The list for a race-0 slot holds the three sample files after the default row.
    ClickControl(w, cpuctl::Personality);
    const int32_t list = PersonalityListWindowId;
    ASSERT_TRUE(Ui().IsWindowOpen(list));
    EXPECT_EQ(GetGameSetupState().computerPage.personalities.size(), 3u);
    Draw();
    // A click on the second row (20 pixels a row) picks the first file.
    int32_t x = 0, y = 0;
    // At gives a point in row 0, the default; 20 pixels lower is row 1, which stands for
    // personalities[0].
    At(list, cpuctl::List, 0, x, y);
    Ui().InterfaceLeftButtonDown(x, y + 20, 0);
    Ui().InterfaceLeftButtonUp(x, y + 20, 0);
    EXPECT_EQ(Ui().GetControlValue(list, cpuctl::List, 0), 1);
    ClickControl(list, cpuctl::ListOk);
    EXPECT_FALSE(Ui().IsWindowOpen(list));
    // Copied from the page's working record, to be compared with the slot's real record once OK
    // has stored it.
    const std::string chosen = GetGameSetupState().computerPage.editing[1].personalityFile;
    EXPECT_FALSE(chosen.empty());

    ClickControl(w, cpuctl::Ok);
    EXPECT_FALSE(Ui().IsWindowOpen(w));
    EXPECT_EQ(GetGameSetupState().pageEnabled, 1);
    const ComputerHeroSettings& hero = GetGameSetupState().computerHeroes[1];
    // Race 0 was chosen before the class and profession were set and reset, so resetting those
    // leaves the race alone.
    EXPECT_EQ(hero.race, 0);
    EXPECT_EQ(hero.level, 50);
    EXPECT_EQ(hero.personalityFile, chosen);
}

TEST_F(ComputerPageScreen, ARandomRaceSlotListsOnlyAnyRacePersonalities) {
    MakeComputerSlot(2);
    // The races run from 0 to 11, and 12 means a random race. A file made for one race is left
    // out, so two of the three sample files remain.
    GetGameSetupState().slots[2].race = 12;
    RightPressPanel(2, true);
    ClickControl(ComputerPageWindowId, cpuctl::Personality);
    // This refers to the live list, so it is read before the list window closes.
    const std::vector<PersonalityListEntry>& list = GetGameSetupState().computerPage.personalities;
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].fileName, "Aggressive.ai");
    EXPECT_EQ(list[1].fileName, "Skirmish.ai");
    ClickControl(PersonalityListWindowId, cpuctl::Cancel);
    EXPECT_FALSE(Ui().IsWindowOpen(PersonalityListWindowId));
    ClickControl(ComputerPageWindowId, cpuctl::Cancel);
    EXPECT_FALSE(Ui().IsWindowOpen(ComputerPageWindowId));
}

TEST_F(ComputerPageScreen, AnotherMachineSeesTheComputerHeroReadOnly) {
    MakeComputerSlot(1);
    GameSetupState& s = GetGameSetupState();
    s.computerHeroes[1].race = 0;
    s.computerHeroes[1].level = 12;
    // Clearing isHost is enough to make the same call open the read-only window instead of the
    // editing page.
    s.isHost = 0;
    OpenComputerHeroPage(1);
    const int32_t w = HeroInfoWindowId;
    ASSERT_TRUE(Ui().IsWindowOpen(w));
    EXPECT_EQ(Caption(w, cpuctl::Lines, 0), "Race: Human");
    EXPECT_EQ(Caption(w, cpuctl::Lines, 3), "Level: 12");
    // Unlike the editing page, this view leaves the set-up page enabled.
    EXPECT_EQ(s.pageEnabled, 1);
    Draw();
    // The next press closes it.
    ClickControl(w, cpuctl::Close);
    EXPECT_FALSE(Ui().IsWindowOpen(w));
    s.isHost = 1;
}

TEST_F(ComputerPageScreen, TheHeroPopupShowsWhileTheRightButtonIsHeld) {
    GameSetupState& s = GetGameSetupState();
    const int slot = 0;
    // The slot has to be the local player's own, by both set-up slot and owner, for the popup to
    // be filled from s.hero.
    s.localSetupSlot = slot;
    s.slotKind[slot] = SlotHuman;
    s.slots[slot].owner = s.localSessionSlot;
    // Six letters are copied without a terminator; the bytes after them stay as the set-up left
    // them.
    std::memcpy(s.hero.data() + hero_offset::Name, "Aldric", 6);
    s.hero[hero_offset::Level] = 14;
    s.hero[hero_offset::Race] = 0;
    RightPressPanel(slot, false);
    const int32_t w = HeroInfoWindowId;
    ASSERT_TRUE(Ui().IsWindowOpen(w));
    EXPECT_EQ(Caption(w, cpuctl::HeroName), "Aldric");
    EXPECT_EQ(Caption(w, cpuctl::Lines, 0), "Race: Human");
    EXPECT_EQ(Caption(w, cpuctl::Lines, 3), "Level: 14");
    Draw();
    RightReleasePanel(slot);
    EXPECT_FALSE(Ui().IsWindowOpen(w));
    EXPECT_EQ(s.computerPage.heroInfoOpen, 0);
}

}  // namespace
