// Two copies of the game on one machine, as two people on a local network play: each a Machine
// with its own home folder, hero archive and X server in one desktop session, started with the
// multiplayer log on, and the steps both network tests take with them: from the menu through the
// roster to TCP/IP, the guest's search at the loopback address and the host's opened game, and
// the two ready marks.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/session/session.h"
#include "tests/programs/hero_creation_steps.h"
#include "tests/programs/program_heroes.h"
#include "tests/programs/program_network.h"
#include "tests/programs/program_run.h"
#include "tests/programs/setup_screens.h"

namespace tess_test {

// The menu's multiplayer choice; the roster's portrait.
inline constexpr int MultiplayerX = 88, MultiplayerY = 360;
inline constexpr Area RosterPortrait{280, 125, 240, 300};
// The games list (window 275 at (207, 95)): the window, its first row and OK.
inline constexpr Area GamesList{207, 95, 362, 254};
inline constexpr Area FirstGameRow{227, 130, 300, 18};
inline constexpr int FirstGameX = 377, FirstGameY = 139;
inline constexpr int ListOkX = 467, ListOkY = 317;

// The stored hero's portrait on the roster.
inline bool IsPortraitWhite(int r, int g, int b) {
    return r > 240 && g > 240 && b > 240;
}
// Anything but the black of a faded-out screen.
inline bool IsLit(int r, int g, int b) {
    return r + g + b > 30;
}

// Whether two programs can be run, each on an X server of its own.
inline bool CanRunTwoMachines() {
    return HasXdotool() && std::system("command -v Xvfb >/dev/null 2>&1") == 0;
}

// The runtime folder of the desktop session both copies are started from: one for every copy of
// this test program, as one person's session gives every program it starts the same one.
inline const fs::path& SessionRuntimeFolder() {
    struct Folder {
        fs::path path;
        Folder() {
            std::string pattern = (fs::temp_directory_path() / "tessarund-session-XXXXXX").string();
            if (::mkdtemp(pattern.data()) != nullptr) path = pattern;
        }
        ~Folder() {
            std::error_code ec;
            if (!path.empty()) fs::remove_all(path, ec);
        }
    };
    static const Folder folder;
    return folder.path;
}

// The hosting program's network session listens on one fixed port of the machine. A second
// program that hosts while it is taken (one of another suite run beside this one, or of a local
// network test) cannot open its session, and its game goes back to the game room instead of the
// set-up page. A test whose program hosts holds this lock from its beginning to the program's
// end, so that the suites that host take their turns, and waits for the port to be free right
// before its host starts a game (a program of a test that takes no turn may hold it). A test
// program in a network of its own (program_network.h) has the port to itself and takes no turn.
class SessionPortTurn {
public:
    SessionPortTurn() {
        if (InPrivateNetwork()) return;
        const std::filesystem::path path =
            std::filesystem::temp_directory_path() / "tessarund-session-port.lock";
        fd_ = ::open(path.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0666);
        if (fd_ >= 0) ::flock(fd_, LOCK_EX);
    }
    ~SessionPortTurn() {
        if (fd_ >= 0) ::close(fd_);  // closing lets the lock go
    }
    SessionPortTurn(const SessionPortTurn&) = delete;
    SessionPortTurn& operator=(const SessionPortTurn&) = delete;

    // Waits until no program holds the port; false when it stays taken.
    static bool WaitUntilFree(int seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (!PortFree()) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        }
        return true;
    }

private:
    static bool PortFree() {
        const int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (s < 0) return true;
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_port = htons(platform::session::DefaultSessionPort);
        at.sin_addr.s_addr = htonl(INADDR_ANY);
        const bool free = ::bind(s, reinterpret_cast<const sockaddr*>(&at), sizeof at) == 0;
        ::close(s);
        return free;
    }
    int fd_ = -1;
};

// One player's copy of the game: its own X server, home folder, program and window, started as
// the README tells a person to: from one session (its runtime folder shared with the other copy)
// and with the session's own sound set-up.
struct Machine : OwnRun {
    std::string hero;
    // Whether the hero is stored in the home folder before the start; without, the home folder
    // starts empty, as a new player's does, and the multiplayer choice goes through the hero's
    // creation.
    bool heroStored;

    explicit Machine(std::string heroName, bool storedBeforeStart = true)
        : OwnRun(XServer::Private{true}), hero(std::move(heroName)), heroStored(storedBeforeStart) {
        environment["XDG_RUNTIME_DIR"] = SessionRuntimeFolder().string();
        environment["ALSOFT_DRIVERS"] = std::nullopt;
    }
    std::string MultiplayerLog() const {
        return ReadFile(UserFolder() / "Tessarund_Multiplayer_000.log");
    }
    std::string Diagnostics() const override {
        const std::string ended = game ? game->EndDescription() : std::string();
        return hero + ":\n" + (ended.empty() ? std::string() : ended + "\n") +
               ReadFile(folders.StartupLog()) + "\n--- multiplayer log:\n" + MultiplayerLog() +
               "\n--- stderr:\n" + (game ? game->Stderr() : std::string());
    }

    // Starts the game with the multiplayer log on and goes through the videos to the menu,
    // closing its first-visit help.
    ::testing::AssertionResult StartToMenu() {
        if (server.Name().empty()) return ::testing::AssertionFailure() << "no X server";
        if (heroStored && !StorePreselectedHero(folders, hero))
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

    // With no hero stored, the multiplayer choice opens the hero's creation: the first race and
    // portrait are taken and the name typed; the creation then leads to the connection screen.
    ::testing::AssertionResult CreateHeroToConnection() {
        if (!WaitFor([&] { return Count(PagePicture, IsPortraitWhite) > 100; }, 30))
            return ::testing::AssertionFailure() << "no race page\n" << Diagnostics();
        std::this_thread::sleep_for(std::chrono::seconds(1));
        if (!ClickForChange(AcceptX, AcceptY, PagePicture))
            return ::testing::AssertionFailure() << "no name page\n" << Diagnostics();
        CloseFirstVisitHelp();
        if (!Type(NameX, NameY, hero)) return ::testing::AssertionFailure() << "not typed";
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        if (Click(AcceptX, AcceptY) != 0) return ::testing::AssertionFailure() << "xdo";
        // The creation fades the screen out (within half a second); the connection screen must
        // bring it back.
        std::this_thread::sleep_for(std::chrono::seconds(2));
        if (!WaitFor([&] { return Count(WholeScreen, IsLit) > 100000; }, 15))
            return ::testing::AssertionFailure() << "the screen stays black\n" << Diagnostics();
        Screenshot("lan_" + hero + "_connection");
        return ::testing::AssertionSuccess();
    }

    // From the menu through the roster (or the hero's creation) to the connection screen, TCP/IP
    // chosen and confirmed: host or join is asked.
    ::testing::AssertionResult GoToHostOrJoin() {
        if (Click(MultiplayerX, MultiplayerY) != 0) return ::testing::AssertionFailure() << "xdo";
        CloseFirstVisitHelp();
        if (!heroStored) {
            if (auto connection = CreateHeroToConnection(); !connection) return connection;
            // The hero made on the way is stored: the next visit meets it in the roster.
            heroStored = true;
            CloseFirstVisitHelp();
            return ChooseTcp();
        }
        // The roster shows the stored hero's portrait; its Start leads to the connection screen.
        if (!WaitFor([&] { return Count(RosterPortrait, IsPortraitWhite) > 100; }, 30))
            return ::testing::AssertionFailure() << "no roster\n" << Diagnostics();
        std::this_thread::sleep_for(std::chrono::seconds(1));
        if (!ClickForChange(CornerX, CornerY, RosterPortrait))
            return ::testing::AssertionFailure() << "the roster did not start\n" << Diagnostics();
        CloseFirstVisitHelp();
        return ChooseTcp();
    }
    // On the connection screen: TCP/IP chosen and confirmed. It is the first choice on a first
    // start and the remembered one later: a click on it keeps it.
    ::testing::AssertionResult ChooseTcp() {
        const uint64_t chosen = ParkedHash(TcpBox);
        if (Click(TcpX, TcpY) != 0) return ::testing::AssertionFailure() << "xdo";
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        if (ParkedHash(TcpBox) != chosen)
            return ::testing::AssertionFailure() << "TCP/IP was not the chosen connection\n"
                                                 << Diagnostics();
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

// Both at host or join: the guest asks at the loopback address before any game is open (its list
// stays empty), the host opens the game `name` and its set-up, and the guest's list finds the game
// when it looks again; the guest picks it and joins. Both end on the set-up page.
inline void MeetAtLoopback(Machine& host, Machine& guest, const std::string& name) {
    ASSERT_TRUE(guest.ClickForChange(JoinX, JoinY, SmallWindow)) << guest.Diagnostics();
    guest.Screenshot("lan_join_address");
    const uint64_t noAddress = guest.ParkedHash(EntryArea);
    ASSERT_TRUE(guest.Type(EntryX, EntryY, "127.0.0.1"));
    ASSERT_TRUE(guest.WaitFor([&] { return guest.ParkedHash(EntryArea) != noAddress; }, 5));
    ASSERT_TRUE(guest.ClickForChange(EntryOkX, EntryOkY, GamesList)) << guest.Diagnostics();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const uint64_t emptyList = guest.ParkedHash(FirstGameRow);

    ASSERT_TRUE(host.ClickForChange(HostX, HostY, SmallWindow)) << host.Diagnostics();
    host.Screenshot("lan_host_name");
    const uint64_t noName = host.ParkedHash(EntryArea);
    ASSERT_TRUE(host.Type(EntryX, EntryY, name));
    ASSERT_TRUE(host.WaitFor([&] { return host.ParkedHash(EntryArea) != noName; }, 5));
    ASSERT_EQ(host.Click(EntryOkX, EntryOkY), 0);
    ASSERT_TRUE(host.WaitForSetup()) << "the host's set-up did not open\n" << host.Diagnostics();

    ASSERT_TRUE(guest.WaitFor([&] { return guest.ParkedHash(FirstGameRow) != emptyList; }, 30))
        << "the games list shows no game\n"
        << guest.Diagnostics();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_EQ(guest.Click(FirstGameX, FirstGameY), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_EQ(guest.Click(ListOkX, ListOkY), 0);
    ASSERT_TRUE(guest.WaitForSetup()) << "the guest's set-up did not open\n"
                                      << guest.Diagnostics() << host.Diagnostics();
}

// On the set-up page: the host takes slot 0 (its button, then its first entry), the guest slot 1,
// and the host sees the guest's slot.
inline void TakeSlots(Machine& host, Machine& guest) {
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
}

// The guest marks ready, the host sees it and marks ready too, and the host starts. A ready mark
// toggles, so each is clicked once and given time to show: a second click on a loaded machine
// would take the mark back before the peer saw it.
inline void ClickReadyOnce(Machine& m, int slot) {
    const uint64_t before = m.ParkedHash(ReadyMark(slot));
    ASSERT_EQ(m.Click(ReadyX, SlotY(slot)), 0);
    ASSERT_TRUE(m.WaitFor([&] { return m.ParkedHash(ReadyMark(slot)) != before; }, 15))
        << "the ready mark of slot " << slot << " does not show\n"
        << m.Diagnostics();
}

inline void MarkReadyAndStart(Machine& host, Machine& guest) {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const uint64_t guestNotReady = host.ParkedHash(ReadyMark(1));
    ClickReadyOnce(guest, 1);
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_TRUE(host.WaitFor([&] { return host.ParkedHash(ReadyMark(1)) != guestNotReady; }, 15))
        << "the host does not see the guest ready\n"
        << host.Diagnostics();
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    ClickReadyOnce(host, 0);
    if (::testing::Test::HasFatalFailure()) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    ASSERT_EQ(host.Click(CornerX, CornerY), 0);
}

}  // namespace tess_test
