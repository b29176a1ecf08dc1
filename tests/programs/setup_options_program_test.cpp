// The set-up's options as a person meets them: the real game on a copy of the sample content
// with an empty user folder, under X, driven with xdotool. The menu's skirmish leads through hero
// creation to the set-up page, whose random-map settings stand over the preview. A game type
// picked from its pop-up changes the picker's caption; a higher resolution brings its warning;
// the rule flags open and close; the player takes slot 0 and gives slot 1 to the computer, whose
// page (with its personality list) opens on a right click, as the hero popup does on the
// player's own slot. Fixed rules ticked in the advanced options set up the fixed line-up in the
// panels and are stored in AdvancedOptions.dat; unticked, the earlier slots come back.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>

#include "frontend/options/option_defaults.h"
#include "records/options_record.h"
#include "tests/programs/hero_creation_steps.h"
#include "tests/programs/setup_screens.h"

namespace {

using namespace tess_test;

// The set-up page: the game type picker, the resolution, advanced options and rule flags buttons.
constexpr Area GameTypeCaption{170, 56, 230, 20};
constexpr int GameTypeX = 285, GameTypeY = 66;
constexpr int ResolutionX = 595, ResolutionY = 454;
constexpr int AdvancedX = 580, AdvancedY = 478;
constexpr int RuleFlagsX = 620, RuleFlagsY = 502;
// The random-map settings (window 254 at (30, 22)).
constexpr Area RandomMapSettings{30, 22, 130, 124};
// The resolution warning (293 at (100, 150)) and its button.
constexpr Area Warning{100, 150, 440, 130};
constexpr int WarningCloseX = 320, WarningCloseY = 252;
// The rule flags (306 at (142, 15)) and its Cancel.
constexpr Area RuleFlags{142, 15, 520, 330};
constexpr int RuleFlagsCancelX = 482, RuleFlagsCancelY = 307;
// The advanced options (303 at (137, 57)): the fixed rules box and OK.
constexpr int FixedRulesX = 200, FixedRulesY = 237;
constexpr int AdvancedOkX = 317, AdvancedOkY = 459;
// The computer player page (322) and the hero popup (296) at (137, 57); the page's personality
// button and Cancel; the personality list (337 at (166, 168)) and its
// Cancel.
constexpr Area HeroPage{137, 57, 520, 480};
// The page's title, where the set-up page shows only its fixed texts: it changes when the page
// or the popup opens, not when the pointer's help line below the slots does.
constexpr Area PageTitle{150, 62, 150, 30};
constexpr int PersonalityX = 300, PersonalityY = 266;
constexpr int PageCancelX = 477, PageCancelY = 509;
constexpr Area PersonalityList{166, 168, 460, 300};
constexpr int ListCancelX = 486, ListCancelY = 430;
// The six slot panels.
constexpr Area Panel(int slot) {
    return {22, SlotY(slot) - 14, 600, 30};
}
// A slot panel right of its player button.
constexpr Area PanelBesidePlayer(int slot) {
    return {176, SlotY(slot) - 14, 446, 30};
}

bool Light(int r, int g, int b) {
    return r > 180 && g > 180 && b > 150;
}

// What the user folder's AdvancedOptions.dat holds at byte 6 (fixed rules); -1 without the file.
int FixedRulesByte(const GameRun& run) {
    const std::string file = ReadFile(run.UserFolder() / "AdvancedOptions.dat");
    return file.size() == 8 ? file[6] : -1;
}

struct SetupWalk {
    GameRun& run;

    uint64_t Look(Area area) {
        run.Park();
        return run.Hash(area);
    }
    // Waits until the area differs from `before` and then holds still; its new hash, or
    // `before` when nothing changed.
    uint64_t WaitForChange(Area area, uint64_t before, int seconds = 8) {
        uint64_t last = before;
        const bool changed = run.WaitFor(
            [&] {
                const uint64_t now = Look(area);
                const bool settled = now != before && now == last;
                last = now;
                return settled;
            },
            seconds);
        return changed ? last : before;
    }
    bool WaitForHash(Area area, uint64_t wanted, int seconds = 20) {
        return run.WaitFor([&] { return Look(area) == wanted; }, seconds);
    }
    // The area once three looks in a row agree: a loaded machine draws a window over several
    // frames, and the help line under the pointer changes on its own.
    uint64_t Settled(Area area, int seconds = 20) {
        uint64_t last = Look(area);
        int same = 0;
        run.WaitFor(
            [&] {
                const uint64_t now = Look(area);
                same = now == last ? same + 1 : 0;
                last = now;
                return same >= 2;
            },
            seconds);
        return last;
    }
    // Clicks (again, as a person does when a click goes unseen) until the area changes. A click
    // is repeated only after a long wait: on a loaded machine a second click would land on what
    // the first one opened.
    uint64_t ClickForChange(int x, int y, Area area, int button = 1) {
        const uint64_t before = Look(area);
        uint64_t now = before;
        for (int attempt = 0; attempt < 3 && now == before; ++attempt) {
            if (run.Click(x, y, button) != 0) break;
            now = WaitForChange(area, before, 10);
        }
        return now;
    }
    // A pop-up opened by a click at (x, y) (its lines 20 pixels high from y): picks `line`.
    ::testing::AssertionResult PickLine(int x, int y, int line) {
        const Area popup{x - 15, y, 200, 20 * (line + 1)};
        const uint64_t before = Look(popup);
        if (ClickForChange(x, y, popup) == before)
            return ::testing::AssertionFailure() << "no pop-up\n" << run.Diagnostics();
        if (run.Click(x, y + 20 * line + 10) != 0)
            return ::testing::AssertionFailure() << "no click";
        return ::testing::AssertionSuccess();
    }
    // Holds the right button down over (x, y), as a person holds it to look at a hero.
    int HoldRight(int gx, int gy) { return run.MoveAndDo(gx, gy, "sleep 0.2 mousedown 3"); }
    int ReleaseRight(int gx, int gy) { return run.MoveAndDo(gx, gy, "sleep 0.2 mouseup 3"); }
    std::array<uint64_t, 6> Panels() {
        std::array<uint64_t, 6> hashes{};
        for (int slot = 0; slot < 6; ++slot) hashes[slot] = Look(Panel(slot));
        return hashes;
    }
    // Opens the advanced options, clicks the fixed rules box and OK.
    ::testing::AssertionResult ToggleFixedRules() {
        const uint64_t page = Look(HeroPage);
        if (ClickForChange(AdvancedX, AdvancedY, HeroPage) == page)
            return ::testing::AssertionFailure() << "no advanced options\n" << run.Diagnostics();
        const uint64_t open = Look(HeroPage);
        if (ClickForChange(FixedRulesX, FixedRulesY, HeroPage) == open)
            return ::testing::AssertionFailure() << "the fixed rules box did not change";
        if (run.Click(AdvancedOkX, AdvancedOkY) != 0)
            return ::testing::AssertionFailure() << "no click";
        return ::testing::AssertionSuccess();
    }
};

TEST(ProgramSetupOptions, GameTypeOptionWindowsAndFixedRulesOnTheSkirmishSetUp) {
    if (!XdotoolReady()) GTEST_SKIP() << "no X display or no xdotool";
    XServer server;
    ASSERT_FALSE(server.Name().empty());
    GameFolders folders;
    GameRun run{server, folders};
    SetupWalk walk{run};
    // The player keeps the warning of a higher resolution on (the options' default on slower
    // machines).
    OptionsRecord options = MakeDefaultOptions(1000, "");
    options.resolutionWarning = 1;
    fs::create_directories(run.UserFolder());
    ASSERT_TRUE(SaveOptionsFile((run.UserFolder() / "Options.dat").string(), options));
    ASSERT_TRUE(run.StartToMenu(true));
    ASSERT_TRUE(CreateHeroFromSkirmish(run, "Ann"));
    ASSERT_TRUE(run.WaitFor([&] { return run.Count(ListFrame, IsGold) > 200; }, 40))
        << "no set-up page\n"
        << run.Diagnostics();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    // The random-map settings stand over the preview, each a line of text.
    EXPECT_GT(run.Count(RandomMapSettings, Light), 200);
    run.CheckScreen("setup_page", {"window253/"});

    // A game type from the picker's pop-up: the caption names it.
    const uint64_t firstType = walk.Look(GameTypeCaption);
    ASSERT_TRUE(walk.PickLine(GameTypeX, GameTypeY, 1));
    EXPECT_NE(walk.WaitForChange(GameTypeCaption, firstType), firstType)
        << "the game type's caption did not change\n"
        << run.Diagnostics();

    // A higher resolution warns; the warning's button gives the page back.
    const uint64_t noWarning = walk.Look(Warning);
    ASSERT_TRUE(walk.PickLine(ResolutionX, ResolutionY, 1));
    EXPECT_NE(walk.WaitForChange(Warning, noWarning), noWarning) << "no resolution warning";
    ASSERT_EQ(run.Click(WarningCloseX, WarningCloseY), 0);
    EXPECT_TRUE(walk.WaitForHash(Warning, noWarning)) << "the warning stayed";

    // The rule flags open and close again.
    const uint64_t noFlags = walk.Look(RuleFlags);
    EXPECT_NE(walk.ClickForChange(RuleFlagsX, RuleFlagsY, RuleFlags), noFlags) << "no rule flags";
    run.CheckScreen("setup_rule_flags", {"window306/"});
    ASSERT_EQ(run.Click(RuleFlagsCancelX, RuleFlagsCancelY), 0);
    EXPECT_TRUE(walk.WaitForHash(RuleFlags, noFlags)) << "the rule flags stayed";

    // The player takes slot 0 and gives slot 1 to the computer.
    const uint64_t openSlot0 = walk.Look(Panel(0));
    ASSERT_TRUE(walk.PickLine(PlayerX, SlotY(0), 0));
    ASSERT_NE(walk.WaitForChange(Panel(0), openSlot0), openSlot0) << "slot 0 not taken";
    const uint64_t openSlot1 = walk.Look(Panel(1));
    ASSERT_TRUE(walk.PickLine(PlayerX, SlotY(1), 0));
    ASSERT_NE(walk.WaitForChange(Panel(1), openSlot1), openSlot1) << "slot 1 not the computer's";

    // A right click on the computer's slot opens its page; the personality button its list.
    const uint64_t page = walk.Settled(HeroPage);
    const uint64_t noTitle = walk.Look(PageTitle);
    ASSERT_NE(walk.ClickForChange(PlayerX, SlotY(1), PageTitle, 3), noTitle)
        << "no computer player page\n"
        << run.Diagnostics();
    const uint64_t computerPage = walk.Settled(HeroPage);
    ASSERT_NE(computerPage, page);
    const uint64_t listArea = walk.Look(PersonalityList);
    EXPECT_NE(walk.ClickForChange(PersonalityX, PersonalityY, PersonalityList), listArea)
        << "no personality list";
    ASSERT_EQ(run.Click(ListCancelX, ListCancelY), 0);
    EXPECT_TRUE(walk.WaitForHash(HeroPage, computerPage)) << "the personality list stayed";
    ASSERT_EQ(run.Click(PageCancelX, PageCancelY), 0);
    EXPECT_TRUE(walk.WaitForHash(HeroPage, page)) << "the computer player page stayed";

    // Holding the right button on the player's own slot shows the hero popup, answered by this
    // machine; releasing it closes the popup.
    ASSERT_EQ(walk.HoldRight(PlayerX, SlotY(0)), 0);
    EXPECT_NE(walk.WaitForChange(PageTitle, noTitle), noTitle) << "no hero popup\n"
                                                               << run.Diagnostics();
    const uint64_t popup = walk.Settled(HeroPage);
    EXPECT_NE(popup, page);
    EXPECT_NE(popup, computerPage);
    ASSERT_EQ(walk.ReleaseRight(PlayerX, SlotY(0)), 0);
    EXPECT_TRUE(walk.WaitForHash(HeroPage, page)) << "the hero popup stayed";

    // Fixed rules: the fixed line-up in slots 0-3, slots 4 and 5 as they were, their player
    // buttons locked and greyed; stored.
    const std::array<uint64_t, 6> before = walk.Panels();
    const uint64_t besideBefore[2] = {walk.Look(PanelBesidePlayer(4)),
                                      walk.Look(PanelBesidePlayer(5))};
    for (int slot = 4; slot < 6; ++slot)
        EXPECT_GT(run.Count(PlayerCaption(slot), Light), 0) << "slot " << slot << " not light";
    ASSERT_TRUE(walk.ToggleFixedRules());
    ASSERT_TRUE(run.WaitFor([&] { return FixedRulesByte(run) == 1; }, 10))
        << "AdvancedOptions.dat: fixed rules not stored\n"
        << run.Diagnostics();
    walk.WaitForChange(Panel(2), before[2]);
    const std::array<uint64_t, 6> fixed = walk.Panels();
    for (int slot = 0; slot < 4; ++slot) EXPECT_NE(fixed[slot], before[slot]) << slot;
    for (int slot = 4; slot < 6; ++slot) {
        EXPECT_TRUE(run.WaitFor([&] { return run.Count(PlayerCaption(slot), Light) == 0; }, 10))
            << "slot " << slot << ": the locked player button is not greyed";
        EXPECT_EQ(walk.Look(PanelBesidePlayer(slot)), besideBefore[slot - 4]) << slot;
    }

    // Unticked: the earlier slots come back as they were.
    ASSERT_TRUE(walk.ToggleFixedRules());
    ASSERT_TRUE(run.WaitFor([&] { return FixedRulesByte(run) == 0; }, 10));
    walk.WaitForHash(Panel(2), before[2]);
    EXPECT_EQ(walk.Panels(), before);
    EXPECT_TRUE(run.game->Running()) << run.Diagnostics();
    run.Close();
}

}  // namespace
