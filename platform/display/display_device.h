// 16-bit surfaces and the screen device in place of DirectDraw.
//
// Every surface is a block of 16-bit pixels in memory, 5-6-5 (the format of the device) or 5-5-5
// (kept working so that both pixel paths of the game stay tested). Surfaces lock with a pitch in
// bytes, blit with an optional source colour key, fill, and can be marked lost to exercise the
// game's restore paths (a memory surface is never lost otherwise).
//
// The device's "primary" surface is a memory surface of the screen size. Whoever draws into it
// (the render thread, under the game's display lock) calls SubmitPrimary when a frame is
// complete; the main thread calls Present, which takes the newest submitted frame, converts it
// through the gamma lookup to RGB565 and shows it. Only what differs from the frame shown before
// is converted and handed on (a frame where a figure moved costs the figure's rows, not the
// screen), and a submission that changed no pixel shows nothing. The SDL backend writes the
// changed parts, scaled as large as the window allows (never cropped), into the window's own
// pixels and shows only those; where the window system has no such pixels it falls back to a
// streaming texture. Only Present touches SDL, so SDL is only called from the main thread. The
// null device keeps the presented frames in memory and saves them as BMP.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "platform/window/window.h"

namespace tess::display {

using Rect = window::Rect;

enum class PixelFormat : uint8_t { Rgb565, Rgb555 };

// The largest side of a surface made by CreateSurface (128 MiB at most): well above the screen
// modes and the game's pictures, far below what a size read from a damaged file could ask.
inline constexpr int32_t MaxSurfaceSide = 8192;

struct PixelMasks {
    uint32_t red;
    uint32_t green;
    uint32_t blue;
};
// 5-6-5: 0xF800, 0x07E0, 0x001F. 5-5-5: 0x7C00, 0x03E0, 0x001F.
PixelMasks MasksOf(PixelFormat format);
// The pixel format that a set of masks describes: 5-5-5 when all three equal the 5-5-5 masks,
// otherwise 5-6-5.
PixelFormat FormatFromMasks(const PixelMasks& masks);

// Results of surface operations (the DirectDraw outcomes the game tests for).
enum class SurfaceResult : uint8_t {
    Ok,
    Busy,     // already locked
    Lost,     // marked lost; Restore brings it back (contents undefined)
    Invalid,  // bad arguments: formats differ, empty rectangle, not locked
};

class Surface {
public:
    // A surface of width x height pixels (both > 0). `pitchBytes` 0 chooses width * 2 rounded up
    // to a multiple of 8; a larger pitch may be given to test callers that must honour it.
    Surface(int32_t width, int32_t height, PixelFormat format, int32_t pitchBytes = 0);
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    int32_t Pitch() const { return pitch_; }
    PixelFormat Format() const { return format_; }

    struct LockInfo {
        uint8_t* bits = nullptr;  // the first pixel of the locked rectangle
        int32_t pitch = 0;        // bytes from one row to the next
        PixelFormat format = PixelFormat::Rgb565;
        PixelMasks masks{};
        Rect rect{};  // the locked rectangle
    };
    // Locks the whole surface (rect null) or a rectangle inside it.
    SurfaceResult Lock(const Rect* rect, LockInfo& out);
    SurfaceResult Unlock();
    bool IsLocked() const { return locked_; }

    // Direct pixel access for the owner of the surface (no lock taken). Row y, 0 <= y < height.
    uint16_t* Row(int32_t y) { return reinterpret_cast<uint16_t*>(data_.data() + y * pitch_); }
    const uint16_t* Row(int32_t y) const {
        return reinterpret_cast<const uint16_t*>(data_.data() + y * pitch_);
    }
    uint16_t PixelAt(int32_t x, int32_t y) const { return Row(y)[x]; }

    // The source colour key used by keyed blits (one value: low = high).
    void SetColorKey(uint16_t key) {
        colorKey_ = key;
        hasColorKey_ = true;
    }
    void ClearColorKey() { hasColorKey_ = false; }
    bool HasColorKey() const { return hasColorKey_; }
    uint16_t ColorKey() const { return colorKey_; }

    // Fills a rectangle (null: all) clipped to the surface.
    SurfaceResult Fill(const Rect* rect, uint16_t color);

    // Lost-surface simulation.
    void MarkLost() { lost_ = true; }
    bool IsLost() const { return lost_; }
    SurfaceResult Restore() {
        lost_ = false;
        return SurfaceResult::Ok;
    }

private:
    int32_t width_;
    int32_t height_;
    int32_t pitch_;
    PixelFormat format_;
    bool locked_ = false;
    bool lost_ = false;
    bool hasColorKey_ = false;
    uint16_t colorKey_ = 0;
    std::vector<uint8_t> data_;
};

// Copies srcRect of `src` to (dx, dy) of `dst`. With `useSourceKey`, source pixels equal to the
// source's colour key are skipped (a source without a key copies everything). The rectangles are
// clipped to both surfaces; what falls outside is not copied. Both surfaces must have the same
// format and neither may be locked (Busy) or lost (Lost). `src` and `dst` may be the same surface
// when the rectangles do not overlap.
SurfaceResult Blit(Surface& dst, int32_t dx, int32_t dy, const Surface& src, const Rect& srcRect,
                   bool useSourceKey);
// Scales srcRect of `src` onto dstRect of `dst` (nearest pixel), clipped to `dst`; keyed as Blit.
SurfaceResult StretchBlit(Surface& dst, const Rect& dstRect, const Surface& src,
                          const Rect& srcRect, bool useSourceKey);

// Gamma: three ramps of 256 16-bit entries (SetGammaRamp). Identity: entry i = i * 257.
struct GammaRamp {
    std::array<uint16_t, 256> red{};
    std::array<uint16_t, 256> green{};
    std::array<uint16_t, 256> blue{};
};
GammaRamp IdentityGammaRamp();
// The lookup applied at upload: for every 16-bit pixel of `format`, the RGB565 pixel to show.
// Each component is widened to 8 bits (high bits repeated into the low ones), passed through its
// ramp and narrowed again. Null ramp: no gamma change.
std::vector<uint16_t> BuildUploadTable(PixelFormat format, const GammaRamp* ramp);

// A presented picture in RGB565 (after gamma), rows packed without padding.
struct Frame {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint16_t> pixels;
    uint16_t At(int32_t x, int32_t y) const { return pixels[size_t(y) * size_t(width) + x]; }
};
// Writes a frame as a 24-bit BMP file (through the files layer, replaced atomically). False with
// a reason in `error` when it cannot be written.
bool SaveFrameBmp(const Frame& frame, const std::string& path, std::string* error = nullptr);

class DisplayDevice {
public:
    virtual ~DisplayDevice();
    DisplayDevice(const DisplayDevice&) = delete;
    DisplayDevice& operator=(const DisplayDevice&) = delete;

    // Binds the device to a window (0 allowed for the null device). False when the backend
    // cannot show pictures in it.
    virtual bool Open(window::WindowHandle window) = 0;
    // Sets the screen size (the primary surface is made anew, black). False for a size <= 0.
    // No other thread may draw into or submit the primary meanwhile (the game's display lock).
    virtual bool SetMode(int32_t width, int32_t height) = 0;
    // Releases the presentation resources; the device can be opened again.
    virtual void Close() = 0;

    PixelFormat Format() const { return format_; }
    // The primary surface; null before SetMode.
    Surface* Primary() { return primary_.get(); }
    int32_t Width() const { return primary_ ? primary_->Width() : 0; }
    int32_t Height() const { return primary_ ? primary_->Height() : 0; }
    // A new memory surface in the device's format; null for a side <= 0 or above
    // MaxSurfaceSide, or when the memory cannot be had.
    std::unique_ptr<Surface> CreateSurface(int32_t width, int32_t height) const;

    // Nothing to wait for: presentation happens on the main thread.
    void WaitForVerticalBlank() {}

    // Gamma always works (it is a lookup at upload). Thread-safe.
    bool HasGammaControl() const { return true; }
    void SetGammaRamp(const GammaRamp& ramp);
    GammaRamp GetGammaRamp() const;

    // Takes the primary surface as the next frame to show: the rows that differ from the frame
    // submitted before are copied and noted as changed until Present shows them. Any thread; the
    // caller must keep other writers of the primary out while it runs (the game's display lock).
    void SubmitPrimary();
    // Main thread: shows what the frames submitted since the last Present changed, or the whole
    // frame when the gamma changed, the size changed or the window had to be drawn again. True
    // when something was shown.
    bool Present();
    // How many frames Present has shown.
    uint32_t PresentedCount() const { return presented_; }
    // Reads back the picture the device shows (RGB565, the client size). False when it cannot.
    virtual bool ReadBack(Frame& out) = 0;

protected:
    explicit DisplayDevice(PixelFormat format);
    // Shows an RGB565 frame (gamma applied). `changed` lists where it differs from the frame the
    // last successful call showed (the whole frame when that is not known); a backend that lost
    // its own copy of the picture shows all of it. Main thread.
    virtual bool BackendShow(const Frame& frame, std::span<const Rect> changed) = 0;
    // True when the backend must show its last frame again (window exposed or resized).
    virtual bool BackendNeedsRedraw() = 0;
    void ResetPrimary(int32_t width, int32_t height);

private:
    // The columns [begin, end) of a row that changed since the last Present; end 0: none.
    struct RowChange {
        int32_t begin = 0;
        int32_t end = 0;
    };
    // Converts the changed columns of every row into shown_ and lists them as rectangles (rows
    // next to each other merged). Called with mutex_ held.
    void ConvertChangedRows();

    PixelFormat format_;
    std::unique_ptr<Surface> primary_;
    mutable std::mutex mutex_;         // guards the fields below
    std::vector<uint16_t> submitted_;  // the newest submitted raw pixels, packed rows
    int32_t submittedWidth_ = 0;
    int32_t submittedHeight_ = 0;
    std::vector<RowChange> rowChanges_;  // one per submitted row
    bool hasPending_ = false;            // some row changed since the last Present
    GammaRamp ramp_;
    bool rampIsIdentity_ = true;
    bool tableDirty_ = true;
    // Main thread only (written by Present under mutex_).
    std::vector<uint16_t> table_;
    Frame shown_;
    std::vector<Rect> changed_;  // what the next BackendShow is told changed
    bool showWhole_ = true;      // the backend has not shown shown_ (first frame, failed show)
    bool everShown_ = false;
    uint32_t presented_ = 0;
};

// The device without a screen: Present keeps the frame in memory.
class NullDisplayDevice final : public DisplayDevice {
public:
    explicit NullDisplayDevice(PixelFormat format = PixelFormat::Rgb565);
    bool Open(window::WindowHandle window) override;
    bool SetMode(int32_t width, int32_t height) override;
    void Close() override;
    bool ReadBack(Frame& out) override;
    // The last frame Present showed (empty before the first).
    const Frame& LastFrame() const { return last_; }
    // Saves the last frame as BMP.
    bool SaveLastFrameBmp(const std::string& path, std::string* error = nullptr) const;
    // Makes the next Present show the last frame again, as an exposed window would.
    void RequestRedraw() { redraw_ = true; }
    // What the last Present was told had changed.
    const std::vector<Rect>& LastChanged() const { return lastChanged_; }

protected:
    bool BackendShow(const Frame& frame, std::span<const Rect> changed) override;
    bool BackendNeedsRedraw() override;

private:
    Frame last_;
    std::vector<Rect> lastChanged_;
    bool redraw_ = false;
};

// The SDL2 device for a window of `windows` (an SDL window system): the changed parts of each
// frame scaled into the window's own pixels, or, where the window system has none, an RGB565
// streaming texture drawn into the window's viewport. Null when `windows` is not the SDL backend.
std::unique_ptr<DisplayDevice> CreateSdlDisplayDevice(window::WindowSystem& windows,
                                                      PixelFormat format = PixelFormat::Rgb565);

}  // namespace tess::display
