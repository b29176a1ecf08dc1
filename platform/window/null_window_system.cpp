/*
 * Runs the window layer without a real desktop, with input supplied by the caller and window state
 * kept in memory. The Push methods build an InputEvent and hand it to HandleInput, while the
 * Backend methods answer requests from a list of placed windows and a desktop description that can
 * be replaced. Message boxes are recorded instead of shown, and waiting only lets time pass on the
 * clock. WindowRect and IsFullScreen read back what the create and place requests left in the
 * list.
 */
#include "platform/window/null_window_system.h"

#include <algorithm>
#include <cstdio>

#include "platform/clock/clock.h"

namespace tess::window {

NullWindowSystem::NullWindowSystem(clock::Clock& clock) : NullWindowSystem(clock, Desktop{}) {}

NullWindowSystem::NullWindowSystem(clock::Clock& clock, const Desktop& desktop)
    : WindowSystem(clock), desktop_(desktop) {}

NullWindowSystem::~NullWindowSystem() = default;

// The event is handled before this returns; nothing is queued here. The helpers below leave the
// event's window at its default, so a caller that needs to name one fills in an InputEvent and
// pushes it directly.
void NullWindowSystem::Push(const InputEvent& event) {
    HandleInput(event);
}

// Expects an SDL key code, not a virtual-key code. It sends no text event, so a typed character
// needs PushText as well.
void NullWindowSystem::PushKey(int32_t sdlKey, bool down, uint16_t mods) {
    InputEvent e;
    e.kind = down ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
    e.key = sdlKey;
    e.keyMods = mods;
    Push(e);
}

void NullWindowSystem::PushText(const std::string& utf8) {
    InputEvent e;
    e.kind = InputEvent::Kind::Text;
    e.text = utf8;
    Push(e);
}

void NullWindowSystem::PushMouseMove(int32_t x, int32_t y) {
    InputEvent e;
    e.kind = InputEvent::Kind::MouseMove;
    e.x = x;
    e.y = y;
    Push(e);
}

// The position travels with the button event; no separate move event is sent first.
void NullWindowSystem::PushMouseButton(uint8_t button, bool down, int32_t x, int32_t y) {
    InputEvent e;
    e.kind = down ? InputEvent::Kind::MouseDown : InputEvent::Kind::MouseUp;
    e.button = button;
    e.x = x;
    e.y = y;
    Push(e);
}

void NullWindowSystem::PushWheel(int32_t notches) {
    InputEvent e;
    e.kind = InputEvent::Kind::Wheel;
    e.wheel = notches;
    Push(e);
}

void NullWindowSystem::PushFocus(bool gained) {
    InputEvent e;
    e.kind = gained ? InputEvent::Kind::FocusGained : InputEvent::Kind::FocusLost;
    Push(e);
}

// The kind is passed on unchanged, so the caller chooses which event is sent.
void NullWindowSystem::PushClose(InputEvent::Kind kind) {
    InputEvent e;
    e.kind = kind;
    Push(e);
}

// Later bounds and colour depth queries see the new values. Windows already placed keep their
// rectangles, and no event announces the change.
void NullWindowSystem::SetDesktop(const Desktop& desktop) {
    desktop_ = desktop;
}

void NullWindowSystem::SetEchoMessageBoxes(bool echo) {
    echo_ = echo;
}

// A handle that was never created, or is already destroyed, gives an empty-initialised Rect rather
// than an error.
Rect NullWindowSystem::WindowRect(WindowHandle window) const {
    for (const Placed& p : placed_) {
        if (p.handle == window) return p.rect;
    }
    return {};
}

bool NullWindowSystem::IsFullScreen(WindowHandle window) const {
    for (const Placed& p : placed_) {
        if (p.handle == window) return p.fullScreen;
    }
    return false;
}

// The request's desc must not be null. Full screen is stored as the opposite of its windowed flag,
// and the rectangle is kept exactly as requested.
bool NullWindowSystem::BackendCreateWindow(const NativeWindowRequest& request) {
    placed_.push_back(Placed{request.handle, request.windowRect, !request.desc->windowed});
    return true;
}

void NullWindowSystem::BackendDestroyWindow(WindowHandle window) {
    // remove_if moves the windows to keep to the front and erase cuts off the rest, so an unknown
    // handle changes nothing.
    placed_.erase(std::remove_if(placed_.begin(), placed_.end(),
                                 [window](const Placed& p) { return p.handle == window; }),
                  placed_.end());
}

bool NullWindowSystem::BackendShowWindow(WindowHandle window, int command) {
    // The system's answer to a minimise or restore is an event, as a real desktop sends one.
    InputEvent e;
    e.window = window;
    switch (command) {
        case SW_MINIMIZE:
        case SW_SHOWMINIMIZED:
            e.kind = InputEvent::Kind::Minimized;
            break;
        case SW_RESTORE:
        case SW_SHOWNORMAL:
        case SW_SHOW:
            e.kind = InputEvent::Kind::Restored;
            break;
        default:
            // Other commands count as done but send no event.
            return true;
    }
    // The event is handled inside this call, so its effects come before the caller gets the
    // result.
    HandleInput(e);
    return true;
}

// Changes only a window that is in the list, and sends no event; an unknown handle gives false.
bool NullWindowSystem::BackendPlaceWindow(WindowHandle window, const Rect& windowRect,
                                          bool fullScreen) {
    for (Placed& p : placed_) {
        if (p.handle == window) {
            p.rect = windowRect;
            p.fullScreen = fullScreen;
            return true;
        }
    }
    return false;
}

void* NullWindowSystem::BackendNativeWindow(WindowHandle) const {
    return nullptr;
}

bool NullWindowSystem::BackendWait(int32_t timeoutMs) {
    // Only a window timer can bring a message: let its time pass on the clock.
    if (timeoutMs < 0) return false;
    // The whole timeout is spent here, since nothing in this method ends the sleep early. The
    // negative case has already returned, so the cast cannot turn it into a huge wait.
    GetClock().SleepMs(static_cast<uint32_t>(timeoutMs));
    return true;
}

bool NullWindowSystem::BackendMessageBox(WindowHandle, std::string_view utf8Text,
                                         std::string_view utf8Caption, uint32_t flags) {
    // The text and caption are copied into strings because the views need not outlive the call.
    boxes_.push_back(MessageBoxRecord{std::string(utf8Text), std::string(utf8Caption), flags});
    if (echo_) {
        // The lengths are passed explicitly because a string_view need not end in a zero byte.
        std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(utf8Caption.size()),
                     utf8Caption.data(), static_cast<int>(utf8Text.size()), utf8Text.data());
        std::fflush(stderr);
    }
    return true;
}

// Moving the pointer has no effect and produces no move event; a caller that wants one uses
// PushMouseMove.
void NullWindowSystem::BackendWarpMouse(WindowHandle, int32_t, int32_t) {}

Rect NullWindowSystem::BackendDesktopBounds() const {
    return Rect{0, 0, desktop_.width, desktop_.height};
}

// The work area is returned as it was set, without being fitted to the desktop's width and height.
Rect NullWindowSystem::BackendUsableBounds() const {
    return desktop_.workArea;
}

int NullWindowSystem::BackendDesktopBitsPerPixel() const {
    return desktop_.bitsPerPixel;
}

}  // namespace tess::window
