// The SDL2 presentation of the memory primary surface: an RGB565 streaming texture drawn into
// the part of the window that the client area fills (see window::FitRect). Main thread only.
#include <SDL.h>

#include "platform/display/display_device.h"
#include "platform/window/sdl_window_system.h"

namespace tess::display {

namespace {

class SdlDisplayDevice final : public DisplayDevice {
public:
    SdlDisplayDevice(window::SdlWindowSystem& windows, PixelFormat format)
        : DisplayDevice(format), windows_(windows) {}
    ~SdlDisplayDevice() override { Close(); }

    bool Open(window::WindowHandle window) override {
        Close();
        SDL_Window* native = windows_.NativeWindow(window);
        if (native == nullptr) return false;
        renderer_ = SDL_CreateRenderer(native, -1, SDL_RENDERER_ACCELERATED);
        if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(native, -1, SDL_RENDERER_SOFTWARE);
        if (renderer_ == nullptr) return false;
        window_ = window;
        // The renderer must go before its window does (the user may close the window while the
        // device is still open).
        windows_.SetBeforeDestroyHook(window, [this] { ReleaseRenderer(); });
        exposeSeen_ = windows_.GetExposeCount(window);
        if (Width() > 0 && !MakeTexture()) {
            Close();
            return false;
        }
        return true;
    }

    bool SetMode(int32_t width, int32_t height) override {
        if (width <= 0 || height <= 0) return false;
        ResetPrimary(width, height);
        if (renderer_ != nullptr) return MakeTexture();
        return true;
    }

    void Close() override {
        if (window_ != 0) windows_.SetBeforeDestroyHook(window_, nullptr);
        ReleaseRenderer();
    }

    bool ReadBack(Frame& out) override {
        if (renderer_ == nullptr || texture_ == nullptr) return false;
        SDL_Rect viewport{};
        if (!Draw(&viewport)) return false;
        std::vector<uint16_t> pixels(static_cast<size_t>(viewport.w) * viewport.h);
        if (SDL_RenderReadPixels(renderer_, &viewport, SDL_PIXELFORMAT_RGB565, pixels.data(),
                                 viewport.w * 2) != 0) {
            return false;
        }
        // Back to client pixels (a scaled window shows the picture smaller or larger).
        out.width = textureWidth_;
        out.height = textureHeight_;
        out.pixels.resize(static_cast<size_t>(out.width) * out.height);
        // Each client pixel is read at the centre of the block that shows it.
        for (int32_t y = 0; y < out.height; ++y) {
            const int64_t sy = (2 * static_cast<int64_t>(y) + 1) * viewport.h / (2 * out.height);
            for (int32_t x = 0; x < out.width; ++x) {
                const int64_t sx = (2 * static_cast<int64_t>(x) + 1) * viewport.w / (2 * out.width);
                out.pixels[static_cast<size_t>(y) * out.width + x] =
                    pixels[static_cast<size_t>(sy) * viewport.w + sx];
            }
        }
        return true;
    }

protected:
    bool BackendShow(const Frame& frame) override {
        if (renderer_ == nullptr) return false;
        if (texture_ == nullptr || frame.width != textureWidth_ || frame.height != textureHeight_) {
            if (!MakeTexture(frame.width, frame.height)) return false;
        }
        if (SDL_UpdateTexture(texture_, nullptr, frame.pixels.data(), frame.width * 2) != 0) {
            return false;
        }
        if (!Draw(nullptr)) return false;
        SDL_RenderPresent(renderer_);
        return true;
    }

    bool BackendNeedsRedraw() override {
        if (window_ == 0) return false;
        const uint32_t count = windows_.GetExposeCount(window_);
        const bool redraw = count != exposeSeen_;
        exposeSeen_ = count;
        return redraw;
    }

private:
    bool MakeTexture() { return MakeTexture(Width(), Height()); }

    bool MakeTexture(int32_t width, int32_t height) {
        if (texture_ != nullptr) SDL_DestroyTexture(texture_);
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING,
                                     width, height);
        textureWidth_ = texture_ != nullptr ? width : 0;
        textureHeight_ = texture_ != nullptr ? height : 0;
        return texture_ != nullptr;
    }

    // Clears the window and draws the texture as large as fits, in proportion.
    bool Draw(SDL_Rect* viewportOut) {
        int outW = 0, outH = 0;
        if (SDL_GetRendererOutputSize(renderer_, &outW, &outH) != 0) return false;
        const window::Rect fit = window::FitRect(textureWidth_, textureHeight_, outW, outH);
        if (fit.width <= 0 || fit.height <= 0) return false;
        const SDL_Rect dst{fit.x, fit.y, fit.width, fit.height};
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        if (SDL_RenderCopy(renderer_, texture_, nullptr, &dst) != 0) return false;
        if (viewportOut != nullptr) *viewportOut = dst;
        return true;
    }

    void ReleaseRenderer() {
        if (texture_ != nullptr) SDL_DestroyTexture(texture_);
        texture_ = nullptr;
        textureWidth_ = 0;
        textureHeight_ = 0;
        if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
        window_ = 0;
    }

    window::SdlWindowSystem& windows_;
    window::WindowHandle window_ = 0;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int32_t textureWidth_ = 0;
    int32_t textureHeight_ = 0;
    uint32_t exposeSeen_ = 0;
};

}  // namespace

std::unique_ptr<DisplayDevice> CreateSdlDisplayDevice(window::WindowSystem& windows,
                                                      PixelFormat format) {
    auto* sdl = dynamic_cast<window::SdlWindowSystem*>(&windows);
    if (sdl == nullptr) return nullptr;
    return std::make_unique<SdlDisplayDevice>(*sdl, format);
}

}  // namespace tess::display
