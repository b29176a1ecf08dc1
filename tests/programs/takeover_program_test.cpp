// A network game that outlives its host, as two people on a local network play it: two copies of
// the game on one machine (each with its own home folder, hero archive and X server, the
// multiplayer log on) meet as in the LAN test. The host picks "Dawn Raid", whose two computer
// sides are allied with the host's side against the guest's lone side, takes slot 0 and sets the
// fastest speed; the guest takes slot 1; both mark ready and the host starts. As soon as the
// battle is drawn the host quits (Alt+Q, Yes). The computer players ran on the host; the guest,
// the session's next host, takes them over, their troops overrun the guest's side, and the guest's
// game ends in the defeat box. Without the takeover their troops stand still and the battle does
// not end.
//
// The two games are separate programs rather than two machines in one test process: the battle
// and its screen, events, outcome, dice and game clock are each a single state of the program.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "frame/archives/archive_manager.h"
#include "frame/frame_state.h"
#include "heroes/archive/hero_archive.h"
#include "heroes/creation/new_hero.h"
#include "heroes/heroes_state.h"
#include "heroes/records/hero_record.h"
#include "tests/programs/program_harness.h"
#include "tests/programs/program_network.h"

namespace {

using namespace tess_test;

[[maybe_unused]] const bool privateNetwork = UsePrivateNetwork(false);

// The menu's backdrop and its multiplayer choice; the roster's portrait; the glowing button at the
// bottom right (the roster's Start, the connection screen's Continue, the set-up's Start).
constexpr Area MenuBackground{200, 440, 100, 20};
constexpr int MultiplayerX = 88, MultiplayerY = 360;
constexpr Area RosterPortrait{280, 125, 240, 300};
constexpr int CornerX = 674, CornerY = 560;
// The connection screen's TCP/IP choice.
constexpr int TcpX = 300, TcpY = 290;
constexpr Area TcpBox{250, 280, 20, 20};
// Host or join (window 273 at (219, 173)), and the entry and OK of the name and address windows.
constexpr Area SmallWindow{219, 173, 362, 254};
constexpr int JoinX = 399, JoinY = 245;
constexpr int HostX = 399, HostY = 295;
constexpr int EntryX = 399, EntryY = 275;
constexpr Area EntryArea{249, 263, 300, 24};
constexpr int EntryOkX = 479, EntryOkY = 385;
// The games list (window 275 at (207, 95)): the window, its first row and OK.
constexpr Area GamesList{207, 95, 362, 254};
constexpr Area FirstGameRow{227, 130, 300, 18};
constexpr int FirstGameX = 377, FirstGameY = 139;
constexpr int ListOkX = 467, ListOkY = 317;
// The set-up page: the scenario list's frame and its third row (Dawn Raid, after the random map
// and Crowns at War), the map's preview, the speed button; a slot panel's player button and
// ready mark (panel i at (22, 201 + 31 i)).
constexpr Area ListFrame{517, 27, 266, 126};
constexpr int DawnRaidX = 600, DawnRaidY = 75;
constexpr int SpeedX = 540, SpeedY = 428;
constexpr Area Preview{29, 19, 128, 128};
constexpr int PlayerX = 101, ReadyX = 472;
constexpr int SlotY(int slot) {
    return 215 + 31 * slot;
}
constexpr Area PlayerCaption(int slot) {
    return Area{26, 203 + 31 * slot, 150, 24};
}
constexpr Area ReadyMark(int slot) {
    return Area{462, 205 + 31 * slot, 20, 20};
}

// The battle: the victory conditions box's title, the quit question's Yes, the outcome box's text.
constexpr Area VictoryTitleArea{330, 88, 140, 30};
constexpr int QuitYesX = 482, QuitYesY = 303;
constexpr Area OutcomeTextArea{300, 325, 200, 50};

bool IsMenuBackground(int r, int g, int b) {
    return std::abs(r - 0x14) <= 12 && std::abs(g - 0x50) <= 12 && std::abs(b - 0x5A) <= 12;
}
bool IsWhite(int r, int g, int b) {
    return r > 240 && g > 240 && b > 240;
}
bool IsGold(int r, int g, int b) {
    return r > 170 && g > 115 && g < 175 && b < 95;
}

// The golden title font of the battle's boxes.
bool IsGolden(int r, int g, int b) {
    return r > 190 && g > 140 && b < 120;
}

// A private Xvfb of 1024 x 768 in true colour for one program.
class OwnXServer {
public:
    OwnXServer() {
        int fds[2];
        if (::pipe(fds) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(fds[0]);
            const int null = ::open("/dev/null", O_WRONLY);
            if (null >= 0) ::dup2(null, 2);
            const std::string fd = std::to_string(fds[1]);
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24",
                     "-nolisten", "tcp", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        std::string number;
        char c;
        while (::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        ::close(fds[0]);
        if (!number.empty()) name_ = ":" + number;
    }
    ~OwnXServer() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& Name() const { return name_; }

private:
    pid_t pid_ = -1;
    std::string name_;
};

// Stores a new hero in the user folder's archive through the game's own archive code and makes it
// the preselected one.
bool StoreHero(const GameFolders& folders, const fs::path& user, const std::string& name) {
    fs::create_directories(user);
    fs::copy_file(folders.Install() / "Data" / "Data.rsq", user / "HeroData.rsq");
    ResetFrameState();
    ResetHeroesState();
    GetFrameState().folders.userRoot = user.string();
    GetFrameState().folders.installFolder = folders.Install().string();
    GetFrameState().archiveManager = std::make_unique<ArchiveManager>();
    GetArchiveManager()->InitArchiveManager();
    HeroRecord hero;
    ApplyNewHeroDefaults(hero);
    hero.name = name;
    hero.level = 1;
    const std::vector<uint8_t> bytes = HeroRecordToBytes(hero);
    HeroRecordBytes record{};
    std::copy(bytes.begin(), bytes.end(), record.begin());
    const bool stored = StoreNewHero(record) && WritePreselectedHero(name);
    ResetHeroesState();
    ResetFrameState();
    return stored;
}

// One player's copy of the game: its X server, folders, program and window.
struct Machine {
    std::string hero;
    OwnXServer server;
    GameFolders folders;
    std::unique_ptr<Child> game;
    ::Display* x = nullptr;
    Window window = 0;

    explicit Machine(std::string heroName) : hero(std::move(heroName)) {}
    ~Machine() {
        if (x) XCloseDisplay(x);
    }
    fs::path UserFolder() const { return folders.Home() / "Documents" / "Vornhalt Tessarund II"; }
    std::string Id() const { return std::to_string(window); }
    std::string MultiplayerLog() const {
        return ReadFile(UserFolder() / "Tessarund_Multiplayer_000.log");
    }
    std::string Diagnostics() const {
        return hero + ":\n" + ReadFile(folders.StartupLog()) + "\n--- multiplayer log:\n" +
               MultiplayerLog() + "\n--- stderr:\n" + (game ? game->Stderr() : std::string());
    }

    // Starts the game with the multiplayer log on and goes through the videos to the menu,
    // closing its first-visit help.
    ::testing::AssertionResult StartToMenu() {
        if (server.Name().empty()) return ::testing::AssertionFailure() << "no X server";
        if (!StoreHero(folders, UserFolder(), hero))
            return ::testing::AssertionFailure() << "hero not stored";
        auto env = GameEnvironment(folders);
        env["DISPLAY"] = server.Name();
        env["SDL_VIDEODRIVER"] = std::string("x11");
        env["ALSOFT_DRIVERS"] = std::string("null");
        env["TESSARUND_SAMPLE_MAP"] = std::nullopt;
        game = std::make_unique<Child>(std::vector<std::string>{ProgramPath(), "LOG"},
                                       folders.Install(), env, true);
        if (!game->Started()) return ::testing::AssertionFailure() << "not started";
        if (!WaitForLogLine(folders, *game, "   Playing has started successfully", 60))
            return ::testing::AssertionFailure() << "the logo did not start\n" << Diagnostics();
        x = XOpenDisplay(server.Name().c_str());
        if (!x) return ::testing::AssertionFailure() << "no X connection";
        XSetErrorHandler([](::Display*, XErrorEvent*) { return 0; });
        for (int i = 0; i < 200 && !window; ++i) {
            window = FindWindow(x, DefaultRootWindow(x), WindowTitle);
            if (!window) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (!window) return ::testing::AssertionFailure() << "no window";
        Xdotool(server.Name(), "windowfocus " + Id());
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        Key("Escape");
        if (!WaitForLogLine(folders, *game, "   Successfully playing VTQ2Intro.bik", 10))
            return ::testing::AssertionFailure() << "no intro\n" << Diagnostics();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        Key("Escape");
        if (!WaitFor([&] { return Count(MenuBackground, IsMenuBackground) >= 1000; }, 15))
            return ::testing::AssertionFailure() << "no menu\n" << Diagnostics();
        CloseFirstVisitHelp();
        return ::testing::AssertionSuccess();
    }

    void Key(const std::string& key) { Xdotool(server.Name(), "key " + key); }
    // A screen's first visit shows its help over it; Escape closes it after its guard time.
    void CloseFirstVisitHelp() {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        Key("Escape");
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    int Count(Area area, const PixelTest& test) { return CountWindowPixels(x, window, area, test); }
    // Parks the pointer away from what is measured.
    void Park() {
        int wx = 0, wy = 0;
        GameToWindow(x, window, 790, 590, wx, wy);
        XWarpPointer(x, 0, window, 0, 0, 0, 0, wx, wy);
        XFlush(x);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    uint64_t Hash(Area area) {
        uint64_t h = 1469598103934665603ull;
        CountWindowPixels(x, window, area, [&](int r, int g, int b) {
            h = (h ^ uint64_t(r << 16 | g << 8 | b)) * 1099511628211ull;
            return false;
        });
        return h;
    }
    uint64_t ParkedHash(Area area) {
        Park();
        return Hash(area);
    }
    bool WaitFor(const std::function<bool()>& done, int seconds) {
        const auto end = Clock::now() + std::chrono::seconds(seconds);
        while (Clock::now() < end && game->Running()) {
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }
    int Click(int gx, int gy) {
        int wx = 0, wy = 0;
        GameToWindow(x, window, gx, gy, wx, wy);
        // The pointer comes from elsewhere, as a person's hand does, so the screen sees it enter.
        return Xdotool(server.Name(), "mousemove --window " + Id() + " " + std::to_string(wx / 2) +
                                          " " + std::to_string(wy / 2) + " sleep 0.2 " +
                                          "mousemove --window " + Id() + " " + std::to_string(wx) +
                                          " " + std::to_string(wy) + " sleep 0.2 click 1");
    }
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
        if (Click(gx, gy) != 0) return false;
        if (Xdotool(server.Name(), "windowfocus --sync " + Id()) != 0) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return Xdotool(server.Name(), "type --delay 80 '" + text + "'") == 0;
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

    void Close() {
        SendCloseRequest(x, window);
        const std::optional<int> status = game->Wait(60);
        ASSERT_TRUE(status.has_value()) << hero << " did not end after the close request";
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << Diagnostics();
    }
};

bool Ready() {
    return std::system("command -v xdotool >/dev/null 2>&1") == 0 &&
           std::system("command -v Xvfb >/dev/null 2>&1") == 0;
}

// Writes the game's screen as a PPM picture into the test's working folder (for a failure's
// diagnosis).
void Screenshot(Machine& m, const std::string& name) {
    std::vector<uint8_t> rgb;
    m.Count({0, 0, GameScreenWidth, GameScreenHeight}, [&](int r, int g, int b) {
        rgb.insert(rgb.end(), {uint8_t(r), uint8_t(g), uint8_t(b)});
        return false;
    });
    int left = 0, top = 0, right = 0, bottom = 0;
    GameToWindow(m.x, m.window, 0, 0, left, top);
    GameToWindow(m.x, m.window, GameScreenWidth, GameScreenHeight, right, bottom);
    const size_t width = size_t(right - left);
    if (width == 0 || rgb.size() % (3 * width) != 0) return;
    std::FILE* f = std::fopen((name + ".ppm").c_str(), "wb");
    if (!f) return;
    std::fprintf(f, "P6\n%zu %zu\n255\n", width, rgb.size() / (3 * width));
    std::fwrite(rgb.data(), 1, rgb.size(), f);
    std::fclose(f);
}

TEST(ProgramTakeover, TheGuestTakesOverTheComputerPlayersWhenTheHostQuitsAndTheBattleEnds) {
    if (!Ready()) GTEST_SKIP() << "no xdotool or no Xvfb";
    Machine host("Host");
    Machine guest("Guest");
    ASSERT_TRUE(host.StartToMenu());
    ASSERT_TRUE(guest.StartToMenu());
    ASSERT_TRUE(host.GoToHostOrJoin());
    ASSERT_TRUE(guest.GoToHostOrJoin());

    // The guest asks at the loopback address; the host opens the game; the guest joins it.
    ASSERT_TRUE(guest.ClickForChange(JoinX, JoinY, SmallWindow)) << guest.Diagnostics();
    const uint64_t noAddress = guest.ParkedHash(EntryArea);
    ASSERT_TRUE(guest.Type(EntryX, EntryY, "127.0.0.1"));
    ASSERT_TRUE(guest.WaitFor([&] { return guest.ParkedHash(EntryArea) != noAddress; }, 5));
    ASSERT_TRUE(guest.ClickForChange(EntryOkX, EntryOkY, GamesList)) << guest.Diagnostics();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const uint64_t emptyList = guest.ParkedHash(FirstGameRow);
    ASSERT_TRUE(host.ClickForChange(HostX, HostY, SmallWindow)) << host.Diagnostics();
    const uint64_t noName = host.ParkedHash(EntryArea);
    ASSERT_TRUE(host.Type(EntryX, EntryY, "Takeover"));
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

    // The host picks Dawn Raid (its slots 2 and 3 are the computer's), takes slot 0 and steps
    // the speed from normal to fastest; the guest takes slot 1.
    const uint64_t randomPreview = host.ParkedHash(Preview);
    ASSERT_EQ(host.Click(DawnRaidX, DawnRaidY), 0);
    ASSERT_TRUE(host.WaitFor([&] { return host.ParkedHash(Preview) != randomPreview; }, 15))
        << "no scenario preview\n"
        << host.Diagnostics();
    std::this_thread::sleep_for(std::chrono::seconds(1));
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
    for (int step = 0; step < 2; ++step) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        ASSERT_EQ(host.Click(SpeedX, SpeedY), 0);
    }

    // Both mark ready; the host starts.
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
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    ASSERT_EQ(host.Click(CornerX, CornerY), 0);
    ASSERT_TRUE(WaitForLogLine(host.folders, *host.game, "The battle's first frame", 90))
        << host.Diagnostics();
    ASSERT_TRUE(WaitForLogLine(guest.folders, *guest.game, "The battle's first frame", 90))
        << guest.Diagnostics();
    const std::string start = guest.MultiplayerLog();
    EXPECT_NE(start.find("Side 2: race 0 colour 2 team 1 level 2 player -1"), std::string::npos)
        << start;
    EXPECT_NE(start.find("Side 3: race 5 colour 3 team 1 level 2 player -1"), std::string::npos)
        << start;

    // The host closes its victory conditions box and quits at once, as a person does with
    // Alt+Q and Yes; its program ends.
    ASSERT_TRUE(host.WaitFor([&] { return host.Count(VictoryTitleArea, IsGolden) > 20; }, 20))
        << "no victory conditions box\n"
        << host.Diagnostics();
    host.Key("Return");
    ASSERT_TRUE(host.WaitFor([&] { return host.Count(VictoryTitleArea, IsGolden) <= 2; }, 10))
        << "the victory conditions box stayed";
    host.Key("alt+q");
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    ASSERT_EQ(host.Click(QuitYesX, QuitYesY), 0);
    const std::optional<int> status = host.game->Wait(30);
    ASSERT_TRUE(status.has_value()) << "the host did not quit\n" << host.Diagnostics();
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << host.Diagnostics();

    // The guest, left alone with the computer players, is overrun by them.
    guest.Key("Return");
    const bool ended =
        guest.WaitFor([&] { return guest.Count(OutcomeTextArea, IsGolden) > 20; }, 240);
    if (!ended) Screenshot(guest, "takeover_guest");
    ASSERT_TRUE(ended) << "the guest's battle did not end\n" << guest.Diagnostics();
    guest.Close();
}

}  // namespace
