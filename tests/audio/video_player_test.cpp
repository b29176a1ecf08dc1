// The video players on a display with null backends: repeats and ends, skipping through window
// messages, where frames land, failures, and players that end, start or close others from their
// end callbacks (no player is used after it was freed, none is freed twice).
#include "audio/video/video_player.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "audio/sound/audio_state.h"
#include "audio/video/portrait_video.h"
#include "battlescreen/panel/character_video.h"
#include "frame/archives/archive_manager.h"
#include "graphics/display/display.h"
#include "platform/clock/clock.h"
#include "platform/display/display_device.h"
#include "platform/window/null_window_system.h"
#include "program/entry.h"
#include "program/entry_state.h"
#include "sample/video/video_encoder.h"

namespace {

namespace w = tess::window;
namespace d = tess::display;
namespace v = tess::video;

// Must fit a 16-bit pixel and differ from 0, the value the surfaces are cleared to before frames
// are compared.
constexpr uint16_t VideoColour = 0xF81F;

// What the fake videos do and what happened to them.
struct Script {
    // A fake video copies this when it is created, so a test can change it between two starts and
    // have videos of different lengths side by side. The sizes are read afresh on each call.
    int frames = 3;
    int32_t width = 640;
    int32_t height = 480;
    bool openFails = false;
    int opened = 0;
    int drawn = 0;
    int destroyed = 0;
};
Script g_script;

// Frames count from 1 and the last one has the number of frames_, so a script of 3 frames is drawn
// three times per run.
class FakeVideo final : public v::VideoFile {
public:
    // Comparing this count with the number opened shows a video that leaked.
    ~FakeVideo() override { ++g_script.destroyed; }
    int32_t Width() const override { return g_script.width; }
    int32_t Height() const override { return g_script.height; }
    double FrameRate() const override { return 25.0; }
    uint32_t CurrentFrame() const override { return frame_; }
    uint32_t AnnouncedFrameCount() const override { return frames_; }
    bool Wait(uint32_t) override { return false; }
    bool DoFrame(uint32_t) override { return true; }
    bool IsLastFrame() const override { return frame_ >= frames_; }
    void NextFrame() override { ++frame_; }
    bool Goto(uint32_t frame) override {
        frame_ = frame;
        return true;
    }
    bool CopyToBuffer(uint8_t* bits, int32_t pitch, int32_t surfaceWidth, int32_t surfaceHeight,
                      int32_t x, int32_t y, d::PixelFormat) override {
        ++g_script.drawn;
        // The picture is clipped to the surface on all sides. At y 475 on a surface 600 high, a
        // 480-line picture writes rows 475 to 599 only.
        for (int32_t row = std::max(0, y); row < std::min(surfaceHeight, y + Height()); ++row) {
            // The pitch is in bytes, so the row is found with the byte pointer before the cast to
            // 16-bit pixels.
            auto* line = reinterpret_cast<uint16_t*>(bits + static_cast<ptrdiff_t>(row) * pitch);
            for (int32_t col = std::max(0, x); col < std::min(surfaceWidth, x + Width()); ++col)
                line[col] = VideoColour;
        }
        return true;
    }

private:
    const uint32_t frames_ = static_cast<uint32_t>(g_script.frames);
    uint32_t frame_ = 1;
};

class FakeBackend final : public v::VideoBackend {
public:
    std::unique_ptr<v::VideoFile> OpenFile(const std::string&, const v::OpenOptions&,
                                           std::string*) override {
        return Open();
    }
    std::unique_ptr<v::VideoFile> OpenMemory(const uint8_t*, size_t, const v::OpenOptions&,
                                             std::string*) override {
        return Open();
    }

private:
    static std::unique_ptr<v::VideoFile> Open() {
        // A refused open returns before the counter, so opened counts successful opens only.
        if (g_script.openFails) return nullptr;
        ++g_script.opened;
        return std::make_unique<FakeVideo>();
    }
};

std::unique_ptr<v::VideoBackend> MakeFakeBackend() {
    return std::make_unique<FakeBackend>();
}

// One entry per end callback: 1 when the video ran to its end, 0 when it was skipped.
std::vector<int> g_endCalls;
void RecordEnd(uint8_t finished) {
    g_endCalls.push_back(finished);
}

std::vector<uint32_t> g_passedMessages;
// Installed as the display's window procedure. Messages taken by the filter are answered with 1
// and not recorded, so the list holds what the game's window would have seen.
w::LResult FilteringProc(w::WindowHandle window, uint32_t message, w::WParam wParam,
                         w::LParam lParam) {
    if (FilterVideoInput(window, message, wParam, lParam)) return 1;
    g_passedMessages.push_back(message);
    return 0;
}

// Compares addresses and never reads through the pointer, so it may be asked about a player that
// has already been freed.
bool IsActive(const VideoPlayer* player) {
    const auto& list = GetVideoSystemState().active;
    return std::find(list.begin(), list.end(), player) != list.end();
}

class VideoPlayers : public ::testing::Test {
protected:
    void SetUp() override {
        tess::clock::InstallClock(&clock_);
        ResetProgramState();
        instance_.windows = &windows_;
        instance_.displayDevice = &screen_;
        display_ = CreateDisplay();
        ASSERT_NE(display_, nullptr);
        // No picture catalogue: the videos need none.
        ASSERT_TRUE(display_->InitDisplay("", 1, &archives_, 1 << 20, &instance_, FilteringProc,
                                          "IDI_TESSARUND", "VTQClass", "Vornhalt Tessarund II",
                                          w::SW_SHOWNORMAL, 40, 0, nullptr));
        g_script = Script{};
        g_endCalls.clear();
        g_passedMessages.clear();
        ResetVideoSystemState();
        GetVideoSystemState().backendFactory = MakeFakeBackend;
        VideoInitSystem();
    }
    void TearDown() override {
        ResetVideoSystemState();
        // TearDown also runs when an assertion in SetUp failed, in which case there may be no
        // display. The videos are reset first because they draw on its surfaces.
        if (display_) display_->CloseDisplay();
        DeleteDisplay();
        // The installed clock is a member of this fixture and would be left dangling otherwise.
        tess::clock::InstallClock(nullptr);
        ResetProgramState();
    }

    // A player owned by the video system once it plays.
    static VideoPlayer* Start(uint32_t flags, VideoEndCallback onEnd, int32_t x = 0, int32_t y = 0,
                              int32_t repeat = 0) {
        // With VideoDeleteOnRemove among the flags, the returned pointer is valid only until the
        // video ends. After that it may be compared but not followed.
        VideoPlayer* player = VideoInit("VIDEO\\Test.bik", flags, nullptr);
        SetVideoEndCallback(player, onEnd);
        EXPECT_TRUE(VideoPlay(player, x, y, repeat, -1, 0));
        return player;
    }
    // Pumps until no video is active; how many pumps that took.
    int PumpToEnd(int limit = 100) {
        int pumps = 0;
        while (!GetVideoSystemState().active.empty() && pumps < limit) {
            // One frame at the fake's 25 frames per second lasts 1000 / 25 = 40 milliseconds.
            clock_.Advance(40);
            PumpVideos();
            ++pumps;
        }
        return pumps;
    }
    // Hands every queued window message to the window procedure.
    void DeliverMessages() {
        w::Message message;
        while (windows_.PeekMessage(message, true)) windows_.DispatchMessage(message);
    }

    // Must stay above windows_, which is constructed from it: members are built in the order of
    // their declaration.
    tess::clock::ManualClock clock_{50000};
    w::NullWindowSystem windows_{clock_};
    d::NullDisplayDevice screen_;
    ArchiveManager archives_;
    ProgramInstance instance_;
    Display* display_ = nullptr;
};

TEST_F(VideoPlayers, PlaysOncePlusItsRepeatsThenEndsByItself) {
    for (int repeat : {0, 1, 2}) {
        SCOPED_TRACE(repeat);
        g_script.drawn = 0;
        g_endCalls.clear();
        // Without VideoDeleteOnRemove the test keeps ownership, so the player's fields can still
        // be read after it has ended.
        std::unique_ptr<VideoPlayer> player(VideoInit("VIDEO\\Test.bik", VideoCallEnd, nullptr));
        SetVideoEndCallback(player.get(), RecordEnd);
        ASSERT_TRUE(VideoPlay(player.get(), 0, 0, repeat, -1, 0));
        EXPECT_FALSE(VideoPlay(player.get(), 0, 0, repeat, -1, 0)) << "already open";
        PumpToEnd();
        // Repeats come on top of the first run: with repeat 2, three frames are drawn three times,
        // 9 in all.
        EXPECT_EQ(g_script.drawn, 3 * (repeat + 1));
        EXPECT_EQ(player->repeatsDone, repeat);
        EXPECT_EQ(player->open, 0);
        EXPECT_EQ(g_endCalls, std::vector<int>{1});
        EXPECT_FALSE(VideoClose(player.get(), 0)) << "closed already";
    }
    std::unique_ptr<VideoPlayer> forever(VideoInit("VIDEO\\Test.bik", VideoCallEnd, nullptr));
    ASSERT_TRUE(VideoPlay(forever.get(), 0, 0, VideoRepeatForever, -1, 0));
    // Using up all 100 pumps shows that the video never ended by itself.
    EXPECT_EQ(PumpToEnd(100), 100);
    EXPECT_EQ(forever->open, 1);
    EXPECT_TRUE(VideoClose(forever.get(), 1));
}

// The start-up chain: each end callback starts the next video from inside the pump.
int g_chainStarted = 0;
void ChainNext(uint8_t finished) {
    g_endCalls.push_back(finished);
    // The player that ended has left the list and no longer counts as modal.
    EXPECT_EQ(GetVideoSystemState().active.size(), 0u);
    // Only the first end starts another video. The second finds the counter at 1 and lets the
    // chain stop.
    if (g_chainStarted++ == 0) {
        VideoPlayer* next = VideoInit("VIDEO\\Second.bik", StartupVideoFlags, nullptr);
        SetVideoEndCallback(next, ChainNext);
        EXPECT_TRUE(VideoPlay(next, 0, 80, 0, -1, 0));
    }
}

TEST_F(VideoPlayers, StartupChainPlaysBothVideosAndFreesEach) {
    g_chainStarted = 0;
    Start(StartupVideoFlags, ChainNext);
    EXPECT_EQ(GetVideoSystemState().modalCount, 1);
    PumpToEnd();
    EXPECT_EQ(g_endCalls, (std::vector<int>{1, 1}));
    EXPECT_EQ(g_script.opened, 2);
    // Equal to the number opened, so neither video leaked and neither was freed twice.
    EXPECT_EQ(g_script.destroyed, 2);
    const VideoSystemState& s = GetVideoSystemState();
    EXPECT_EQ(s.modalCount, 0);
    EXPECT_EQ(s.keySkipCount, 0);
    EXPECT_EQ(s.mouseSkipCount, 0);
    EXPECT_EQ(s.current, nullptr);
    EXPECT_TRUE(s.doomed.empty());
}

TEST_F(VideoPlayers, SkipKeysAndClicksThroughTheWindowCloseTheVideo) {
    struct Case {
        const char* name;
        void (*input)(w::NullWindowSystem&);
        bool skips;
    };
    const Case cases[] = {
        {"Escape", [](w::NullWindowSystem& ws) { ws.PushKey(27, true); }, true},
        {"Enter", [](w::NullWindowSystem& ws) { ws.PushKey(13, true); }, true},
        {"Space", [](w::NullWindowSystem& ws) { ws.PushKey(32, true); }, true},
        {"another key", [](w::NullWindowSystem& ws) { ws.PushKey('a', true); }, false},
        {"left click",
         [](w::NullWindowSystem& ws) {
             // A click is a press and a release, and neither may reach the window. If the press
             // alone closed the video, the release would arrive with no modal video left to take
             // it.
             ws.PushMouseButton(1, true, 100, 100);
             ws.PushMouseButton(1, false, 100, 100);
         },
         true},
        {"right click",
         [](w::NullWindowSystem& ws) {
             ws.PushMouseButton(3, true, 100, 100);
             ws.PushMouseButton(3, false, 100, 100);
         },
         false},
        {"mouse move", [](w::NullWindowSystem& ws) { ws.PushMouseMove(120, 90); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_endCalls.clear();
        g_passedMessages.clear();
        VideoPlayer* player = Start(StartupVideoFlags, RecordEnd);
        DeliverMessages();  // whatever the window made of its start
        // Cleared again so that the check below sees only what the input caused.
        g_passedMessages.clear();
        c.input(windows_);
        DeliverMessages();
        // This holds for inputs that do not skip as well: a modal video swallows keys, clicks and
        // mouse moves even when it goes on playing.
        for (uint32_t m : g_passedMessages) {
            EXPECT_TRUE(m != w::WM_KEYDOWN && m != w::WM_LBUTTONDOWN && m != w::WM_LBUTTONUP &&
                        m != w::WM_RBUTTONDOWN && m != w::WM_RBUTTONUP && m != w::WM_MOUSEMOVE)
                << "message " << m << " reached the window";
        }
        if (c.skips) {
            EXPECT_EQ(g_endCalls, std::vector<int>{0});
            EXPECT_FALSE(IsActive(player));
            EXPECT_EQ(GetVideoSystemState().modalCount, 0);
        } else {
            EXPECT_TRUE(g_endCalls.empty());
            // Has to stop the case when it fails, because the next line reads the player, which
            // would have been freed if it were no longer active.
            ASSERT_TRUE(IsActive(player));
            EXPECT_EQ(player->open, 1);
            // The video is still modal and would otherwise take the input of the next case.
            CloseAllVideos();
        }
    }
    // Without a modal video nothing is taken.
    windows_.PushKey(27, true);
    DeliverMessages();
    EXPECT_NE(std::find(g_passedMessages.begin(), g_passedMessages.end(), w::WM_KEYDOWN),
              g_passedMessages.end());
}

// Escape during the logo starts the intro from the callback; the intro must be skippable too.
void ChainOnSkip(uint8_t finished) {
    g_endCalls.push_back(finished);
    // The list was emptied by SetUp, so a size of 1 marks the first end, and just one further
    // video is started.
    if (g_endCalls.size() == 1) {
        VideoPlayer* next = VideoInit("VIDEO\\Second.bik", StartupVideoFlags, nullptr);
        SetVideoEndCallback(next, ChainOnSkip);
        EXPECT_TRUE(VideoPlay(next, 0, 80, 0, -1, 0));
    }
}

TEST_F(VideoPlayers, TheVideoStartedBySkippingIsSkippableInTurn) {
    Start(StartupVideoFlags, ChainOnSkip);
    windows_.PushKey(27, true);
    DeliverMessages();
    ASSERT_EQ(g_endCalls, std::vector<int>{0});
    ASSERT_EQ(GetVideoSystemState().active.size(), 1u);
    // The new video was started while the old one was still being closed. Finishing that close
    // must not clear the current player or the modal count that now belong to the new one.
    EXPECT_EQ(GetVideoSystemState().current, GetVideoSystemState().active[0]);
    EXPECT_EQ(GetVideoSystemState().modalCount, 1);
    windows_.PushKey(32, true);
    DeliverMessages();
    // Both entries are 0, so the second video was skipped as well and did not run out.
    EXPECT_EQ(g_endCalls, (std::vector<int>{0, 0}));
    EXPECT_TRUE(GetVideoSystemState().active.empty());
    EXPECT_EQ(g_script.destroyed, 2);
}

TEST_F(VideoPlayers, FramesReachTheScreenAtTheirPlace) {
    // A position of -1 asks for centring: (800 - 640) / 2 = 80 and (600 - 480) / 2 = 60. A direct
    // video goes to the primary surface and leaves the back buffer alone, while the other kind
    // shows up in both.
    struct Case {
        uint32_t flags;
        int32_t x, y;
        int32_t expectX, expectY;
        bool inBackBuffer;
    };
    const Case cases[] = {
        {VideoCallEnd | VideoDirect, -1, -1, 80, 60, false},  // centred on 800 x 600
        {VideoCallEnd, 0, 80, 0, 80, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        // Both surfaces start at 0, so pixels from the previous case cannot pass for this one.
        display_->GetBackBufferSurface()->Fill(nullptr, 0);
        display_->GetPrimarySurface()->Fill(nullptr, 0);
        std::unique_ptr<VideoPlayer> player(VideoInit("VIDEO\\Test.bik", c.flags, nullptr));
        ASSERT_TRUE(VideoPlay(player.get(), c.x, c.y, 0, -1, 0));
        EXPECT_EQ(player->x, c.expectX);
        EXPECT_EQ(player->y, c.expectY);
        PumpVideos();
        const d::Surface* primary = display_->GetPrimarySurface();
        EXPECT_EQ(primary->PixelAt(c.expectX, c.expectY), VideoColour);
        // The opposite corner of a 640 x 480 picture, which for the centred case is pixel 719,
        // 539.
        EXPECT_EQ(primary->PixelAt(c.expectX + 639, c.expectY + 479), VideoColour);
        // The second case starts at column 0 and has no pixel to its left.
        if (c.expectX > 0) {
            EXPECT_EQ(primary->PixelAt(c.expectX - 1, c.expectY), 0);
        }
        EXPECT_EQ(display_->GetBackBufferSurface()->PixelAt(c.expectX, c.expectY),
                  c.inBackBuffer ? VideoColour : 0);
        // Carries the frame on to the null screen, so the check covers the whole way and not just
        // the surfaces.
        ASSERT_TRUE(display_->ShowPresentedFrame());
        EXPECT_EQ(screen_.LastFrame().At(c.expectX, c.expectY), VideoColour);
        VideoClose(player.get(), 1);
    }
}

TEST_F(VideoPlayers, AFileThatDoesNotOpenLeavesEverythingAsItWas) {
    g_script.openFails = true;
    std::unique_ptr<VideoPlayer> player(
        VideoInit("VIDEO\\Missing.bik", StartupVideoFlags, nullptr));
    // A picture size is given so that the screen size checks below mean something: the failed
    // start must leave 800 x 600 in force.
    SetVideoPictureSize(player.get(), 640, 480);
    SetVideoEndCallback(player.get(), RecordEnd);
    EXPECT_FALSE(VideoPlay(player.get(), 0, 0, 0, -1, 0));
    EXPECT_EQ(player->error, VideoErrorOpen);
    EXPECT_EQ(player->open, 0);
    const VideoSystemState& s = GetVideoSystemState();
    EXPECT_TRUE(s.active.empty());
    EXPECT_EQ(s.modalCount, 0);
    EXPECT_EQ(s.current, nullptr);
    EXPECT_EQ(display_->GetScreenWidth(), 800);
    EXPECT_EQ(display_->GetScreenHeight(), 600);
    // A video that never opened has no end to report, even though its flags and callback ask for
    // one.
    EXPECT_TRUE(g_endCalls.empty());
}

// End callbacks that tear down other players while the pump walks the list.
VideoPlayer* g_other = nullptr;
// Runs inside the pump, while the closed player still waits for its turn in the same walk.
void CloseTheOther(uint8_t finished) {
    g_endCalls.push_back(finished);
    VideoClose(g_other, 0);
}
// Here the call also meets the player whose end is being reported, which must still be freed just
// once.
void CloseEverything(uint8_t finished) {
    g_endCalls.push_back(finished);
    CloseAllVideos();
}

TEST_F(VideoPlayers, CallbacksMayCloseOtherPlayersWhileThePumpWalks) {
    for (VideoEndCallback callback : {CloseTheOther, CloseEverything}) {
        g_endCalls.clear();
        g_script.destroyed = 0;
        // Long enough that this player cannot end by itself within the single pump below.
        g_script.frames = 1000;
        g_other = Start(VideoDeleteOnRemove | VideoCallEnd, RecordEnd);
        // One frame only, so this player ends during that pump and its callback runs while the
        // other is still waiting.
        g_script.frames = 1;
        Start(VideoDeleteOnRemove | VideoCallEnd, callback);  // newest: stepped first
        g_script.frames = 1000;
        PumpVideos();
        EXPECT_TRUE(GetVideoSystemState().active.empty());
        // Exactly two: a player missed by the walk would give 1, and one freed twice would give
        // more or crash.
        EXPECT_EQ(g_script.destroyed, 2);
        // The other player was closed by the first one's callback, never stepped afterwards.
        EXPECT_EQ(g_endCalls.front(), 1);
    }
}

TEST_F(VideoPlayers, ARealVideoPlaysFromMemoryThroughThePlayer) {
    std::string pattern = (std::filesystem::temp_directory_path() / "tess-player-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so it needs the string's own writable
    // buffer.
    const std::filesystem::path folder = ::mkdtemp(pattern.data());
    const std::string path = (folder / "clip.avi").string();
    tess::sample::VideoRecipe recipe;
    recipe.width = 64;
    recipe.height = 48;
    recipe.framesPerSecond = 10;
    recipe.frameCount = 4;
    // Every byte is 255, so each frame is plain white, which reads back as 0xFFFF from a 16-bit
    // surface.
    recipe.drawFrame = [](int, std::vector<uint8_t>& rgb) {
        std::fill(rgb.begin(), rgb.end(), 255);
    };
    ASSERT_TRUE(tess::sample::WriteVideo(path, recipe));

    // SetUp has installed the fake, so both the factory and any backend it made must go before the
    // video system chooses its own.
    GetVideoSystemState().backendFactory = nullptr;
    GetVideoSystemState().backend.reset();
    VideoPlayer* player = VideoInit(path, StartupVideoFlags | VideoPreload, nullptr);
    // The whole file is in memory before playing starts, so the video is read from there and not
    // from disk.
    ASSERT_EQ(player->preloaded.size(), std::filesystem::file_size(path));
    SetVideoEndCallback(player, RecordEnd);
    ASSERT_TRUE(VideoPlay(player, 10, 20, 0, -1, 0));
    EXPECT_EQ(player->videoWidth, 64);
    EXPECT_EQ(player->videoHeight, 48);
    PumpVideos();
    // The middle of the 64 x 48 picture placed at 10, 20. The next check looks one column to the
    // left of it, which must stay untouched.
    EXPECT_EQ(display_->GetPrimarySurface()->PixelAt(10 + 32, 20 + 24), 0xFFFF);
    EXPECT_EQ(display_->GetPrimarySurface()->PixelAt(9, 20), 0);
    // Four frames at 10 per second last 400 milliseconds, well inside the 100 pumps of 40
    // milliseconds each.
    PumpToEnd();
    EXPECT_EQ(g_endCalls, std::vector<int>{1});
    std::filesystem::remove_all(folder);
}

// A building's character video is the portrait video while it plays: its end forgets it, and
// closing it (as the shutdown does) leaves the freeing to the video system, which frees it once.
TEST_F(VideoPlayers, ThePortraitVideoIsForgottenAtItsEndAndFreedOnceWhenClosed) {
    constexpr uint32_t flags = VideoDeleteOnRemove | VideoCallEnd | VideoRedrawOnClose;
    // The pointer is stored only after playing has begun, and from then on the end callback is
    // what clears it.
    GetAudioState().characterVideo = Start(flags, OnCharacterVideoEnd, 365, 475, 1);
    EXPECT_TRUE(IsPortraitVideoPlaying());
    PumpToEnd();
    EXPECT_FALSE(IsPortraitVideoPlaying()) << "its end callback forgets it";
    EXPECT_EQ(g_script.destroyed, 1);

    GetAudioState().characterVideo = Start(flags, OnCharacterVideoEnd, 365, 475, 1);
    ASSERT_TRUE(IsPortraitVideoPlaying());
    // This time the video is closed halfway. The pointer must be dropped and the player freed by
    // the video system alone, so the count rises from 1 to 2 and no further.
    ClosePortraitVideo();
    EXPECT_FALSE(IsPortraitVideoPlaying());
    EXPECT_TRUE(GetVideoSystemState().active.empty());
    EXPECT_TRUE(GetVideoSystemState().doomed.empty());
    EXPECT_EQ(g_script.destroyed, 2);
    ClosePortraitVideo();  // none plays: nothing to do
}

}  // namespace
