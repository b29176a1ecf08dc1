// The hero roster as a person meets it: the real game on a copy of the sample content with an
// empty user folder, under X, driven with xdotool. The menu's skirmish first leads into hero
// creation (no hero yet), where real clicks step the race and the portrait and real keys type the
// name; the hero is then stored and preselected. Started again, the skirmish shows the roster,
// and the delete key with the confirmation's button removes the hero from the hero archive.
#include <gtest/gtest.h>

#include <memory>

#include "tests/programs/hero_creation_steps.h"
#include "tests/programs/program_heroes.h"

namespace {

using namespace tess_test;

// The roster's portrait (at (280, 125)).
constexpr Area RosterPortrait{280, 125, 240, 300};
// The confirmation (at (137, 57)): its accepting button (120 x 24 at (120, 140)).
constexpr int ConfirmX = 137 + 180, ConfirmY = 57 + 152;

TEST(ProgramHeroRoster, AHeroMadeFromTheMenuIsListedAfterARestartAndDeletedWithTheDeleteKey) {
    if (!XdotoolReady()) GTEST_SKIP() << "no X display or no xdotool";
    XServer server;
    ASSERT_FALSE(server.Name().empty());
    GameFolders folders;
    uint64_t racePage = 0;
    {
        GameRun run{server, folders};
        ASSERT_TRUE(run.StartToMenu(true));
        // No hero is stored: the skirmish opens the race page of hero creation.
        ASSERT_TRUE(CreateHeroFromSkirmish(run, "Ann", &racePage));
        const fs::path preselected = run.UserFolder() / "PreselectedHero.txt";
        run.WaitFor([&] { return fs::exists(preselected); }, 20);
        run.Close();
        ASSERT_TRUE(fs::exists(preselected)) << run.Diagnostics();
        EXPECT_EQ(ReadFile(preselected), "Ann");
        ASSERT_EQ(StoredHeroIndex(run.UserFolder()), (std::vector<std::string>{"Ann.hro"}));
    }

    GameRun run{server, folders};
    ASSERT_TRUE(run.StartToMenu(false));
    ASSERT_EQ(run.Click(SkirmishButton.x + 78, SkirmishButton.y + 30), 0);
    run.CloseFirstVisitHelp();
    ASSERT_NE(run.WaitForPicture(RosterPortrait, 0, 30), 0u)
        << "the roster shows the hero's portrait\n"
        << run.Diagnostics();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    run.Park();
    EXPECT_NE(run.Hash(WholeScreen), racePage) << "the roster, not the race page";
    run.CheckScreen("roster", {"window"});

    // The delete key asks; the confirmation's button deletes, and creation opens again.
    const uint64_t roster = run.Hash(WholeScreen);
    run.Key("Delete");
    ASSERT_TRUE(run.WaitFor([&] { return run.Hash(WholeScreen) != roster; }, 10))
        << "no confirmation\n"
        << run.Diagnostics();
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    ASSERT_EQ(run.Click(ConfirmX, ConfirmY), 0);
    EXPECT_NE(run.WaitForPicture(PagePicture, 0, 20), 0u) << "hero creation opens again";
    run.Close();
    EXPECT_TRUE(StoredHeroIndex(run.UserFolder()).empty()) << run.Diagnostics();
    const std::string archive = ReadFile(run.UserFolder() / "HeroData.rsq");
    EXPECT_EQ(archive.find("Ann.hro"), std::string::npos);
}

}  // namespace
