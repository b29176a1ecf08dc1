/*
 * Checks the window layer in three stages: plain conversions, message behaviour on
 * NullWindowSystem with simulated input and a manual clock, and the SDL backend on a real X
 * display. In the null tests, events are pushed in, come out as messages through PeekMessage or
 * GetMessage, and reach RecordingProc when dispatched. The PlatformWindowNull fixture ties the
 * clock, the window system and the recorder together and resets them for each test. The
 * real-display tests are skipped when DISPLAY is unset.
 */
#include <SDL_keycode.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

#include "platform/clock/clock.h"
#include "platform/window/instance_lock.h"
#include "platform/window/keys.h"
#include "platform/window/null_window_system.h"
#include "platform/window/window.h"
#include "tests/platform/window/pretend_window_manager.h"

// The system's display libraries (the D-Bus client SDL starts, Mesa's driver) keep blocks to the
// end of the process, some from modules already unloaded at the leak check, which no module
// name can match: the real-window parts run with leak checking off, everything else keeps it.
extern "C" const char* __lsan_default_suppressions() {
    // LeakSanitizer looks this hook up by name and drops leaks whose stack matches one of the
    // patterns. Patterns are separated by newlines.
    return "leak:libdbus-1.so\nleak:libX11.so\n";
}
// Weak declarations resolve to null when the build has no LeakSanitizer, so the test links either
// way, and the address must be checked before each call.
extern "C" __attribute__((weak)) void __lsan_disable();
extern "C" __attribute__((weak)) void __lsan_enable();

// Allocations this thread makes while an instance lives are not reported as leaks. The destructor
// switches recording back on even when an ASSERT leaves the test early. Declare it before the
// window system, so that it is destroyed later and covers the shutdown as well.
struct NoLeakCheck {
    NoLeakCheck() {
        if (__lsan_disable != nullptr) __lsan_disable();
    }
    ~NoLeakCheck() {
        if (__lsan_enable != nullptr) __lsan_enable();
    }
};

namespace tess::window {
namespace {

// --- translation tables ----------------------------------------------------------------------

TEST(PlatformWindow, SdlKeysBecomeVirtualKeyCodes) {
    struct Case {
        int32_t sdl;
        uint32_t vk;
        bool extended;
    };
    // The extended flag tells apart keys that share a code: Return and keypad Enter both give
    // VK_RETURN, and only the second is extended. Right Ctrl and right Alt follow the same
    // pattern, but right Shift is not extended. Letters map to the upper-case code, and F13
    // continues the run from VK_F1: 0x70 + 12 = 0x7C. A vk of 0 means the key has no virtual key
    // code.
    const Case cases[] = {
        {SDLK_a, 'A', false},
        {SDLK_z, 'Z', false},
        {SDLK_0, '0', false},
        {SDLK_9, '9', false},
        {SDLK_F1, VK_F1, false},
        {SDLK_F12, VK_F12, false},
        {SDLK_F13, 0x7C, false},
        {SDLK_RETURN, VK_RETURN, false},
        {SDLK_KP_ENTER, VK_RETURN, true},
        {SDLK_ESCAPE, VK_ESCAPE, false},
        {SDLK_BACKSPACE, VK_BACK, false},
        {SDLK_TAB, VK_TAB, false},
        {SDLK_SPACE, VK_SPACE, false},
        {SDLK_LSHIFT, VK_SHIFT, false},
        {SDLK_RSHIFT, VK_SHIFT, false},
        {SDLK_LCTRL, VK_CONTROL, false},
        {SDLK_RCTRL, VK_CONTROL, true},
        {SDLK_LALT, VK_MENU, false},
        {SDLK_RALT, VK_MENU, true},
        {SDLK_LEFT, VK_LEFT, true},
        {SDLK_UP, VK_UP, true},
        {SDLK_RIGHT, VK_RIGHT, true},
        {SDLK_DOWN, VK_DOWN, true},
        {SDLK_PAGEUP, VK_PRIOR, true},
        {SDLK_PAGEDOWN, VK_NEXT, true},
        {SDLK_HOME, VK_HOME, true},
        {SDLK_END, VK_END, true},
        {SDLK_INSERT, VK_INSERT, true},
        {SDLK_DELETE, VK_DELETE, true},
        {SDLK_PAUSE, VK_PAUSE, false},
        {SDLK_KP_0, VK_NUMPAD0, false},
        {SDLK_KP_5, VK_NUMPAD0 + 5, false},
        {SDLK_KP_9, VK_NUMPAD0 + 9, false},
        {SDLK_KP_PLUS, VK_ADD, false},
        {SDLK_KP_MINUS, VK_SUBTRACT, false},
        {SDLK_KP_DIVIDE, VK_DIVIDE, true},
        {SDLK_SEMICOLON, VK_OEM_1, false},
        {SDLK_MINUS, VK_OEM_MINUS, false},
        {SDLK_SLASH, VK_OEM_2, false},
        {SDLK_QUOTE, VK_OEM_7, false},
        {SDLK_UNDO, 0, false},
        {0x00E4 /* a key labelled with a letter we lack */, 0, false},
    };
    for (const Case& c : cases) {
        // EXPECT carries on after a failure, so the streamed key code is what identifies the
        // failing row.
        EXPECT_EQ(VirtualKeyFromSdlKey(c.sdl), c.vk) << "SDL key " << c.sdl;
        EXPECT_EQ(IsExtendedSdlKey(c.sdl), c.extended) << "SDL key " << c.sdl;
    }
}

TEST(PlatformWindow, TextBecomesWindows1252) {
    EXPECT_EQ(Utf8ToWindows1252("Az 09"), "Az 09");
    // C3 A9 decodes as (0x03 << 6) | 0x29 = 0xE9. From 0xA0 up Windows-1252 has the same values as
    // Unicode, so the code point is also the byte.
    EXPECT_EQ(Utf8ToWindows1252("\xC3\xA9\xC3\x9F"), "\xE9\xDF");                      // é ß
    // Between 0x80 and 0x9F the code page differs from Unicode, so the value cannot simply be
    // passed through: U+20AC becomes 0x80, U+0153 becomes 0x9C and U+201C becomes 0x93.
    EXPECT_EQ(Utf8ToWindows1252("\xE2\x82\xAC\xC5\x93\xE2\x80\x9C"), "\x80\x9C\x93");  // € œ “
    // Characters the code page lacks, stray and overlong bytes are dropped, not misread.
    EXPECT_EQ(Utf8ToWindows1252("a\xE6\x97\xA5"
                                "b"),
              "ab");
    // The literal is split because a hex escape swallows every hex digit after it, and b is one:
    // written together, \xFFb would be a single escape too large for a char.
    EXPECT_EQ(Utf8ToWindows1252("a\x80\xFF"
                                "b"),
              "ab");
    // C0 AF is an overlong form of the slash, since (0x00 << 6) | 0x2F = 0x2F. Neither byte may
    // produce a character.
    EXPECT_EQ(Utf8ToWindows1252("\xC0\xAF"), "");
    EXPECT_EQ(Utf8ToWindows1252("a\xC3"), "a");  // cut in the middle of a character
    EXPECT_EQ(UnicodeToWindows1252(0x81), -1);   // a C1 control has no byte of its own

    // Every assigned byte goes to UTF-8 and back unchanged.
    std::string all;
    // Starting at 1 keeps the terminator out. The five skipped values have no character in
    // Windows-1252, which leaves 250 bytes to convert.
    for (int b = 1; b < 256; ++b) {
        if (b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D) continue;
        all += static_cast<char>(b);
    }
    EXPECT_EQ(Utf8ToWindows1252(Windows1252ToUtf8(all)), all);
    // In this direction an unassigned byte is not dropped: it becomes U+FFFD, the replacement
    // character, encoded as EF BF BD.
    EXPECT_EQ(Windows1252ToUtf8("\x81"), "\xEF\xBF\xBD");
}

TEST(PlatformWindow, FitRectKeepsProportionsAndCentres) {
    struct Case {
        int32_t cw, ch, ww, wh;
        Rect expected;
    };
    // The smaller of the two ratios sets the scale and the spare space is halved. For 800x600 in
    // 1280x720 the ratios are 1.6 and 1.2, so the result is 960x720 with x = (1280 - 960) / 2 =
    // 160. For 1600x1200 in 1024x600 they are 0.64 and 0.5, giving 800x600 at x = 112. A window
    // without width gives an empty rectangle instead of a division by zero.
    const Case cases[] = {
        {800, 600, 800, 600, {0, 0, 800, 600}},
        {800, 600, 1024, 768, {0, 0, 1024, 768}},
        {800, 600, 1280, 720, {160, 0, 960, 720}},    // bars left and right
        {1600, 1200, 1024, 600, {112, 0, 800, 600}},  // smaller, never cropped
        {640, 480, 640, 960, {0, 240, 640, 480}},     // bars above and below
        {800, 600, 0, 600, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const Rect r = FitRect(c.cw, c.ch, c.ww, c.wh);
        EXPECT_EQ(r.x, c.expected.x);
        EXPECT_EQ(r.y, c.expected.y);
        EXPECT_EQ(r.width, c.expected.width);
        EXPECT_EQ(r.height, c.expected.height);
    }
}

// --- the null backend and message translation --------------------------------------------------

struct Recorder {
    WindowSystem* system = nullptr;
    // In the order the procedure was entered, so a message caused by another one stands after its
    // cause.
    std::vector<Message> seen;
    // When false, RecordingProc answers 0 itself and DefWindowProc is not called, so no default
    // action follows a message.
    bool defaults = true;
};
// The window procedure has no parameter for user data, so it finds its test through this pointer.
// It is dereferenced unchecked: it must point to a live Recorder whenever RecordingProc can be
// called.
Recorder* recorder = nullptr;

// Records first and acts afterwards, so that messages sent from inside DefWindowProc are listed
// after the one that led to them. On WM_DESTROY it posts a quit with the result 7, which the close
// test looks for in the wParam of the final message.
LResult RecordingProc(WindowHandle window, uint32_t message, WParam wParam, LParam lParam) {
    recorder->seen.push_back(Message{window, message, wParam, lParam, 0});
    if (message == WM_DESTROY) recorder->system->PostQuitMessage(7);
    if (!recorder->defaults) return 0;
    return recorder->system->DefWindowProc(window, message, wParam, lParam);
}

class PlatformWindowNull : public ::testing::Test {
protected:
    void SetUp() override {
        rec_.system = &windows_;
        recorder = &rec_;
        windows_.SetEchoMessageBoxes(false);
    }
    // rec_ dies with the fixture, and a pointer left behind would lead the next user to a dead
    // recorder.
    void TearDown() override { recorder = nullptr; }

    // Class and title are fixed, and a second window with the same pair is refused, so calling
    // this again while the first window lives returns 0. Tests that count messages call Drain
    // right afterwards to start from an empty queue.
    WindowHandle Open(bool doubleClicks = true, bool windowed = true, int32_t w = 800,
                      int32_t h = 600) {
        WindowDesc desc;
        desc.className = "VTQClass";
        desc.title = "Vornhalt Tessarund II";
        desc.proc = RecordingProc;
        desc.doubleClicks = doubleClicks;
        desc.windowed = windowed;
        desc.width = w;
        desc.height = h;
        return windows_.CreateMainWindow(desc);
    }

    // Reads every waiting message (without dispatching), WM_SETCURSOR left out.
    std::vector<Message> Drain(bool keepSetCursor = false) {
        std::vector<Message> out;
        Message m;
        while (windows_.PeekMessage(m, true)) {
            if (m.message == WM_SETCURSOR && !keepSetCursor) continue;
            // Paints are left out whatever keepSetCursor says, so the counts in the tests cover
            // input and state messages only. A test that is about WM_PAINT has to call PeekMessage
            // itself.
            if (m.message == WM_PAINT) continue;
            out.push_back(m);
        }
        return out;
    }

    // The order of these members matters: windows_ is constructed with clock_, so the clock must
    // be built before it and destroyed after it. Time stands still between calls, which makes time
    // limits exact to the millisecond.
    clock::ManualClock clock_{10000};
    NullWindowSystem windows_{clock_};
    Recorder rec_;
};

// The lParam of a key message is a set of bits: the repeat count at the bottom, 24 for an extended
// key, 29 for Alt held, 30 for a key that was already down and 31 for a release. Eight events are
// pushed, and the one without a virtual key code yields nothing, hence seven messages.
TEST_F(PlatformWindowNull, KeysGiveKeyMessagesWithWin32Bits) {
    ASSERT_NE(Open(), 0u);
    Drain();
    windows_.PushKey(SDLK_a, true);
    windows_.PushKey(SDLK_LEFT, true);
    InputEvent repeat;
    repeat.kind = InputEvent::Kind::KeyDown;
    repeat.key = SDLK_LEFT;
    repeat.repeat = true;
    windows_.Push(repeat);
    windows_.PushKey(SDLK_a, false);
    windows_.PushKey(SDLK_F4, true, KeyModAlt);
    windows_.PushKey(SDLK_F10, true);
    windows_.PushKey(SDLK_q, true, KeyModCtrl | KeyModAlt);  // AltGr is not a system key
    windows_.PushKey(SDLK_UNDO, true);                       // no code: no message
    const auto got = Drain();
    ASSERT_EQ(got.size(), 7u);
    EXPECT_EQ(got[0].message, WM_KEYDOWN);
    EXPECT_EQ(got[0].wParam, 'A');
    EXPECT_EQ(got[0].lParam, 1);
    EXPECT_EQ(got[1].wParam, VK_LEFT);
    EXPECT_EQ(got[1].lParam, 1 | (1 << 24));
    EXPECT_EQ(got[2].lParam, 1 | (1 << 24) | (1 << 30));  // held: previous state set
    EXPECT_EQ(got[3].message, WM_KEYUP);
    // A release has a count of 1, the previous state set and the transition set: 1 + 0x40000000 +
    // 0x80000000 = 0xC0000001. Comparing as 64-bit unsigned also catches bit 31 being
    // sign-extended into the upper half.
    EXPECT_EQ(static_cast<uint64_t>(got[3].lParam), 1u | (1u << 30) | (1u << 31));
    EXPECT_EQ(got[4].message, WM_SYSKEYDOWN);
    EXPECT_EQ(got[4].wParam, VK_F4);
    EXPECT_EQ(got[4].lParam, 1 | (1 << 29));
    // F10 is a system key even without Alt, as in Win32, where it activates the menu bar.
    EXPECT_EQ(got[5].message, WM_SYSKEYDOWN);
    EXPECT_EQ(got[5].wParam, VK_F10);
    EXPECT_EQ(got[6].message, WM_KEYDOWN);
}

// Characters arrive by two routes. PushText gives WM_CHAR directly, while Return's character is
// made by TranslateMessage from the key message. The X key is pushed without text and must give no
// character: if TranslateMessage made one for letters too, typed text would appear twice.
TEST_F(PlatformWindowNull, TypedTextAndTranslatedKeysGiveCharacters) {
    ASSERT_NE(Open(), 0u);
    Drain();
    windows_.PushText("h\xC3\xA9");
    windows_.PushKey(SDLK_RETURN, true);
    windows_.PushKey(SDLK_x, true);
    std::vector<Message> got;
    Message m;
    // Drain does not fit here, because each message has to be translated before the next one is
    // read. Otherwise Return's character could not be seen arriving ahead of the X key.
    while (windows_.PeekMessage(m, true)) {
        if (m.message == WM_PAINT) continue;
        got.push_back(m);
        windows_.TranslateMessage(m);
    }
    ASSERT_EQ(got.size(), 5u);
    EXPECT_EQ(got[0].message, WM_CHAR);
    EXPECT_EQ(got[0].wParam, 'h');
    // Two bytes of UTF-8 give one WM_CHAR, already in Windows-1252.
    EXPECT_EQ(got[1].wParam, 0xE9u);
    EXPECT_EQ(got[2].message, WM_KEYDOWN);
    // Return's character comes right after its key, before the next key.
    EXPECT_EQ(got[3].message, WM_CHAR);
    EXPECT_EQ(got[3].wParam, '\r');
    EXPECT_EQ(got[4].message, WM_KEYDOWN);
    EXPECT_EQ(got[4].wParam, 'X');
}

TEST_F(PlatformWindowNull, MouseMessagesCarryPositionAndButtonState) {
    ASSERT_NE(Open(), 0u);
    Drain();
    windows_.PushMouseMove(10, 20);
    windows_.PushMouseMove(11, 21);  // waits behind the first: the two become one
    auto moves = Drain(true);
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[0].message, WM_SETCURSOR);
    // For WM_SETCURSOR the low word of lParam is a hit-test code, not an x position.
    EXPECT_EQ(LowWord(static_cast<uint64_t>(moves[0].lParam)), static_cast<int32_t>(HTCLIENT));
    EXPECT_EQ(moves[1].message, WM_MOUSEMOVE);
    EXPECT_EQ(XFromLParam(moves[1].lParam), 11);
    EXPECT_EQ(YFromLParam(moves[1].lParam), 21);

    InputEvent down;
    down.kind = InputEvent::Kind::MouseDown;
    down.button = MouseRight;
    down.x = 30;
    down.y = 40;
    // The event itself claims no modifiers, so the MK_SHIFT expected in its message has to come
    // from the Shift key pushed just before it.
    down.keyMods = 0;
    windows_.PushKey(SDLK_LSHIFT, true, KeyModShift);
    windows_.Push(down);
    windows_.PushMouseButton(MouseLeft, true, 31, 40);
    windows_.PushMouseButton(MouseRight, false, 31, 40);
    windows_.PushMouseButton(MouseLeft, false, 31, 40);
    const auto got = Drain();
    ASSERT_EQ(got.size(), 5u);
    EXPECT_EQ(got[1].message, WM_RBUTTONDOWN);
    // The flags describe the state after the event. The right press already contains MK_RBUTTON,
    // the left press adds MK_LBUTTON, and the right release no longer contains MK_RBUTTON. Shift
    // is never released, so it stays set to the end. got[0] is the Shift key itself.
    EXPECT_EQ(got[1].wParam, MK_RBUTTON | MK_SHIFT);
    EXPECT_EQ(got[2].message, WM_LBUTTONDOWN);
    EXPECT_EQ(got[2].wParam, MK_LBUTTON | MK_RBUTTON | MK_SHIFT);
    EXPECT_EQ(got[3].message, WM_RBUTTONUP);
    EXPECT_EQ(got[3].wParam, MK_LBUTTON | MK_SHIFT);
    EXPECT_EQ(got[4].message, WM_LBUTTONUP);
    EXPECT_EQ(got[4].wParam, MK_SHIFT);
    EXPECT_EQ(XFromLParam(got[4].lParam), 31);
}

TEST_F(PlatformWindowNull, DoubleClicksFollowTheWin32Rule) {
    struct Case {
        const char* name;
        bool classDoubleClicks;
        uint8_t secondButton;
        uint32_t delayMs;
        int32_t dx;
        int32_t dy;
        uint32_t expected;
    };
    // Both limits are probed from each side. A delay of exactly DoubleClickTimeMs still counts and
    // one millisecond more does not. Offsets of 1 and -2 are near enough while 3 is too far, which
    // fits a double-click width of 4 pixels centred on the first press, that is 2 to either side.
    const Case cases[] = {
        {"quick and close", true, MouseLeft, 120, 1, -2, WM_LBUTTONDBLCLK},
        {"at the time limit", true, MouseLeft, DoubleClickTimeMs, 0, 0, WM_LBUTTONDBLCLK},
        {"too slow", true, MouseLeft, DoubleClickTimeMs + 1, 0, 0, WM_LBUTTONDOWN},
        {"too far", true, MouseLeft, 50, 3, 0, WM_LBUTTONDOWN},
        {"other button", true, MouseRight, 50, 0, 0, WM_RBUTTONDOWN},
        {"class without double clicks", false, MouseLeft, 50, 0, 0, WM_LBUTTONDOWN},
    };
    for (const Case& c : cases) {
        // Each row gets its own clock, window system and recorder, so a press from one row cannot
        // pair up with a press in the next.
        clock::ManualClock clock(5000);
        NullWindowSystem windows(clock);
        Recorder rec;
        rec.system = &windows;
        recorder = &rec;
        WindowDesc desc;
        desc.className = "DoubleClickClass";
        desc.proc = RecordingProc;
        desc.doubleClicks = c.classDoubleClicks;
        ASSERT_NE(windows.CreateMainWindow(desc), 0u);
        windows.PushMouseButton(MouseLeft, true, 100, 100);
        windows.PushMouseButton(MouseLeft, false, 100, 100);
        clock.Advance(c.delayMs);
        windows.PushMouseButton(c.secondButton, true, 100 + c.dx, 100 + c.dy);
        std::vector<uint32_t> downs;
        Message m;
        while (windows.PeekMessage(m, true)) {
            if (m.message == WM_LBUTTONDOWN || m.message == WM_LBUTTONDBLCLK ||
                m.message == WM_RBUTTONDOWN || m.message == WM_RBUTTONDBLCLK) {
                downs.push_back(m.message);
            }
        }
        ASSERT_EQ(downs.size(), 2u) << c.name;
        EXPECT_EQ(downs[0], WM_LBUTTONDOWN) << c.name;
        EXPECT_EQ(downs[1], c.expected) << c.name;
    }
    // The recorder of the last row no longer exists, so the pointer must go back to the fixture's
    // before Open creates another window that uses it.
    recorder = &rec_;

    // A third quick press starts a new pair.
    ASSERT_NE(Open(), 0u);
    Drain();
    // Every press comes 100 ms after the one before, well within the limit. The third must still
    // be a plain press, because a double click uses up both of its presses; comparing only with
    // the previous press would report three double clicks in a row.
    for (int i = 0; i < 4; ++i) {
        windows_.PushMouseButton(MouseLeft, true, 5, 5);
        windows_.PushMouseButton(MouseLeft, false, 5, 5);
        clock_.Advance(100);
    }
    std::vector<uint32_t> downs;
    for (const Message& m : Drain()) {
        if (m.message != WM_LBUTTONUP) downs.push_back(m.message);
    }
    EXPECT_EQ(downs, (std::vector<uint32_t>{WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONDOWN,
                                            WM_LBUTTONDBLCLK}));
}

TEST_F(PlatformWindowNull, WheelGivesSignedDeltaAndDesktopPosition) {
    NullWindowSystem::Desktop desktop;
    desktop.workArea = Rect{0, 30, 1024, 738};
    windows_.SetDesktop(desktop);
    ASSERT_NE(Open(), 0u);
    Drain();
    // PushWheel takes no position, so the wheel messages use the last known pointer position,
    // which this move sets.
    windows_.PushMouseMove(7, 9);
    windows_.PushWheel(1);
    windows_.PushWheel(-2);
    const auto got = Drain();
    // One move and two wheel messages: wheel turns are not merged the way waiting moves are.
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[1].message, WM_MOUSEWHEEL);
    // One notch is 120, so two notches the other way give -240. The value is signed and has to be
    // read through WheelDeltaFromWParam.
    EXPECT_EQ(WheelDeltaFromWParam(got[1].wParam), 120);
    EXPECT_EQ(WheelDeltaFromWParam(got[2].wParam), -240);
    // The window sits below a 30-pixel panel: the wheel reports desktop coordinates.
    EXPECT_EQ(XFromLParam(got[1].lParam), 7);
    // The window starts at y = 30 and the pointer is at 9 inside it: 30 + 9 = 39.
    EXPECT_EQ(YFromLParam(got[1].lParam), 39);
}

TEST_F(PlatformWindowNull, ActivationMinimiseAndRestore) {
    const WindowHandle w = Open();
    ASSERT_NE(w, 0u);
    Drain();
    windows_.PushFocus(true);
    EXPECT_EQ(windows_.GetForegroundWindow(), w);
    auto got = Drain();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].message, WM_ACTIVATEAPP);
    EXPECT_EQ(got[0].wParam, 1u);
    EXPECT_EQ(got[1].message, WM_ACTIVATE);
    EXPECT_EQ(got[1].wParam, WA_ACTIVE);

    // Minimising deactivates.
    EXPECT_TRUE(windows_.ShowWindow(w, SW_MINIMIZE));
    EXPECT_TRUE(windows_.IsMinimized(w));
    EXPECT_EQ(windows_.GetForegroundWindow(), 0u);
    got = Drain();
    ASSERT_EQ(got.size(), 4u);
    // Losing the focus reverses the order of gaining it: WM_ACTIVATE comes before WM_ACTIVATEAPP
    // here, and after it above. The size message follows once both have been delivered.
    EXPECT_EQ(got[0].message, WM_ACTIVATE);
    EXPECT_EQ(got[0].wParam, WA_INACTIVE);
    EXPECT_EQ(got[1].message, WM_ACTIVATEAPP);
    EXPECT_EQ(got[1].wParam, 0u);
    EXPECT_EQ(got[3].message, WM_SIZE);
    EXPECT_EQ(got[3].wParam, SIZE_MINIMIZED);

    // The count is read while minimised, so the growth checked below can only come from the
    // restore.
    const uint32_t exposed = windows_.GetExposeCount(w);
    EXPECT_TRUE(windows_.ShowWindow(w, SW_RESTORE));
    EXPECT_FALSE(windows_.IsMinimized(w));
    EXPECT_GT(windows_.GetExposeCount(w), exposed);
    Message m;
    ASSERT_TRUE(windows_.PeekMessage(m, true));
    EXPECT_EQ(m.message, WM_SIZE);
    EXPECT_EQ(m.wParam, SIZE_RESTORED);
    ASSERT_TRUE(windows_.PeekMessage(m, true));
    EXPECT_EQ(m.message, WM_PAINT);
    EXPECT_FALSE(windows_.PeekMessage(m, true));  // taken once, painted
}

TEST_F(PlatformWindowNull, QueueOrderPostedThenPaintThenTimerThenQuit) {
    const WindowHandle w = Open();
    ASSERT_NE(w, 0u);
    Drain();
    EXPECT_EQ(windows_.SetTimer(w, 1, 50), 1u);
    // The periods at 50, 100 and 150 ms have passed, and the fourth is half over.
    clock_.Advance(175);  // three periods: one WM_TIMER
    windows_.InvalidateWindow(w);
    // The quit is requested before the message below is posted and still has to come out last, so
    // the order checked here follows from priority and not from arrival.
    windows_.PostQuitMessage(3);
    EXPECT_TRUE(windows_.PostMessage(w, WM_USER + 5, 11, 22));
    // A handle that belongs to no window is refused, and nothing is queued for it.
    EXPECT_FALSE(windows_.PostMessage(9999, WM_USER, 0, 0));
    std::vector<uint32_t> order;
    Message m;
    int result;
    while ((result = windows_.GetMessage(m)) == 1) order.push_back(m.message);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(m.wParam, 3u);
    EXPECT_EQ(order, (std::vector<uint32_t>{WM_USER + 5, WM_PAINT, WM_TIMER}));

    // Missed periods are not made up; the next one comes a period later.
    EXPECT_FALSE(windows_.PeekMessage(m, true));
    // The next period counts from when the timer message was taken, at 175 ms, and not from the
    // old grid, which would give 200 ms. Nothing is due at 224 ms and the tick comes at 225 ms.
    clock_.Advance(49);
    EXPECT_FALSE(windows_.PeekMessage(m, true));
    clock_.Advance(1);
    ASSERT_TRUE(windows_.PeekMessage(m, true));
    EXPECT_EQ(m.message, WM_TIMER);
    EXPECT_EQ(m.wParam, 1u);

    // Waiting with only a timer lets the clock run to it.
    const uint32_t before = clock_.NowMs();
    ASSERT_EQ(windows_.GetMessage(m), 1);
    EXPECT_EQ(m.message, WM_TIMER);
    EXPECT_EQ(clock_.NowMs() - before, 50u);
    EXPECT_TRUE(windows_.KillTimer(w, 1));
    EXPECT_FALSE(windows_.KillTimer(w, 1));
    // Nothing can ever arrive now.
    EXPECT_EQ(windows_.GetMessage(m), -1);
}

TEST_F(PlatformWindowNull, MessagesPostedFromAnotherThreadArrive) {
    const WindowHandle w = Open();
    ASSERT_NE(w, 0u);
    Drain();
    std::thread poster([&] {
        for (int i = 0; i < 100; ++i) windows_.PostMessage(w, WM_USER, i, 0);
    });
    // Joining before reading makes the result repeatable: the test checks that no message is lost
    // and that their order is kept, not reading while another thread posts.
    poster.join();
    const auto got = Drain();
    ASSERT_EQ(got.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(got[i].wParam, static_cast<WParam>(i));
}

// The window manager's close goes through the close command, which a program may refuse; a
// termination signal closes the window directly.
TEST_F(PlatformWindowNull, CloseRequestAndSignalRunTheDefaultChainToQuit) {
    const struct {
        InputEvent::Kind kind;
        std::vector<uint32_t> order;
    } cases[] = {
        {InputEvent::Kind::CloseRequested, {WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY}},
        {InputEvent::Kind::Terminate, {WM_CLOSE, WM_DESTROY}},
    };
    for (const auto& c : cases) {
        // Both cases share the fixture's recorder, so the first chain must be cleared away. Open
        // can succeed again only because the first case ended with its window destroyed.
        rec_.seen.clear();
        const WindowHandle w = Open();
        ASSERT_NE(w, 0u);
        windows_.PushClose(c.kind);
        Message m;
        int result;
        while ((result = windows_.GetMessage(m)) == 1) {
            windows_.TranslateMessage(m);
            windows_.DispatchMessage(m);
        }
        EXPECT_EQ(result, 0);
        // The 7 comes from RecordingProc, which shows that the quit came from handling WM_DESTROY.
        EXPECT_EQ(m.wParam, 7u);
        EXPECT_FALSE(windows_.IsWindow(w));
        std::vector<uint32_t> order;
        for (const Message& s : rec_.seen) {
            if (s.message != WM_PAINT) order.push_back(s.message);
        }
        EXPECT_EQ(order, c.order);
        // The three messages of the chain are the last ones recorded, so the third from the end is
        // WM_SYSCOMMAND. The index goes into the unfiltered list and therefore relies on no paint
        // being recorded after it.
        if (c.order.front() == WM_SYSCOMMAND)
            EXPECT_EQ(rec_.seen[rec_.seen.size() - 3].wParam, SC_CLOSE);
    }
}

TEST_F(PlatformWindowNull, AltF4AsksTheWindowToClose) {
    const WindowHandle w = Open();
    ASSERT_NE(w, 0u);
    // With Alt held this becomes WM_SYSKEYDOWN, which RecordingProc hands to DefWindowProc. The
    // close that follows destroys the window, and the quit posted on WM_DESTROY ends the loop.
    windows_.PushKey(SDLK_F4, true, KeyModAlt);
    Message m;
    while (windows_.GetMessage(m) == 1) windows_.DispatchMessage(m);
    EXPECT_FALSE(windows_.IsWindow(w));
}

TEST_F(PlatformWindowNull, DispatchIsReentrant) {
    const WindowHandle w = Open();
    ASSERT_NE(w, 0u);
    Drain();
    rec_.defaults = false;
    windows_.PostMessage(w, WM_USER + 1, 0, 0);
    windows_.PostMessage(w, WM_USER + 2, 0, 0);
    // While handling the first, a nested pump (as the network layer runs) handles the second.
    Message first;
    ASSERT_TRUE(windows_.PeekMessage(first, true));
    Message nested;
    ASSERT_TRUE(windows_.PeekMessage(nested, true));
    // Both messages were taken before either is handled, and the later one goes first. Dispatching
    // must therefore work from the message it is given, not from the one read last.
    windows_.DispatchMessage(nested);
    windows_.DispatchMessage(first);
    ASSERT_EQ(rec_.seen.size(), 2u);
    EXPECT_EQ(rec_.seen[0].message, WM_USER + 2);
    // SendMessage calls the procedure at once, without the queue, and returns its answer, which is
    // 0 because defaults is off.
    EXPECT_EQ(windows_.SendMessage(w, WM_USER + 3, 1, 2), 0);
    EXPECT_EQ(rec_.seen.back().message, WM_USER + 3);
}

TEST_F(PlatformWindowNull, OneWindowPerClassAndTitle) {
    const WindowHandle first = Open();
    ASSERT_NE(first, 0u);
    EXPECT_EQ(Open(), 0u);
    EXPECT_EQ(windows_.LastError(), WindowError::AlreadyRunning);
    // Another window system of the same process sees the same window.
    NullWindowSystem other(clock_);
    WindowDesc desc;
    desc.className = "VTQClass";
    desc.title = "Vornhalt Tessarund II";
    desc.proc = RecordingProc;
    EXPECT_EQ(other.CreateMainWindow(desc), 0u);
    EXPECT_TRUE(windows_.DestroyWindow(first));
    EXPECT_NE(Open(), 0u);

    WindowDesc noProc = desc;
    noProc.proc = nullptr;
    // A class name not in use rules out the duplicate check as the reason for the refusal, leaving
    // only the absent procedure.
    noProc.className = "Other";
    EXPECT_EQ(other.CreateMainWindow(noProc), 0u);
    EXPECT_EQ(other.LastError(), WindowError::NoProc);
}

TEST_F(PlatformWindowNull, LockFileRefusesASecondInstance) {
    // The process id in the name keeps test programs running at the same time from meeting in one
    // lock folder.
    const auto folder =
        std::filesystem::temp_directory_path() / ("tess-lock-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    WindowDesc desc;
    desc.className = "VTQClass";
    desc.title = "Vornhalt Tessarund II";
    desc.proc = RecordingProc;
    desc.lockFolder = folder.string();
    NullWindowSystem a(clock_);
    NullWindowSystem b(clock_);
    const WindowHandle w = a.CreateMainWindow(desc);
    ASSERT_NE(w, 0u);
    // With another title the two windows no longer match by class and title, so the refusal has to
    // come from the lock, which goes by the class.
    desc.title = "A different title, same class";
    EXPECT_EQ(b.CreateMainWindow(desc), 0u);
    EXPECT_EQ(b.LastError(), WindowError::AlreadyRunning);
    // RecordingProc calls back into recorder->system, which must be the system that owns the
    // window being destroyed. Otherwise the default handling and the quit would go to windows_.
    recorder->system = &a;
    EXPECT_TRUE(a.DestroyWindow(w));
    recorder->system = &windows_;
    // Destroying the first window also gives up its lock, so the same request now succeeds.
    EXPECT_NE(b.CreateMainWindow(desc), 0u);
    std::filesystem::remove_all(folder);
}

// Two copies on two displays of one machine (each player's own X server) both take the lock;
// a second copy on the same display is refused.
TEST(PlatformInstanceLock, OneCopyPerDisplay) {
    const auto folder = std::filesystem::temp_directory_path() /
                        ("tess-display-lock-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const char* saved = std::getenv("DISPLAY");
    // The value is copied because setenv may invalidate the pointer that getenv returned.
    const std::string savedDisplay = saved ? saved : "";
    ::setenv("DISPLAY", ":91", 1);
    InstanceLock first;
    ASSERT_TRUE(first.Acquire("VTQClass", folder.string()));
    InstanceLock sameDisplay;
    EXPECT_FALSE(sameDisplay.Acquire("VTQClass", folder.string()));
    ::setenv("DISPLAY", ":92", 1);
    InstanceLock otherDisplay;
    EXPECT_TRUE(otherDisplay.Acquire("VTQClass", folder.string()));
    EXPECT_NE(first.Path(), otherDisplay.Path());
    // A variable that was unset is removed again and not left empty, because the real-display
    // tests look for a null DISPLAY to decide whether to skip.
    if (saved)
        ::setenv("DISPLAY", savedDisplay.c_str(), 1);
    else
        ::unsetenv("DISPLAY");
    first.Release();
    otherDisplay.Release();
    std::filesystem::remove_all(folder);
}

TEST_F(PlatformWindowNull, MessageBoxMetricsAndCursor) {
    windows_.MessageBox(0, "Caf\xE9 closed", "Fehler", MB_OK | MB_ICONERROR);
    ASSERT_EQ(windows_.MessageBoxes().size(), 1u);
    // Callers pass Windows-1252 and the list holds UTF-8: the byte E9 is stored as C3 A9.
    EXPECT_EQ(windows_.MessageBoxes()[0].text, "Caf\xC3\xA9 closed");
    EXPECT_EQ(windows_.MessageBoxes()[0].caption, "Fehler");
    // MB_OK is 0, so it leaves no trace in the flags.
    EXPECT_EQ(windows_.MessageBoxes()[0].flags, MB_ICONERROR);

    NullWindowSystem::Desktop narrow;
    narrow.width = 799;
    narrow.height = 600;
    narrow.workArea = Rect{0, 0, 799, 570};
    narrow.bitsPerPixel = 8;
    windows_.SetDesktop(narrow);
    EXPECT_EQ(windows_.GetSystemMetrics(SM_CXSCREEN), 799);
    // The full-screen metrics follow the work area and not the whole desktop, which is why the
    // height below is 570 and not 600.
    EXPECT_EQ(windows_.GetSystemMetrics(SM_CXFULLSCREEN), 799);
    EXPECT_EQ(windows_.GetSystemMetrics(SM_CYFULLSCREEN), 570);
    EXPECT_EQ(windows_.GetSystemMetrics(SM_CXDOUBLECLK), 4);
    EXPECT_EQ(windows_.GetSystemMetrics(9999), 0);
    EXPECT_EQ(windows_.GetDesktopBitsPerPixel(), 8);

    // The Win32 display counter.
    EXPECT_TRUE(windows_.CursorVisible());
    // The calls take the counter through -1, -2, -1 and 0, and the cursor shows only while it is
    // not negative. Two hides therefore need two shows.
    EXPECT_EQ(windows_.ShowCursor(false), -1);
    EXPECT_FALSE(windows_.CursorVisible());
    EXPECT_EQ(windows_.ShowCursor(false), -2);
    EXPECT_EQ(windows_.ShowCursor(true), -1);
    EXPECT_FALSE(windows_.CursorVisible());
    EXPECT_EQ(windows_.ShowCursor(true), 0);
    EXPECT_TRUE(windows_.CursorVisible());
    // SetCursor is a separate switch: it hides the cursor while the counter stays at 0, so both
    // have to allow the cursor before it is visible.
    windows_.SetCursor(false);
    EXPECT_FALSE(windows_.CursorVisible());
    windows_.SetCursor(true);
    EXPECT_TRUE(windows_.CursorVisible());
}

TEST_F(PlatformWindowNull, WindowPlacementScalesDownAndReportsTheOrigin) {
    NullWindowSystem::Desktop desktop;
    desktop.width = 1024;
    desktop.height = 768;
    desktop.workArea = Rect{0, 24, 1024, 744};
    windows_.SetDesktop(desktop);
    const WindowHandle w = Open(true, true, 1600, 1200);
    ASSERT_NE(w, 0u);
    // Too large: shown whole at a smaller size, below the panel.
    const Rect r = windows_.WindowRect(w);
    EXPECT_EQ(r.x, 0);
    EXPECT_EQ(r.y, 24);
    // The ratios are 1024 / 1600 = 0.64 and 744 / 1200 = 0.62. The smaller one gives 992x744, and
    // the spare 32 pixels of width stay on the right, as x is 0.
    EXPECT_EQ(r.width, 992);
    EXPECT_EQ(r.height, 744);
    int32_t cw = 0, ch = 0;
    EXPECT_TRUE(windows_.GetClientSize(w, cw, ch));
    // The client size stays as requested although the window is shown smaller, so the program goes
    // on working in its own coordinates.
    EXPECT_EQ(cw, 1600);
    EXPECT_EQ(ch, 1200);
    int32_t ox = -1, oy = -1;
    EXPECT_TRUE(windows_.GetClientOrigin(w, ox, oy));
    EXPECT_EQ(ox, 0);
    EXPECT_EQ(oy, 24);

    EXPECT_TRUE(windows_.SetClientOrigin(w, 10, 40));
    EXPECT_EQ(windows_.WindowRect(w).x, 10);
    InputEvent moved;
    moved.kind = InputEvent::Kind::Moved;
    moved.x = 50;
    moved.y = 60;
    windows_.Push(moved);
    auto got = Drain();
    // Only one WM_MOVE is waiting, and it holds the position from the event, although
    // SetClientOrigin moved the window as well.
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].message, WM_MOVE);
    EXPECT_EQ(XFromLParam(got[0].lParam), 50);
    EXPECT_EQ(YFromLParam(got[0].lParam), 60);

    windows_.PushMouseMove(5, 6);
    Drain();
    int32_t cx = 0, cy = 0;
    windows_.GetCursorPos(cx, cy);
    // The window's origin plus the pointer's position inside it: 50 + 5 = 55 and 60 + 6 = 66.
    EXPECT_EQ(cx, 55);
    EXPECT_EQ(cy, 66);
    EXPECT_TRUE(windows_.SetCursorPos(70, 80));
    windows_.GetCursorPos(cx, cy);
    EXPECT_EQ(cx, 70);
    EXPECT_EQ(cy, 80);

    // Full screen covers the desktop, with the origin at 0, 0.
    EXPECT_TRUE(windows_.SetWindowMode(w, false, 800, 600));
    EXPECT_TRUE(windows_.IsFullScreen(w));
    EXPECT_EQ(windows_.WindowRect(w).width, 1024);
    EXPECT_TRUE(windows_.GetClientOrigin(w, ox, oy));
    EXPECT_EQ(ox, 0);
    EXPECT_EQ(oy, 0);
    // 800x600 and 1024x768 have the same proportions, with a ratio of 1.28 both ways, so the
    // picture fills the screen without bars.
    const Rect vp = windows_.GetViewport(w);
    EXPECT_EQ(vp.width, 1024);
    EXPECT_EQ(vp.height, 768);
    EXPECT_FALSE(windows_.SetClientOrigin(w, 5, 5));  // nothing to move full screen
}

// --- the SDL backend under a real display ----------------------------------------------------

LResult QuietProc(WindowHandle window, uint32_t message, WParam wParam, LParam lParam) {
    (void)window;
    (void)message;
    (void)wParam;
    (void)lParam;
    // DefWindowProc is not called and WM_DESTROY posts no quit, so the tests using this procedure
    // close their window with DestroyWindow themselves.
    return 0;
}

TEST(PlatformWindowReal, OpensARealWindowAndReadsTheDesktop) {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display";
    NoLeakCheck noLeakCheck;
    clock::SystemClock clock;
    auto windows = CreateSdlWindowSystem(clock);
    ASSERT_NE(windows, nullptr);
    EXPECT_GT(windows->GetSystemMetrics(SM_CXSCREEN), 0);
    EXPECT_GT(windows->GetSystemMetrics(SM_CXFULLSCREEN), 0);
    EXPECT_GT(windows->GetDesktopBitsPerPixel(), 0);

    const auto folder =
        std::filesystem::temp_directory_path() / ("tess-real-lock-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    WindowDesc desc;
    desc.className = "TessTestClass";
    desc.title = "Test window \xE9";
    desc.proc = QuietProc;
    desc.width = 320;
    desc.height = 240;
    desc.lockFolder = folder.string();
    const WindowHandle w = windows->CreateMainWindow(desc);
    ASSERT_NE(w, 0u);
    EXPECT_NE(windows->GetNativeWindow(w), nullptr);
    EXPECT_EQ(windows->CreateMainWindow(desc), 0u);
    EXPECT_EQ(windows->LastError(), WindowError::AlreadyRunning);
    Message m;
    // Handles messages for at least 100 ms, 20 rounds of 5 ms, because a real display delivers its
    // events for a new window with some delay.
    for (int i = 0; i < 20; ++i) {
        while (windows->PeekMessage(m, true)) windows->DispatchMessage(m);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(windows->PostMessage(w, WM_USER, 1, 2));
    ASSERT_EQ(windows->GetMessage(m), 1);
    // A real desktop may still send other messages first, so these are read and dropped. The loop
    // also ends if GetMessage returns anything but 1, and the check below then fails.
    while (m.message != WM_USER && windows->GetMessage(m) == 1) {
    }
    EXPECT_EQ(m.message, WM_USER);
    EXPECT_TRUE(windows->DestroyWindow(w));
    std::filesystem::remove_all(folder);
}

#ifdef TESS_TEST_X11
// A person who starts the game expects its window in front and the keys going to it, not to the
// terminal it was started from: showing the window asks for the input focus as well as the raise.
TEST(PlatformWindowReal, AShownWindowTakesTheKeyboardFocusUnderAWindowManager) {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display";
    // Declared before the window system and so destroyed after it, which keeps the property in
    // place for as long as SDL is running.
    const PretendWindowManager manager;
    ASSERT_TRUE(manager.Ok());
    NoLeakCheck noLeakCheck;
    clock::SystemClock clock;
    auto windows = CreateSdlWindowSystem(clock);
    ASSERT_NE(windows, nullptr);
    const auto folder =
        std::filesystem::temp_directory_path() / ("tess-real-focus-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    WindowDesc desc;
    desc.className = "TessFocusClass";
    desc.title = "Focus";
    desc.proc = QuietProc;
    desc.width = 320;
    desc.height = 240;
    desc.showCommand = SW_SHOW;
    desc.lockFolder = folder.string();
    const WindowHandle w = windows->CreateMainWindow(desc);
    ASSERT_NE(w, 0u);
    Message m;
    // The focus is granted asynchronously, so this polls for up to 100 rounds of 10 ms and leaves
    // as soon as the window has it. Messages must be handled in every round, or the focus event
    // would never be taken in.
    for (int i = 0; i < 100 && windows->GetForegroundWindow() != w; ++i) {
        while (windows->PeekMessage(m, true)) windows->DispatchMessage(m);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Needed after the loop, which also ends when its rounds run out.
    EXPECT_EQ(windows->GetForegroundWindow(), w);
    EXPECT_TRUE(windows->DestroyWindow(w));
    std::filesystem::remove_all(folder);
}
#endif

}  // namespace
}  // namespace tess::window
