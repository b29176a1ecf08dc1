// The SDL2 presentation of the memory primary surface. Main thread only.
//
// Each frame's changed rectangles are scaled (nearest pixel, as large as fits, in proportion, see
// window::FitRect) into the window's own pixels and only those rectangles are shown: a frame in
// which a figure moved costs that figure, not the window. The window's pixels are asked for
// without a 3D device behind them, so that a machine that draws 3D in software does not draw
// the whole window for every frame. Where the window system offers no such pixels, an RGB565
// streaming texture is drawn into the window instead (the changed parts uploaded, the whole
// texture drawn).
#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/display/display_device.h"
#include "platform/window/sdl_window_system.h"

namespace tess::display {

namespace {

// For a source of `sourceSide` pixels shown on `shownSide` pixels (nearest pixel, sampled at the
// centre of each shown pixel): the source pixel of every shown one, and for every source pixel s
// the first shown pixel that shows s or a later one (sourceSide + 1 entries, the last shownSide).
void BuildScaleMaps(int32_t sourceSide, int32_t shownSide, std::vector<int32_t>& sourceOf,
                    std::vector<int32_t>& firstShown) {
    sourceOf.resize(static_cast<size_t>(shownSide));
    firstShown.assign(static_cast<size_t>(sourceSide) + 1, shownSide);
    int32_t next = 0;
    for (int32_t d = 0; d < shownSide; ++d) {
        const auto s = static_cast<int32_t>((2 * static_cast<int64_t>(d) + 1) * sourceSide /
                                            (2 * static_cast<int64_t>(shownSide)));
        sourceOf[static_cast<size_t>(d)] = s;
        while (next <= s) firstShown[static_cast<size_t>(next++)] = d;
    }
}

class SdlDisplayDevice final : public DisplayDevice {
public:
    SdlDisplayDevice(window::SdlWindowSystem& windows, PixelFormat format)
        : DisplayDevice(format), windows_(windows) {}
    ~SdlDisplayDevice() override { Close(); }

    bool Open(window::WindowHandle window) override {
        Close();
        SDL_Window* native = windows_.NativeWindow(window);
        if (native == nullptr) return false;
        // The window's own pixels, not a texture drawn by a 3D device: a software 3D device
        // would draw the whole window for every frame. A user's setting of the hint wins.
        SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
        const SDL_Surface* surface = SDL_GetWindowSurface(native);
        if (surface == nullptr || surface->format->BytesPerPixel != 4) {
            renderer_ = SDL_CreateRenderer(native, -1, SDL_RENDERER_ACCELERATED);
            if (renderer_ == nullptr) {
                renderer_ = SDL_CreateRenderer(native, -1, SDL_RENDERER_SOFTWARE);
            }
            if (renderer_ == nullptr) return false;
        }
        window_ = window;
        native_ = native;
        // The renderer must go before its window does (the user may close the window while the
        // device is still open).
        windows_.SetBeforeDestroyHook(window, [this] { Release(); });
        exposeSeen_ = windows_.GetExposeCount(window);
        if (renderer_ != nullptr && Width() > 0 && !MakeTexture()) {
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
        Release();
    }

    bool ReadBack(Frame& out) override {
        if (renderer_ != nullptr) return ReadBackRenderer(out);
        if (native_ == nullptr || shownWidth_ <= 0) return false;
        SDL_Surface* surface = SDL_GetWindowSurface(native_);
        if (surface == nullptr || surface->userdata != this) return false;  // not drawn yet
        if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
        out.width = shownWidth_;
        out.height = shownHeight_;
        out.pixels.resize(static_cast<size_t>(out.width) * out.height);
        // Each client pixel is read at the centre of the block that shows it.
        for (int32_t y = 0; y < out.height; ++y) {
            const int64_t sy = fit_.y + (2 * static_cast<int64_t>(y) + 1) * fit_.height /
                                            (2 * static_cast<int64_t>(out.height));
            const auto* row = reinterpret_cast<const uint32_t*>(
                static_cast<const uint8_t*>(surface->pixels) + sy * surface->pitch);
            for (int32_t x = 0; x < out.width; ++x) {
                const int64_t sx = fit_.x + (2 * static_cast<int64_t>(x) + 1) * fit_.width /
                                                (2 * static_cast<int64_t>(out.width));
                uint8_t r = 0, g = 0, b = 0;
                SDL_GetRGB(row[sx], surface->format, &r, &g, &b);
                out.pixels[static_cast<size_t>(y) * out.width + x] =
                    static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
            }
        }
        if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
        return true;
    }

protected:
    bool BackendShow(const Frame& frame, std::span<const Rect> changed) override {
        if (renderer_ != nullptr) return ShowWithRenderer(frame, changed);
        return ShowInWindowPixels(frame, changed);
    }

    bool BackendNeedsRedraw() override {
        if (window_ == 0) return false;
        const uint32_t count = windows_.GetExposeCount(window_);
        bool redraw = count != exposeSeen_;
        exposeSeen_ = count;
        if (renderer_ == nullptr && native_ != nullptr && shownWidth_ > 0) {
            // A resized window has new pixels, drawn by nobody yet.
            int w = 0, h = 0;
            SDL_GetWindowSizeInPixels(native_, &w, &h);
            if (w != windowPixelWidth_ || h != windowPixelHeight_) redraw = true;
        }
        return redraw;
    }

private:
    // --- the window's own pixels ---

    bool ShowInWindowPixels(const Frame& frame, std::span<const Rect> changed) {
        if (native_ == nullptr || frame.width <= 0 || frame.height <= 0) return false;
        // Made anew after a resize; what a new one holds is unknown (marked by its user data).
        SDL_Surface* surface = SDL_GetWindowSurface(native_);
        if (surface == nullptr || surface->format->BytesPerPixel != 4) return false;
        const bool whole = surface->userdata != this || surface->w != windowPixelWidth_ ||
                           surface->h != windowPixelHeight_ || frame.width != shownWidth_ ||
                           frame.height != shownHeight_;
        if (whole && !Layout(*surface, frame.width, frame.height)) return false;
        if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
        if (whole) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
        const Rect all{0, 0, frame.width, frame.height};
        const std::span<const Rect> parts = whole ? std::span<const Rect>(&all, 1) : changed;
        shownRects_.clear();
        for (const Rect& part : parts) {
            const int32_t left = std::clamp(part.x, 0, frame.width);
            const int32_t top = std::clamp(part.y, 0, frame.height);
            const int32_t right = std::clamp(part.x + part.width, left, frame.width);
            const int32_t bottom = std::clamp(part.y + part.height, top, frame.height);
            const int32_t dx0 = firstColumn_[left], dx1 = firstColumn_[right];
            const int32_t dy0 = firstRow_[top], dy1 = firstRow_[bottom];
            if (dx0 >= dx1 || dy0 >= dy1) continue;
            ScaleInto(*surface, frame, dx0, dx1, dy0, dy1);
            shownRects_.push_back({fit_.x + dx0, fit_.y + dy0, dx1 - dx0, dy1 - dy0});
        }
        if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
        surface->userdata = this;
        if (whole) return SDL_UpdateWindowSurface(native_) == 0;
        if (shownRects_.empty()) return true;
        return SDL_UpdateWindowSurfaceRects(native_, shownRects_.data(),
                                            static_cast<int>(shownRects_.size())) == 0;
    }

    // Where the frame lies in the window's pixels and which frame pixel each of them shows.
    bool Layout(const SDL_Surface& surface, int32_t frameWidth, int32_t frameHeight) {
        const window::Rect fit = window::FitRect(frameWidth, frameHeight, surface.w, surface.h);
        if (fit.width <= 0 || fit.height <= 0) return false;
        fit_ = fit;
        BuildScaleMaps(frameWidth, fit.width, sourceColumn_, firstColumn_);
        BuildScaleMaps(frameHeight, fit.height, sourceRow_, firstRow_);
        if (surface.format->format != tableFormat_) {
            // Every RGB565 value in the window's pixel format.
            table_.resize(65536);
            for (uint32_t p = 0; p < 65536; ++p) {
                const uint32_t r = (p >> 11) & 0x1F, g = (p >> 5) & 0x3F, b = p & 0x1F;
                table_[p] = SDL_MapRGB(surface.format, static_cast<Uint8>((r << 3) | (r >> 2)),
                                       static_cast<Uint8>((g << 2) | (g >> 4)),
                                       static_cast<Uint8>((b << 3) | (b >> 2)));
            }
            tableFormat_ = surface.format->format;
        }
        windowPixelWidth_ = surface.w;
        windowPixelHeight_ = surface.h;
        shownWidth_ = frameWidth;
        shownHeight_ = frameHeight;
        return true;
    }

    // Fills the window pixels [dx0, dx1) x [dy0, dy1) of the fitted area from the frame.
    void ScaleInto(SDL_Surface& surface, const Frame& frame, int32_t dx0, int32_t dx1, int32_t dy0,
                   int32_t dy1) {
        uint8_t* pixels = static_cast<uint8_t*>(surface.pixels);
        const uint32_t* previous = nullptr;
        int32_t previousSource = -1;
        for (int32_t dy = dy0; dy < dy1; ++dy) {
            auto* out = reinterpret_cast<uint32_t*>(pixels + static_cast<size_t>(fit_.y + dy) *
                                                                 surface.pitch) +
                        fit_.x;
            const int32_t sy = sourceRow_[dy];
            if (sy == previousSource) {
                // A frame row shown on two window rows.
                std::memcpy(out + dx0, previous + dx0, static_cast<size_t>(dx1 - dx0) * 4);
                continue;
            }
            const uint16_t* in = frame.pixels.data() + static_cast<size_t>(sy) * frame.width;
            for (int32_t dx = dx0; dx < dx1; ++dx) out[dx] = table_[in[sourceColumn_[dx]]];
            previous = out;
            previousSource = sy;
        }
    }

    // --- the streaming texture ---

    bool ShowWithRenderer(const Frame& frame, std::span<const Rect> changed) {
        if (textureFresh_ || texture_ == nullptr || frame.width != textureWidth_ ||
            frame.height != textureHeight_) {
            if (!MakeTexture(frame.width, frame.height)) return false;
            if (SDL_UpdateTexture(texture_, nullptr, frame.pixels.data(), frame.width * 2) != 0) {
                return false;
            }
            textureFresh_ = false;
        } else {
            for (const Rect& part : changed) {
                const int32_t left = std::clamp(part.x, 0, frame.width);
                const int32_t top = std::clamp(part.y, 0, frame.height);
                const int32_t right = std::clamp(part.x + part.width, left, frame.width);
                const int32_t bottom = std::clamp(part.y + part.height, top, frame.height);
                if (left >= right || top >= bottom) continue;
                const SDL_Rect rect{left, top, right - left, bottom - top};
                const uint16_t* first =
                    frame.pixels.data() + static_cast<size_t>(top) * frame.width + left;
                if (SDL_UpdateTexture(texture_, &rect, first, frame.width * 2) != 0) return false;
            }
        }
        if (!Draw(nullptr)) return false;
        SDL_RenderPresent(renderer_);
        return true;
    }

    bool ReadBackRenderer(Frame& out) {
        if (texture_ == nullptr) return false;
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

    bool MakeTexture() { return MakeTexture(Width(), Height()); }

    bool MakeTexture(int32_t width, int32_t height) {
        if (texture_ != nullptr) SDL_DestroyTexture(texture_);
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING,
                                     width, height);
        textureWidth_ = texture_ != nullptr ? width : 0;
        textureHeight_ = texture_ != nullptr ? height : 0;
        textureFresh_ = true;  // nothing uploaded yet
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

    void Release() {
        if (texture_ != nullptr) SDL_DestroyTexture(texture_);
        texture_ = nullptr;
        textureWidth_ = 0;
        textureHeight_ = 0;
        if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
        // The window's pixels belong to the window.
        native_ = nullptr;
        shownWidth_ = 0;
        shownHeight_ = 0;
        windowPixelWidth_ = 0;
        windowPixelHeight_ = 0;
        window_ = 0;
    }

    window::SdlWindowSystem& windows_;
    window::WindowHandle window_ = 0;
    SDL_Window* native_ = nullptr;
    uint32_t exposeSeen_ = 0;
    // The window's own pixels: the frame size they were laid out for, the window's size then,
    // the fitted area and the scale maps (see BuildScaleMaps), and RGB565 in their format.
    int32_t shownWidth_ = 0;
    int32_t shownHeight_ = 0;
    int windowPixelWidth_ = 0;
    int windowPixelHeight_ = 0;
    window::Rect fit_{};
    std::vector<int32_t> sourceColumn_;
    std::vector<int32_t> firstColumn_;
    std::vector<int32_t> sourceRow_;
    std::vector<int32_t> firstRow_;
    std::vector<uint32_t> table_;
    uint32_t tableFormat_ = SDL_PIXELFORMAT_UNKNOWN;
    std::vector<SDL_Rect> shownRects_;
    // The streaming texture, where the window has no pixels of its own.
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int32_t textureWidth_ = 0;
    int32_t textureHeight_ = 0;
    bool textureFresh_ = false;
};

}  // namespace

std::unique_ptr<DisplayDevice> CreateSdlDisplayDevice(window::WindowSystem& windows,
                                                      PixelFormat format) {
    auto* sdl = dynamic_cast<window::SdlWindowSystem*>(&windows);
    if (sdl == nullptr) return nullptr;
    return std::make_unique<SdlDisplayDevice>(*sdl, format);
}

}  // namespace tess::display
