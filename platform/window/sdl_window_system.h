// The SDL2 window backend. Internal to the platform layer: game code creates it through
// CreateSdlWindowSystem and sees only WindowSystem.
#pragma once

#include <functional>
#include <map>

#include "platform/window/window.h"

struct SDL_Window;

namespace tess::window {

class SdlWindowSystem final : public WindowSystem {
public:
    explicit SdlWindowSystem(clock::Clock& clock);
    ~SdlWindowSystem() override;
    // Starts SDL's video; false when it cannot.
    bool Start();

    SDL_Window* NativeWindow(WindowHandle window) const;
    // Runs `hook` right before the native window of `window` goes (a renderer on it must be
    // released first). One hook per window; null removes it.
    void SetBeforeDestroyHook(WindowHandle window, std::function<void()> hook);

protected:
    bool BackendCreateWindow(const NativeWindowRequest& request) override;
    void BackendDestroyWindow(WindowHandle window) override;
    bool BackendShowWindow(WindowHandle window, int command) override;
    bool BackendPlaceWindow(WindowHandle window, const Rect& windowRect, bool fullScreen) override;
    void* BackendNativeWindow(WindowHandle window) const override;
    void BackendPump() override;
    bool BackendWait(int32_t timeoutMs) override;
    void BackendWake() override;
    bool BackendMessageBox(WindowHandle owner, std::string_view utf8Text,
                           std::string_view utf8Caption, uint32_t flags) override;
    void BackendSetCursorVisible(bool visible) override;
    void BackendWarpMouse(WindowHandle window, int32_t x, int32_t y) override;
    Rect BackendDesktopBounds() const override;
    Rect BackendUsableBounds() const override;
    int BackendDesktopBitsPerPixel() const override;
    bool BackendUsesLockFile(const WindowDesc&) const override { return true; }

private:
    WindowHandle HandleOf(uint32_t sdlWindowId) const;

    bool started_ = false;
    uint32_t wakeEvent_ = 0;
    std::map<WindowHandle, SDL_Window*> windows_;
    std::map<WindowHandle, std::function<void()>> beforeDestroy_;
};

}  // namespace tess::window
