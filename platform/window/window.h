// Windows, messages, message boxes, the cursor and system metrics in place of Win32.
//
// The game is written against a Win32 message loop: a window procedure receives messages with a
// code, a wParam and an lParam. WindowSystem keeps that shape. A backend (SDL2 for a real display,
// the scripted null backend for tests and machines without one) turns its events into
// InputEvents; WindowSystem translates those into Win32-style messages (the codes, virtual-key
// codes, bit layouts and double-click rule of Win32) and queues them. The loop reads them with
// PeekMessage/GetMessage and hands them to the window procedure with DispatchMessage.
//
// Queue order follows Win32: posted and input messages in arrival order, then WM_PAINT for an
// exposed window, then WM_TIMER for a due window timer (at most one pending per timer; missed
// periods are not made up), and WM_QUIT once everything before it has been read.
//
// Only the main thread may call WindowSystem, except PostMessage, PostQuitMessage and
// GetCursorPos, which any thread may call. Dispatching is re-entrant: a window procedure may pump
// messages itself.
//
// The main window is single-instance: creating a window takes an advisory lock on a file named
// after its class; while another process holds it, creation fails with AlreadyRunning.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace tess::clock {
class Clock;
}

namespace tess::window {

using WindowHandle = uint32_t;  // 0 means none
using WParam = uint64_t;
using LParam = int64_t;
using LResult = int64_t;

// The program's exit status when the connection to its display breaks under it: it ends at once,
// without its shutdown, since nothing can be shown or asked any more.
inline constexpr int DisplayLostExitCode = 3;

// Message codes (Win32 values).
inline constexpr uint32_t WM_NULL = 0x0000;
inline constexpr uint32_t WM_CREATE = 0x0001;
inline constexpr uint32_t WM_DESTROY = 0x0002;
inline constexpr uint32_t WM_MOVE = 0x0003;
inline constexpr uint32_t WM_SIZE = 0x0005;
inline constexpr uint32_t WM_ACTIVATE = 0x0006;
inline constexpr uint32_t WM_SETFOCUS = 0x0007;
inline constexpr uint32_t WM_KILLFOCUS = 0x0008;
inline constexpr uint32_t WM_PAINT = 0x000F;
inline constexpr uint32_t WM_CLOSE = 0x0010;
inline constexpr uint32_t WM_QUIT = 0x0012;
inline constexpr uint32_t WM_ACTIVATEAPP = 0x001C;
inline constexpr uint32_t WM_SETCURSOR = 0x0020;
inline constexpr uint32_t WM_KEYDOWN = 0x0100;
inline constexpr uint32_t WM_KEYUP = 0x0101;
inline constexpr uint32_t WM_CHAR = 0x0102;
inline constexpr uint32_t WM_SYSKEYDOWN = 0x0104;
inline constexpr uint32_t WM_SYSKEYUP = 0x0105;
inline constexpr uint32_t WM_SYSCHAR = 0x0106;
inline constexpr uint32_t WM_SYSCOMMAND = 0x0112;
inline constexpr uint32_t WM_TIMER = 0x0113;
inline constexpr uint32_t WM_MOUSEMOVE = 0x0200;
inline constexpr uint32_t WM_LBUTTONDOWN = 0x0201;
inline constexpr uint32_t WM_LBUTTONUP = 0x0202;
inline constexpr uint32_t WM_LBUTTONDBLCLK = 0x0203;
inline constexpr uint32_t WM_RBUTTONDOWN = 0x0204;
inline constexpr uint32_t WM_RBUTTONUP = 0x0205;
inline constexpr uint32_t WM_RBUTTONDBLCLK = 0x0206;
inline constexpr uint32_t WM_MBUTTONDOWN = 0x0207;
inline constexpr uint32_t WM_MBUTTONUP = 0x0208;
inline constexpr uint32_t WM_MBUTTONDBLCLK = 0x0209;
inline constexpr uint32_t WM_MOUSEWHEEL = 0x020A;
inline constexpr uint32_t WM_USER = 0x0400;
inline constexpr uint32_t WM_APP = 0x8000;

// WM_ACTIVATE wParam.
inline constexpr uint32_t WA_INACTIVE = 0;
inline constexpr uint32_t WA_ACTIVE = 1;
// WM_SIZE wParam.
inline constexpr uint32_t SIZE_RESTORED = 0;
inline constexpr uint32_t SIZE_MINIMIZED = 1;
// WM_SETCURSOR lParam low word.
inline constexpr uint32_t HTCLIENT = 1;

// WM_SYSCOMMAND wParam (compare after masking with 0xFFF0).
inline constexpr uint32_t SC_SIZE = 0xF000;
inline constexpr uint32_t SC_MOVE = 0xF010;
inline constexpr uint32_t SC_MINIMIZE = 0xF020;
inline constexpr uint32_t SC_MAXIMIZE = 0xF030;
inline constexpr uint32_t SC_NEXTWINDOW = 0xF040;
inline constexpr uint32_t SC_PREVWINDOW = 0xF050;
inline constexpr uint32_t SC_CLOSE = 0xF060;
inline constexpr uint32_t SC_KEYMENU = 0xF100;
inline constexpr uint32_t SC_RESTORE = 0xF120;
inline constexpr uint32_t SC_TASKLIST = 0xF130;
inline constexpr uint32_t SC_SCREENSAVE = 0xF140;
inline constexpr uint32_t SC_MONITORPOWER = 0xF170;

// Mouse message wParam key state.
inline constexpr uint32_t MK_LBUTTON = 0x0001;
inline constexpr uint32_t MK_RBUTTON = 0x0002;
inline constexpr uint32_t MK_SHIFT = 0x0004;
inline constexpr uint32_t MK_CONTROL = 0x0008;
inline constexpr uint32_t MK_MBUTTON = 0x0010;
inline constexpr int WHEEL_DELTA = 120;

// Virtual-key codes (Win32 values). Letters and digits are their upper-case ASCII codes.
inline constexpr uint32_t VK_LBUTTON = 0x01;
inline constexpr uint32_t VK_RBUTTON = 0x02;
inline constexpr uint32_t VK_MBUTTON = 0x04;
inline constexpr uint32_t VK_BACK = 0x08;
inline constexpr uint32_t VK_TAB = 0x09;
inline constexpr uint32_t VK_CLEAR = 0x0C;
inline constexpr uint32_t VK_RETURN = 0x0D;
inline constexpr uint32_t VK_SHIFT = 0x10;
inline constexpr uint32_t VK_CONTROL = 0x11;
inline constexpr uint32_t VK_MENU = 0x12;
inline constexpr uint32_t VK_PAUSE = 0x13;
inline constexpr uint32_t VK_CAPITAL = 0x14;
inline constexpr uint32_t VK_ESCAPE = 0x1B;
inline constexpr uint32_t VK_SPACE = 0x20;
inline constexpr uint32_t VK_PRIOR = 0x21;
inline constexpr uint32_t VK_NEXT = 0x22;
inline constexpr uint32_t VK_END = 0x23;
inline constexpr uint32_t VK_HOME = 0x24;
inline constexpr uint32_t VK_LEFT = 0x25;
inline constexpr uint32_t VK_UP = 0x26;
inline constexpr uint32_t VK_RIGHT = 0x27;
inline constexpr uint32_t VK_DOWN = 0x28;
inline constexpr uint32_t VK_SNAPSHOT = 0x2C;
inline constexpr uint32_t VK_INSERT = 0x2D;
inline constexpr uint32_t VK_DELETE = 0x2E;
inline constexpr uint32_t VK_LWIN = 0x5B;
inline constexpr uint32_t VK_RWIN = 0x5C;
inline constexpr uint32_t VK_APPS = 0x5D;
inline constexpr uint32_t VK_NUMPAD0 = 0x60;  // to VK_NUMPAD9 = 0x69
inline constexpr uint32_t VK_MULTIPLY = 0x6A;
inline constexpr uint32_t VK_ADD = 0x6B;
inline constexpr uint32_t VK_SUBTRACT = 0x6D;
inline constexpr uint32_t VK_DECIMAL = 0x6E;
inline constexpr uint32_t VK_DIVIDE = 0x6F;
inline constexpr uint32_t VK_F1 = 0x70;  // to VK_F24 = 0x87
inline constexpr uint32_t VK_F4 = 0x73;
inline constexpr uint32_t VK_F10 = 0x79;
inline constexpr uint32_t VK_F12 = 0x7B;
inline constexpr uint32_t VK_NUMLOCK = 0x90;
inline constexpr uint32_t VK_SCROLL = 0x91;
inline constexpr uint32_t VK_OEM_1 = 0xBA;       // ;:
inline constexpr uint32_t VK_OEM_PLUS = 0xBB;    // =+
inline constexpr uint32_t VK_OEM_COMMA = 0xBC;   // ,<
inline constexpr uint32_t VK_OEM_MINUS = 0xBD;   // -_
inline constexpr uint32_t VK_OEM_PERIOD = 0xBE;  // .>
inline constexpr uint32_t VK_OEM_2 = 0xBF;       // /?
inline constexpr uint32_t VK_OEM_3 = 0xC0;       // `~
inline constexpr uint32_t VK_OEM_4 = 0xDB;       // [{
inline constexpr uint32_t VK_OEM_5 = 0xDC;       // \|
inline constexpr uint32_t VK_OEM_6 = 0xDD;       // ]}
inline constexpr uint32_t VK_OEM_7 = 0xDE;       // '"

// ShowWindow commands.
inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_SHOWMINIMIZED = 2;
inline constexpr int SW_SHOW = 5;
inline constexpr int SW_MINIMIZE = 6;
inline constexpr int SW_RESTORE = 9;

// GetSystemMetrics indexes.
inline constexpr int SM_CXSCREEN = 0;
inline constexpr int SM_CYSCREEN = 1;
inline constexpr int SM_CXFULLSCREEN = 16;
inline constexpr int SM_CYFULLSCREEN = 17;
inline constexpr int SM_CXDOUBLECLK = 36;
inline constexpr int SM_CYDOUBLECLK = 37;

// Message box flags and results.
inline constexpr uint32_t MB_OK = 0x00000000;
inline constexpr uint32_t MB_ICONERROR = 0x00000010;
inline constexpr uint32_t MB_ICONWARNING = 0x00000030;
inline constexpr uint32_t MB_ICONINFORMATION = 0x00000040;
inline constexpr int IDOK = 1;

// Two mouse-button presses of the same button within this time and within
// SM_CXDOUBLECLK x SM_CYDOUBLECLK pixels make a double click.
inline constexpr uint32_t DoubleClickTimeMs = 500;

struct Message {
    WindowHandle window = 0;
    uint32_t message = WM_NULL;
    WParam wParam = 0;
    LParam lParam = 0;
    uint32_t time = 0;  // clock milliseconds when the event arrived
};

// Helpers for the packed parameters.
inline constexpr LParam MakeLParam(int32_t low, int32_t high) {
    return static_cast<LParam>(static_cast<uint32_t>((static_cast<uint32_t>(low) & 0xFFFFu) |
                                                     (static_cast<uint32_t>(high) << 16)));
}
inline constexpr int32_t LowWord(uint64_t v) {
    return static_cast<int32_t>(v & 0xFFFFu);
}
inline constexpr int32_t HighWord(uint64_t v) {
    return static_cast<int32_t>((v >> 16) & 0xFFFFu);
}
// The signed coordinates of WM_MOVE, mouse and wheel messages (GET_X_LPARAM / GET_Y_LPARAM).
inline constexpr int32_t XFromLParam(LParam v) {
    return static_cast<int16_t>(v & 0xFFFF);
}
inline constexpr int32_t YFromLParam(LParam v) {
    return static_cast<int16_t>((v >> 16) & 0xFFFF);
}
// The signed wheel delta of WM_MOUSEWHEEL (GET_WHEEL_DELTA_WPARAM).
inline constexpr int32_t WheelDeltaFromWParam(WParam v) {
    return static_cast<int16_t>((v >> 16) & 0xFFFF);
}

class WindowSystem;

// A window procedure. Messages it does not handle go to WindowSystem::DefWindowProc.
using WindowProc = LResult (*)(WindowHandle window, uint32_t message, WParam wParam, LParam lParam);

struct Rect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

struct WindowDesc {
    std::string className;  // also names the single-instance lock
    std::string title;      // Windows-1252
    std::string iconName;   // kept for the record; the backends draw no icon
    WindowProc proc = nullptr;
    bool doubleClicks = true;  // the class style that turns a quick second press into *DBLCLK
    bool windowed = true;
    int32_t width = 800;  // client size in game pixels (the screen mode when full screen)
    int32_t height = 600;
    int showCommand = SW_SHOWNORMAL;
    // Folder of the single-instance lock file. Empty: $XDG_RUNTIME_DIR, else the temporary
    // folder. The null backend takes a lock file only when a folder is given here, and otherwise
    // refuses a second window of the same class and title in the same process.
    std::string lockFolder;
};

enum class WindowError {
    None,
    AlreadyRunning,  // another window of this class holds the single-instance lock
    NoProc,          // no window procedure
    BackendFailed,   // the backend could not create the window
};

// What a backend reports. Keys carry SDL key codes; positions are in the window's client area in
// game pixels (the backend maps a scaled window back to them).
struct InputEvent {
    enum class Kind : uint8_t {
        KeyDown,    // key, keyMods, repeat
        KeyUp,      // key, keyMods
        Text,       // text (UTF-8)
        MouseMove,  // x, y
        MouseDown,  // button, x, y
        MouseUp,    // button, x, y
        Wheel,      // wheel (notches, positive away from the user), x, y (last position)
        FocusGained,
        FocusLost,
        Minimized,
        Restored,
        Moved,           // x, y: the client area's new desktop position
        Exposed,         // the window must be painted again
        CloseRequested,  // the window manager's close button (or Alt+F4): the program may ask
        Terminate,       // an interrupt or termination signal: the window closes unasked
    };
    Kind kind = Kind::MouseMove;
    WindowHandle window = 0;  // 0: the main (first) window
    uint32_t time = 0;        // clock milliseconds; 0: the time of translation
    int32_t key = 0;          // SDL key code
    uint16_t keyMods = 0;     // KeyModShift | KeyModCtrl | KeyModAlt
    bool repeat = false;
    uint8_t button = 0;  // MouseLeft, MouseMiddle, MouseRight
    int32_t x = 0;
    int32_t y = 0;
    int32_t wheel = 0;
    std::string text;
};
inline constexpr uint16_t KeyModShift = 1;
inline constexpr uint16_t KeyModCtrl = 2;
inline constexpr uint16_t KeyModAlt = 4;
inline constexpr uint8_t MouseLeft = 1;
inline constexpr uint8_t MouseMiddle = 2;
inline constexpr uint8_t MouseRight = 3;

// The rectangle of a window (in its own pixels) that a client area of clientWidth x clientHeight
// game pixels fills when drawn as large as fits, keeping its proportions, centred.
Rect FitRect(int32_t clientWidth, int32_t clientHeight, int32_t windowWidth, int32_t windowHeight);

class WindowSystem {
public:
    virtual ~WindowSystem();
    WindowSystem(const WindowSystem&) = delete;
    WindowSystem& operator=(const WindowSystem&) = delete;

    // --- windows -------------------------------------------------------------------------
    // Creates and shows a window (0 on failure, see LastError). A windowed window larger than
    // the desktop's usable area is shown scaled down, whole; a full-screen window covers the
    // desktop and shows its client area as large as fits.
    WindowHandle CreateMainWindow(const WindowDesc& desc);
    // Sends WM_DESTROY to the window procedure, then removes the window and releases its lock.
    bool DestroyWindow(WindowHandle window);
    bool IsWindow(WindowHandle window) const;
    WindowError LastError() const;
    // SW_* commands: show, hide, minimise, restore.
    bool ShowWindow(WindowHandle window, int command);
    bool IsMinimized(WindowHandle window) const;
    // The window that has the keyboard focus (0 when none of ours has).
    WindowHandle GetForegroundWindow() const;
    // Changes the mode and the client size (game pixels) of a window.
    bool SetWindowMode(WindowHandle window, bool windowed, int32_t width, int32_t height);
    // The desktop position of the client area (0, 0 full screen).
    bool GetClientOrigin(WindowHandle window, int32_t& x, int32_t& y) const;
    // Moves a windowed window so that its client area starts at the desktop point x, y.
    bool SetClientOrigin(WindowHandle window, int32_t x, int32_t y);
    // The client size in game pixels.
    bool GetClientSize(WindowHandle window, int32_t& width, int32_t& height) const;
    // Where in the window's own pixels the client picture is drawn.
    Rect GetViewport(WindowHandle window) const;
    // Counts the times the window had to be drawn again (exposed, resized, restored); a display
    // presenter compares it with the count it last saw.
    uint32_t GetExposeCount(WindowHandle window) const;
    // The backend's window object (an SDL_Window* for the SDL backend, null otherwise).
    void* GetNativeWindow(WindowHandle window) const;

    // --- messages ------------------------------------------------------------------------
    // Takes the next message if there is one (removing it when `remove`). False when none.
    bool PeekMessage(Message& out, bool remove = true);
    // Waits for the next message: 1 for a message, 0 for WM_QUIT, -1 when nothing can ever
    // arrive (the null backend with an empty script and no timers).
    int GetMessage(Message& out);
    // Key presses of Return, Escape, Backspace and Tab post their WM_CHAR (typed characters
    // arrive as WM_CHAR of their own).
    void TranslateMessage(const Message& message);
    // Calls the window procedure of the message's window; 0 for a message without a window.
    LResult DispatchMessage(const Message& message);
    // Calls the window procedure at once.
    LResult SendMessage(WindowHandle window, uint32_t message, WParam wParam, LParam lParam);
    // Queues a message; any thread. False for an unknown window.
    bool PostMessage(WindowHandle window, uint32_t message, WParam wParam, LParam lParam);
    // Makes GetMessage return 0 with this code once the queue before it is read; any thread.
    void PostQuitMessage(int exitCode);
    // The default handling: WM_SYSCOMMAND SC_CLOSE sends WM_CLOSE, SC_MINIMIZE/SC_RESTORE show
    // the window so; WM_CLOSE destroys the window; Alt+F4 (WM_SYSKEYDOWN VK_F4) sends
    // WM_SYSCOMMAND SC_CLOSE; everything else gives 0.
    LResult DefWindowProc(WindowHandle window, uint32_t message, WParam wParam, LParam lParam);
    // Marks a window for a WM_PAINT.
    void InvalidateWindow(WindowHandle window);
    // Marks a window painted (BeginPaint/EndPaint in one).
    void ValidateWindow(WindowHandle window);

    // --- window timers (WM_TIMER) --------------------------------------------------------
    // Starts or restarts timer `id` of a window; the id, or 0 on failure.
    uint32_t SetTimer(WindowHandle window, uint32_t id, uint32_t elapseMs);
    bool KillTimer(WindowHandle window, uint32_t id);

    // --- message box, cursor, metrics ----------------------------------------------------
    // Shows a modal box with an OK button (texts in Windows-1252); IDOK. Without a display the
    // box is written to standard error.
    int MessageBox(WindowHandle owner, std::string_view text, std::string_view caption,
                   uint32_t flags);
    // The Win32 display counter: shown while it is >= 0; returns the new count.
    int ShowCursor(bool show);
    // Sets (true) or removes (false) the cursor picture over the client area (SetCursor with the
    // class cursor or with NULL).
    void SetCursor(bool visible);
    // The mouse position on the desktop: the client origin plus the position in game pixels.
    // Any thread may ask (the software cursor is drawn on the render thread).
    bool GetCursorPos(int32_t& x, int32_t& y) const;
    // Whether a key (virtual-key code) is held down now, as the last key messages left it.
    bool IsKeyHeld(uint32_t virtualKey) const;
    bool SetCursorPos(int32_t x, int32_t y);
    // SM_* values; 0 for an index that is not known.
    int GetSystemMetrics(int index) const;
    // The desktop's bits per pixel.
    int GetDesktopBitsPerPixel() const;
    // The desktop's usable area (without panels).
    Rect GetWorkArea() const;

    clock::Clock& GetClock() const;

protected:
    explicit WindowSystem(clock::Clock& clock);

    // What a backend supplies.
    struct NativeWindowRequest {
        WindowHandle handle;
        const WindowDesc* desc;
        Rect windowRect;  // position and size in desktop pixels
    };
    virtual bool BackendCreateWindow(const NativeWindowRequest& request) = 0;
    virtual void BackendDestroyWindow(WindowHandle window) = 0;
    virtual bool BackendShowWindow(WindowHandle window, int command) = 0;
    // Places and sizes a window (desktop pixels) and sets its full-screen state.
    virtual bool BackendPlaceWindow(WindowHandle window, const Rect& windowRect,
                                    bool fullScreen) = 0;
    virtual void* BackendNativeWindow(WindowHandle window) const = 0;
    // Moves backend events into HandleInput. Called from PeekMessage and GetMessage.
    virtual void BackendPump() = 0;
    // Waits up to `timeoutMs` (-1 without limit) for a backend event or a wake-up; false when
    // nothing can arrive.
    virtual bool BackendWait(int32_t timeoutMs) = 0;
    // Wakes a BackendWait from another thread.
    virtual void BackendWake() = 0;
    // Shows a box; false when the backend cannot (the box then goes to standard error).
    virtual bool BackendMessageBox(WindowHandle owner, std::string_view utf8Text,
                                   std::string_view utf8Caption, uint32_t flags) = 0;
    virtual void BackendSetCursorVisible(bool visible) = 0;
    // Warps the mouse to a point in the window's own pixels.
    virtual void BackendWarpMouse(WindowHandle window, int32_t x, int32_t y) = 0;
    // The desktop: size, usable area and bits per pixel.
    virtual Rect BackendDesktopBounds() const = 0;
    virtual Rect BackendUsableBounds() const = 0;
    virtual int BackendDesktopBitsPerPixel() const = 0;
    // Whether creating `desc` takes the single-instance lock file.
    virtual bool BackendUsesLockFile(const WindowDesc& desc) const = 0;

    // Translates one backend event into messages.
    void HandleInput(const InputEvent& event);
    // Records the window's real size in its own pixels (after a resize by the system).
    void NoteWindowPixelSize(WindowHandle window, int32_t width, int32_t height);
    // Maps a point in the window's own pixels to game pixels of its client area (clamped).
    void WindowToClient(WindowHandle window, int32_t& x, int32_t& y) const;
    // The window handle of an event (0 resolves to the main window).
    WindowHandle ResolveWindow(WindowHandle window) const;
    // Stores the cursor's desktop position for GetCursorPos.
    void UpdateCursorDesktop();

private:
    struct State;
    std::unique_ptr<State> state_;
};

// True when a real display can be opened (an X11 or Wayland display is named, or SDL was told
// which video driver to use).
bool RealDisplayAvailable();

// The SDL2 backend; null when SDL's video cannot start.
std::unique_ptr<WindowSystem> CreateSdlWindowSystem(clock::Clock& clock);

}  // namespace tess::window
