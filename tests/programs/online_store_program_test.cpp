// The account and the online heroes through the game's own windows on the test service: a new
// account made from the login window logs in and reaches the lobby list; in the secure mode a
// hero made in the online heroes window is kept on the service and comes back after the game is
// started again.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/programs/online_players.h"

namespace {

using namespace tess_test;

// The login window's new account button; the new account window
// (334 at (207, 95)): its six fields and create button; the lobby list's online heroes button;
// the online heroes window (20 at (137, 57)): its first row, new and use buttons; the new hero
// window (21 at (100, 135)): its name and create button.
constexpr int NewAccountX = 388, NewAccountY = 277;
constexpr Area AccountWindowArea{207, 95, 362, 254};
constexpr int AccountFieldX = 453, AccountFieldY = 143, AccountFieldStep = 27;
constexpr int CreateAccountX = 489, CreateAccountY = 333;
constexpr int HeroesButtonX = 90, HeroesButtonY = 492;
constexpr Area HeroesWindowArea{137, 57, 420, 280};
constexpr int FirstRowX = 347, FirstRowY = 113;
constexpr Area FirstRow{162, 101, 370, 24};
constexpr int NewHeroX = 212, NewHeroY = 309;
constexpr int UseHeroX = 217, UseHeroY = 275;
constexpr Area NewHeroWindowArea{100, 135, 420, 200};
constexpr int HeroNameX = 330, HeroNameY = 165;
constexpr int CreateHeroX = 180, CreateHeroY = 307;
// The lobby's first player row and the statistics page (window 24).
constexpr int OwnRowX = 102, OwnRowY = 101;
constexpr Area StatisticsPage{21, 12, 487, 570};

struct StorePlayer : OnlineMachine {
    using OnlineMachine::OnlineMachine;
};

TEST(ProgramOnlineStore, ANewAccountIsCreatedAndLogsIn) {
    if (!CanRunTwoMachines()) GTEST_SKIP() << "no X server or xdotool";
    OnlineTestService online;
    if (!online.Start({{"Ann", "right"}})) GTEST_SKIP() << "no IRC server for the chat";

    StorePlayer dora("Dora", "secret");
    ASSERT_TRUE(dora.StartOnline(online)) << dora.Diagnostics();
    ASSERT_TRUE(dora.GoToLogin(false));
    ASSERT_TRUE(dora.ClickForChange(NewAccountX, NewAccountY, AccountWindowArea))
        << dora.Diagnostics();
    const char* fields[] = {"Dora", "secret", "secret", "dora@example.org", "Dora", "30"};
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(dora.Type(AccountFieldX, AccountFieldY + AccountFieldStep * i, fields[i]));
    }
    dora.Screenshot("online_new_account");
    ASSERT_EQ(dora.Click(CreateAccountX, CreateAccountY), 0);
    ASSERT_TRUE(dora.WaitForStderr("online: account Dora created", 30)) << dora.Diagnostics();
    ASSERT_TRUE(dora.WaitForStderr("online: lobby list for Dora", 30)) << dora.Diagnostics();
    dora.Screenshot("online_new_account_logged_in");
    lobbytest::FakeAccount account;
    ASSERT_TRUE(online.service.FindAccount("Dora", account));
    EXPECT_EQ(account.password, "secret");
    dora.Close();
}

TEST(ProgramOnlineStore, AHeroKeptOnTheServiceComesBackAfterARestart) {
    if (!CanRunTwoMachines()) GTEST_SKIP() << "no X server or xdotool";
    OnlineTestService online;
    if (!online.Start({{"Ann", "right"}})) GTEST_SKIP() << "no IRC server for the chat";

    StorePlayer ann("Ann", "right");
    ASSERT_TRUE(ann.StartOnline(online)) << ann.Diagnostics();
    ASSERT_TRUE(ann.GoToLogin(true));
    ASSERT_TRUE(ann.Type(online_screen::LoginNameX, online_screen::LoginNameY, "Ann"));
    ASSERT_TRUE(ann.Type(online_screen::PasswordX, online_screen::PasswordY, "right"));
    ASSERT_EQ(ann.Click(online_screen::LoginX, online_screen::LoginY), 0);
    ASSERT_TRUE(ann.WaitForStderr("online: online heroes loaded, 0 of 5 slots used", 30))
        << ann.Diagnostics();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_TRUE(ann.ClickForChange(HeroesButtonX, HeroesButtonY, HeroesWindowArea))
        << ann.Diagnostics();
    ann.Screenshot("online_heroes_empty");
    ASSERT_EQ(ann.Click(FirstRowX, FirstRowY), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    ASSERT_TRUE(ann.ClickForChange(NewHeroX, NewHeroY, NewHeroWindowArea)) << ann.Diagnostics();
    ASSERT_TRUE(ann.Type(HeroNameX, HeroNameY, "Brannoc"));
    ann.Screenshot("online_new_hero");
    ASSERT_EQ(ann.Click(CreateHeroX, CreateHeroY), 0);
    ASSERT_TRUE(ann.WaitForStderr("online: online hero Brannoc chosen", 20)) << ann.Diagnostics();
    ann.Screenshot("online_hero_chosen");
    ann.Close();

    // Started again on the same folders: the hero is read from the service.
    ASSERT_TRUE(ann.LaunchGame({"LOG"}, std::nullopt));
    ASSERT_TRUE(ann.SkipVideosToMenu()) << ann.Diagnostics();
    ann.CloseFirstVisitHelp();
    ASSERT_TRUE(ann.GoToLogin(true));
    ASSERT_TRUE(ann.Type(online_screen::PasswordX, online_screen::PasswordY, "right"));
    ASSERT_EQ(ann.Click(online_screen::LoginX, online_screen::LoginY), 0);
    ASSERT_TRUE(ann.WaitForStderr("online: online heroes loaded, 1 of 5 slots used", 30))
        << ann.Diagnostics();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_TRUE(ann.ClickForChange(HeroesButtonX, HeroesButtonY, HeroesWindowArea))
        << ann.Diagnostics();
    EXPECT_TRUE(ann.WaitFor([&] { return ann.Count(FirstRow, IsOnlineText) > 20; }, 10));
    ann.Screenshot("online_heroes_after_restart");
    ASSERT_EQ(ann.Click(UseHeroX, UseHeroY), 0);
    ASSERT_TRUE(ann.WaitForStderr("online: online hero Brannoc chosen", 20)) << ann.Diagnostics();
    ann.Screenshot("online_hero_used_after_restart");

    // In the lobby a right click on the own row shows the player's statistics, kept on the
    // service as well.
    ASSERT_TRUE(ann.JoinLobby(0, "Keep"));
    ASSERT_TRUE(
        ann.WaitFor([&] { return ann.Count(online_screen::PlayerRow0, IsOnlineText) > 20; }, 20))
        << ann.Diagnostics();
    const uint64_t noStatistics = ann.ParkedHash(StatisticsPage);
    ASSERT_EQ(ann.EnterAndClick(OwnRowX, OwnRowY, 3), 0);
    EXPECT_TRUE(ann.WaitFor([&] { return ann.ParkedHash(StatisticsPage) != noStatistics; }, 10));
    ann.Screenshot("online_statistics");
    ann.Close();
}

}  // namespace
