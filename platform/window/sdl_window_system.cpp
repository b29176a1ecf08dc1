#include "platform/window/sdl_window_system.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "platform/clock/clock.h"
#include "platform/window/keys.h"
#include "platform/window/x11_connection.h"

namespace tess::window {

namespace {

// A wait for events returns at least this often, so that messages posted by other threads are
// seen without those threads calling SDL.
constexpr int32_t WaitSliceMs = 10;

uint16_t ModsOf(uint16_t sdlMods) {
    uint16_t mods = 0;
    if (sdlMods & KMOD_SHIFT) mods |= KeyModShift;
    if (sdlMods & KMOD_CTRL) mods |= KeyModCtrl;
    if (sdlMods & KMOD_ALT) mods |= KeyModAlt;
    return mods;
}

}  // namespace

SdlWindowSystem::SdlWindowSystem(clock::Clock& clock) : WindowSystem(clock) {}

SdlWindowSystem::~SdlWindowSystem() {
    for (auto& [handle, hook] : beforeDestroy_) {
        if (hook) hook();
    }
    beforeDestroy_.clear();
    for (auto& [handle, window] : windows_) SDL_DestroyWindow(window);
    windows_.clear();
    if (started_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlWindowSystem::Start() {
    // Closing the window is the program's decision (a close request message), not SDL's.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    started_ = true;
    // After SDL's own set-up, which installs a handler of its own that ends in exit().
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && std::strcmp(driver, "x11") == 0) EndAtOnceWhenTheDisplayIsLost();
    SDL_StartTextInput();
    return true;
}

SDL_Window* SdlWindowSystem::NativeWindow(WindowHandle window) const {
    auto it = windows_.find(window);
    return it == windows_.end() ? nullptr : it->second;
}

void SdlWindowSystem::SetBeforeDestroyHook(WindowHandle window, std::function<void()> hook) {
    if (hook) {
        beforeDestroy_[window] = std::move(hook);
    } else {
        beforeDestroy_.erase(window);
    }
}

WindowHandle SdlWindowSystem::HandleOf(uint32_t sdlWindowId) const {
    SDL_Window* target = SDL_GetWindowFromID(sdlWindowId);
    for (const auto& [handle, window] : windows_) {
        if (window == target) return handle;
    }
    return 0;
}

bool SdlWindowSystem::BackendCreateWindow(const NativeWindowRequest& request) {
    const WindowDesc& desc = *request.desc;
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (!desc.windowed) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // The title is kept in the game's code page; SDL wants UTF-8.
    const std::string title = Windows1252ToUtf8(desc.title);
    const Rect& r = request.windowRect;
    // Made for OpenGL from the start where the system has it: SDL's OpenGL renderer would
    // otherwise replace the window by a new one when the screen device opens, and a close request
    // that reached the first window in the meantime would be lost with it.
    SDL_Window* window =
        SDL_CreateWindow(title.c_str(), r.x, r.y, r.width, r.height, flags | SDL_WINDOW_OPENGL);
    if (window == nullptr)
        window = SDL_CreateWindow(title.c_str(), r.x, r.y, r.width, r.height, flags);
    if (window == nullptr) return false;
    windows_[request.handle] = window;
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    NoteWindowPixelSize(request.handle, w, h);
    return true;
}

void SdlWindowSystem::BackendDestroyWindow(WindowHandle window) {
    auto hook = beforeDestroy_.find(window);
    if (hook != beforeDestroy_.end()) {
        auto run = std::move(hook->second);
        beforeDestroy_.erase(hook);
        if (run) run();
    }
    auto it = windows_.find(window);
    if (it == windows_.end()) return;
    SDL_DestroyWindow(it->second);
    windows_.erase(it);
}

bool SdlWindowSystem::BackendShowWindow(WindowHandle window, int command) {
    SDL_Window* w = NativeWindow(window);
    if (w == nullptr) return false;
    switch (command) {
        case SW_HIDE:
            SDL_HideWindow(w);
            break;
        case SW_MINIMIZE:
        case SW_SHOWMINIMIZED:
            SDL_ShowWindow(w);
            SDL_MinimizeWindow(w);
            break;
        case SW_RESTORE:
            SDL_RestoreWindow(w);
            break;
        default:
            SDL_ShowWindow(w);
            // The raise alone is a request that a desktop's window manager may answer by leaving
            // the focus where it was (on the terminal the game was started from): the keys are
            // asked for too. A backend that cannot give the focus answers no, and the window
            // stays shown and raised.
            SDL_RaiseWindow(w);
            SDL_SetWindowInputFocus(w);
            break;
    }
    return true;
}

bool SdlWindowSystem::BackendPlaceWindow(WindowHandle window, const Rect& windowRect,
                                         bool fullScreen) {
    SDL_Window* w = NativeWindow(window);
    if (w == nullptr) return false;
    if (fullScreen) {
        // Full screen is a request to the window manager; without one (a bare X server) the
        // window would keep its old size, so it is first made the desktop's size itself.
        SDL_SetWindowSize(w, windowRect.width, windowRect.height);
        SDL_SetWindowPosition(w, windowRect.x, windowRect.y);
        if (SDL_SetWindowFullscreen(w, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) return false;
    } else {
        if (SDL_SetWindowFullscreen(w, 0) != 0) return false;
        SDL_SetWindowSize(w, windowRect.width, windowRect.height);
        SDL_SetWindowPosition(w, windowRect.x, windowRect.y);
    }
    return true;
}

void* SdlWindowSystem::BackendNativeWindow(WindowHandle window) const {
    return NativeWindow(window);
}

void SdlWindowSystem::BackendPump() {
    if (!started_) return;
    clock::Clock& clock = GetClock();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        InputEvent in;
        // The time the event happened, on the game's clock.
        const uint32_t age = SDL_GetTicks() - e.common.timestamp;
        in.time = clock.NowMs() - std::min<uint32_t>(age, 10000);
        switch (e.type) {
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                in.kind =
                    e.type == SDL_KEYDOWN ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
                in.window = HandleOf(e.key.windowID);
                in.key = e.key.keysym.sym;
                in.keyMods = ModsOf(e.key.keysym.mod);
                in.repeat = e.key.repeat != 0;
                break;
            case SDL_TEXTINPUT:
                in.kind = InputEvent::Kind::Text;
                in.window = HandleOf(e.text.windowID);
                in.text = e.text.text;
                break;
            case SDL_MOUSEMOTION:
                in.kind = InputEvent::Kind::MouseMove;
                in.window = HandleOf(e.motion.windowID);
                in.x = e.motion.x;
                in.y = e.motion.y;
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                in.kind = e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Kind::MouseDown
                                                        : InputEvent::Kind::MouseUp;
                in.window = HandleOf(e.button.windowID);
                in.button = e.button.button;  // SDL's 1, 2, 3 are left, middle, right
                in.x = e.button.x;
                in.y = e.button.y;
                break;
            case SDL_MOUSEWHEEL:
                in.kind = InputEvent::Kind::Wheel;
                in.window = HandleOf(e.wheel.windowID);
                in.wheel = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
                break;
            case SDL_QUIT:
                // An interrupt or termination signal: the main window closes.
                in.kind = InputEvent::Kind::Terminate;
                break;
            case SDL_WINDOWEVENT: {
                in.window = HandleOf(e.window.windowID);
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        in.kind = InputEvent::Kind::FocusGained;
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        in.kind = InputEvent::Kind::FocusLost;
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                        in.kind = InputEvent::Kind::Minimized;
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                        in.kind = InputEvent::Kind::Restored;
                        break;
                    case SDL_WINDOWEVENT_MOVED:
                        in.kind = InputEvent::Kind::Moved;
                        in.x = e.window.data1;
                        in.y = e.window.data2;
                        break;
                    case SDL_WINDOWEVENT_SHOWN:
                    case SDL_WINDOWEVENT_EXPOSED:
                        in.kind = InputEvent::Kind::Exposed;
                        break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        if (in.window != 0) {
                            NoteWindowPixelSize(in.window, e.window.data1, e.window.data2);
                        }
                        continue;
                    case SDL_WINDOWEVENT_CLOSE:
                        in.kind = InputEvent::Kind::CloseRequested;
                        break;
                    default:
                        continue;
                }
                break;
            }
            default:
                continue;
        }
        if (in.window == 0 && e.type != SDL_QUIT) continue;  // not one of ours
        if (in.kind == InputEvent::Kind::MouseMove || in.kind == InputEvent::Kind::MouseDown ||
            in.kind == InputEvent::Kind::MouseUp) {
            WindowToClient(in.window, in.x, in.y);
        }
        HandleInput(in);
    }
}

bool SdlWindowSystem::BackendWait(int32_t timeoutMs) {
    if (!started_) return false;
    const int32_t slice = timeoutMs < 0 ? WaitSliceMs : std::min(timeoutMs, WaitSliceMs);
    SDL_WaitEventTimeout(nullptr, slice);
    return true;
}

void SdlWindowSystem::BackendWake() {
    // Nothing: waits are sliced (see WaitSliceMs), and only the main thread calls SDL.
}

bool SdlWindowSystem::BackendMessageBox(WindowHandle owner, std::string_view utf8Text,
                                        std::string_view utf8Caption, uint32_t flags) {
    if (!started_) return false;
    Uint32 kind = SDL_MESSAGEBOX_INFORMATION;
    if ((flags & 0xF0) == MB_ICONERROR) kind = SDL_MESSAGEBOX_ERROR;
    if ((flags & 0xF0) == MB_ICONWARNING) kind = SDL_MESSAGEBOX_WARNING;
    const std::string text(utf8Text);
    const std::string caption(utf8Caption);
    return SDL_ShowSimpleMessageBox(kind, caption.c_str(), text.c_str(), NativeWindow(owner)) == 0;
}

void SdlWindowSystem::BackendSetCursorVisible(bool visible) {
    if (started_) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

void SdlWindowSystem::BackendWarpMouse(WindowHandle window, int32_t x, int32_t y) {
    SDL_Window* w = NativeWindow(window);
    if (w != nullptr) SDL_WarpMouseInWindow(w, x, y);
}

Rect SdlWindowSystem::BackendDesktopBounds() const {
    SDL_Rect r{};
    if (!started_ || SDL_GetDisplayBounds(0, &r) != 0) return {};
    return Rect{r.x, r.y, r.w, r.h};
}

Rect SdlWindowSystem::BackendUsableBounds() const {
    SDL_Rect r{};
    if (!started_ || SDL_GetDisplayUsableBounds(0, &r) != 0) return BackendDesktopBounds();
    return Rect{r.x, r.y, r.w, r.h};
}

int SdlWindowSystem::BackendDesktopBitsPerPixel() const {
    SDL_DisplayMode mode{};
    if (!started_ || SDL_GetDesktopDisplayMode(0, &mode) != 0) return 0;
    return static_cast<int>(SDL_BITSPERPIXEL(mode.format));
}

std::unique_ptr<WindowSystem> CreateSdlWindowSystem(clock::Clock& clock) {
    auto system = std::make_unique<SdlWindowSystem>(clock);
    if (!system->Start()) return nullptr;
    return system;
}

}  // namespace tess::window
