// Two copies of the game on one machine play an evening of network games against each other, as
// two people on a local network do: each has its own home folder and X server in one desktop
// session, and runs with the multiplayer log on ("LOG"). Real clicks and keys only: the host goes
// from the menu's multiplayer choice through the hero roster (its hero "Host" stored before) to
// the connection screen, the guest the first time through the creation of its hero "Guest" on an
// empty home folder and later through the roster; both pick TCP/IP; the guest asks at address
// 127.0.0.1, the host opens "LanTest", and the guest picks the game from the list when it appears.
// The first time the host picks a scenario and then the random map; both take a slot and mark it
// ready; the host starts. Both windows then show the loading screen, both multiplayer logs hold the
// same seed, map values and sides, and both battles begin with no message dropped. The guest then
// leaves, and the host reads that it gave up and left. The same two programs meet again and play a
// second battle, which starts as the first did; the host leaves it. Each hero has two battles
// more.
//
// The programs use the game's own session port. The test runs them in a network of its own (a
// private network namespace with only the loopback interface, where the system allows one), so
// that another test or program hosting on that port at the same time meets neither of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <regex>
#include <set>

#include "platform/session/session.h"
#include "tests/programs/lan_machine.h"
#include "tests/programs/program_network.h"

namespace {

using namespace tess_test;

[[maybe_unused]] const bool privateNetwork = UsePrivateNetwork(false);

// The loading screen's background, below its players panel and beside its texts.
constexpr Area LoadingBackground{20, 480, 200, 40};

bool IsLoadingBackground(int r, int g, int b) {
    return std::abs(r - 0x3C) <= 12 && std::abs(g - 0x28) <= 12 && std::abs(b - 0x14) <= 12;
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

// The battle's leave dialog.
constexpr Area LeaveDialog{220, 110, 376, 269};
constexpr int LeaveX = 482, LeaveY = 303;

// A player leaves the battle: Alt+R opens the leave dialog, whose leave button ends the battle.
void LeaveBattle(Machine& m) {
    ASSERT_EQ(m.Click(400, 348), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const uint64_t field = m.ParkedHash(LeaveDialog);
    m.Key("alt+r");
    ASSERT_TRUE(m.WaitFor([&] { return m.ParkedHash(LeaveDialog) != field; }, 10))
        << "no leave dialog\n"
        << m.Diagnostics();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_EQ(m.Click(LeaveX, LeaveY), 0);
}

// The texts of the battle's screen messages of side 1 (a left-aligned line at the top: a
// surrender) and of the main message in its lower left box (a departure), left of where the
// outcome box opens.
constexpr Area SurrenderLine{40, 84, 170, 16};
constexpr Area DepartureLine{40, 383, 170, 16};
bool IsMessageText(int r, int g, int b) {
    return r > 200 && g > 180 && b < 120;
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

// The two programs' messages passed each other's checks (none was dropped); both close cleanly
// and each hero has played `battles` battles more.
void ExpectCleanEvening(Machine& host, Machine& guest, int battles) {
    for (Machine* m : {&host, &guest}) {
        EXPECT_EQ(m->MultiplayerLog().find("Dropped message"), std::string::npos)
            << m->Diagnostics();
    }
    host.Close();
    guest.Close();
    EXPECT_EQ(BattlesPlayed(host.UserFolder(), "Host"), battles);
    EXPECT_EQ(BattlesPlayed(guest.UserFolder(), "Guest"), battles);
}

// How often a line stands in a program's start-up log.
int LogLineCount(const Machine& m, const std::string& line) {
    const std::string log = ReadFile(m.folders.StartupLog());
    int count = 0;
    for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++count;
    return count;
}

// Waits until the start-up log holds `line` at least `times` times.
bool WaitForLogLineCount(Machine& m, const std::string& line, int times, int seconds) {
    return m.WaitFor([&] { return LogLineCount(m, line) >= times; }, seconds);
}

// The set-up page's help line, under the slot panels.
constexpr Area SetupHelpLine{40, 400, 600, 20};

// What follows a battle: its outcome's "click to continue", the result window's continue and the
// retinue page's next.
constexpr int AfterBattleClicks[][2] = {{400, 348}, {686, 520}, {648, 559}};

// Each machine clicks through its outcome, result window and retinue page, now and then, until its
// main menu shows.
void ClickThroughToMenu(Machine& host, Machine& guest) {
    for (Machine* m : {&host, &guest}) {
        auto lastClick = Clock::now();
        size_t next = 0;
        const bool menu = m->WaitFor(
            [&] {
                if (m->Count(MenuBackdropArea, IsMenuBackdrop) > 1000) return true;
                if (Clock::now() - lastClick > std::chrono::seconds(2)) {
                    const auto& at = AfterBattleClicks[next++ % std::size(AfterBattleClicks)];
                    m->Click(at[0], at[1]);
                    lastClick = Clock::now();
                }
                return false;
            },
            120);
        ASSERT_TRUE(menu) << "no main menu after the battle\n" << m->Diagnostics();
    }
}

// What the first meeting shows besides the second: only the host listens on the game's session
// port, and the scenario and the random map the host picks show on both pages.
void CheckFirstMeeting(Machine& host, Machine& guest) {
    // Two programs on one machine: only the host listens on the game's session port; the guest's
    // socket has a port of its own.
    const std::set<int> hostPorts = UdpPortsOf(host.game->Pid());
    const std::set<int> guestPorts = UdpPortsOf(guest.game->Pid());
    EXPECT_EQ(hostPorts.count(platform::session::DefaultSessionPort), 1u);
    EXPECT_EQ(guestPorts.count(platform::session::DefaultSessionPort), 0u);
    EXPECT_FALSE(guestPorts.empty());

    // The host picks a scenario, which both pages then show, and the random map again: each a
    // choice the two programs agree on.
    // Each page is measured against its own random map: the guest's option texts beside the
    // preview are drawn in the disabled grey, which this test counts as green.
    const int randomHost = host.Count(Preview, IsPreviewGreen);
    const int randomGuest = guest.Count(Preview, IsPreviewGreen);
    const auto randomOf = [&](Machine& m) { return &m == &host ? randomHost : randomGuest; };
    const auto scenarioShown = [&](Machine& m) {
        return m.WaitFor([&] { return m.Count(Preview, IsPreviewGreen) > randomOf(m) + 2000; }, 15);
    };
    const auto randomShown = [&](Machine& m) {
        return m.WaitFor([&] { return m.Count(Preview, IsPreviewGreen) < randomOf(m) + 200; }, 15);
    };
    ASSERT_EQ(host.Click(ScenarioX, ScenarioY), 0);
    ASSERT_TRUE(scenarioShown(host)) << "no scenario preview\n" << host.Diagnostics();
    ASSERT_TRUE(scenarioShown(guest)) << "no scenario preview\n" << guest.Diagnostics();
    ASSERT_EQ(host.Click(RandomMapX, RandomMapY), 0);
    ASSERT_TRUE(randomShown(host)) << "the scenario stays\n" << host.Diagnostics();
    ASSERT_TRUE(randomShown(guest)) << "the scenario stays\n" << guest.Diagnostics();
}

// Both windows go from the set-up to the loading screen.
void ExpectLoadingScreens(Machine& host, Machine& guest) {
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
}

// The guest leaves the battle: the host reads why its battle ends, that the guest gave up and
// left.
void GuestLeaves(Machine& host, Machine& guest) {
    ASSERT_NO_FATAL_FAILURE(LeaveBattle(guest));
    const auto departureShown = [&] {
        const auto look = [&] {
            return host.Count(SurrenderLine, IsMessageText) +
                   host.Count(DepartureLine, IsMessageText);
        };
        if (look() < 60) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return look() >= 60;
    };
    EXPECT_TRUE(host.WaitFor(departureShown, 20)) << "no word of the guest's departure\n"
                                                  << host.Diagnostics();
    host.Screenshot("lan_host_guest_left");
}

// An evening of two games: the same two programs meet, play a battle that the guest leaves, meet
// again and play a second battle, which starts as the first did and which the host leaves.
TEST(ProgramLanGame, AHostAndANewGuestPlayTheSameBattleAndASecondOneAfterIt) {
    if (!CanRunTwoMachines()) GTEST_SKIP() << "no xdotool or no Xvfb";
    const SessionPortTurn port;  // before the machines: it is let go after they end
    Machine host("Host");
    // The guest starts on an empty home folder, as a new player: its hero is made on the way.
    Machine guest("Guest", false);
    ASSERT_TRUE(host.StartToMenu());
    ASSERT_TRUE(guest.StartToMenu());
    for (int battle = 1; battle <= 2; ++battle) {
        SCOPED_TRACE("battle " + std::to_string(battle));
        ASSERT_TRUE(host.GoToHostOrJoin());
        ASSERT_TRUE(guest.GoToHostOrJoin());
        // The second time, the join and host entries hold the texts typed the first time:
        // typing them again must not add to them.
        ASSERT_NO_FATAL_FAILURE(MeetAtLoopback(host, guest, "LanTest"));
        if (battle == 1) {
            host.Screenshot("lan_host_setup");
            guest.Screenshot("lan_guest_setup");
            ASSERT_NO_FATAL_FAILURE(CheckFirstMeeting(host, guest));
        }
        ASSERT_NO_FATAL_FAILURE(TakeSlots(host, guest));
        // The host's ready box refuses it while the guest is not ready, and the page says when
        // the host may mark itself: the help line under the panels fills.
        const uint64_t noHelp = host.ParkedHash(SetupHelpLine);
        ASSERT_EQ(host.Click(ReadyX, SlotY(0)), 0);
        EXPECT_TRUE(host.WaitFor([&] { return host.Hash(SetupHelpLine) != noHelp; }, 10))
            << "no word why the host's ready mark was refused\n"
            << host.Diagnostics();
        host.Screenshot("lan_host_ready_refused");
        ASSERT_NO_FATAL_FAILURE(MarkReadyAndStart(host, guest));
        if (battle == 1) ExpectLoadingScreens(host, guest);

        // Both logs describe the same games.
        std::vector<std::string> hostStart, guestStart;
        const size_t lines = 3 * static_cast<size_t>(battle);
        host.WaitFor(
            [&] { return (hostStart = StartLines(host.MultiplayerLog())).size() >= lines; }, 60);
        guest.WaitFor(
            [&] { return (guestStart = StartLines(guest.MultiplayerLog())).size() >= lines; }, 60);
        ASSERT_GE(hostStart.size(), lines) << host.Diagnostics();
        const auto game = std::find_if(hostStart.rbegin(), hostStart.rend(), [](const auto& l) {
            return l.rfind("Game start:", 0) == 0;
        });
        ASSERT_NE(game, hostStart.rend());
        EXPECT_NE(game->find("map random"), std::string::npos) << *game;
        EXPECT_EQ(hostStart, guestStart) << host.Diagnostics() << guest.Diagnostics();
        for (Machine* m : {&host, &guest}) {
            ASSERT_TRUE(WaitForLogLineCount(*m, "The battle's first frame", battle, 120))
                << "battle " << battle << " did not begin\n"
                << m->Diagnostics();
        }
        std::this_thread::sleep_for(std::chrono::seconds(3));
        host.Screenshot("lan_two_battles_host_" + std::to_string(battle));
        guest.Screenshot("lan_two_battles_guest_" + std::to_string(battle));
        if (battle == 1) {
            ASSERT_NO_FATAL_FAILURE(GuestLeaves(host, guest));
        } else {
            ASSERT_NO_FATAL_FAILURE(LeaveBattle(host));
        }
        ASSERT_NO_FATAL_FAILURE(ClickThroughToMenu(host, guest));
    }
    ExpectCleanEvening(host, guest, 2);
}

}  // namespace
