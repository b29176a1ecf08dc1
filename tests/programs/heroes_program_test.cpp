// Hero creation inside a game set-up as a person meets it: the game started up on a copy of the
// sample content under X with such a creation open. Real clicks and keys walk through the race,
// name, class and profession pages and the hero sheet, spend a point there, and nothing is
// written. (A creation from the main menu is reached through the hero roster:
// roster_program_test.cpp.)
#include <gtest/gtest.h>

#include <memory>

#include "heroes/sheet/hero_editor.h"
#include "tests/programs/program_run.h"

namespace {

using namespace tess_test;

// The page picture (240 x 300 at (80, 110)) and the accept button (132 x 40 at (608, 540)) of
// every creation page.
constexpr Area PictureArea{80, 110, 240, 300};
constexpr int AcceptX = 674, AcceptY = 560;
// The next-race button (83 x 40 at (237, 430)).
constexpr int NextX = 278, NextY = 450;
// The name entry of the name page (240 x 24 at (400, 135)).
constexpr int NameX = 520, NameY = 147;
// The raise button of the hero sheet's first skill row (24 x 24 at (330, 20) of the skills page,
// which opens at (131, 133)).
constexpr int RaiseX = 473, RaiseY = 165;

struct CreationRun : OwnRun {
    bool Start(bool setup) {
        return StartCheck("hero_creation_check",
                          setup ? std::vector<std::string>{"--setup"} : std::vector<std::string>{});
    }

    // A sum over the page picture's pixels: it changes with the picture shown. The pointer is
    // parked away from the picture first, so that the cursor is not counted.
    long PictureSum() {
        Park(760, 300);
        return Sum(PictureArea);
    }
    // Whether a page picture is drawn: its white frame and name, which the backdrop lacks.
    bool PictureShown() const {
        return Count(PictureArea,
                     [](int r, int g, int b) { return r > 240 && g > 240 && b > 240; }) > 100;
    }
    // Waits until a picture other than `before` is drawn and stays so; its sum.
    long WaitForPictureChange(long before, int seconds) {
        const auto end = Clock::now() + std::chrono::seconds(seconds);
        long last = -1;
        while (Clock::now() < end && game->Running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
            const long now = PictureSum();
            if (now != before && now == last && PictureShown()) return now;
            last = now;
        }
        return PictureSum();
    }
    int Click(int gx, int gy) { return EnterAndClick(gx, gy); }
    // Clicks and gives the next page time to come; the picture's sum then.
    long ClickAndSettle(int gx, int gy) {
        if (Click(gx, gy) != 0) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        return PictureSum();
    }
    // Clicks into the name entry and types.
    int Type(const std::string& text) {
        if (Click(NameX, NameY) != 0) return 1;
        return ProgramRun::Type(text, 500);
    }
};

TEST(ProgramHeroCreation, ACreationInsideAGameSetUpWalksThePagesAndWritesNothing) {
    if (!HasDisplayAndXdotool()) GTEST_SKIP() << "no X display or no xdotool";
    CreationRun run;
    ASSERT_TRUE(run.Start(true)) << run.Diagnostics();
    const fs::path archive = run.UserFolder() / "HeroData.rsq";
    long shown = run.WaitForPictureChange(0, 30);
    ASSERT_NE(shown, 0) << run.Diagnostics();
    const std::string before = ReadFile(archive);
    // The start-up's last steps settle before the first click.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    run.Screenshot("hero_race_page");
    // The next-race button under the pointer glows.
    run.Park(NextX, NextY, 800);
    run.Screenshot("hero_race_next_glow");
    const long portrait = run.ClickAndSettle(AcceptX, AcceptY);  // race
    ASSERT_NE(portrait, shown) << run.Diagnostics();
    ASSERT_EQ(run.Type("Tor"), 0);
    const long warrior = run.ClickAndSettle(AcceptX, AcceptY);  // name
    ASSERT_NE(warrior, portrait) << "the class page shows the warrior";
    EXPECT_NE(run.ClickAndSettle(AcceptX, AcceptY), warrior) << "the professions";
    ASSERT_EQ(run.Click(AcceptX, AcceptY), 0);  // profession: the hero sheet opens
    std::this_thread::sleep_for(std::chrono::milliseconds(3000));
    ASSERT_EQ(run.Click(RaiseX, RaiseY), 0) << run.Diagnostics();  // one level of the first skill
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_EQ(run.Click(AcceptX, AcceptY), 0)
        << "running " << run.game->Running() << run.Diagnostics();  // the sheet
    const auto end = Clock::now() + std::chrono::seconds(10);
    while (run.game->Running() && Clock::now() < end &&
           run.game->Stderr().find("sheet accepted") == std::string::npos)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    run.CloseAndExpectCleanExit();
    const std::string report = run.game->Stderr();
    const size_t at = report.find("sheet accepted");
    ASSERT_NE(at, std::string::npos) << run.Diagnostics();
    int level = 0, skill = 0, points = 0;
    ASSERT_EQ(
        std::sscanf(report.c_str() + at, "sheet accepted: level %d, first skill %d, points %d",
                    &level, &skill, &points),
        3);
    // A new hero's first skill level costs one point of the starting level's budget.
    EXPECT_EQ(points, StartingBudget(static_cast<int16_t>(level)) - 1) << report;
    EXPECT_EQ(ReadFile(archive), before);
    EXPECT_FALSE(fs::exists(run.UserFolder() / "PreselectedHero.txt"));
}

}  // namespace
