// Two copies of the game on one machine play a network game against each other, as two people on
// a local network do: each has its own home folder, hero archive (heroes "Host" and "Guest") and
// X server, and runs with the multiplayer log on ("LOG"). Real clicks and keys only: each goes
// from the menu's multiplayer choice through the hero roster to the connection screen and picks
// TCP/IP; the guest asks at address 127.0.0.1, the host opens "LanTest", and the guest picks the
// game from the list when it appears. The host picks a scenario and then the random map; both take
// a slot and mark it ready; the host starts. Both windows then show the loading screen, both
// multiplayer logs hold the same seed, map values and sides, both battles begin with no message
// dropped, and each hero has one battle more.
//
// The programs use the game's own session port. The test runs them in a network of its own (a
// private network namespace with only the loopback interface, where the system allows one), so
// that another test or program hosting on that port at the same time meets neither of them.
#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <set>

#include "platform/session/session.h"
#include "tests/programs/program_heroes.h"
#include "tests/programs/program_network.h"
#include "tests/programs/program_run.h"
#include "tests/programs/setup_screens.h"

namespace {

using namespace tess_test;

[[maybe_unused]] const bool privateNetwork = UsePrivateNetwork(false);

// The menu's multiplayer choice; the roster's portrait.
constexpr int MultiplayerX = 88, MultiplayerY = 360;
constexpr Area RosterPortrait{280, 125, 240, 300};
// The games list (window 275 at (207, 95)): the window, its first row and OK.
constexpr Area GamesList{207, 95, 362, 254};
constexpr Area FirstGameRow{227, 130, 300, 18};
constexpr int FirstGameX = 377, FirstGameY = 139;
constexpr int ListOkX = 467, ListOkY = 317;
// The loading screen's background, below its players panel and beside its texts.
constexpr Area LoadingBackground{20, 480, 200, 40};

bool IsLoadingBackground(int r, int g, int b) {
    return std::abs(r - 0x3C) <= 12 && std::abs(g - 0x28) <= 12 && std::abs(b - 0x14) <= 12;
}
bool IsWhite(int r, int g, int b) {
    return r > 240 && g > 240 && b > 240;
}

// The local UDP ports of the sockets a process holds (from /proc, in the test's network).
std::set<int> UdpPortsOf(pid_t pid) {
    std::set<std::string> inodes;
    std::error_code ec;
    for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
        const std::string target = fs::read_symlink(fd.path(), ec).string();
        if (target.rfind("socket:[", 0) == 0) inodes.insert(target.substr(8, target.size() - 9));
    }
    std::set<int> ports;
    std::istringstream table(ReadFile("/proc/net/udp"));
    std::string line;
    std::getline(table, line);
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state, queues, timer, retransmits, user, timeout, inode;
        fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> user >>
            timeout >> inode;
        const size_t colon = local.find(':');
        if (inodes.count(inode) && colon != std::string::npos)
            ports.insert(std::stoi(local.substr(colon + 1), nullptr, 16));
    }
    return ports;
}

// The lines of a multiplayer log that describe the game's start.
std::vector<std::string> StartLines(const std::string& log) {
    std::vector<std::string> lines;
    std::istringstream in(log);
    std::string line;
    while (std::getline(in, line)) {
        static const std::regex start("(Game start: .*|Side [0-9]: race .*)");
        std::smatch m;
        if (std::regex_search(line, m, start)) lines.push_back(m[1]);
    }
    return lines;
}

// One player's copy of the game: its own X server, folders, program and window.
struct Machine : OwnRun {
    std::string hero;

    explicit Machine(std::string heroName)
        : OwnRun(XServer::Private{true}), hero(std::move(heroName)) {}
    std::string MultiplayerLog() const {
        return ReadFile(UserFolder() / "Tessarund_Multiplayer_000.log");
    }
    std::string Diagnostics() const override {
        return hero + ":\n" + ReadFile(folders.StartupLog()) + "\n--- multiplayer log:\n" +
               MultiplayerLog() + "\n--- stderr:\n" + (game ? game->Stderr() : std::string());
    }

    // Starts the game with the multiplayer log on and goes through the videos to the menu,
    // closing its first-visit help.
    ::testing::AssertionResult StartToMenu() {
        if (server.Name().empty()) return ::testing::AssertionFailure() << "no X server";
        if (!StorePreselectedHero(folders, hero))
            return ::testing::AssertionFailure() << "hero not stored";
        if (auto launched = LaunchGame({"LOG"}, std::nullopt); !launched) return launched;
        if (auto menu = SkipVideosToMenu(); !menu) return menu;
        CloseFirstVisitHelp();
        return ::testing::AssertionSuccess();
    }

    uint64_t ParkedHash(Area area) {
        Park(790, 590);
        return Hash(area);
    }
    int Click(int gx, int gy) { return EnterAndClick(gx, gy); }
    // Clicks until what `area` shows changes (a click while a screen is still being built may go
    // unseen, and a person clicks again); false when it never does.
    bool ClickForChange(int gx, int gy, Area area) {
        const uint64_t before = ParkedHash(area);
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (Click(gx, gy) != 0) return false;
            if (WaitFor([&] { return ParkedHash(area) != before; }, 4)) return true;
        }
        return false;
    }
    // Types into the entry at (gx, gy).
    bool Type(int gx, int gy, const std::string& text) {
        return Click(gx, gy) == 0 && ProgramRun::Type(text, 300) == 0;
    }

    // From the menu through the roster to the connection screen, TCP/IP chosen and confirmed:
    // host or join is asked.
    ::testing::AssertionResult GoToHostOrJoin() {
        if (Click(MultiplayerX, MultiplayerY) != 0) return ::testing::AssertionFailure() << "xdo";
        CloseFirstVisitHelp();
        // The roster shows the stored hero's portrait; its Start leads to the connection screen.
        if (!WaitFor([&] { return Count(RosterPortrait, IsWhite) > 100; }, 30))
            return ::testing::AssertionFailure() << "no roster\n" << Diagnostics();
        std::this_thread::sleep_for(std::chrono::seconds(1));
        if (!ClickForChange(CornerX, CornerY, RosterPortrait))
            return ::testing::AssertionFailure() << "the roster did not start\n" << Diagnostics();
        CloseFirstVisitHelp();
        if (!ClickForChange(TcpX, TcpY, TcpBox))
            return ::testing::AssertionFailure() << "TCP/IP not chosen\n" << Diagnostics();
        if (!ClickForChange(CornerX, CornerY, SmallWindow))
            return ::testing::AssertionFailure() << "no host or join\n" << Diagnostics();
        return ::testing::AssertionSuccess();
    }

    // Waits for the set-up page (its scenario list's gold frame); its first-visit help closed.
    bool WaitForSetup() {
        if (!WaitFor([&] { return Count(ListFrame, IsGold) > 200; }, 60)) return false;
        CloseFirstVisitHelp();
        return true;
    }

    void Close() { CloseAndExpectCleanExit(60); }
};

bool Ready() {
    return HasXdotool() && std::system("command -v Xvfb >/dev/null 2>&1") == 0;
}

TEST(ProgramLanGame, AHostAndAGuestOnOneMachineStartTheSameRandomMapBattle) {
    if (!Ready()) GTEST_SKIP() << "no xdotool or no Xvfb";
    Machine host("Host");
    Machine guest("Guest");
    ASSERT_TRUE(host.StartToMenu());
    ASSERT_TRUE(guest.StartToMenu());
    ASSERT_TRUE(host.GoToHostOrJoin());
    ASSERT_TRUE(guest.GoToHostOrJoin());

    // The guest asks at the loopback address before any game is open: its list stays empty.
    ASSERT_TRUE(guest.ClickForChange(JoinX, JoinY, SmallWindow)) << guest.Diagnostics();
    const uint64_t noAddress = guest.ParkedHash(EntryArea);
    ASSERT_TRUE(guest.Type(EntryX, EntryY, "127.0.0.1"));
    ASSERT_TRUE(guest.WaitFor([&] { return guest.ParkedHash(EntryArea) != noAddress; }, 5));
    ASSERT_TRUE(guest.ClickForChange(EntryOkX, EntryOkY, GamesList)) << guest.Diagnostics();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const uint64_t emptyList = guest.ParkedHash(FirstGameRow);

    // The host names the game and opens the set-up.
    ASSERT_TRUE(host.ClickForChange(HostX, HostY, SmallWindow)) << host.Diagnostics();
    const uint64_t noName = host.ParkedHash(EntryArea);
    ASSERT_TRUE(host.Type(EntryX, EntryY, "LanTest"));
    ASSERT_TRUE(host.WaitFor([&] { return host.ParkedHash(EntryArea) != noName; }, 5));
    ASSERT_EQ(host.Click(EntryOkX, EntryOkY), 0);
    ASSERT_TRUE(host.WaitForSetup()) << "the host's set-up did not open\n" << host.Diagnostics();

    // The guest's list finds the game when it looks again; the guest picks it and joins.
    ASSERT_TRUE(guest.WaitFor([&] { return guest.ParkedHash(FirstGameRow) != emptyList; }, 30))
        << "the games list shows no game\n"
        << guest.Diagnostics();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_EQ(guest.Click(FirstGameX, FirstGameY), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_EQ(guest.Click(ListOkX, ListOkY), 0);
    ASSERT_TRUE(guest.WaitForSetup()) << "the guest's set-up did not open\n"
                                      << guest.Diagnostics() << host.Diagnostics();

    // Two programs on one machine: only the host listens on the game's session port; the guest's
    // socket has a port of its own.
    const std::set<int> hostPorts = UdpPortsOf(host.game->Pid());
    const std::set<int> guestPorts = UdpPortsOf(guest.game->Pid());
    EXPECT_EQ(hostPorts.count(platform::session::DefaultSessionPort), 1u);
    EXPECT_EQ(guestPorts.count(platform::session::DefaultSessionPort), 0u);
    EXPECT_FALSE(guestPorts.empty());

    // The host picks a scenario, which both pages then show, and the random map again: each a
    // choice the two programs agree on.
    const int randomPreview = host.Count(Preview, IsPreviewGreen);
    const auto scenarioShown = [&](Machine& m) {
        return m.WaitFor([&] { return m.Count(Preview, IsPreviewGreen) > randomPreview + 2000; },
                         15);
    };
    const auto randomShown = [&](Machine& m) {
        return m.WaitFor([&] { return m.Count(Preview, IsPreviewGreen) < randomPreview + 200; },
                         15);
    };
    ASSERT_EQ(host.Click(ScenarioX, ScenarioY), 0);
    ASSERT_TRUE(scenarioShown(host)) << "no scenario preview\n" << host.Diagnostics();
    ASSERT_TRUE(scenarioShown(guest)) << "no scenario preview\n" << guest.Diagnostics();
    ASSERT_EQ(host.Click(RandomMapX, RandomMapY), 0);
    ASSERT_TRUE(randomShown(host)) << "the scenario stays\n" << host.Diagnostics();
    ASSERT_TRUE(randomShown(guest)) << "the scenario stays\n" << guest.Diagnostics();

    // Both take a slot and mark it ready.
    const uint64_t openSlot = host.ParkedHash(PlayerCaption(0));
    ASSERT_EQ(host.Click(PlayerX, SlotY(0)), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    ASSERT_EQ(host.Click(PlayerX, SlotY(0) + 10), 0);
    ASSERT_TRUE(host.WaitFor([&] { return host.ParkedHash(PlayerCaption(0)) != openSlot; }, 10))
        << "the host did not take slot 0\n"
        << host.Diagnostics();
    ASSERT_TRUE(guest.ClickForChange(PlayerX, SlotY(1), PlayerCaption(1)))
        << "the guest did not take slot 1\n"
        << guest.Diagnostics();
    ASSERT_TRUE(host.WaitFor([&] { return host.ParkedHash(PlayerCaption(1)) != openSlot; }, 10))
        << "the host does not see the guest's slot\n"
        << host.Diagnostics();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const uint64_t guestNotReady = host.ParkedHash(ReadyMark(1));
    ASSERT_TRUE(guest.ClickForChange(ReadyX, SlotY(1), ReadyMark(1))) << "the guest's ready mark\n"
                                                                      << guest.Diagnostics();
    ASSERT_TRUE(host.WaitFor([&] { return host.ParkedHash(ReadyMark(1)) != guestNotReady; }, 5))
        << "the host does not see the guest ready\n"
        << host.Diagnostics();
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    ASSERT_TRUE(host.ClickForChange(ReadyX, SlotY(0), ReadyMark(0))) << "the host's ready mark\n"
                                                                     << host.Diagnostics();

    // Start: both windows go from the set-up to the loading screen.
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    ASSERT_EQ(host.Click(CornerX, CornerY), 0);
    bool hostLoading = false, guestLoading = false;
    const auto end = Clock::now() + std::chrono::seconds(60);
    while (Clock::now() < end && !(hostLoading && guestLoading) && host.game->Running() &&
           guest.game->Running()) {
        hostLoading = hostLoading || host.Count(LoadingBackground, IsLoadingBackground) > 2000;
        guestLoading = guestLoading || guest.Count(LoadingBackground, IsLoadingBackground) > 2000;
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    EXPECT_TRUE(hostLoading) << host.Diagnostics();
    EXPECT_TRUE(guestLoading) << guest.Diagnostics();

    // Both logs describe the same game.
    std::vector<std::string> hostStart, guestStart;
    host.WaitFor([&] { return (hostStart = StartLines(host.MultiplayerLog())).size() >= 3; }, 60);
    guest.WaitFor([&] { return (guestStart = StartLines(guest.MultiplayerLog())).size() >= 3; },
                  60);
    ASSERT_GE(hostStart.size(), 3u) << host.Diagnostics();
    EXPECT_NE(hostStart[0].find("map random"), std::string::npos) << hostStart[0];
    EXPECT_EQ(hostStart, guestStart) << host.Diagnostics() << guest.Diagnostics();
    // Both battles begin.
    EXPECT_TRUE(WaitForLogLine(host.folders, *host.game, "The battle's first frame", 90))
        << host.Diagnostics();
    EXPECT_TRUE(WaitForLogLine(guest.folders, *guest.game, "The battle's first frame", 90))
        << guest.Diagnostics();
    // The two programs' messages pass each other's checks: none was dropped.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    EXPECT_EQ(host.MultiplayerLog().find("Dropped message"), std::string::npos)
        << host.Diagnostics();
    EXPECT_EQ(guest.MultiplayerLog().find("Dropped message"), std::string::npos)
        << guest.Diagnostics();
    host.Close();
    guest.Close();

    // Each hero has played one battle more.
    EXPECT_EQ(BattlesPlayed(host.UserFolder(), "Host"), 1);
    EXPECT_EQ(BattlesPlayed(guest.UserFolder(), "Guest"), 1);
}

}  // namespace
