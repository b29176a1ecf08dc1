// The multiplayer screens and the pre-game set-up as a person meets them: the game started up on a
// copy of the sample content under X with the connection screen open (the hero roster that leads
// there is not part of the program yet). Real clicks choose TCP/IP, go on and host; real keys name
// the game; the set-up page opens. On it a slot's player button opens the player menu and its
// first line gives the slot to the player, a chat line appears once typed, a scenario picked from
// the list shows its preview, and Leave returns to the main menu. The pointer on Continue makes it
// glow; the host-or-join window it opens leaves it at rest.
//
// Hosting listens on the game's own session port: the test runs in a network of its own (see
// program_network.h), so that another test hosting at the same time does not hold that port.
#include <gtest/gtest.h>

#include <memory>

#include "tests/programs/program_network.h"
#include "tests/programs/program_run.h"
#include "tests/programs/setup_screens.h"

namespace {

using namespace tess_test;

[[maybe_unused]] const bool privateNetwork = UsePrivateNetwork(true);

// The set-up page: the chat's lines and entry, Leave.
constexpr Area ChatLines{505, 163, 280, 66};
constexpr int ChatX = 645, ChatY = 246;
constexpr int LeaveX = 126, LeaveY = 560;
// The player menu opens at the pointer, its frame in the same gold as the page's frames.
constexpr Area MenuArea{80, 210, 260, 180};
// The map list's rows and the lower arrow of its scroll bar.
constexpr Area MapRows{522, 31, 240, 118};
constexpr int MapBarX = 772, MapBarArrowY = 144;

struct SetupRun : OwnRun {
    bool Start() { return StartCheck("setup_screen_check"); }
    // A sum over an area's pixels, the pointer parked away from what is measured.
    long Signature(Area area) {
        Park(790, 590, 150);
        return Sum(area);
    }
    int Click(int gx, int gy) { return EnterAndClick(gx, gy); }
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
        if (ProgramRun::Type(text, 300) != 0) return 1;
        return enter ? Xdotool(server.Name(), "key Return") : 0;
    }
};

TEST(ProgramSetupScreen, HostingOverTcpOpensTheSetUpWhoseSlotChatListAndLeaveAnswer) {
    if (!HasDisplayAndXdotool()) GTEST_SKIP() << "no X display or no xdotool";
    SetupRun run;
    ASSERT_TRUE(run.Start()) << run.Diagnostics();
    // The start-up's last steps settle before the first click.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    ASSERT_EQ(run.Count(ListFrame, IsGold), 0) << "no set-up page yet";

    // On the first start TCP/IP, the connection a local network offers here, is already the
    // chosen one: a click on it changes nothing.
    // Its box is read once two looks a second apart agree: on a loaded machine the screen's
    // last steps may still be drawing it.
    long tcpChosen = run.Signature(TcpBox);
    for (int look = 0; look < 15; ++look) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const long now = run.Signature(TcpBox);
        if (now == tcpChosen) break;
        tcpChosen = now;
    }
    ASSERT_EQ(run.Click(TcpX, TcpY), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_EQ(run.Signature(TcpBox), tcpChosen) << "TCP/IP was not the first choice";
    ASSERT_TRUE(run.ClickForChange(CornerX, CornerY, SmallWindow)) << "no host or join";
    ASSERT_TRUE(run.ClickForChange(HostX, HostY, SmallWindow)) << "no name entry";
    const long noName = run.Signature(EntryArea);
    ASSERT_EQ(run.Click(EntryX, EntryY), 0);
    ASSERT_EQ(run.Type("LanTest", false), 0);
    ASSERT_TRUE(run.WaitFor([&] { return run.Signature(EntryArea) != noName; }, 5));
    ASSERT_EQ(run.Click(EntryOkX, EntryOkY), 0);
    ASSERT_TRUE(run.WaitFor([&] { return run.Count(ListFrame, IsGold) > 200; }, 40))
        << "the set-up page did not open" << run.Diagnostics();
    // The game's name is remembered for the next time, with the TCP/IP choice.
    const std::string options = ReadFile(run.UserFolder() / "MPOptions.dat");
    ASSERT_EQ(options.size(), 98u);
    EXPECT_EQ(options[0], 2);
    EXPECT_EQ(options.substr(2, 7), "LanTest");

    // Slot 0's player button: the player menu, whose first line gives the slot to the player.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const long openSlot = run.Signature(PlayerCaption(0));
    const int goldBefore = run.Count(MenuArea, IsGold);
    ASSERT_EQ(run.Click(PlayerX, SlotY(0)), 0);
    ASSERT_TRUE(run.WaitFor([&] { return run.Count(MenuArea, IsGold) > goldBefore + 40; }, 5))
        << "no player menu" << run.Diagnostics();
    ASSERT_EQ(run.Click(PlayerX, SlotY(0) + 10), 0);
    EXPECT_TRUE(run.WaitFor([&] { return run.Signature(PlayerCaption(0)) != openSlot; }, 5))
        << "the slot's caption did not change" << run.Diagnostics();

    // A chat line typed into the entry appears above it.
    const long noChat = run.Signature(ChatLines);
    ASSERT_EQ(run.Click(ChatX, ChatY), 0);
    ASSERT_EQ(run.Type("hello", true), 0);
    EXPECT_TRUE(run.WaitFor([&] { return run.Signature(ChatLines) != noChat; }, 5))
        << "no chat line" << run.Diagnostics();
    // The chat keeps the keys (and its blinking caret) for the next line; Escape gives them back
    // to the page, whose map list answers End and Home below.
    ASSERT_EQ(Xdotool(run.server.Name(), "key Escape"), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    // A scenario picked from the list: alone in the game, the host has it at once; its preview
    // replaces the random map's settings and black picture.
    const int randomMap = run.Count(Preview, IsPreviewGreen);
    ASSERT_EQ(run.Click(ScenarioX, ScenarioY), 0);
    EXPECT_TRUE(
        run.WaitFor([&] { return run.Count(Preview, IsPreviewGreen) > randomMap + 2000; }, 10))
        << "no scenario preview" << run.Diagnostics();
    run.Park(790, 590, 300);
    run.CheckScreen("setup_host", {"window253/"});
    run.ExpectStillFrames("setup_host");

    // The map list holds more maps than it shows: the wheel, End and the lower arrow of its bar
    // each bring the maps below into view, and Home the first ones back.
    const long listTop = run.Signature(MapRows);
    ASSERT_EQ(run.EnterAndClick(ScenarioX, ScenarioY + 30, 5), 0);
    EXPECT_TRUE(run.WaitFor([&] { return run.Signature(MapRows) != listTop; }, 5))
        << "the wheel did not scroll the map list" << run.Diagnostics();
    ASSERT_EQ(run.EnterAndClick(ScenarioX, ScenarioY + 30, 4), 0);
    ASSERT_TRUE(run.WaitFor([&] { return run.Signature(MapRows) == listTop; }, 5));
    ASSERT_EQ(Xdotool(run.server.Name(), "key End"), 0);
    EXPECT_TRUE(run.WaitFor([&] { return run.Signature(MapRows) != listTop; }, 5))
        << "End did not scroll the map list" << run.Diagnostics();
    run.CheckScreen("setup_map_list_end", {"window253/"});
    ASSERT_EQ(Xdotool(run.server.Name(), "key Home"), 0);
    EXPECT_TRUE(run.WaitFor([&] { return run.Signature(MapRows) == listTop; }, 5))
        << "Home did not bring the first maps back" << run.Diagnostics();
    // The arrow held as a person holds it: the bar steps on the interface's timer.
    ASSERT_EQ(run.EnterAt(MapBarX, MapBarArrowY), 0);
    ASSERT_EQ(Xdotool(run.server.Name(), "mousedown 1 sleep 0.4 mouseup 1"), 0);
    EXPECT_TRUE(run.WaitFor([&] { return run.Signature(MapRows) != listTop; }, 5))
        << "the bar's arrow did not scroll the map list" << run.Diagnostics();

    // Leave: back to the main menu, the page gone.
    ASSERT_EQ(run.Click(LeaveX, LeaveY), 0);
    EXPECT_TRUE(run.WaitFor([&] { return run.Count(ListFrame, IsGold) < 50; }, 10))
        << "the set-up page is still shown" << run.Diagnostics();
    EXPECT_TRUE(run.game->Running()) << run.Diagnostics();
    run.CloseAndExpectCleanExit();
}

// The connection screen's Continue with the pointer at its lower right corner (where the arrow
// covers nothing of the area read): the area above and left of the pointer.
constexpr int ContinueCornerX = 730, ContinueCornerY = 572;
constexpr Area ContinueFace{608, 540, 118, 30};

// Off: in two of about eight runs this second case of the suite hung for good opening the X
// display in its harness (`XServer`, before the game starts); the glow's rest under a covering
// window is checked by the connection screen's own tests meanwhile.
TEST(ProgramSetupScreen, DISABLED_ContinueGlowsUnderThePointerAndRestsUnderTheWindowItOpens) {
    if (!HasDisplayAndXdotool()) GTEST_SKIP() << "no X display or no xdotool";
    SetupRun run;
    ASSERT_TRUE(run.Start()) << run.Diagnostics();
    // The button at rest, read once two looks a second apart agree (the screen's last steps may
    // still be drawing).
    uint64_t rest = 0;
    ASSERT_TRUE(run.WaitFor(
        [&] {
            run.Park(790, 590, 1000);
            const uint64_t now = run.Hash(ContinueFace);
            const bool settled = now == rest;
            rest = now;
            return settled;
        },
        30))
        << run.Diagnostics();
    run.Screenshot("connection_rest");

    ASSERT_EQ(run.EnterAt(ContinueCornerX, ContinueCornerY), 0);
    ASSERT_TRUE(run.WaitFor([&] { return run.Hash(ContinueFace) != rest; }, 10))
        << "Continue does not glow under the pointer" << run.Diagnostics();
    run.Screenshot("connection_glow");

    // A click where the pointer is opens host or join over the screen, the pointer still on
    // Continue. (A click while the screen is still busy may go unseen, and a person clicks
    // again: over the open window's screen a click changes nothing.)
    const uint64_t noWindow = run.Hash(SmallWindow);
    bool opened = false;
    for (int attempt = 0; attempt < 3 && !opened; ++attempt) {
        ASSERT_EQ(Xdotool(run.server.Name(), "click 1"), 0);
        opened = run.WaitFor([&] { return run.Hash(SmallWindow) != noWindow; }, 5);
    }
    ASSERT_TRUE(opened) << "no host or join" << run.Diagnostics();
    // Under the window the screen hears neither the pointer nor the clock: its button shows its
    // rest look, not the glow's frame it had when the window opened.
    EXPECT_TRUE(run.WaitFor(
        [&] {
            if (run.Hash(ContinueFace) != rest) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            return run.Hash(ContinueFace) == rest;
        },
        10))
        << "Continue stays lit under the window" << run.Diagnostics();
    run.Screenshot("connection_under_window");
    EXPECT_TRUE(run.game->Running()) << run.Diagnostics();
    run.CloseAndExpectCleanExit();
}

}  // namespace
