/*
 * Runs a Win32-style window and message system on top of a set of Backend calls. HandleInput turns
 * input events into messages in one queue; PeekMessage and GetMessage take them out and add paint,
 * timer and quit messages made on demand; DispatchMessage hands each to its window's procedure,
 * which can leave the rest to DefWindowProc. Programs work in a fixed client size, while the
 * picture may be shown at another pixel size, so positions are mapped through FitRect. The queue,
 * the live handles and the quit request are shared under queueMutex and the cursor position is
 * atomic; the other state has no lock and belongs to the main thread.
 */
#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <vector>

#include "platform/clock/clock.h"
#include "platform/window/instance_lock.h"
#include "platform/window/keys.h"
#include "platform/window/window.h"

namespace tess::window {

// Finds the largest centred rectangle with the client's proportions that fits in the window. The
// ratios are compared by cross multiplication in 64 bits, which avoids both rounding and overflow.
// For 640x480 in 1920x1080, 1920*480 = 921600 exceeds 1080*640 = 691200, so the height limits: h =
// 1080, w = 640*1080/480 = 1440, x = 240, y = 0. A size of zero or less gives an empty rectangle.
Rect FitRect(int32_t clientWidth, int32_t clientHeight, int32_t windowWidth, int32_t windowHeight) {
    if (clientWidth <= 0 || clientHeight <= 0 || windowWidth <= 0 || windowHeight <= 0) return {};
    const int64_t cw = clientWidth, ch = clientHeight, ww = windowWidth, wh = windowHeight;
    int64_t w = 0, h = 0;
    if (ww * ch <= wh * cw) {  // the width limits
        w = ww;
        // A very flat client would round down to no height: 4000x1 in 1000x1000 gives 1*1000/4000
        // = 0, which is raised to 1 so the picture keeps an area.
        h = std::max<int64_t>(1, ch * ww / cw);
    } else {
        h = wh;
        w = std::max<int64_t>(1, cw * wh / ch);
    }
    return Rect{static_cast<int32_t>((ww - w) / 2), static_cast<int32_t>((wh - h) / 2),
                static_cast<int32_t>(w), static_cast<int32_t>(h)};
}

namespace {

// Windows of one class and title held by null windows of this process (without a lock file).
std::mutex claimsMutex;
// The set is built on first use and shared by the whole process. Callers hold claimsMutex for as
// long as they use the reference.
std::set<std::string>& Claims() {
    static std::set<std::string> claims;
    return claims;
}

// This is the full width of the area; HandleInput allows half of it to each side, so the second
// press may be up to 2 pixels away.
constexpr int DoubleClickWidth = 4;
constexpr int DoubleClickHeight = 4;
// SetTimer raises shorter periods to this. With a period of 0 a timer would be due at every peek,
// GetMessage would never wait and WM_QUIT would never get its turn.
constexpr uint32_t MinTimerMs = 10;

}  // namespace

struct WindowSystem::State {
    explicit State(clock::Clock& c) : clock(c) {}

    // Indexed by virtual key, 1 while held. Losing the focus clears it, because the releases may
    // never arrive.
    std::array<uint8_t, 256> keysHeld{};

    struct Timer {
        uint32_t id;
        uint32_t periodMs;
        // A 32-bit millisecond time that wraps around, so it is compared through TimeReached and
        // TimeDiff, not with a plain less-than.
        uint32_t due;
    };
    struct Window {
        WindowHandle handle = 0;
        // The width and height in here are the client size the program works in, kept at 1 or
        // more. They differ from windowRect when the picture is scaled.
        WindowDesc desc;
        Rect windowRect;  // desktop position and own pixel size
        // Follows the Minimized and Restored events, not the ShowWindow calls. While it is set,
        // PeekMessage holds back WM_PAINT.
        bool minimized = false;
        bool paintPending = false;
        // Stops a second DestroyWindow made from inside the WM_DESTROY handler.
        bool destroying = false;
        // Goes up wherever paintPending is set, but painting does not reset it, so a reader that
        // remembers the last value can tell that a new paint was asked for.
        uint32_t exposeCount = 0;
        InstanceLock lock;
        std::string claim;  // in-process claim key, when one was taken
        std::vector<Timer> timers;
    };

    clock::Clock& clock;
    // Ordered by handle, so PeekMessage looks for paints and timers from the lowest handle up, and
    // the lowest one left becomes the main window when the main one goes.
    std::map<WindowHandle, std::unique_ptr<Window>> windows;
    // Starts at 1 because 0 means no window, or the main window in ResolveWindow. A failed
    // creation may use up a number.
    WindowHandle nextHandle = 1;
    WindowHandle mainWindow = 0;
    WindowError lastError = WindowError::None;

    // Shared with posting threads.
    std::mutex queueMutex;
    std::deque<Message> queue;
    // Repeats the handles of windows for PostMessage, which can then check a handle under
    // queueMutex without reading the unlocked map. Both must change together.
    std::set<WindowHandle> live;
    // Kept out of the queue so that WM_QUIT can wait until queued messages, paints and due timers
    // are done.
    bool quitPosted = false;
    int quitCode = 0;

    // Input state (main thread).
    WindowHandle focus = 0;
    uint32_t buttons = 0;  // MK_LBUTTON | MK_RBUTTON | MK_MBUTTON
    // The modifiers of the last key event; mouse messages take Shift and Control from here.
    uint16_t mods = 0;
    // The last mouse position in client coordinates. Wheel and close messages use it, as their
    // events are not asked for a position.
    int32_t mouseX = 0;
    int32_t mouseY = 0;
    // Zero means that no first press is waiting for a second one.
    uint8_t lastDownButton = 0;
    uint32_t lastDownTime = 0;
    int32_t lastDownX = 0;
    int32_t lastDownY = 0;
    WindowHandle lastDownWindow = 0;

    // The cursor is visible only while this count is 0 or more and cursorSet is true.
    int cursorCount = 0;
    bool cursorSet = true;
    // The cursor's desktop position (x in the low 32 bits), readable from any thread.
    std::atomic<uint64_t> cursorDesktop{0};

    Window* Find(WindowHandle handle) const {
        auto it = windows.find(handle);
        return it == windows.end() ? nullptr : it->second.get();
    }
    bool IsWindowed(const Window& w) const { return w.desc.windowed; }
};

WindowSystem::WindowSystem(clock::Clock& clock) : state_(std::make_unique<State>(clock)) {}

WindowSystem::~WindowSystem() {
    // Backends destroy their native windows themselves; here only the locks and claims go.
    std::lock_guard<std::mutex> lock(claimsMutex);
    // The claims outlive this object, so one left behind would make a later window with the same
    // class and title fail as already running.
    for (auto& [handle, w] : state_->windows) {
        if (!w->claim.empty()) Claims().erase(w->claim);
    }
}

clock::Clock& WindowSystem::GetClock() const {
    return state_->clock;
}

WindowError WindowSystem::LastError() const {
    return state_->lastError;
}

// Turns 0 into the main window, which is itself 0 when there is none, and an unknown handle into
// 0.
WindowHandle WindowSystem::ResolveWindow(WindowHandle window) const {
    if (window == 0) return state_->mainWindow;
    return state_->Find(window) ? window : 0;
}

// Publishes the mouse position in desktop coordinates, with both halves in one atomic value so
// that a reader never gets x from one move and y from another. It must run after a change to the
// mouse position, the main window or its place. With the origin at (100, 50) and the mouse at (10,
// 20) the halves are 110 and 70.
void WindowSystem::UpdateCursorDesktop() {
    State& s = *state_;
    int32_t ox = 0, oy = 0;
    if (s.mainWindow != 0) GetClientOrigin(s.mainWindow, ox, oy);
    // Going through uint32_t keeps a negative x from spreading its sign bits into the half that
    // holds y.
    const auto x = static_cast<uint32_t>(ox + s.mouseX);
    const auto y = static_cast<uint32_t>(oy + s.mouseY);
    s.cursorDesktop.store(static_cast<uint64_t>(x) | (static_cast<uint64_t>(y) << 32),
                          std::memory_order_release);
}

// --- windows ---------------------------------------------------------------------------------

namespace {

// Only the size from FitRect is used; its centring offset is dropped. 1280x960 in a usable area of
// 1024x738 at (0, 30) becomes 984x738 at (0, 30). An empty usable area leaves the size as asked.
Rect PlaceWindowed(int32_t width, int32_t height, const Rect& usable) {
    Rect r{0, 0, width, height};
    if (usable.width > 0 && usable.height > 0 && (width > usable.width || height > usable.height)) {
        // Too large for the desktop: the whole picture is shown smaller, never cut.
        const Rect fit = FitRect(width, height, usable.width, usable.height);
        r.width = fit.width;
        r.height = fit.height;
    }
    // Never above or left of the usable area (a panel at the top or left).
    r.x = std::max(r.x, usable.x);
    r.y = std::max(r.y, usable.y);
    return r;
}

}  // namespace

// Takes the instance lock or claim first, then makes the native window, and only then lets other
// threads post to it. Failure returns 0 with the reason in LastError, and a claim taken on the way
// is given back.
WindowHandle WindowSystem::CreateMainWindow(const WindowDesc& desc) {
    State& s = *state_;
    s.lastError = WindowError::None;
    if (desc.proc == nullptr) {
        s.lastError = WindowError::NoProc;
        return 0;
    }
    auto w = std::make_unique<State::Window>();
    w->desc = desc;
    w->desc.width = std::max(1, desc.width);
    w->desc.height = std::max(1, desc.height);
    if (BackendUsesLockFile(desc)) {
        if (!w->lock.Acquire(desc.className, desc.lockFolder)) {
            s.lastError = WindowError::AlreadyRunning;
            return 0;
        }
    } else {
        std::lock_guard<std::mutex> lock(claimsMutex);
        // The line break keeps the two parts apart: without it, class "ab" with title "c" would
        // equal class "a" with title "bc".
        std::string key = desc.className + '\n' + desc.title;
        if (!Claims().insert(key).second) {
            s.lastError = WindowError::AlreadyRunning;
            return 0;
        }
        w->claim = key;
    }
    const WindowHandle handle = s.nextHandle++;
    w->handle = handle;
    // Full screen takes the desktop's size, while desc keeps the client size the program asked
    // for; GetViewport bridges the two.
    w->windowRect = desc.windowed
                        ? PlaceWindowed(w->desc.width, w->desc.height, BackendUsableBounds())
                        : BackendDesktopBounds();
    NativeWindowRequest request{handle, &w->desc, w->windowRect};
    // Taken before the move, which leaves w empty. The Window itself stays at the same address, so
    // the pointers in request remain good.
    State::Window* raw = w.get();
    // The entry is in the map before the backend call, so a lookup by handle already works during
    // creation.
    s.windows.emplace(handle, std::move(w));
    if (!BackendCreateWindow(request)) {
        std::lock_guard<std::mutex> lock(claimsMutex);
        // The claim is read before the entry is erased, because erasing destroys the Window that
        // raw points to.
        if (!raw->claim.empty()) Claims().erase(raw->claim);
        s.windows.erase(handle);
        s.lastError = WindowError::BackendFailed;
        return 0;
    }
    {
        std::lock_guard<std::mutex> lock(s.queueMutex);
        // Until this insert, PostMessage refuses the handle.
        s.live.insert(handle);
    }
    if (s.mainWindow == 0) s.mainWindow = handle;
    UpdateCursorDesktop();
    // The first WM_PAINT is due without waiting for an Exposed event.
    raw->paintPending = true;
    ++raw->exposeCount;
    BackendShowWindow(handle, desc.showCommand);
    return handle;
}

// The procedure gets WM_DESTROY by a direct call while the handle can still be looked up; the
// native window, the messages, the claim and the entry with its timers go after that. No WM_QUIT
// is posted here: a program that wants to end calls PostQuitMessage itself.
bool WindowSystem::DestroyWindow(WindowHandle window) {
    State& s = *state_;
    State::Window* w = s.Find(window);
    if (w == nullptr || w->destroying) return false;
    w->destroying = true;
    const WindowProc proc = w->desc.proc;
    proc(window, WM_DESTROY, 0, 0);
    BackendDestroyWindow(window);
    {
        // The handle leaves live and its messages leave the queue under one lock. Otherwise
        // another thread could post in between and leave a message for a window that is gone.
        std::lock_guard<std::mutex> lock(s.queueMutex);
        s.live.erase(window);
        s.queue.erase(std::remove_if(s.queue.begin(), s.queue.end(),
                                     [window](const Message& m) { return m.window == window; }),
                      s.queue.end());
    }
    {
        std::lock_guard<std::mutex> lock(claimsMutex);
        if (!w->claim.empty()) Claims().erase(w->claim);
    }
    s.windows.erase(window);
    if (s.focus == window) s.focus = 0;
    // The lowest remaining handle takes over, or 0 when no window is left.
    if (s.mainWindow == window) s.mainWindow = s.windows.empty() ? 0 : s.windows.begin()->first;
    UpdateCursorDesktop();
    return true;
}

bool WindowSystem::IsWindow(WindowHandle window) const {
    return state_->Find(window) != nullptr;
}

// Does not touch the minimized flag; that changes when HandleInput gets the matching event.
bool WindowSystem::ShowWindow(WindowHandle window, int command) {
    State::Window* w = state_->Find(window);
    if (w == nullptr) return false;
    return BackendShowWindow(window, command);
}

bool WindowSystem::IsMinimized(WindowHandle window) const {
    const State::Window* w = state_->Find(window);
    return w != nullptr && w->minimized;
}

WindowHandle WindowSystem::GetForegroundWindow() const {
    return state_->focus;
}

// The client size changes in both modes. Windowed, it also sets the window's size; in full screen
// the window covers the desktop and only the scaling changes.
bool WindowSystem::SetWindowMode(WindowHandle window, bool windowed, int32_t width,
                                 int32_t height) {
    State::Window* w = state_->Find(window);
    if (w == nullptr || width <= 0 || height <= 0) return false;
    w->desc.windowed = windowed;
    w->desc.width = width;
    w->desc.height = height;
    const Rect rect =
        windowed ? PlaceWindowed(width, height, BackendUsableBounds()) : BackendDesktopBounds();
    if (!BackendPlaceWindow(window, rect, !windowed)) return false;
    w->windowRect = rect;
    w->paintPending = true;
    ++w->exposeCount;
    UpdateCursorDesktop();
    return true;
}

// Full screen reports (0, 0) whatever windowRect holds. For an unknown window x and y are left
// alone, so callers that ignore the result set them to 0 first.
bool WindowSystem::GetClientOrigin(WindowHandle window, int32_t& x, int32_t& y) const {
    const State::Window* w = state_->Find(window);
    if (w == nullptr) return false;
    if (w->desc.windowed) {
        x = w->windowRect.x;
        y = w->windowRect.y;
    } else {
        x = 0;
        y = 0;
    }
    return true;
}

bool WindowSystem::SetClientOrigin(WindowHandle window, int32_t x, int32_t y) {
    State::Window* w = state_->Find(window);
    if (w == nullptr || !w->desc.windowed) return false;
    // Works on a copy, so a refused move leaves the recorded place as it was. The size is kept,
    // including one that PlaceWindowed made smaller.
    Rect rect = w->windowRect;
    rect.x = x;
    rect.y = y;
    if (!BackendPlaceWindow(window, rect, false)) return false;
    w->windowRect = rect;
    UpdateCursorDesktop();
    return true;
}

// This is the size the program works in, not the pixels on the desktop.
bool WindowSystem::GetClientSize(WindowHandle window, int32_t& width, int32_t& height) const {
    const State::Window* w = state_->Find(window);
    if (w == nullptr) return false;
    width = w->desc.width;
    height = w->desc.height;
    return true;
}

// Gives the part of the window, in its own pixels, that the picture covers. WindowToClient and
// SetCursorPos both map through it, which keeps the mouse in step with the picture.
Rect WindowSystem::GetViewport(WindowHandle window) const {
    const State::Window* w = state_->Find(window);
    if (w == nullptr) return {};
    return FitRect(w->desc.width, w->desc.height, w->windowRect.width, w->windowRect.height);
}

uint32_t WindowSystem::GetExposeCount(WindowHandle window) const {
    const State::Window* w = state_->Find(window);
    return w == nullptr ? 0 : w->exposeCount;
}

void* WindowSystem::GetNativeWindow(WindowHandle window) const {
    return state_->Find(window) ? BackendNativeWindow(window) : nullptr;
}

void WindowSystem::NoteWindowPixelSize(WindowHandle window, int32_t width, int32_t height) {
    State::Window* w = state_->Find(window);
    if (w == nullptr || width <= 0 || height <= 0) return;
    // A repeated report of the same size must not cause another paint.
    if (w->windowRect.width == width && w->windowRect.height == height) return;
    w->windowRect.width = width;
    w->windowRect.height = height;
    w->paintPending = true;
    ++w->exposeCount;
}

// Maps window pixels to client coordinates in place. With a 640x480 client shown at x 240, size
// 1440x1080, the pixel (960, 540) becomes (720*640/1440, 540*480/1080) = (320, 240). A point on
// the bars beside the picture is moved to the nearest edge: x = 100 gives -62, then 0. Nothing
// changes for an unknown window or an empty viewport.
void WindowSystem::WindowToClient(WindowHandle window, int32_t& x, int32_t& y) const {
    const State::Window* w = state_->Find(window);
    if (w == nullptr) return;
    const Rect vp = GetViewport(window);
    if (vp.width <= 0 || vp.height <= 0) return;
    const int64_t gx = (static_cast<int64_t>(x) - vp.x) * w->desc.width / vp.width;
    const int64_t gy = (static_cast<int64_t>(y) - vp.y) * w->desc.height / vp.height;
    x = static_cast<int32_t>(std::clamp<int64_t>(gx, 0, w->desc.width - 1));
    y = static_cast<int32_t>(std::clamp<int64_t>(gy, 0, w->desc.height - 1));
}

// --- input translation ----------------------------------------------------------------------

namespace {

// Zero marks a button that has no message here; HandleInput drops such events.
uint32_t ButtonFlag(uint8_t button) {
    switch (button) {
        case MouseLeft:
            return MK_LBUTTON;
        case MouseRight:
            return MK_RBUTTON;
        case MouseMiddle:
            return MK_MBUTTON;
        default:
            return 0;
    }
}

// Callers rule out unknown buttons with ButtonFlag first, since the default case means the middle
// one. In Win32 numbering the release is this value plus 1 and the double click plus 2.
uint32_t ButtonDownMessage(uint8_t button) {
    switch (button) {
        case MouseLeft:
            return WM_LBUTTONDOWN;
        case MouseRight:
            return WM_RBUTTONDOWN;
        default:
            return WM_MBUTTONDOWN;
    }
}

}  // namespace

// Updates the input state at once and collects the messages in a local list, which goes into the
// queue under a single lock so that a post from another thread cannot split them. Mouse positions
// are used as they come, so they must already be in client coordinates. Events for an unknown
// window are dropped.
void WindowSystem::HandleInput(const InputEvent& event) {
    State& s = *state_;
    const WindowHandle window = ResolveWindow(event.window);
    State::Window* w = s.Find(window);
    if (w == nullptr) return;
    // A time of 0 counts as not stamped and is replaced by the current time.
    const uint32_t time = event.time != 0 ? event.time : s.clock.NowMs();

    std::vector<Message> out;
    auto emit = [&](uint32_t message, WParam wp, LParam lp) {
        out.push_back(Message{window, message, wp, lp, time});
    };
    // Reads the buttons when called, so the cases update s.buttons first: a press includes its own
    // button and a release no longer does.
    auto keyState = [&]() -> WParam {
        WParam k = s.buttons;
        if (s.mods & KeyModShift) k |= MK_SHIFT;
        if (s.mods & KeyModCtrl) k |= MK_CONTROL;
        return k;
    };
    auto loseFocus = [&]() {
        // Makes a second loss harmless: when Minimized is followed by FocusLost, the messages go
        // out once.
        if (s.focus != window) return;
        s.focus = 0;
        // Whatever was held is released where the program can no longer see it.
        s.buttons = 0;
        s.mods = 0;
        emit(WM_ACTIVATE, WA_INACTIVE, 0);
        emit(WM_ACTIVATEAPP, 0, 0);
        emit(WM_KILLFOCUS, 0, 0);
        // Keys let go while another window had the focus are never reported.
        s.keysHeld.fill(0);
    };

    switch (event.kind) {
        case InputEvent::Kind::KeyDown:
        case InputEvent::Kind::KeyUp: {
            s.mods = event.keyMods;
            const uint32_t vk = VirtualKeyFromSdlKey(event.key);
            // A key without a virtual key gives no message, but its modifiers have already been
            // taken over.
            if (vk == 0) break;
            const bool down = event.kind == InputEvent::Kind::KeyDown;
            s.keysHeld[vk & 0xFF] = down ? 1 : 0;
            const bool alt = (event.keyMods & KeyModAlt) != 0 || vk == VK_MENU;
            const bool ctrl = (event.keyMods & KeyModCtrl) != 0;
            // Alt without Control (AltGr is Control+Alt) and F10 go to the system keys.
            const bool sys = (alt && !ctrl) || vk == VK_F10;
            // Follows the Win32 layout: bit 24 extended key, bit 29 Alt held, bit 30 was down
            // before, bit 31 released. Releasing an ordinary key without Alt gives 0xC0000001; a
            // first press with Alt gives 0x20000001.
            uint64_t lp = 1;  // repeat count
            if (IsExtendedSdlKey(event.key)) lp |= 1ull << 24;
            // When Alt itself is released it is no longer held, so bit 29 stays clear.
            if (alt && !(vk == VK_MENU && !down)) lp |= 1ull << 29;
            if (!down || event.repeat) lp |= 1ull << 30;
            if (!down) lp |= 1ull << 31;
            const uint32_t message =
                down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
            emit(message, vk, static_cast<LParam>(lp));
            break;
        }
        case InputEvent::Kind::Text: {
            for (char c : Utf8ToWindows1252(event.text)) {
                // Sends one message per Windows-1252 byte. The cast keeps bytes from 0x80 up
                // positive: 0xE9 arrives as 233 even where char is signed.
                emit(WM_CHAR, static_cast<uint8_t>(c), 1);
            }
            break;
        }
        case InputEvent::Kind::MouseMove: {
            s.mouseX = event.x;
            s.mouseY = event.y;
            // Goes right before the move, as a pair; the merging at the end of this method relies
            // on that order.
            emit(WM_SETCURSOR, window, MakeLParam(HTCLIENT, WM_MOUSEMOVE));
            emit(WM_MOUSEMOVE, keyState(), MakeLParam(event.x, event.y));
            break;
        }
        case InputEvent::Kind::MouseDown: {
            const uint32_t flag = ButtonFlag(event.button);
            if (flag == 0) break;
            s.mouseX = event.x;
            s.mouseY = event.y;
            s.buttons |= flag;
            uint32_t message = ButtonDownMessage(event.button);
            // Same button, same window, within the time limit and at most 2 pixels off each way. A
            // time before the first press does not count.
            const bool quick =
                s.lastDownButton == event.button && s.lastDownWindow == window &&
                clock::TimeDiff(time, s.lastDownTime) >= 0 &&
                clock::TimeDiff(time, s.lastDownTime) <= static_cast<int32_t>(DoubleClickTimeMs) &&
                std::abs(event.x - s.lastDownX) <= DoubleClickWidth / 2 &&
                std::abs(event.y - s.lastDownY) <= DoubleClickHeight / 2;
            // Without doubleClicks the second press stays an ordinary one and is remembered as a
            // new first press.
            if (w->desc.doubleClicks && quick) {
                message += 2;          // *BUTTONDOWN -> *BUTTONDBLCLK
                s.lastDownButton = 0;  // a third press starts again
            } else {
                s.lastDownButton = event.button;
                s.lastDownTime = time;
                s.lastDownX = event.x;
                s.lastDownY = event.y;
                s.lastDownWindow = window;
            }
            emit(message, keyState(), MakeLParam(event.x, event.y));
            break;
        }
        case InputEvent::Kind::MouseUp: {
            const uint32_t flag = ButtonFlag(event.button);
            if (flag == 0) break;
            s.mouseX = event.x;
            s.mouseY = event.y;
            s.buttons &= ~flag;
            emit(ButtonDownMessage(event.button) + 1, keyState(), MakeLParam(event.x, event.y));
            break;
        }
        case InputEvent::Kind::Wheel: {
            if (event.wheel == 0) break;
            // With a WHEEL_DELTA of 120 the largest step is 273*120 = 32760; 274 would give 32880,
            // above the signed 16-bit limit of 32767.
            const int32_t delta =
                std::clamp<int32_t>(event.wheel, -273, 273) * WHEEL_DELTA;  // fits 16 bits
            int32_t ox = 0, oy = 0;
            GetClientOrigin(window, ox, oy);
            // The turn sits in the high word as 16 bits, so -120 becomes 0xFF88. Without the cast
            // to uint16_t its sign bits would run on above that word.
            const WParam wp =
                (static_cast<WParam>(static_cast<uint16_t>(delta)) << 16) | keyState();
            // As in Win32, the wheel message carries desktop coordinates, while moves and buttons
            // carry client ones.
            emit(WM_MOUSEWHEEL, wp, MakeLParam(ox + s.mouseX, oy + s.mouseY));
            break;
        }
        case InputEvent::Kind::FocusGained: {
            if (s.focus == window) break;
            if (s.focus != 0) {
                // Another of our windows had it: it loses it first.
                const WindowHandle previous = s.focus;
                // Held keys and buttons are kept, since the focus stays within the program. A
                // later FocusLost for the previous window then finds that it has no focus and does
                // nothing.
                s.focus = 0;
                out.push_back(Message{previous, WM_ACTIVATE, WA_INACTIVE, 0, time});
                out.push_back(Message{previous, WM_KILLFOCUS, 0, 0, time});
            }
            s.focus = window;
            emit(WM_ACTIVATEAPP, 1, 0);
            emit(WM_ACTIVATE, WA_ACTIVE, 0);
            emit(WM_SETFOCUS, 0, 0);
            break;
        }
        case InputEvent::Kind::FocusLost:
            loseFocus();
            break;
        case InputEvent::Kind::Minimized: {
            if (w->minimized) break;
            w->minimized = true;
            // A minimised window is an inactive one.
            loseFocus();
            emit(WM_SIZE, SIZE_MINIMIZED, 0);
            break;
        }
        case InputEvent::Kind::Restored: {
            if (!w->minimized) break;
            w->minimized = false;
            // Paints were held back while minimized, so a fresh one is requested now.
            w->paintPending = true;
            ++w->exposeCount;
            emit(WM_SIZE, SIZE_RESTORED, MakeLParam(w->desc.width, w->desc.height));
            break;
        }
        case InputEvent::Kind::Moved: {
            if (!w->desc.windowed) break;
            // SetClientOrigin has already stored its new position, so an event that merely repeats
            // it gives no WM_MOVE.
            if (w->windowRect.x == event.x && w->windowRect.y == event.y) break;
            w->windowRect.x = event.x;
            w->windowRect.y = event.y;
            emit(WM_MOVE, 0, MakeLParam(event.x, event.y));
            break;
        }
        case InputEvent::Kind::Exposed: {
            // No message is queued; PeekMessage makes WM_PAINT from the flag, so many exposures
            // end in one paint.
            w->paintPending = true;
            ++w->exposeCount;
            break;
        }
        case InputEvent::Kind::CloseRequested: {
            int32_t ox = 0, oy = 0;
            GetClientOrigin(window, ox, oy);
            // Goes through the procedure, which may refuse. Left to DefWindowProc, it becomes
            // WM_CLOSE and then DestroyWindow.
            emit(WM_SYSCOMMAND, SC_CLOSE, MakeLParam(ox + s.mouseX, oy + s.mouseY));
            break;
        }
        case InputEvent::Kind::Terminate:
            // Whoever sent the signal has decided; the window's own close is not asked for.
            emit(WM_CLOSE, 0, 0);
            break;
    }
    UpdateCursorDesktop();
    if (out.empty()) return;

    std::lock_guard<std::mutex> lock(s.queueMutex);
    // The size check keeps size() - 2 from wrapping below zero. Only a pair at the very end is
    // replaced, so a click queued after a move still sees the position it was made at.
    if (event.kind == InputEvent::Kind::MouseMove && s.queue.size() >= 2) {
        // Like Win32, a mouse move still waiting is brought up to date instead of queueing
        // another behind it.
        const Message& last = s.queue.back();
        const Message& beforeLast = s.queue[s.queue.size() - 2];
        if (last.message == WM_MOUSEMOVE && last.window == window &&
            beforeLast.message == WM_SETCURSOR && beforeLast.window == window) {
            s.queue.pop_back();
            s.queue.pop_back();
        }
    }
    for (const Message& m : out) s.queue.push_back(m);
}

// --- messages -------------------------------------------------------------------------------

bool WindowSystem::PeekMessage(Message& out, bool remove) {
    State& s = *state_;
    BackendPump();
    {
        std::lock_guard<std::mutex> lock(s.queueMutex);
        if (!s.queue.empty()) {
            out = s.queue.front();
            if (remove) s.queue.pop_front();
            return true;
        }
    }
    const uint32_t now = s.clock.NowMs();
    for (auto& [handle, w] : s.windows) {
        if (w->paintPending && !w->minimized) {
            out = Message{handle, WM_PAINT, 0, 0, now};
            // Taking the message counts as painting: a procedure that never validates its
            // window must not starve the loop with endless paint messages.
            if (remove) w->paintPending = false;
            return true;
        }
    }
    for (auto& [handle, w] : s.windows) {
        for (State::Timer& t : w->timers) {
            if (!clock::TimeReached(now, t.due)) continue;
            out = Message{handle, WM_TIMER, t.id, 0, now};
            if (remove) {
                // Stepping from the old due time keeps the rhythm. With period 100 and due 1000, a
                // call at 1030 sets 1100; a call at 1250 finds 1100 passed as well and sets 1350.
                t.due += t.periodMs;
                // Missed periods are lost, not made up.
                if (clock::TimeReached(now, t.due)) t.due = now + t.periodMs;
            }
            return true;
        }
    }
    {
        std::lock_guard<std::mutex> lock(s.queueMutex);
        if (s.quitPosted) {
            // Widening through int64_t keeps the sign, so an exit code of -1 can be read back by
            // casting to int.
            out =
                Message{0, WM_QUIT, static_cast<WParam>(static_cast<int64_t>(s.quitCode)), 0, now};
            if (remove) s.quitPosted = false;
            return true;
        }
    }
    return false;
}

// Returns 1 for a message, 0 for WM_QUIT and -1 when waiting fails, so a loop should run only
// while the result is above 0.
int WindowSystem::GetMessage(Message& out) {
    State& s = *state_;
    for (;;) {
        if (PeekMessage(out, true)) return out.message == WM_QUIT ? 0 : 1;
        // Wait until the next window timer is due, or for an event.
        int32_t timeout = -1;
        const uint32_t now = s.clock.NowMs();
        for (auto& [handle, w] : s.windows) {
            for (const State::Timer& t : w->timers) {
                // An overdue timer counts as 0, no wait. With timers due in 40 and 15 ms the wait
                // is 15; without timers the value stays -1.
                const int32_t left = std::max<int32_t>(0, clock::TimeDiff(t.due, now));
                if (timeout < 0 || left < timeout) timeout = left;
            }
        }
        if (!BackendWait(timeout)) return -1;
    }
}

// Adds WM_CHAR for just these four keys; other characters come from Text events in HandleInput.
// WM_SYSKEYDOWN is left out, so Alt with Return gives no character.
void WindowSystem::TranslateMessage(const Message& message) {
    if (message.message != WM_KEYDOWN) return;
    uint8_t ch = 0;
    switch (message.wParam) {
        case VK_RETURN:
            ch = '\r';
            break;
        case VK_ESCAPE:
            ch = 0x1B;
            break;
        case VK_BACK:
            ch = 0x08;
            break;
        case VK_TAB:
            ch = '\t';
            break;
        default:
            return;
    }
    State& s = *state_;
    std::lock_guard<std::mutex> lock(s.queueMutex);
    // The character comes right after its key, before later input.
    s.queue.push_front(
        Message{message.window, WM_CHAR, ch, message.lParam & 0xFFFFFFFF, message.time});
}

LResult WindowSystem::DispatchMessage(const Message& message) {
    State::Window* w = state_->Find(message.window);
    if (w == nullptr) return 0;
    // The procedure is copied because its window may be destroyed during the call, for instance
    // when WM_CLOSE reaches DefWindowProc. For the same reason w must not be used afterwards.
    const WindowProc proc = w->desc.proc;
    return proc(message.window, message.message, message.wParam, message.lParam);
}

// Calls the procedure at once on the calling thread, ahead of anything queued. It reads the window
// map without a lock, so other threads have to use PostMessage.
LResult WindowSystem::SendMessage(WindowHandle window, uint32_t message, WParam wParam,
                                  LParam lParam) {
    State::Window* w = state_->Find(window);
    if (w == nullptr) return 0;
    const WindowProc proc = w->desc.proc;
    return proc(window, message, wParam, lParam);
}

bool WindowSystem::PostMessage(WindowHandle window, uint32_t message, WParam wParam,
                               LParam lParam) {
    State& s = *state_;
    {
        std::lock_guard<std::mutex> lock(s.queueMutex);
        // Window 0 is accepted: the message can be taken from the queue, but DispatchMessage finds
        // no window for it and returns 0.
        if (window != 0 && s.live.count(window) == 0) return false;
        s.queue.push_back(Message{window, message, wParam, lParam, s.clock.NowMs()});
    }
    // Wakes a loop that is blocked in GetMessage. The lock is released first, so the woken thread
    // does not have to wait for it.
    BackendWake();
    return true;
}

// A second call before WM_QUIT is taken replaces the exit code; only one WM_QUIT comes out.
void WindowSystem::PostQuitMessage(int exitCode) {
    State& s = *state_;
    {
        std::lock_guard<std::mutex> lock(s.queueMutex);
        s.quitPosted = true;
        s.quitCode = exitCode;
    }
    BackendWake();
}

LResult WindowSystem::DefWindowProc(WindowHandle window, uint32_t message, WParam wParam,
                                    LParam lParam) {
    switch (message) {
        case WM_SYSCOMMAND:
            // Win32 reserves the low four bits of the command for the system, so they are masked
            // off before comparing.
            switch (wParam & 0xFFF0) {
                case SC_CLOSE:
                    // Sent to the window's own procedure, so the program can still refuse to
                    // close. If it does not, the window may be gone when this returns.
                    SendMessage(window, WM_CLOSE, 0, 0);
                    break;
                case SC_MINIMIZE:
                    ShowWindow(window, SW_MINIMIZE);
                    break;
                case SC_RESTORE:
                    ShowWindow(window, SW_RESTORE);
                    break;
                default:
                    break;
            }
            return 0;
        case WM_CLOSE:
            DestroyWindow(window);
            return 0;
        case WM_SYSKEYDOWN:
            // Bit 29 is the Alt flag set by HandleInput. The close is posted, not sent, so it
            // comes after input that is already waiting.
            if (wParam == VK_F4 && (lParam & (1ll << 29)) != 0) {
                PostMessage(window, WM_SYSCOMMAND, SC_CLOSE, 0);
            }
            return 0;
        case WM_SETCURSOR:
            if (LowWord(static_cast<uint64_t>(lParam)) == static_cast<int32_t>(HTCLIENT)) {
                SetCursor(true);
                return 1;
            }
            return 0;
        case WM_PAINT:
            ValidateWindow(window);
            return 0;
        default:
            return 0;
    }
}

// Several calls before the next paint give a single WM_PAINT, though each one raises the expose
// count.
void WindowSystem::InvalidateWindow(WindowHandle window) {
    State::Window* w = state_->Find(window);
    if (w == nullptr) return;
    w->paintPending = true;
    ++w->exposeCount;
}

void WindowSystem::ValidateWindow(WindowHandle window) {
    State::Window* w = state_->Find(window);
    if (w != nullptr) w->paintPending = false;
}

// A timer with the same id on this window is restarted with the new period, not added twice. An
// elapse of 1 becomes 10. An unknown window gives 0.
uint32_t WindowSystem::SetTimer(WindowHandle window, uint32_t id, uint32_t elapseMs) {
    State::Window* w = state_->Find(window);
    if (w == nullptr) return 0;
    const uint32_t period = std::max(elapseMs, MinTimerMs);
    const uint32_t due = state_->clock.NowMs() + period;
    for (State::Timer& t : w->timers) {
        if (t.id == id) {
            t.periodMs = period;
            t.due = due;
            return id == 0 ? 1 : id;
        }
    }
    w->timers.push_back(State::Timer{id, period, due});
    return id == 0 ? 1 : id;
}

// WM_TIMER is made in PeekMessage at the moment it is fetched, so the queue holds none from this
// timer that would need removing.
bool WindowSystem::KillTimer(WindowHandle window, uint32_t id) {
    State::Window* w = state_->Find(window);
    if (w == nullptr) return false;
    auto it = std::find_if(w->timers.begin(), w->timers.end(),
                           [id](const State::Timer& t) { return t.id == id; });
    if (it == w->timers.end()) return false;
    w->timers.erase(it);
    return true;
}

// --- message box, cursor, metrics ------------------------------------------------------------

int WindowSystem::MessageBox(WindowHandle owner, std::string_view text, std::string_view caption,
                             uint32_t flags) {
    const std::string utf8Text = Windows1252ToUtf8(text);
    const std::string utf8Caption = Windows1252ToUtf8(caption);
    // The backend gets UTF-8, converted from the program's Windows-1252. If it cannot show the
    // box, the text goes to stderr so that it is not lost.
    if (!BackendMessageBox(ResolveWindow(owner), utf8Text, utf8Caption, flags)) {
        std::fprintf(stderr, "%s: %s\n", utf8Caption.c_str(), utf8Text.c_str());
        std::fflush(stderr);
    }
    // The answer is the same whatever buttons the flags ask for.
    return IDOK;
}

// Counts as Win32 does: after two hides the count is -2, and it takes two shows before the cursor
// is visible again.
int WindowSystem::ShowCursor(bool show) {
    State& s = *state_;
    s.cursorCount += show ? 1 : -1;
    BackendSetCursorVisible(s.cursorCount >= 0 && s.cursorSet);
    return s.cursorCount;
}

// A separate switch from the count: setting it to true does not show a cursor that ShowCursor has
// hidden.
void WindowSystem::SetCursor(bool visible) {
    State& s = *state_;
    if (s.cursorSet == visible) return;
    s.cursorSet = visible;
    BackendSetCursorVisible(s.cursorCount >= 0 && s.cursorSet);
}

// Undoes the packing of UpdateCursorDesktop. The single atomic load gives a matching x and y on
// any thread, and the casts bring negative positions back.
bool WindowSystem::GetCursorPos(int32_t& x, int32_t& y) const {
    const uint64_t packed = state_->cursorDesktop.load(std::memory_order_acquire);
    x = static_cast<int32_t>(static_cast<uint32_t>(packed));
    y = static_cast<int32_t>(static_cast<uint32_t>(packed >> 32));
    return true;
}

// Reflects the events HandleInput has processed, which can be ahead of the key messages the
// program has fetched.
bool WindowSystem::IsKeyHeld(uint32_t virtualKey) const {
    return virtualKey < 256 && state_->keysHeld[virtualKey] != 0;
}

// Goes from desktop to client coordinates, clamps to the main window's client area, then scales to
// window pixels for the backend. With a 640 wide client shown at x 240 and 1440 wide, client x 320
// becomes 240 + 320*1440/640 = 960. The new position is recorded at once, so GetCursorPos is right
// before a move event arrives.
bool WindowSystem::SetCursorPos(int32_t x, int32_t y) {
    State& s = *state_;
    State::Window* w = s.Find(s.mainWindow);
    if (w == nullptr) return false;
    int32_t ox = 0, oy = 0;
    GetClientOrigin(s.mainWindow, ox, oy);
    const int32_t gx = std::clamp(x - ox, 0, w->desc.width - 1);
    const int32_t gy = std::clamp(y - oy, 0, w->desc.height - 1);
    s.mouseX = gx;
    s.mouseY = gy;
    UpdateCursorDesktop();
    const Rect vp = GetViewport(s.mainWindow);
    const int32_t px = vp.x + static_cast<int32_t>(static_cast<int64_t>(gx) * vp.width /
                                                   std::max(1, w->desc.width));
    const int32_t py = vp.y + static_cast<int32_t>(static_cast<int64_t>(gy) * vp.height /
                                                   std::max(1, w->desc.height));
    BackendWarpMouse(s.mainWindow, px, py);
    return true;
}

int WindowSystem::GetSystemMetrics(int index) const {
    switch (index) {
        case SM_CXSCREEN:
            return BackendDesktopBounds().width;
        case SM_CYSCREEN:
            return BackendDesktopBounds().height;
        case SM_CXFULLSCREEN:
            return BackendUsableBounds().width;
        case SM_CYFULLSCREEN:
            return BackendUsableBounds().height;
        case SM_CXDOUBLECLK:
            return DoubleClickWidth;
        case SM_CYDOUBLECLK:
            return DoubleClickHeight;
        default:
            return 0;
    }
}

int WindowSystem::GetDesktopBitsPerPixel() const {
    return BackendDesktopBitsPerPixel();
}

Rect WindowSystem::GetWorkArea() const {
    return BackendUsableBounds();
}

// Checks only that the environment names a display or video driver; it opens nothing. A variable
// that is set but empty counts as unset.
bool RealDisplayAvailable() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && value[0] != '\0') return true;
    }
    return false;
}

}  // namespace tess::window
