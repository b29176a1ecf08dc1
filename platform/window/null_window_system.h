// The window backend without a display: windows exist only in memory, input comes from a script
// that the test (or `main` without a display) pushes, message boxes go to standard error and are
// kept for inspection.
#pragma once

#include <string>
#include <vector>

#include "platform/window/window.h"

namespace tess::window {

class NullWindowSystem final : public WindowSystem {
public:
    struct Desktop {
        int32_t width = 1024;
        int32_t height = 768;
        Rect workArea{0, 0, 1024, 768};
        int bitsPerPixel = 32;
    };
    struct MessageBoxRecord {
        std::string text;     // converted to UTF-8
        std::string caption;  // converted to UTF-8
        uint32_t flags = 0;
    };

    explicit NullWindowSystem(clock::Clock& clock);
    NullWindowSystem(clock::Clock& clock, const Desktop& desktop);
    ~NullWindowSystem() override;

    // Translates an event at once (with the clock's time unless the event carries one).
    void Push(const InputEvent& event);
    // Shorthands for scripts.
    void PushKey(int32_t sdlKey, bool down, uint16_t mods = 0);
    void PushText(const std::string& utf8);
    void PushMouseMove(int32_t x, int32_t y);
    void PushMouseButton(uint8_t button, bool down, int32_t x, int32_t y);
    void PushWheel(int32_t notches);
    void PushFocus(bool gained);
    // The window manager's close (CloseRequested) or a termination signal (Terminate).
    void PushClose(InputEvent::Kind kind = InputEvent::Kind::CloseRequested);

    void SetDesktop(const Desktop& desktop);
    // False makes message boxes silent (they are still recorded).
    void SetEchoMessageBoxes(bool echo);
    const std::vector<MessageBoxRecord>& MessageBoxes() const { return boxes_; }
    // The cursor as the program left it.
    bool CursorVisible() const { return cursorVisible_; }
    // The last window placement asked of the backend (desktop pixels) and its full-screen state.
    Rect WindowRect(WindowHandle window) const;
    bool IsFullScreen(WindowHandle window) const;

protected:
    bool BackendCreateWindow(const NativeWindowRequest& request) override;
    void BackendDestroyWindow(WindowHandle window) override;
    bool BackendShowWindow(WindowHandle window, int command) override;
    bool BackendPlaceWindow(WindowHandle window, const Rect& windowRect, bool fullScreen) override;
    void* BackendNativeWindow(WindowHandle window) const override;
    void BackendPump() override {}
    bool BackendWait(int32_t timeoutMs) override;
    void BackendWake() override {}
    bool BackendMessageBox(WindowHandle owner, std::string_view utf8Text,
                           std::string_view utf8Caption, uint32_t flags) override;
    void BackendSetCursorVisible(bool visible) override { cursorVisible_ = visible; }
    void BackendWarpMouse(WindowHandle window, int32_t x, int32_t y) override;
    Rect BackendDesktopBounds() const override;
    Rect BackendUsableBounds() const override;
    int BackendDesktopBitsPerPixel() const override;
    bool BackendUsesLockFile(const WindowDesc& desc) const override {
        return !desc.lockFolder.empty();
    }

private:
    struct Placed {
        WindowHandle handle = 0;
        Rect rect;
        bool fullScreen = false;
    };
    Desktop desktop_;
    bool echo_ = true;
    bool cursorVisible_ = true;
    std::vector<MessageBoxRecord> boxes_;
    std::vector<Placed> placed_;
};

}  // namespace tess::window
