// Display state changes, gamma and screenshots.
#include "graphics/display/display_state.h"

#include <algorithm>
#include <cstdio>

#include "frame/system/user_folders.h"
#include "platform/bytes/bytes.h"
#include "platform/clock/clock.h"
#include "platform/files/files.h"

using tess::display::GammaRamp;
using tess::display::Surface;
using tess::display::SurfaceResult;

namespace {

// The 14-byte file header plus the 40-byte info header that EncodeScreenshotBmp writes before the
// pixels.
constexpr int32_t ScreenshotBmpHeaderSize = 54;
constexpr int32_t BmpPixelsPerMetre = 4724;
// The gamma ramp moves one step per frame interval of the original program.
constexpr uint32_t GammaStepMs = 40;

}  // namespace

// Each channel is a straight line from 0 to its level: with red at 65535, entry 1 is 257, entry
// 128 is 32896 and entry 255 is 65535. The largest product, 255 * 65535, fits in 32 bits.
GammaRamp BuildGammaRamp(uint16_t red, uint16_t green, uint16_t blue) {
    GammaRamp ramp;
    for (uint32_t i = 0; i < 256; ++i) {
        ramp.red[i] = static_cast<uint16_t>(i * red / 255);
        ramp.green[i] = static_cast<uint16_t>(i * green / 255);
        ramp.blue[i] = static_cast<uint16_t>(i * blue / 255);
    }
    return ramp;
}

// k counts from 0, so the first step already moves and the last lands exactly on the target. From
// 1000 to 200 in 4 steps gives 800, 600, 400, 200; the signed delta is what lets a level fall.
// steps must not be 0.
uint16_t GammaStepLevel(uint16_t from, uint16_t to, int32_t k, int32_t steps) {
    const int32_t delta = int32_t{to} - int32_t{from};
    return static_cast<uint16_t>(int32_t{from} + delta * (k + 1) / steps);
}

// A name counts as free when the file cannot be opened for reading. Once Screen01.bmp to
// Screen99.bmp are all taken the result is empty, which SaveScreenshot treats as failure.
std::string NextScreenshotName(const std::string& folder) {
    for (int n = 1; n <= 99; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "Screen%02d.bmp", n);
        const std::string path = folder + "\\" + name;
        if (!tess::files::CanOpenForReading(path)) return path;
    }
    return {};
}

std::vector<uint8_t> EncodeScreenshotBmp(const Surface& surface, int32_t x, int32_t y,
                                         int32_t width, int32_t height, bool is555) {
    // BMP rows are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes of pixels, so
    // rowBytes is 16 and padding is 1.
    const uint32_t rowBytes = (static_cast<uint32_t>(width) * 3 + 3) & ~3u;
    const uint32_t imageSize = rowBytes * static_cast<uint32_t>(height);
    tess::bytes::ByteWriter out;
    out.U8('B');
    out.U8('M');
    out.U32(imageSize + ScreenshotBmpHeaderSize);
    out.U16(0);
    out.U16(0);
    out.U32(ScreenshotBmpHeaderSize);
    out.U32(40);
    out.I32(width);
    out.I32(height);
    out.U16(1);
    out.U16(24);
    out.U32(0);
    out.U32(imageSize);
    out.I32(BmpPixelsPerMetre);
    out.I32(BmpPixelsPerMetre);
    out.U32(0);
    out.U32(0);
    const uint32_t padding = rowBytes - static_cast<uint32_t>(width) * 3;
    // A positive height in the header means the rows are stored bottom first, so the loop runs
    // upwards from the last row.
    for (int32_t row = y + height - 1; row >= y; --row) {
        const uint16_t* pixels = surface.Row(row);
        for (int32_t column = x; column < x + width; ++column) {
            const uint16_t p = pixels[column];
            // Channels are widened by shifting alone, so the low bits stay zero: a full 5-bit
            // value of 31 becomes 248, and a full 6-bit green of 63 becomes 252.
            const uint8_t blue = static_cast<uint8_t>((p & 0x1F) << 3);
            uint8_t green;
            uint8_t red;
            if (is555) {
                green = static_cast<uint8_t>(((p >> 5) & 0x1F) << 3);
                red = static_cast<uint8_t>(((p >> 10) & 0x1F) << 3);
            } else {
                green = static_cast<uint8_t>(((p >> 5) & 0x3F) << 2);
                red = static_cast<uint8_t>(((p >> 11) & 0x1F) << 3);
            }
            out.U8(blue);
            out.U8(green);
            out.U8(red);
        }
        out.Zeros(padding);
    }
    return out.Take();
}

// A caller passes null for each value it does not want.
void Display::GetDisplayState(uint8_t* suspended, uint8_t* windowed, int32_t* width,
                              int32_t* height, int32_t* depth) {
    if (suspended) *suspended = IsSuspended() ? 1 : 0;
    if (windowed) *windowed = windowed_;
    if (width) *width = width_;
    if (height) *height = height_;
    if (depth) *depth = static_cast<int32_t>(depth_);
}

// 255 keeps a flag and -1 keeps a dimension or the depth. The suspended flag is handled first, so
// a call that resumes the program can also apply a mode change held back earlier.
void Display::SetDisplayState(uint8_t suspended, uint8_t windowed, int32_t width, int32_t height,
                              int32_t depth) {
    displayMutex_.Lock();
    if (suspended != 255 && (suspended != 0) != IsSuspended()) {
        if (suspended) MinimizeMainWindow();
        suspended_.store(suspended ? 1 : 0, std::memory_order_release);
    }
    // The windowed flag takes effect with the next size change.
    if (windowed != 255) windowed_ = windowed ? 1 : 0;
    const bool keepAll = width == -1 && height == -1 && depth == -1;
    const bool sameAll =
        width == width_ && height == height_ && depth == static_cast<int32_t>(depth_);
    if (!keepAll && !sameAll) {
        // Must be tested before width_ and height_ change, since it compares against the old size.
        // A present rectangle that covered the whole screen grows or shrinks with it; a smaller
        // one is left alone.
        const bool wholeScreen = presentRect_.x == 0 && presentRect_.y == 0 &&
                                 presentRect_.width == width_ && presentRect_.height == height_;
        if (width != -1) width_ = width;
        if (height != -1) height_ = height;
        if (depth != -1) depth_ = static_cast<uint32_t>(depth);
        if (wholeScreen) presentRect_ = {0, 0, width_, height_};
        if (!IsSuspended() && ready_) {
            if (windowed_) {
                ResizeWindowedDisplay();
            } else {
                ChangeFullScreenMode();
            }
        } else {
            // Applied when the program comes back.
            pendingModeChange_ = 1;
        }
    } else if (pendingModeChange_ && !IsSuspended() && ready_) {
        // Reached when the size is unchanged but an earlier change was stored while suspended or
        // not ready.
        pendingModeChange_ = 0;
        if (windowed_) {
            ResizeWindowedDisplay();
        } else {
            ChangeFullScreenMode();
        }
    }
    displayMutex_.Unlock();
}

void Display::ResizeWindowedDisplay() {
    pendingModeChange_ = 0;
    if (windows_ && window_) {
        windows_->SetWindowMode(window_, true, width_, height_);
        RecordClientOrigin();
    }
    // The brightness the player chose belongs to the screen, not to one mode of it: a new size
    // shows at the same levels.
    const uint16_t red = gammaRed_, green = gammaGreen_, blue = gammaBlue_;
    // The levels are copied to locals above so that nothing done while closing and reopening can
    // alter what is applied afterwards.
    CloseDirectDraw();
    if (!OpenDirectDraw()) return;
    if (hasGamma_) ApplyGammaRamp(red, green, blue);
    PlaceMainWindow(clientOriginX_, clientOriginY_);
    dirty_.fullRedraw = 1;
    dirty_.count = 0;
}

void Display::ChangeFullScreenMode() {
    pendingModeChange_ = 0;
    if (windows_ && window_) windows_->SetWindowMode(window_, false, width_, height_);
    clientOriginX_ = 0;
    clientOriginY_ = 0;
    if (!device_ || !device_->SetMode(width_, height_)) {
        SetError(DisplayErrorMode, 0);
        return;
    }
    // Cleared before the surfaces are rebuilt, so an early return below leaves no gamma flag or
    // back buffer from the old mode for SetGammaLevels or SaveScreenshot to use.
    hasGamma_ = false;
    backBuffer_.reset();
    if (!device_->Primary()) {
        SetError(DisplayErrorPrimary, 0);
        return;
    }
    backBuffer_ = device_->CreateSurface(width_, height_);
    if (!backBuffer_) {
        SetError(DisplayErrorBackBuffer, 0);
        return;
    }
    // Read again from the new surface because the pixel layout may differ between modes;
    // SaveScreenshot decodes pixels by this flag.
    is555_ = backBuffer_->Format() == tess::display::PixelFormat::Rgb555 ? 1 : 0;
    screenTargetIsBackBuffer_ = 1;
    // The levels held before the change stay (a new mode does not undo the chosen brightness).
    hasGamma_ = device_->HasGammaControl();
    if (hasGamma_) ApplyGammaRamp(gammaRed_, gammaGreen_, gammaBlue_);
    dirty_.fullRedraw = 1;
    dirty_.count = 0;
}

// In full screen the client origin stays at the 0, 0 set by ChangeFullScreenMode.
void Display::MoveDisplayWindow(int32_t x, int32_t y) {
    if (!windowed_) return;
    clientOriginX_ = x;
    clientOriginY_ = y;
}

// 0 is red, 1 is green, and any other channel number gives blue.
uint16_t Display::GammaLevel(int channel) const {
    return channel == 0 ? gammaRed_ : (channel == 1 ? gammaGreen_ : gammaBlue_);
}

// The levels are stored even without a device, so they are there for a later mode change. Waiting
// for the vertical blank keeps the ramp from changing partway down a visible frame.
void Display::ApplyGammaRamp(uint16_t red, uint16_t green, uint16_t blue) {
    if (device_) {
        device_->WaitForVerticalBlank();
        device_->SetGammaRamp(BuildGammaRamp(red, green, blue));
    }
    gammaRed_ = red;
    gammaGreen_ = green;
    gammaBlue_ = blue;
}

void Display::SetGammaLevels(uint16_t red, uint16_t green, uint16_t blue, uint32_t fadeMs) {
    if (!hasGamma_) return;
    // Whole steps only: 79 ms gives 1 step and applies at once, 80 ms gives 2.
    const int32_t steps = static_cast<int32_t>(fadeMs / GammaStepMs);
    if (steps <= 1) {
        ApplyGammaRamp(red, green, blue);
        return;
    }
    // ApplyGammaRamp overwrites the members at every step, so the starting levels are kept here
    // for the interpolation.
    const uint16_t fromRed = gammaRed_;
    const uint16_t fromGreen = gammaGreen_;
    const uint16_t fromBlue = gammaBlue_;
    for (int32_t k = 0; k < steps; ++k) {
        ApplyGammaRamp(GammaStepLevel(fromRed, red, k, steps),
                       GammaStepLevel(fromGreen, green, k, steps),
                       GammaStepLevel(fromBlue, blue, k, steps));
        // The fade blocks the calling thread, and no sleep follows the last step: 1000 ms is 25
        // steps with 24 sleeps.
        if (k + 1 < steps) tess::clock::SleepMs(GammaStepMs);
    }
}

bool Display::SaveScreenshot(int32_t x, int32_t y, int32_t width, int32_t height,
                             const char* name) {
    const std::string path = name ? std::string(name) : NextScreenshotName(GetUserFolder());
    if (path.empty()) return false;
    // A negative x asks for the whole screen and overrides the other three values too.
    if (x < 0) {
        x = 0;
        y = 0;
        width = width_;
        height = height_;
    }
    std::vector<uint8_t> file;
    displayMutex_.Lock();
    if (backBuffer_) {
        // Only what lies on the back buffer can be read.
        const int32_t left = std::clamp(x, 0, backBuffer_->Width());
        const int32_t top = std::clamp(y, 0, backBuffer_->Height());
        // The sum is made in 64 bits so a large width cannot overflow. On a buffer 640 wide, x 600
        // with width 100 gives right 640, so 40 columns are saved. Using left as the lower limit
        // keeps the width from going negative.
        const int32_t right = static_cast<int32_t>(
            std::clamp<int64_t>(int64_t{x} + width, left, backBuffer_->Width()));
        const int32_t bottom = static_cast<int32_t>(
            std::clamp<int64_t>(int64_t{y} + height, top, backBuffer_->Height()));
        Surface::LockInfo info;
        if (right > left && bottom > top && backBuffer_->Lock(nullptr, info) == SurfaceResult::Ok) {
            // Encoding reads the surface's pixels, so it has to finish before the surface is
            // unlocked.
            file = EncodeScreenshotBmp(*backBuffer_, left, top, right - left, bottom - top,
                                       is555_ != 0);
            backBuffer_->Unlock();
        }
    }
    displayMutex_.Unlock();
    // Still empty if there was no back buffer, the area missed it, or the lock failed. The file is
    // written after the mutex is released, so disk time does not hold up other threads.
    if (file.empty()) return false;
    return tess::files::WriteFileAtomically(path, file.data(), file.size());
}
