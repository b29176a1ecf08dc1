// The account and the online heroes through the game's own windows on the test service: a new
// account made from the login window logs in and reaches the lobby list; in the secure mode a
// hero made in the online heroes window is kept on the service and comes back after the game is
// started again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>

#include "tests/programs/online_players.h"
#include "tests/programs/program_heroes.h"
#include "tests/programs/program_network.h"

namespace {

using namespace tess_test;
using namespace tess_test::online_screen;

// A network of its own: the host has the session port and the test service its ports to itself.
[[maybe_unused]] const bool privateNetwork = UsePrivateNetwork(false);

// The login window's new account button; the new account window
// (334 at (207, 95)): its six fields and create button; the lobby list's online heroes button;
// the online heroes window (20 at (137, 57)): its first row, new and use buttons; the new hero
// window (21 at (100, 135)): its name and create button.
constexpr int NewAccountX = 388, NewAccountY = 277;
constexpr Area AccountWindowArea{207, 95, 362, 254};
constexpr int AccountFieldX = 453, AccountFieldY = 143, AccountFieldStep = 27;
constexpr int CreateAccountX = 489, CreateAccountY = 333;
constexpr int HeroesButtonX = 90, HeroesButtonY = 492;
// The lobby list's account button; the account window's e-mail field.
constexpr int AccountButtonX = 250, AccountButtonY = 452;
constexpr Area EmailField{343, 212, 220, 24};
// The new hero window's race and hero mode buttons, a menu's second line below the click that
// opened it, and the portrait.
constexpr int RaceX = 280, RaceY = 199, ModeX = 280, ModeY = 233, SecondLineDown = 30;
constexpr Area RaceButton{230, 187, 100, 24};
constexpr Area ModeButton{230, 221, 100, 24};
constexpr Area NewHeroPortrait{230, 257, 20, 20};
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

    // Saves the screen and checks the layout of one window's texts: each inside its control.
    void CheckWindow(const std::string& name, const std::string& window) {
        Screenshot(name);
        const DrawnLayout layout = Layout();
        EXPECT_TRUE(layout.Has(window)) << name << ": nothing of " << window << " was drawn";
        std::string faults;
        for (const std::string& fault : tess_test::DrawnLayoutFaults(layout))
            if (fault.rfind(window, 0) == 0) faults += fault + "\n";
        EXPECT_EQ(faults, "") << name;
    }

    // From the menu in the secure mode to the online heroes window, the heroes loaded. The name
    // is typed only where the login window does not remember it from an earlier run.
    ::testing::AssertionResult LogInSecure(int heroesUsed, bool typeName = true) {
        if (auto login = GoToLogin(true); !login) return login;
        if ((typeName && !Type(online_screen::LoginNameX, online_screen::LoginNameY, hero)) ||
            !Type(online_screen::PasswordX, online_screen::PasswordY, password))
            return ::testing::AssertionFailure() << "not typed";
        if (Click(online_screen::LoginX, online_screen::LoginY) != 0)
            return ::testing::AssertionFailure() << "xdo";
        if (!WaitForStderr(
                "online: online heroes loaded, " + std::to_string(heroesUsed) + " of 5 slots used",
                30))
            return ::testing::AssertionFailure() << "no online heroes\n" << Diagnostics();
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        if (!ClickForChange(HeroesButtonX, HeroesButtonY, HeroesWindowArea))
            return ::testing::AssertionFailure() << "no online heroes window\n" << Diagnostics();
        return ::testing::AssertionSuccess();
    }
    // In the online heroes window: a new hero of the player's own name in the first slot.
    ::testing::AssertionResult CreateOnlineHero() {
        if (Click(FirstRowX, FirstRowY) != 0) return ::testing::AssertionFailure() << "xdo";
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        if (!ClickForChange(NewHeroX, NewHeroY, NewHeroWindowArea))
            return ::testing::AssertionFailure() << "no new hero window\n" << Diagnostics();
        if (!Type(HeroNameX, HeroNameY, hero)) return ::testing::AssertionFailure() << "not typed";
        if (Click(CreateHeroX, CreateHeroY) != 0) return ::testing::AssertionFailure() << "xdo";
        if (!WaitForStderr("online: online hero " + hero + " chosen", 20))
            return ::testing::AssertionFailure() << "no hero chosen\n" << Diagnostics();
        return ::testing::AssertionSuccess();
    }
    // After the battle: the outcome, the result window and the retinue page are clicked through,
    // now and then, until the lobby shows.
    bool ClickBackToLobby() {
        auto lastClick = std::chrono::steady_clock::now();
        size_t next = 0;
        return WaitFor(
            [&] {
                if (Stderr().find("online: back in lobby Keep") != std::string::npos) return true;
                if (std::chrono::steady_clock::now() - lastClick > std::chrono::seconds(2)) {
                    const auto& at = AfterBattleClicks[next++ % std::size(AfterBattleClicks)];
                    Click(at[0], at[1]);
                    lastClick = std::chrono::steady_clock::now();
                }
                return false;
            },
            120);
    }
};

// A little-endian field (the battles played, the race, the hero mode) of the hero `name` that the
// service keeps for `owner` in a hero slot; -1 when it keeps none.
constexpr size_t BattlesAt = 28, RaceAt = 36, HeroModeAt = 5188;
long StoredHeroField(lobbytest::FakeOnlineService& service, const std::string& owner,
                     const std::string& name, size_t at) {
    constexpr size_t HeroSize = 5292, NameAt = 8;
    for (const auto& [key, bytes] : service.Records()) {
        if (key.find("/" + owner + "/") == std::string::npos || bytes.size() != HeroSize ||
            std::strncmp(reinterpret_cast<const char*>(bytes.data() + NameAt), name.c_str(),
                         name.size() + 1) != 0)
            continue;
        const size_t size = at == RaceAt ? 2 : 4;
        long value = 0;
        for (size_t i = 0; i < size; ++i) value |= static_cast<long>(bytes[at + i]) << (8 * i);
        return value;
    }
    return -1;
}
long StoredBattlesPlayed(lobbytest::FakeOnlineService& service, const std::string& owner) {
    return StoredHeroField(service, owner, owner, BattlesAt);
}

TEST(ProgramOnlineStore, ANewAccountIsCreatedAndLogsIn) {
    if (!CanRunTwoMachines()) GTEST_SKIP() << "no X server or xdotool";
    OnlineTestService online;
    if (!online.Start({{"Ann", "right"}})) GTEST_SKIP() << "no IRC server for the chat";

    StorePlayer dora("Dora", "secret");
    ASSERT_TRUE(dora.StartOnline(online)) << dora.Diagnostics();
    ASSERT_TRUE(dora.GoToLogin(false));
    ASSERT_TRUE(dora.ClickForChange(NewAccountX, NewAccountY, AccountWindowArea))
        << dora.Diagnostics();
    const char* fields[] = {"Dora", "secret", "secret", "dora.long@example.org", "Dora", "30"};
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(dora.Type(AccountFieldX, AccountFieldY + AccountFieldStep * i, fields[i]));
    }
    dora.CheckWindow("online_new_account", "window334/");
    ASSERT_EQ(dora.Click(CreateAccountX, CreateAccountY), 0);
    ASSERT_TRUE(dora.WaitForStderr("online: account Dora created", 30)) << dora.Diagnostics();
    ASSERT_TRUE(dora.WaitForStderr("online: lobby list for Dora", 30)) << dora.Diagnostics();
    dora.Screenshot("online_new_account_logged_in");
    lobbytest::FakeAccount account;
    ASSERT_TRUE(online.service.FindAccount("Dora", account));
    EXPECT_EQ(account.password, "secret");

    // The account window of the logged-in player shows the service's details, the long e-mail
    // whole.
    ASSERT_TRUE(dora.ClickForChange(AccountButtonX, AccountButtonY, AccountWindowArea))
        << dora.Diagnostics();
    ASSERT_TRUE(dora.WaitFor([&] { return dora.Count(EmailField, IsOnlineText) > 20; }, 20))
        << dora.Diagnostics();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    dora.CheckWindow("online_account_details", "window15/");
    const DrawnLayout details = dora.Layout();
    EXPECT_TRUE(std::any_of(details.texts.begin(), details.texts.end(), [](const DrawnText& t) {
        return t.text == "dora.long@example.org" && t.box.x + t.box.width <= t.in.x + t.in.width;
    })) << "the e-mail is not shown whole";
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
    // The race and the hero mode are chosen from their menus; the portrait is one of the race's.
    struct Choice {
        int x, y;
        Area button;
    };
    for (const Choice& c : {Choice{RaceX, RaceY, RaceButton}, Choice{ModeX, ModeY, ModeButton}}) {
        const uint64_t before = ann.ParkedHash(c.button);
        ASSERT_TRUE(ann.ClickForChange(c.x, c.y, NewHeroWindowArea)) << ann.Diagnostics();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ASSERT_EQ(ann.Click(c.x, c.y + SecondLineDown), 0);
        EXPECT_TRUE(ann.WaitFor([&] { return ann.ParkedHash(c.button) != before; }, 10))
            << ann.Diagnostics();
    }
    EXPECT_GT(ann.Count(NewHeroPortrait, IsOnlineText), 20) << "no portrait";
    ASSERT_TRUE(ann.Type(HeroNameX, HeroNameY, "Brannoc"));
    ann.CheckWindow("online_new_hero", "window21/");
    ASSERT_EQ(ann.Click(CreateHeroX, CreateHeroY), 0);
    ASSERT_TRUE(ann.WaitForStderr("online: online hero Brannoc chosen", 20)) << ann.Diagnostics();
    ann.Screenshot("online_hero_chosen");
    EXPECT_EQ(StoredHeroField(online.service, "Ann", "Brannoc", RaceAt), 1) << "not a dwarf";
    EXPECT_EQ(StoredHeroField(online.service, "Ann", "Brannoc", HeroModeAt), 1);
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

// Two players of the secure mode, each with an online hero named like the hero in the local
// archive, play a game: the online heroes are the ones stored after the battle and found in the
// next run, and the local heroes of the same names are left as they were.
TEST(ProgramOnlineStoreBattle, AnOnlineHeroStoredAfterABattleComesBackInTheNextRun) {
    if (!CanRunTwoMachines()) GTEST_SKIP() << "no X server or xdotool";
    // Ann's program hosts the battle's session.
    const SessionPortTurn port;
    OnlineTestService online;
    if (!online.Start({{"Ann", "right"}, {"Bryn", "other"}}))
        GTEST_SKIP() << "no IRC server for the chat";
    StorePlayer ann("Ann", "right");
    StorePlayer bryn("Bryn", "other");
    for (StorePlayer* m : {&ann, &bryn}) {
        ASSERT_TRUE(m->StartOnline(online)) << m->Diagnostics();
        ASSERT_TRUE(m->LogInSecure(0));
        ASSERT_TRUE(m->CreateOnlineHero());
        ASSERT_TRUE(m->JoinLobby(0, "Keep"));
    }
    EXPECT_EQ(StoredBattlesPlayed(online.service, "Ann"), 0);

    // Ann creates a game, Bryn joins it, Ann starts it: both reach the set-up and the battle.
    const uint64_t noGame = bryn.ParkedHash(FirstGameRowArea);
    ASSERT_TRUE(ann.ClickForChange(CreateGameX, CreateGameY, CreateGameWindow))
        << ann.Diagnostics();
    ASSERT_TRUE(ann.Type(GameNameX, GameNameY, "Duel"));
    ASSERT_EQ(ann.Click(CreateGameOkX, CreateGameOkY), 0);
    ASSERT_TRUE(ann.WaitForStderr("online: in game room Duel as host", 20)) << ann.Diagnostics();
    ASSERT_TRUE(bryn.WaitFor([&] { return bryn.ParkedHash(FirstGameRowArea) != noGame; }, 20))
        << bryn.Diagnostics();
    ASSERT_TRUE(bryn.WaitFor(
        [&] {
            if (bryn.Click(FirstGameRowX, FirstGameRowY) != 0) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            if (bryn.Click(JoinGameX, JoinGameY) != 0) return false;
            return bryn.WaitForStderr("online: in game room Duel as member", 5);
        },
        60))
        << bryn.Diagnostics();
    ASSERT_TRUE(ann.WaitFor([&] { return ann.Count(SecondMemberRow, IsOnlineText) > 20; }, 20))
        << ann.Diagnostics();
    // Start, again if the click went unseen (the host's log says when the game starts).
    ASSERT_TRUE(SessionPortTurn::WaitUntilFree(300)) << "another program keeps the session port";
    ASSERT_TRUE(ann.WaitFor(
        [&] {
            if (ann.Click(StartGameX, StartGameY) != 0) return false;
            return ann.WaitForStderr("online: the game starts, hosting its session", 10);
        },
        60))
        << ann.Diagnostics();
    if (!ann.WaitForSetup()) {
        ann.Screenshot("online_store_no_setup_host");
        FAIL() << "the host's set-up did not show\n" << ann.Diagnostics();
    }
    ASSERT_TRUE(bryn.WaitForStderr("online: found the host's session", 40)) << bryn.Diagnostics();
    ASSERT_TRUE(bryn.WaitForSetup()) << bryn.Diagnostics();
    ASSERT_NO_FATAL_FAILURE(TakeSlots(ann, bryn));
    ASSERT_NO_FATAL_FAILURE(MarkReadyAndStart(ann, bryn));
    for (StorePlayer* m : {&ann, &bryn}) {
        ASSERT_TRUE(WaitForLogLine(m->folders, *m->game, "The battle's first frame", 90))
            << m->Diagnostics();
    }
    std::this_thread::sleep_for(std::chrono::seconds(2));

    // Ann leaves the battle; both go through their result windows back to the lobby.
    ASSERT_EQ(ann.Click(400, 348), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const uint64_t field = ann.ParkedHash(LeaveDialog);
    ann.Key("alt+r");
    ASSERT_TRUE(ann.WaitFor([&] { return ann.ParkedHash(LeaveDialog) != field; }, 10))
        << ann.Diagnostics();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_EQ(ann.Click(LeaveX, LeaveY), 0);
    for (StorePlayer* m : {&ann, &bryn}) EXPECT_TRUE(m->ClickBackToLobby()) << m->Diagnostics();
    ann.Screenshot("online_store_back_in_lobby");
    EXPECT_EQ(StoredBattlesPlayed(online.service, "Ann"), 1);
    EXPECT_EQ(StoredBattlesPlayed(online.service, "Bryn"), 1);
    ann.Close();
    bryn.Close();
    EXPECT_EQ(BattlesPlayed(ann.UserFolder(), "Ann"), 0) << "the local hero was written";
    EXPECT_EQ(BattlesPlayed(bryn.UserFolder(), "Bryn"), 0) << "the local hero was written";

    // Ann starts again: her online hero comes back as the battle left it.
    ASSERT_TRUE(ann.LaunchGame({"LOG"}, std::nullopt));
    ASSERT_TRUE(ann.SkipVideosToMenu()) << ann.Diagnostics();
    ann.CloseFirstVisitHelp();
    ASSERT_TRUE(ann.LogInSecure(1, false));
    EXPECT_TRUE(ann.WaitFor([&] { return ann.Count(FirstRow, IsOnlineText) > 20; }, 10));
    ASSERT_EQ(ann.Click(UseHeroX, UseHeroY), 0);
    EXPECT_TRUE(ann.WaitForStderr("online: online hero Ann chosen, 1 battles played", 20))
        << ann.Diagnostics();
    ann.Screenshot("online_store_hero_after_battle");
    ann.Close();
}

}  // namespace
