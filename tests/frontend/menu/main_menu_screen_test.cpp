// The main menu on the sample interface: what every entry resets, the hand-over while playing
// online, the hover and glow of its buttons, and where each choice leads while the screens behind
// it are missing.
#include <gtest/gtest.h>

#include "frame/clock/game_clock.h"
#include "frontend/loading/loading_screen.h"
#include "frontend/options/options_writer.h"
#include "graphics/display/display.h"
#include "heroes/creation/race_page.h"
#include "interface/program_links.h"
#include "interface/screen_handlers.h"
#include "messages/messages_state.h"
#include "records/computer_heroes.h"
#include "tests/frontend/frontend_fixture.h"

namespace {

constexpr int32_t W = MainMenuWindowId;

class FrontendMainMenu : public FrontendScreenTest {
protected:
    void SetUp() override {
        FrontendScreenTest::SetUp();
        tess::clock::InstallClock(&fixture_.clock());
        ResetLoadingScreenState();
    }
    void TearDown() override {
        tess::clock::InstallClock(nullptr);
        FrontendScreenTest::TearDown();
    }
    // The source offset a picture control shows (its layer's), or (-1, -1) without one.
    std::pair<int32_t, int32_t> Offset(int32_t control, int32_t instance = 0) {
        const ControlInstance* c = Ui().FindControl(W, control, instance);
        Display::LayerParams p{};
        if (!c || c->layer < 0 || !GetDisplay()->GetLayerParams(c->layer, p)) return {-1, -1};
        return {p[2], p[3]};
    }
    void Send(uint32_t code, int32_t control, int32_t instance = 0) {
        InterfaceEvent e = Event(code, control, instance);
        MainMenuHandler(&e);
    }
    void Hover(int32_t index) {
        Send(ev::Hover, index == MainMenuExitChoice ? menuctl::ExitButton : menuctl::Button, index);
    }
};

TEST_F(FrontendMainMenu, EveryEntryStartsFromTheOptionsFileAndClearsTheGameBeingPrepared) {
    OptionsRecord stored = GetProgramOptions().options;
    stored.gameSpeed = 3;
    stored.tooltipLevel = 1;
    ASSERT_TRUE(SaveOptionsFile("Options.dat", stored));
    GetProgramOptions().options.gameSpeed = 0;
    AdvancedOptionsRecord& advanced = GetProgramOptions().advanced;
    advanced.fixedHeroLevelOn = 1;
    advanced.fixedRules = 1;
    advanced.randomWeather = 1;
    GetComputerHeroSettings()[2].race = 5;
    GetComputerHeroSettings()[2].personalityFile = "Wolf.ai";
    SetGameMode(2);
    SetResolutionWidth(1024);

    EnterMainMenu();
    ASSERT_TRUE(Ui().IsWindowOpen(W));
    EXPECT_EQ(GetMainMenuState().firstEntry, 0);
    EXPECT_EQ(GetGameMode(), GameModeNone);
    EXPECT_EQ(GetProgramOptions().options.gameSpeed, 3);
    EXPECT_EQ(GetGameSpeed(), 4);
    EXPECT_EQ(GetTooltipLevel(), 1);
    EXPECT_EQ(GetResolutionWidth(), 800);
    EXPECT_EQ(advanced.fixedHeroLevelOn, 0);
    EXPECT_EQ(advanced.fixedRules, 0);
    EXPECT_EQ(advanced.randomWeather, 1) << "only bytes 3 and 6 are cleared";
    for (const ComputerHeroSettings& hero : GetComputerHeroSettings()) {
        EXPECT_EQ(hero.race, -1);
        EXPECT_EQ(hero.level, -1);
        EXPECT_EQ(hero.spare, 0);
        EXPECT_EQ(hero.personalityFile, "");
    }
    ASSERT_NE(GetNetSession(), nullptr) << "a fresh offline session";
    EXPECT_FALSE(GetDisplay()->IsBlackedOut());
    EXPECT_EQ(Ui().FindControl(W, menuctl::Version, 0)->buffer, "1.00");
}

TEST_F(FrontendMainMenu, AButtonHeldWhenTheMenuIsEnteredAgainIsForgotten) {
    EnterMainMenu();
    const ControlInstance* button = Ui().FindControl(W, menuctl::Button, 0);
    ASSERT_NE(button, nullptr);
    InterfaceEvent press = Event(ev::LeftDown, 0);
    press.x = button->x + button->def->width / 2;
    press.y = button->y + button->def->height / 2;
    FrontEndScreenHandler(&press);
    ASSERT_TRUE(IsInterfaceButtonHeld());
    // A set-up left after its Start turned the hover cursor off: the menu turns it on again.
    static int hoverOn = -1;
    ProgramLinks& links = GetProgramLinks();
    const ProgramLinks saved = links;
    links.setHoverCursorsEnabled = [](bool on) { hoverOn = on ? 1 : 0; };
    EnterMainMenu();
    links = saved;
    EXPECT_FALSE(IsInterfaceButtonHeld());
    EXPECT_EQ(hoverOn, 1);
}

TEST_F(FrontendMainMenu, WhilePlayingOnlineTheMenuIsNotShown) {
    SetPlayingOnline(1);
    EnterMainMenu();
    EXPECT_FALSE(Ui().IsWindowOpen(W));
    EXPECT_FALSE(GetDisplay()->IsBlackedOut());
}

TEST_F(FrontendMainMenu, HoverLightsTheBackgroundUntilTheResetAreaIsReached) {
    EnterMainMenu();
    const std::pair<int32_t, int32_t> rest{0, 0}, lit{0, BackgroundFrameStep};
    const std::pair<int32_t, int32_t> none{10000, 10000};
    struct Step {
        int32_t control;
        int32_t instance;
        std::pair<int32_t, int32_t> background;
        int32_t highlighted;
        std::pair<int32_t, int32_t> description;
    };
    const Step steps[] = {
        {menuctl::Button, 0, lit, 0, {0, 0}},
        {menuctl::Button, 5, lit, 5, {440, 540}},  // button to button keeps the lit frame
        {menuctl::ExitButton, 3, lit, 3, {440, 0}},
        {menuctl::BackgroundArea, 0, lit, -1, none},  // 290 ends the highlight, frame stays
        {menuctl::Button, 6, lit, 6, {0, 810}},
        {menuctl::ResetArea, 0, rest, -1, none},  // 293 also puts the first frame back
        {menuctl::Button, 1, lit, 1, {0, 270}},
        {-1, 0, lit, -1, none},  // no control: as 290
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::to_string(s.control) + "/" + std::to_string(s.instance));
        Send(ev::Hover, s.control, s.instance);
        EXPECT_EQ(Offset(menuctl::Background), s.background);
        EXPECT_EQ(GetMainMenuState().highlighted, s.highlighted);
        EXPECT_EQ(Offset(menuctl::Description), s.description);
    }
}

TEST_F(FrontendMainMenu, AGlowStepsEverySecondTickAndEachStripGetsItsFileOnItsOwnFirstGlow) {
    EnterMainMenu();
    GetMainMenuState().stripFilesAssigned = 0;
    Hover(4);
    const int32_t strip = GetMenuButtonLook(4).strip;
    Send(ev::Tick, 0);
    EXPECT_EQ(Offset(strip).first, 0);
    EXPECT_EQ(GetMainMenuState().stripFilesAssigned, 1 << 4);
    for (int32_t frame = 1; frame < GlowFrameCount + 2; ++frame) {
        Send(ev::Tick, 0);  // the divider's idle tick
        Send(ev::Tick, 0);
        EXPECT_EQ(Offset(strip).first, (frame % GlowFrameCount) * GlowFrameWidth) << frame;
    }
    // Another button's strip is assigned when it glows; the first keeps its assignment.
    Hover(2);
    Send(ev::Tick, 0);
    EXPECT_EQ(GetMainMenuState().stripFilesAssigned, (1 << 4) | (1 << 2));
    EXPECT_EQ(Offset(strip).first, 4000) << "the old button rests";
    // The exit button's strip shows its first frame whatever the counter.
    Hover(MainMenuExitChoice);
    for (int k = 0; k < 5; ++k) Send(ev::Tick, 0);
    EXPECT_EQ(Offset(GetMenuButtonLook(MainMenuExitChoice).strip),
              (std::pair<int32_t, int32_t>{0, 0}));
}

TEST_F(FrontendMainMenu, ChoicesWhoseScreensAreMissingComeBackToTheMenu) {
    struct Case {
        int32_t choice;
        bool menuAgain;
        int32_t openWindow;  // another window the choice opened, 0 none
    };
    const Case cases[] = {
        // Campaign, skirmish and multiplayer: no hero is stored, so hero creation opens.
        {0, false, RacePageWindow},
        {1, false, RacePageWindow},
        {2, false, RacePageWindow},
        {4, true, 0},  // tutorial: no tutorial scenario here
        {5, true, 0},  // editor: the loading screen shows and closes again
        {6, false, OptionsWindowId},
        {3, false, 0},  // exit: the program is asked to end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        EnterMainMenu();
        ASSERT_TRUE(Ui().IsWindowOpen(W));
        Send(ev::Click, c.choice == MainMenuExitChoice ? menuctl::ExitButton : menuctl::Button,
             c.choice);
        EXPECT_EQ(Ui().IsWindowOpen(W), c.menuAgain);
        if (c.menuAgain) EXPECT_EQ(GetGameMode(), GameModeNone);
        if (c.openWindow) {
            EXPECT_TRUE(Ui().IsWindowOpen(c.openWindow));
            Ui().CloseWindow(c.openWindow);
        }
        EXPECT_FALSE(Ui().IsWindowOpen(LoadingWindowId));
    }
}

}  // namespace
