// The display object: start-up and its failures, presentation, the render thread and the lock.
#include "graphics/display/display.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "frame/archives/archive_manager.h"
#include "graphics/display/display_mutex.h"
#include "platform/clock/clock.h"
#include "platform/display/display_device.h"
#include "platform/window/null_window_system.h"
#include "program/entry.h"
#include "program/entry_state.h"
#include "program/main_loop.h"

namespace {

namespace w = tess::window;
namespace d = tess::display;

// Answers 0 to every message, which lets a window be created without any program behaviour behind
// it.
w::LResult QuietProc(w::WindowHandle, uint32_t, w::WParam, w::LParam) {
    return 0;
}

// The callback is a plain function without a context argument, so its call count has to live in a
// global that the test resets itself.
int g_afterWindowCalls = 0;
int FailingAfterWindow(uint32_t) {
    ++g_afterWindowCalls;
    // A negative result makes InitDisplay give up after the window has been created.
    return -1;
}

// Atomic because the render thread may raise it while the test thread reads it.
std::atomic<int> g_frameCallbacks{0};
void CountFrames() {
    ++g_frameCallbacks;
}

// Null backends, a manual clock and an archive manager for one display.
class DisplayTest : public ::testing::Test {
protected:
    // The clock and the clean program state have to be in place before a test starts a display,
    // since InitDisplay reads the instance and starts the render thread.
    void SetUp() override {
        tess::clock::InstallClock(&clock_);
        ResetProgramState();
        instance_.windows = &windows_;
        instance_.displayDevice = screen_.get();
        g_frameCallbacks = 0;
    }
    void TearDown() override {
        // The clock is a member of the fixture and dies with it, so the global pointer to it has
        // to be cleared first.
        tess::clock::InstallClock(nullptr);
        ResetProgramState();
    }

    // Defaults to mode 1, 800 x 600 full screen. A null archive manager is replaced by the
    // fixture's own, so a start without archives has to call InitDisplay directly.
    bool Init(Display& display, int mode = 1, uint8_t windowed = 0,
              AfterWindowCallback afterWindow = nullptr, ArchiveManager* archives = nullptr) {
        return display.InitDisplay("Vor4Gfx.rsg", mode, archives ? archives : &archives_, 1 << 20,
                                   &instance_, QuietProc, "IDI_TESSARUND", "VTQClass",
                                   "Vornhalt Tessarund II", w::SW_SHOWNORMAL, 40, windowed,
                                   afterWindow);
    }
    // Waits (in real time, at most two seconds) until `condition` holds.
    template <typename Condition>
    static bool WaitFor(Condition condition) {
        // Real sleeps are used because the installed clock is manual and says nothing about how
        // far another thread has got.
        for (int i = 0; i < 200; ++i) {
            if (condition()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // One more look after the last sleep, so a condition met during it still counts.
        return condition();
    }

    // Declared before the window system, which is constructed with a reference to this clock;
    // members are built in order of declaration.
    tess::clock::ManualClock clock_{50000};
    w::NullWindowSystem windows_{clock_};
    // Held by pointer so that a test can put in a device with another pixel format before it calls
    // Init.
    std::unique_ptr<d::NullDisplayDevice> screen_ = std::make_unique<d::NullDisplayDevice>();
    ArchiveManager archives_;
    ProgramInstance instance_;
};

using GraphicsDisplayStartup = DisplayTest;

TEST_F(GraphicsDisplayStartup, OpensTheWindowAndTheScreen) {
    Display display;
    ASSERT_TRUE(Init(display));
    EXPECT_TRUE(display.IsReady());
    EXPECT_EQ(display.ErrorCode(), 0u);
    EXPECT_EQ(display.GetScreenWidth(), 800);
    EXPECT_EQ(display.GetScreenHeight(), 600);
    EXPECT_FALSE(display.IsPixelFormat555());
    EXPECT_TRUE(windows_.IsWindow(display.GetMainWindow()));
    EXPECT_TRUE(windows_.IsFullScreen(display.GetMainWindow()));
    ASSERT_NE(display.GetBackBufferSurface(), nullptr);
    EXPECT_EQ(display.GetBackBufferSurface()->Width(), 800);
    // The display presents into the device's own primary surface and does not keep a separate one.
    EXPECT_EQ(display.GetPrimarySurface(), screen_->Primary());
    EXPECT_TRUE(display.IsRenderThreadRunning());
    EXPECT_EQ(display.FrameInterval(), 40u);

    // Closing stops the render thread, destroys the window and gives up the single display slot,
    // although the object itself is still in scope.
    display.CloseDisplay();
    EXPECT_FALSE(display.IsRenderThreadRunning());
    EXPECT_FALSE(windows_.IsWindow(display.GetMainWindow()));
    EXPECT_FALSE(DisplayExists());
}

TEST_F(GraphicsDisplayStartup, ReadsThePixelFormatFromTheBackBuffer) {
    screen_ = std::make_unique<d::NullDisplayDevice>(d::PixelFormat::Rgb555);
    // The assignment above destroyed the old device, so the raw pointer in the instance has to be
    // set again before Init uses it.
    instance_.displayDevice = screen_.get();
    Display display;
    ASSERT_TRUE(Init(display));
    EXPECT_TRUE(display.IsPixelFormat555());
}

TEST_F(GraphicsDisplayStartup, WindowedModeKeepsTheClientOrigin) {
    Display display;
    ASSERT_TRUE(Init(display, 0, 1));
    EXPECT_FALSE(windows_.IsFullScreen(display.GetMainWindow()));
    display.PlaceMainWindow(30, 40);
    int32_t x = 0;
    int32_t y = 0;
    // Desktop coordinates are screen coordinates plus the client origin: 5 + 30 = 35 and 6 + 40 =
    // 46. DesktopToScreen subtracts it again.
    display.ScreenToDesktop(5, 6, x, y);
    EXPECT_EQ(x, 35);
    EXPECT_EQ(y, 46);
    display.DesktopToScreen(35, 46, x, y);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 6);
}

TEST_F(GraphicsDisplayStartup, SecondDisplayObjectIsRefused) {
    Display first;
    Display second;
    EXPECT_EQ(first.ErrorCode(), 0u);
    // The constructor already records the refusal, and Init then fails without disturbing the
    // first display.
    EXPECT_EQ(second.ErrorCode(), DisplayErrorCreatedTwice);
    EXPECT_FALSE(Init(second));
    EXPECT_TRUE(DisplayExists());
    first.CloseDisplay();
    // The second object is still alive here, but a refused display does not count as existing.
    EXPECT_FALSE(DisplayExists());
}

TEST_F(GraphicsDisplayStartup, FailuresSetTheirErrorCode) {
    // Each row brings in one fault and leaves the other conditions good, so the error code can
    // come from that fault alone.
    struct Case {
        const char* name;
        int mode;
        uint8_t windowed;
        int desktopBits;
        bool noArchives;
        bool noDevice;
        bool otherInstance;
        uint32_t error;
        // Extra detail beside the error code; for the desktop depth failure it is the depth found,
        // 8.
        uint32_t subCode;
    };
    const Case cases[] = {
        {"no archive manager", 1, 0, 32, true, false, false, DisplayErrorNoArchives, 0},
        {"256-colour desktop", 1, 1, 8, false, false, false, DisplayErrorDesktopDepth, 8},
        {"another instance", 1, 0, 32, false, false, true, DisplayErrorNoWindow, 0},
        {"no screen device", 1, 0, 32, false, true, false, DisplayErrorNoDevice, 0},
        // An unknown mode keeps the size of a fresh object, 0 x 0, which no screen takes.
        {"mode index 7", 7, 0, 32, false, false, false, DisplayErrorMode, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w::NullWindowSystem::Desktop desktop;
        desktop.bitsPerPixel = c.desktopBits;
        // The desktop is set anew for every row, or the 8-bit depth would carry over into the rows
        // after it.
        windows_.SetDesktop(desktop);
        instance_.displayDevice = c.noDevice ? nullptr : screen_.get();
        w::WindowHandle other = 0;
        // A window with the same class and title is what InitDisplay takes for another running
        // instance.
        if (c.otherInstance) {
            w::WindowDesc desc;
            desc.className = "VTQClass";
            desc.title = "Vornhalt Tessarund II";
            desc.proc = QuietProc;
            other = windows_.CreateMainWindow(desc);
            ASSERT_NE(other, 0u);
        }
        {
            // The inner scope ends this display before the next row. Were it still alive, the next
            // one would fail as created twice and hide the error under test.
            Display display;
            ArchiveManager* archives = c.noArchives ? nullptr : &archives_;
            // Called directly because the Init helper would replace the null archive manager with
            // a real one.
            EXPECT_FALSE(display.InitDisplay(
                "Vor4Gfx.rsg", c.mode, archives, 0, &instance_, QuietProc, "IDI_TESSARUND",
                "VTQClass", "Vornhalt Tessarund II", w::SW_SHOWNORMAL, 40, c.windowed, nullptr));
            EXPECT_EQ(display.ErrorCode(), c.error);
            EXPECT_EQ(display.ErrorSubCode(), c.subCode);
            EXPECT_FALSE(display.IsReady());
            EXPECT_FALSE(display.IsRenderThreadRunning());
            if (c.mode == 7) {
                EXPECT_EQ(display.GetScreenWidth(), 0);
                EXPECT_EQ(display.GetScreenHeight(), 0);
            }
        }
        // Removed so that the following rows do not find a window of the same class and title.
        if (other) windows_.DestroyWindow(other);
    }
}

TEST_F(GraphicsDisplayStartup, FailingAfterWindowCallbackRemovesTheWindow) {
    g_afterWindowCalls = 0;
    Display display;
    EXPECT_FALSE(Init(display, 1, 0, FailingAfterWindow));
    EXPECT_EQ(g_afterWindowCalls, 1);
    // The failed start destroys the window and clears the handle, so no stale handle is left to
    // use.
    EXPECT_EQ(display.GetMainWindow(), 0u);
    EXPECT_FALSE(display.IsRenderThreadRunning());
    // The class and title are free again: another start may create its window.
    Display later;
    // A display whose start failed still holds the single slot until it is closed, so even
    // constructing another one is refused.
    EXPECT_EQ(later.ErrorCode(), DisplayErrorCreatedTwice);
    // This frees the slot, and the next Init proves that neither slot nor window was left behind.
    display.CloseDisplay();
    Display again;
    EXPECT_TRUE(Init(again));
}

using GraphicsDisplayPresent = DisplayTest;

// Fills a rectangle of a surface with one colour.
void Paint(d::Surface& surface, int32_t x, int32_t y, int32_t width, int32_t height,
           uint16_t colour) {
    // The last two numbers are a size, not edges. Painting changes pixels without marking anything
    // dirty, so the caller has to do that before presenting.
    const w::Rect rect{x, y, width, height};
    surface.Fill(&rect, colour);
}

TEST_F(GraphicsDisplayPresent, DirtyRectanglesAreCopiedOnlyInsideThePresentRectangle) {
    Display display;
    ASSERT_TRUE(Init(display));
    // With the thread stopped, the dirty list is read and emptied by this test's own calls alone.
    display.StopRenderThread();
    d::Surface& back = *display.GetBackBufferSurface();
    d::Surface& primary = *display.GetPrimarySurface();
    Paint(back, 0, 0, 800, 600, 0xF800);
    Paint(primary, 0, 0, 800, 600, 0);

    // The rectangle covers pixels 100 to 299 in both directions; the right and bottom edges at 300
    // are outside.
    display.SetPresentRect(100, 100, 200, 200);
    DirtyRectList& dirty = display.DirtyRects();
    // A pending full redraw would copy the whole present rectangle and hide whether the single
    // rectangles are clipped.
    dirty.fullRedraw = 0;
    dirty.count = 2;
    dirty.rects[0] = {50, 50, 100, 100};  // partly outside: only 100..149 is copied
    dirty.rects[1] = {400, 400, 10, 10};  // wholly outside: nothing
    display.PresentFrame(0, 1, 1, 0);

    EXPECT_EQ(primary.PixelAt(100, 100), 0xF800);
    // The first dirty rectangle ends before 50 + 100 = 150, so 149 is its last copied pixel.
    EXPECT_EQ(primary.PixelAt(149, 149), 0xF800);
    EXPECT_EQ(primary.PixelAt(99, 120), 0);
    EXPECT_EQ(primary.PixelAt(150, 120), 0);
    EXPECT_EQ(primary.PixelAt(405, 405), 0);
    // Presenting empties the list, including the rectangle of which nothing was copied.
    EXPECT_EQ(dirty.count, 0);

    // A full redraw copies the present rectangle whole, and only it.
    dirty.fullRedraw = 1;
    display.PresentFrame(0, 1, 1, 0);
    EXPECT_EQ(primary.PixelAt(299, 299), 0xF800);
    EXPECT_EQ(primary.PixelAt(300, 300), 0);
    // The request is used up by one frame, so it has to be set again for the next full copy.
    EXPECT_EQ(dirty.fullRedraw, 0);

    // x < 0 means the whole screen.
    display.SetPresentRect(-1, 0, 0, 0);
    dirty.fullRedraw = 1;
    display.PresentFrame(0, 1, 1, 0);
    EXPECT_EQ(primary.PixelAt(799, 599), 0xF800);
}

TEST_F(GraphicsDisplayPresent, ThePresentedFrameReachesTheScreenFromTheMainThread) {
    Display display;
    ASSERT_TRUE(Init(display));
    display.StopRenderThread();
    Paint(*display.GetBackBufferSurface(), 10, 20, 4, 4, 0x07E0);
    // Presenting and showing are two steps: PresentFrame prepares a frame, and ShowPresentedFrame
    // hands it to the device and returns false when there is none.
    EXPECT_FALSE(display.ShowPresentedFrame()) << "nothing presented yet";

    // Needed because Paint leaves no dirty mark, and PresentFrame would find nothing to copy.
    display.InvalidateScreen();
    display.PresentFrame(0, 1, 1, 0);
    EXPECT_EQ(display.PresentedFrameCount(), 1u);
    ASSERT_TRUE(display.ShowPresentedFrame());
    const d::Frame& frame = screen_->LastFrame();
    ASSERT_EQ(frame.width, 800);
    EXPECT_EQ(frame.At(10, 20), 0x07E0);
    // The painted square covers columns 10 to 13, so column 14 is the first one beyond it.
    EXPECT_EQ(frame.At(14, 20), 0x0000);

    // A frame without anything to copy is not handed on.
    display.PresentFrame(0, 1, 1, 0);
    // The frame before used up the dirty state, so there is nothing to copy and the count stays at
    // 1.
    EXPECT_EQ(display.PresentedFrameCount(), 1u);
}

using GraphicsDisplayRenderThread = DisplayTest;

TEST_F(GraphicsDisplayRenderThread, PresentsOneFrameEveryIntervalAndNoneWhileSuspended) {
    Display display;
    ASSERT_TRUE(Init(display));
    display.StopRenderThread();  // the test takes the thread's steps itself
    display.SetFrameCallback(CountFrames);
    // Taken after Init, because the schedule counts from start-up: the first frame is due at start
    // + 40.
    const uint32_t start = clock_.NowMs();

    display.RenderThreadStep();
    EXPECT_EQ(g_frameCallbacks, 0) << "the first frame is due one interval after start-up";
    clock_.Set(start + 40);
    display.RenderThreadStep();
    EXPECT_EQ(g_frameCallbacks, 1);
    // One millisecond before the second frame is due at start + 80, so the step must do nothing.
    clock_.Set(start + 79);
    display.RenderThreadStep();
    EXPECT_EQ(g_frameCallbacks, 1);
    clock_.Set(start + 80);
    display.RenderThreadStep();
    EXPECT_EQ(g_frameCallbacks, 2);

    // A late frame moves the schedule; the missed ones are not made up.
    clock_.Set(start + 190);
    // The frame due at 120 comes at 190 and counts once. The next is then due at 190 + 40 = 230,
    // so the second step at 190 and the one at 229 do nothing.
    display.RenderThreadStep();
    display.RenderThreadStep();
    EXPECT_EQ(g_frameCallbacks, 3);
    clock_.Set(start + 229);
    display.RenderThreadStep();
    EXPECT_EQ(g_frameCallbacks, 3);
    clock_.Set(start + 230);
    display.RenderThreadStep();
    EXPECT_EQ(g_frameCallbacks, 4);

    // Nothing while suspended, nor once the program is to end.
    display.SetDisplayState(1, 255, -1, -1, -1);
    clock_.Advance(100);
    display.RenderThreadStep();
    EXPECT_EQ(g_frameCallbacks, 4);
    display.SetDisplayState(0, 255, -1, -1, -1);
    // The clock ran 100 ms on while suspended, so a frame is overdue and the first step after
    // resuming presents it at once.
    display.RenderThreadStep();
    EXPECT_EQ(g_frameCallbacks, 5);
    RequestQuit();
    // A frame is overdue again, which leaves the quit request as the reason that none is
    // presented.
    clock_.Advance(100);
    display.RenderThreadStep();
    EXPECT_EQ(g_frameCallbacks, 5);
}

TEST_F(GraphicsDisplayRenderThread, TheThreadPresentsWhatTheMainThreadDrewUnderTheLock) {
    Display display;
    ASSERT_TRUE(Init(display));
    display.SetFrameCallback(CountFrames);

    // While the main thread holds the display lock, no frame is presented.
    ASSERT_TRUE(display.LockDisplay(1));
    Paint(*display.GetBackBufferSurface(), 0, 0, 8, 8, 0x001F);
    display.InvalidateScreen();
    clock_.Advance(1000);
    // The advance of 1000 ms makes a frame overdue, and this real pause gives the thread time to
    // try. Without it the check could pass merely because the thread had not run.
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    EXPECT_EQ(g_frameCallbacks, 0);
    // Read while the lock is still held, so a frame presented right after the release is sure to
    // raise the count above it.
    const uint32_t before = display.PresentedFrameCount();
    ASSERT_TRUE(display.LockDisplay(0));

    // An assertion, because there would be no new frame to show if the wait ran out.
    ASSERT_TRUE(WaitFor([&] { return display.PresentedFrameCount() > before; }));
    EXPECT_GE(g_frameCallbacks, 1);
    ASSERT_TRUE(display.ShowPresentedFrame());
    EXPECT_EQ(screen_->LastFrame().At(7, 7), 0x001F);

    // Shutdown removes the frame callback before the display goes.
    display.SetFrameCallback(nullptr);
    display.CloseDisplay();
}

using GraphicsDisplayLock = DisplayTest;

TEST_F(GraphicsDisplayLock, AReleaseByAThreadThatDoesNotHoldTheLockFailsHarmlessly) {
    Display display;
    ASSERT_TRUE(Init(display));
    // The end of a screen update without its beginning: the release fails, nothing else happens.
    EXPECT_FALSE(display.LockDisplay(0));
    display.EndScreenUpdate();
    // Beginning a screen update takes the display lock, so the release that failed above succeeds
    // now. This also shows that the stray calls did not upset the lock.
    display.BeginScreenUpdate();
    EXPECT_TRUE(display.LockDisplay(0));

    // The counted form takes the mutex once however deep it nests.
    display.AcquireDisplayLock();
    display.AcquireDisplayLock();
    EXPECT_EQ(display.DisplayLockDepth(), 2u);
    display.ReleaseDisplayLock();
    display.ReleaseDisplayLock();
    // The depth must stop at 0; were it to wrap below zero, the next acquire would miscount and
    // not take the mutex.
    display.ReleaseDisplayLock();  // one too many changes nothing
    EXPECT_EQ(display.DisplayLockDepth(), 0u);
    // Fails because the counted calls have given the mutex back completely, so this thread no
    // longer holds it.
    EXPECT_FALSE(display.LockDisplay(0));
}

TEST(GraphicsDisplayMutex, RecursiveForItsOwnerOnly) {
    OwnedRecursiveMutex mutex;
    mutex.Lock();
    mutex.Lock();
    EXPECT_TRUE(mutex.HeldByCurrentThread());

    // Both flags start with the opposite of the expected result, so they pass only if the other
    // thread really changed them.
    bool otherReleased = true;
    bool otherGot = false;
    std::thread other([&] {
        // Tried while the main thread holds the mutex twice: the call must return false and leave
        // the owner's count alone.
        otherReleased = mutex.Unlock();
        mutex.Lock();  // waits until the owner has released it as often as it took it
        otherGot = true;
        mutex.Unlock();
    });
    // Gives the other thread time to reach its Lock call, so that the check below tests waiting
    // and not a thread that is slow to start.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(otherGot);
    // The first of two releases succeeds but lowers the count only to one, so the other thread has
    // to go on waiting.
    EXPECT_TRUE(mutex.Unlock());
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(otherGot);
    EXPECT_TRUE(mutex.Unlock());
    // The results are read after the join, when the other thread has finished writing them.
    other.join();
    EXPECT_FALSE(otherReleased);
    EXPECT_TRUE(otherGot);
    // The former owner holds nothing any more, so a further release fails for it as it does for a
    // stranger.
    EXPECT_FALSE(mutex.Unlock());
}

}  // namespace
