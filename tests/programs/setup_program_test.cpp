// The multiplayer screens and the pre-game set-up as a person meets them: the game started up on a
// copy of the sample content under X with the connection screen open (the hero roster that leads
// there is not part of the program yet). Real clicks choose TCP/IP, go on and host; real keys name
// the game; the set-up page opens. On it a slot's player button opens the player menu and its
// first line gives the slot to the player, a chat line appears once typed, a scenario picked from
// the list shows its preview, and Leave returns to the main menu.
//
// Hosting listens on the game's own session port: the test runs in a network of its own (see
// program_network.h), so that another test hosting at the same time does not hold that port.
#include <gtest/gtest.h>

#include <memory>

#include "tests/programs/program_harness.h"
#include "tests/programs/program_network.h"

namespace {

using namespace tess_test;

[[maybe_unused]] const bool privateNetwork = UsePrivateNetwork(true);

// The connection screen: the TCP/IP choice and Continue.
constexpr int TcpX = 300, TcpY = 290;
constexpr Area TcpBox{250, 280, 20, 20};
constexpr int ContinueX = 674, ContinueY = 560;
// Host in window 273, the name entry and OK of window 276 (both at (219, 173)).
constexpr int HostX = 399, HostY = 295;
constexpr int NameX = 399, NameY = 275;
constexpr int NameOkX = 479, NameOkY = 385;
constexpr Area SmallWindow{219, 173, 362, 254};
constexpr Area NameEntry{249, 263, 300, 24};
// The set-up page: the scenario list's frame, slot 0's player button, the chat's lines and
// entry, Leave.
constexpr Area ListFrame{517, 27, 266, 126};
constexpr int PlayerX = 101, PlayerY = 215;
constexpr Area PlayerCaption{26, 203, 150, 24};
constexpr Area ChatLines{505, 163, 280, 66};
constexpr int ChatX = 645, ChatY = 246;
constexpr int LeaveX = 126, LeaveY = 560;
// The scenario list's second row (the first is the random map) and the preview picture.
constexpr int SecondRowX = 600, SecondRowY = 57;
constexpr Area Preview{29, 19, 128, 128};
// The player menu opens at the pointer, its frame in the same gold as the page's frames.
constexpr Area MenuArea{80, 210, 260, 180};

std::string ProgramUnderTest() {
    const char* dir = std::getenv("TESS_TEST_BIN_DIR");
    return std::string(dir ? dir : ".") + "/setup_screen_check";
}

bool Gold(int r, int g, int b) {
    return r > 170 && g > 115 && g < 175 && b < 95;
}

struct SetupRun {
    XServer server;
    GameFolders folders;
    std::unique_ptr<Child> program;
    ::Display* x = nullptr;
    Window window = 0;

    ~SetupRun() {
        if (x) XCloseDisplay(x);
    }
    fs::path UserFolder() const { return folders.Home() / "Documents" / "Vornhalt Tessarund II"; }

    bool Start() {
        if (server.Name().empty()) return false;
        fs::remove_all(folders.Install() / "Video");
        auto env = GameEnvironment(folders);
        env["DISPLAY"] = server.Name();
        env["SDL_VIDEODRIVER"] = std::string("x11");
        program = std::make_unique<Child>(std::vector<std::string>{ProgramUnderTest()},
                                          folders.Install(), env, true);
        if (!program->Started()) return false;
        if (!WaitForLogLine(folders, *program, "Enter through main menu...", 30)) return false;
        x = XOpenDisplay(server.Name().c_str());
        if (!x) return false;
        XSetErrorHandler([](::Display*, XErrorEvent*) { return 0; });
        const auto end = Clock::now() + std::chrono::seconds(30);
        while (Clock::now() < end && program->Running()) {
            window = FindWindow(x, DefaultRootWindow(x), WindowTitle);
            XWindowAttributes a{};
            if (window && XGetWindowAttributes(x, window, &a) && a.map_state == IsViewable)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    // Parks the pointer away from what is measured.
    void ParkPointer() {
        int wx = 0, wy = 0;
        GameToWindow(x, window, 790, 590, wx, wy);
        XWarpPointer(x, 0, window, 0, 0, 0, 0, wx, wy);
        XFlush(x);
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    int Count(Area area, const PixelTest& test) { return CountWindowPixels(x, window, area, test); }
    // A sum over an area's pixels: it changes with what is drawn there.
    long Signature(Area area) {
        ParkPointer();
        long sum = 0;
        CountWindowPixels(x, window, area, [&](int r, int g, int b) {
            sum += r * 3 + g * 5 + b * 7;
            return false;
        });
        return sum;
    }
    // Waits until `done` holds; false after `seconds`.
    bool WaitFor(const std::function<bool()>& done, int seconds) {
        const auto end = Clock::now() + std::chrono::seconds(seconds);
        while (Clock::now() < end && program->Running()) {
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        return done();
    }
    int Click(int gx, int gy) {
        int wx = 0, wy = 0;
        GameToWindow(x, window, gx, gy, wx, wy);
        // The pointer comes from elsewhere, as a person's hand does, so the page sees it enter.
        const std::string id = std::to_string(window);
        return Xdotool(server.Name(), "mousemove --window " + id + " " + std::to_string(wx / 2) +
                                          " " + std::to_string(wy / 2) + " sleep 0.2 " +
                                          "mousemove --window " + id + " " + std::to_string(wx) +
                                          " " + std::to_string(wy) + " sleep 0.2 click 1");
    }
    // Clicks until what `area` shows changes (a click while the screen is still being built may
    // go unseen, and a person clicks again); false when it never does.
    bool ClickForChange(int gx, int gy, Area area) {
        const long before = Signature(area);
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (Click(gx, gy) != 0) return false;
            if (WaitFor([&] { return Signature(area) != before; }, 3)) return true;
        }
        return false;
    }
    int Type(const std::string& text, bool enter) {
        const std::string id = std::to_string(window);
        if (Xdotool(server.Name(), "windowfocus --sync " + id) != 0) return 1;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        if (Xdotool(server.Name(), "type --delay 80 '" + text + "'") != 0) return 1;
        return enter ? Xdotool(server.Name(), "key Return") : 0;
    }
    std::string Diagnostics() const {
        return ReadFile(folders.StartupLog()) + "\n--- stderr:\n" +
               (program ? program->Stderr() : std::string());
    }
    void Close() {
        SendCloseRequest(x, window);
        const std::optional<int> status = program->Wait(30);
        ASSERT_TRUE(status.has_value()) << "the program did not end after the close request";
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << Diagnostics();
    }
};

bool Ready() {
    return std::getenv("DISPLAY") && std::system("command -v xdotool >/dev/null 2>&1") == 0;
}

TEST(ProgramSetupScreen, HostingOverTcpOpensTheSetUpWhoseSlotChatListAndLeaveAnswer) {
    if (!Ready()) GTEST_SKIP() << "no X display or no xdotool";
    SetupRun run;
    ASSERT_TRUE(run.Start()) << run.Diagnostics();
    // The start-up's last steps settle before the first click.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    ASSERT_EQ(run.Count(ListFrame, Gold), 0) << "no set-up page yet";

    ASSERT_TRUE(run.ClickForChange(TcpX, TcpY, TcpBox)) << "TCP/IP not chosen";
    ASSERT_TRUE(run.ClickForChange(ContinueX, ContinueY, SmallWindow)) << "no host or join";
    ASSERT_TRUE(run.ClickForChange(HostX, HostY, SmallWindow)) << "no name entry";
    const long noName = run.Signature(NameEntry);
    ASSERT_EQ(run.Click(NameX, NameY), 0);
    ASSERT_EQ(run.Type("LanTest", false), 0);
    ASSERT_TRUE(run.WaitFor([&] { return run.Signature(NameEntry) != noName; }, 5));
    ASSERT_EQ(run.Click(NameOkX, NameOkY), 0);
    ASSERT_TRUE(run.WaitFor([&] { return run.Count(ListFrame, Gold) > 200; }, 40))
        << "the set-up page did not open" << run.Diagnostics();
    // The game's name is remembered for the next time, with the TCP/IP choice.
    const std::string options = ReadFile(run.UserFolder() / "MPOptions.dat");
    ASSERT_EQ(options.size(), 98u);
    EXPECT_EQ(options[0], 2);
    EXPECT_EQ(options.substr(2, 7), "LanTest");

    // Slot 0's player button: the player menu, whose first line gives the slot to the player.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const long openSlot = run.Signature(PlayerCaption);
    const int goldBefore = run.Count(MenuArea, Gold);
    ASSERT_EQ(run.Click(PlayerX, PlayerY), 0);
    ASSERT_TRUE(run.WaitFor([&] { return run.Count(MenuArea, Gold) > goldBefore + 40; }, 5))
        << "no player menu" << run.Diagnostics();
    ASSERT_EQ(run.Click(PlayerX, PlayerY + 10), 0);
    EXPECT_TRUE(run.WaitFor([&] { return run.Signature(PlayerCaption) != openSlot; }, 5))
        << "the slot's caption did not change" << run.Diagnostics();

    // A chat line typed into the entry appears above it.
    const long noChat = run.Signature(ChatLines);
    ASSERT_EQ(run.Click(ChatX, ChatY), 0);
    ASSERT_EQ(run.Type("hello", true), 0);
    EXPECT_TRUE(run.WaitFor([&] { return run.Signature(ChatLines) != noChat; }, 5))
        << "no chat line" << run.Diagnostics();

    // A scenario picked from the list: alone in the game, the host has it at once; its preview
    // replaces the random map's settings and black picture.
    const auto green = [](int r, int g, int b) { return g > 110 && r < 130 && b < 130; };
    const int randomMap = run.Count(Preview, green);
    ASSERT_EQ(run.Click(SecondRowX, SecondRowY), 0);
    EXPECT_TRUE(run.WaitFor([&] { return run.Count(Preview, green) > randomMap + 2000; }, 10))
        << "no scenario preview" << run.Diagnostics();

    // Leave: back to the main menu, the page gone.
    ASSERT_EQ(run.Click(LeaveX, LeaveY), 0);
    EXPECT_TRUE(run.WaitFor([&] { return run.Count(ListFrame, Gold) < 50; }, 10))
        << "the set-up page is still shown" << run.Diagnostics();
    EXPECT_TRUE(run.program->Running()) << run.Diagnostics();
    run.Close();
}

}  // namespace
