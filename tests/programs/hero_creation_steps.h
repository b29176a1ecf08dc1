// The steps of the whole-program tests that start the real game under X on an empty user folder
// and go from the menu's skirmish through hero creation, as a person does: real clicks step the
// race and the portrait, real keys type the name. The game then stores the hero and goes on to
// the mode's next screen (for a skirmish, the set-up page).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "tests/programs/program_run.h"

namespace tess_test {

// The menu's backdrop and its skirmish button.
inline constexpr Area MenuBackground = MenuBackdropArea;
inline constexpr Area SkirmishButton{10, 240, 156, 60};
inline constexpr Area CampaignButton{10, 150, 156, 60};
// The creation pages' picture (240 x 300 at (80, 110)).
inline constexpr Area PagePicture{80, 110, 240, 300};
inline constexpr Area WholeScreen{0, 0, 800, 600};
// The creation pages' accept and next buttons, and the name entry of the name page.
inline constexpr int AcceptX = 674, AcceptY = 560;
inline constexpr int NextX = 278, NextY = 450;
inline constexpr int NameX = 520, NameY = 147;

inline bool IsMenuBackground(int r, int g, int b) {
    return IsMenuBackdrop(r, g, b);
}
inline bool IsWhite(int r, int g, int b) {
    return r > 240 && g > 240 && b > 240;
}

struct GameRun : ProgramRun {
    GameRun(XServer& s, GameFolders& f) : ProgramRun(s, f) {}

    // Starts the game and goes through the videos to the menu (closing its help on the first
    // visit of the user folder).
    ::testing::AssertionResult StartToMenu(bool firstVisit) {
        if (auto launched = LaunchGame({}, std::nullopt); !launched) return launched;
        if (auto menu = SkipVideosToMenu(); !menu) return menu;
        if (firstVisit) CloseMenuHelp();
        return ::testing::AssertionSuccess();
    }

    // Parks the pointer away from the pictures, so that the cursor is not counted.
    void Park() { ProgramRun::Park(770, 20); }
    // Waits until the area shows a framed picture that stays the same and differs from
    // `before`; its hash, or `before` when none came.
    uint64_t WaitForPicture(Area area, uint64_t before, int seconds) {
        uint64_t last = 0;
        const bool ok = WaitFor(
            [&] {
                Park();
                const uint64_t now = Hash(area);
                const bool settled = now != before && now == last && Count(area, IsWhite) > 100;
                last = now;
                return settled;
            },
            seconds);
        return ok ? last : before;
    }
    int Click(int gx, int gy, int button = 1) { return EnterAndClick(gx, gy, button); }
    // Clicks until the area's picture changes from `before` (a click while a page is still
    // being built may go unseen, and a person clicks again); the new hash.
    uint64_t ClickForChange(int gx, int gy, Area area, uint64_t before) {
        uint64_t now = before;
        for (int attempt = 0; attempt < 3 && now == before; ++attempt) {
            if (Click(gx, gy) != 0) break;
            now = WaitForPicture(area, before, 5);
        }
        return now;
    }
    // Clicks into the name entry and types.
    int Type(const std::string& text) {
        if (Click(NameX, NameY) != 0) return 1;
        return ProgramRun::Type(text, 500);
    }
    void Close() { CloseAndExpectCleanExit(); }
};

// From the menu (no hero stored yet): the skirmish (or the menu button given) opens the race
// page; the second race is taken, the name typed and the second portrait taken; Accept stores the
// hero. The race page's whole-screen hash is left in `racePage`.
inline ::testing::AssertionResult CreateHeroFromSkirmish(GameRun& run, const std::string& name,
                                                         uint64_t* racePage = nullptr,
                                                         Area menuButton = SkirmishButton) {
    if (run.Click(menuButton.x + 78, menuButton.y + 30) != 0)
        return ::testing::AssertionFailure() << "no click";
    run.CloseFirstVisitHelp();
    const uint64_t human = run.WaitForPicture(PagePicture, 0, 30);
    if (human == 0) return ::testing::AssertionFailure() << "no race page\n" << run.Diagnostics();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    run.Park();
    if (racePage) *racePage = run.Hash(WholeScreen);
    const uint64_t second = run.ClickForChange(NextX, NextY, PagePicture, human);
    if (second == human)
        return ::testing::AssertionFailure() << "the next race shows no picture of its own";
    if (run.Click(AcceptX, AcceptY) != 0) return ::testing::AssertionFailure() << "no click";
    run.CloseFirstVisitHelp();
    const uint64_t portrait = run.WaitForPicture(PagePicture, second, 15);
    if (portrait == second)
        return ::testing::AssertionFailure() << "the name page shows no portrait";
    if (run.Type(name) != 0) return ::testing::AssertionFailure() << "the name was not typed";
    if (run.ClickForChange(NextX, NextY, PagePicture, portrait) == portrait)
        return ::testing::AssertionFailure() << "the next portrait did not come";
    if (run.Click(AcceptX, AcceptY) != 0) return ::testing::AssertionFailure() << "no click";
    return ::testing::AssertionSuccess();
}

inline bool XdotoolReady() {
    return HasDisplayAndXdotool();
}

}  // namespace tess_test
