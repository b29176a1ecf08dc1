// The black-out, the fade to black and the drip transition.
#include "graphics/display/screen_transitions.h"

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

#include "frame/system/random_numbers.h"
#include "graphics/display/display.h"
#include "graphics/display/mouse_cursor.h"
#include "platform/clock/clock.h"

using tess::display::Surface;
using tess::display::SurfaceResult;

namespace {

// How often the fade and the drip try a copy or a lock before they give up.
constexpr int FadeAttempts = 1001;
constexpr int DripLockAttempts = 1000;
// Each mask byte holds one of three states. Closed pixels keep the old picture, open ones wait for
// the drip, and revealed ones already show the back buffer and are left alone afterwards.
constexpr uint8_t MaskClosed = 255;
constexpr uint8_t MaskOpen = 0;
constexpr uint8_t MaskRevealed = 5;

// Tries the whole-surface copy up to the given number of times, with no pause between tries. Ok
// and Invalid end it at once, and a lost result has both surfaces restored before the next try.
SurfaceResult CopyWithRetries(Surface& destination, Surface& source, int attempts) {
    const tess::window::Rect whole{0, 0, source.Width(), source.Height()};
    SurfaceResult result = SurfaceResult::Invalid;
    for (int i = 0; i < attempts; ++i) {
        result = tess::display::Blit(destination, 0, 0, source, whole, false);
        if (result == SurfaceResult::Ok || result == SurfaceResult::Invalid) return result;
        if (result == SurfaceResult::Lost) {
            destination.Restore();
            source.Restore();
        }
    }
    return result;
}

// True leaves the surface locked, so the caller owes it an Unlock(). Invalid ends the tries at
// once, while a lost surface is restored and tried again.
bool LockWithRetries(Surface& surface, Surface::LockInfo& info) {
    for (int i = 0; i < DripLockAttempts; ++i) {
        const SurfaceResult result = surface.Lock(nullptr, info);
        if (result == SurfaceResult::Ok) return true;
        if (result == SurfaceResult::Lost) surface.Restore();
        if (result == SurfaceResult::Invalid) return false;
    }
    return false;
}

}  // namespace

void Display::SetBlackout(uint8_t on) {
    // Turning the black-out on changes just this flag. Turning it off also brings the cursor back
    // and forgets the picture, so the next black-out starts without one.
    blackedOut_.store(on ? 1 : 0, std::memory_order_release);
    if (!on) {
        ShowMouseCursor();
        blackoutPicture_ = 0;
        cursorBetweenFrames_ = 1;
    }
}

void Display::SetBlackoutPicture(int32_t picture) {
    blackoutPicture_ = picture;
    PresentFrame(1, 1, 1, 1);
}

void Display::DrawBlackoutPicture() {
    // Picture 0 stands for none. Otherwise the picture is centred: 640 x 480 on an 800 x 600
    // screen lands at 80, 60.
    if (!IsBlackedOut() || blackoutPicture_ == 0) return;
    int32_t w = 0;
    int32_t h = 0;
    if (!GetPictureSize(blackoutPicture_, &w, &h)) return;
    // A picture larger than the screen starts left of or above it and is cut.
    CopyPicture(blackoutPicture_, 0, 0, w, h, 0, (width_ - w) / 2, (height_ - h) / 2);
}

// Reads the screen once into a private copy, then at each step halves the copy's pixels and copies
// it back. Every way out past the first test ends blacked out, also when steps is 0. Halving takes
// a 5-bit channel from 31 to 15, 7, 3, 1 and 0, so five steps bring it to black. A full run blocks
// the caller for at least 100 ms plus 50 ms a step.
void Display::FadeScreen(int32_t steps, uint8_t showCursorAfterwards) {
    if (IsBlackedOut()) return;
    GetMousePosition(fadeMouseX_, fadeMouseY_);
    HideMouseCursor();
    tess::clock::SleepMs(100);

    Surface* primary = GetPrimarySurface();
    std::unique_ptr<Surface> copy =
        device_ && primary ? device_->CreateSurface(primary->Width(), primary->Height()) : nullptr;
    if (!copy) {
        SetBlackout(1);
        return;
    }
    const uint8_t softwareCursorWasOn = softwareCursorOn_;
    SetSoftwareCursor(1);
    cursorBetweenFrames_ = 0;
    // Switches the software cursor off again if it was off before the fade; each exit below calls
    // it.
    const auto restoreCursorState = [&] {
        if (!softwareCursorWasOn) SetSoftwareCursor(0);
    };

    // The display mutex is held for the copies alone, not while pixels are halved or the thread
    // sleeps, so other threads can take it between steps.
    displayMutex_.Lock();
    const bool copied = CopyWithRetries(*copy, *primary, FadeAttempts) == SurfaceResult::Ok;
    displayMutex_.Unlock();
    if (!copied) {
        SetBlackout(1);
        restoreCursorState();
        return;
    }
    const bool is555 = copy->Format() == tess::display::PixelFormat::Rgb555;
    for (int32_t step = 0; step < steps; ++step) {
        bool ok = false;
        Surface::LockInfo info;
        for (int i = 0; i < FadeAttempts && !ok; ++i) {
            const SurfaceResult result = copy->Lock(nullptr, info);
            if (result == SurfaceResult::Lost) copy->Restore();
            ok = result == SurfaceResult::Ok;
        }
        if (ok) {
            for (int32_t y = 0; y < copy->Height(); ++y) {
                uint16_t* row = copy->Row(y);
                for (int32_t x = 0; x < copy->Width(); ++x) row[x] = HalvePixel(row[x], is555);
            }
            copy->Unlock();
            displayMutex_.Lock();
            ok = CopyWithRetries(*primary, *copy, FadeAttempts) == SurfaceResult::Ok;
            if (ok && device_) device_->SubmitPrimary();
            displayMutex_.Unlock();
        }
        // A failed step goes straight to black instead of leaving a half-dimmed screen, and brings
        // the cursor back whatever showCursorAfterwards says.
        if (!ok) {
            SetBlackout(1);
            ShowMouseCursor();
            cursorBetweenFrames_ = 1;
            restoreCursorState();
            return;
        }
        tess::clock::SleepMs(50);
    }
    copy.reset();
    SetBlackout(1);
    if (showCursorAfterwards) ShowMouseCursor();
    restoreCursorState();
}

void Display::SetDripTransition(int32_t maskPicture, int32_t left, int32_t top, int32_t right,
                                int32_t bottom) {
    drip_ = {maskPicture, left, top, right, bottom};
}

// Reveals the back buffer on the primary surface in columns that run down from uneven depths.
// LockDisplay(1) is matched by LockDisplay(0) on both ways out below it, and a new return must do
// the same.
void Display::DripTransition(Surface* backBuffer, Surface* primary) {
    Display* display = GetDisplay();
    if (!display || !backBuffer || !primary) return;
    display->LockDisplay(1);
    const DripSettings drip = display->drip_;
    const bool is555 = display->IsPixelFormat555();

    // The mask: closed where the mask picture's pixel has no blue, open elsewhere. Outside the
    // mask picture everything stays closed.
    std::vector<uint8_t> mask;
    int32_t pitch = 0;
    uint8_t* maskPixels = nullptr;
    int32_t maskWidth = 0;
    int32_t maskHeight = 0;
    if (drip.maskPicture != 0 && display->EnsurePictureLoaded(drip.maskPicture) &&
        display->GetPictureSize(drip.maskPicture, &maskWidth, &maskHeight)) {
        maskPixels = display->LockPicture(drip.maskPicture, nullptr, &pitch);
    }
    if (maskPixels) {
        try {
            mask.assign(size_t{DripWidth} * DripHeight, MaskClosed);
        } catch (const std::bad_alloc&) {
            mask.clear();
        }
        if (!mask.empty() && display->GetPictureSurface(drip.maskPicture)) {
            const int32_t rows = std::min(maskHeight, DripHeight);
            const int32_t columns = std::min(maskWidth, DripWidth);
            for (int32_t y = 0; y < rows; ++y) {
                const auto* row = reinterpret_cast<const uint16_t*>(maskPixels + size_t(y) * pitch);
                // Blue fills the low five bits in both 555 and 565, so one test serves both:
                // 0xFFE0 gives closed, 0xF81F gives open.
                for (int32_t x = 0; x < columns; ++x)
                    mask[size_t(y) * DripWidth + x] = (row[x] & 0x1F) == 0 ? MaskClosed : MaskOpen;
            }
        } else {
            mask.clear();  // an 8-bit mask picture has no 16-bit pixels to test
        }
        display->UnlockPicture(drip.maskPicture);
    }
    if (mask.empty()) {
        // Without a mask the transition is a plain copy.
        const tess::window::Rect all{0, 0, DripWidth, DripHeight};
        if (tess::display::Blit(*primary, 0, 0, *backBuffer, all, false) == SurfaceResult::Lost)
            primary->Restore();
        display->LockDisplay(0);
        return;
    }

    Surface::LockInfo primaryInfo;
    Surface::LockInfo backInfo;
    const bool primaryLocked = LockWithRetries(*primary, primaryInfo);
    const bool backLocked = primaryLocked && LockWithRetries(*backBuffer, backInfo);
    if (primaryLocked && backLocked) {
        // The smallest of the three sizes keeps every index inside the mask and both surfaces. The
        // clamps below then keep the bounds in order: with a width of 800, a left of 900 becomes
        // 800, right follows to 800, and no column runs.
        const int32_t width = std::min({DripWidth, primary->Width(), backBuffer->Width()});
        const int32_t height = std::min({DripHeight, primary->Height(), backBuffer->Height()});
        const int32_t left = std::clamp(drip.left, 0, width);
        const int32_t right = std::clamp(drip.right, left, width);
        const int32_t top = std::clamp(drip.top, 0, height);
        const int32_t bottom = std::clamp(drip.bottom, top, height);
        const auto depths = MakeDripDepths([] { return RollDice(1, 100, -1); });
        const uint16_t black = is555 ? 0x8000 : 0;
        // Copies a pixel the first time it is reached and returns true only then. Rows are tested
        // here because deep columns run past the bottom; x is not, so callers must keep it between
        // left and right.
        auto reveal = [&](int32_t x, int32_t y) {
            if (y < 0 || y >= height) return false;
            uint8_t& m = mask[size_t(y) * DripWidth + x];
            if (m != MaskOpen) return false;
            primary->Row(y)[x] = backBuffer->Row(y)[x];
            m = MaskRevealed;
            return true;
        };
        // Gives each column its head start: a depth of 5 reveals rows top to top + 4, and the
        // passes below go on from top + 5.
        for (int32_t x = left; x < right; ++x) {
            for (int32_t y = top; y < top + depths[x]; ++y) reveal(x, y);
        }
        for (int32_t k = 0; top + 1 + k < bottom; ++k) {
            for (int32_t x = left; x < right; ++x) {
                const int32_t y = top + depths[x] + k;
                if (!reveal(x, y)) continue;
                // The drop's front: a black pixel, then two darkened ones.
                for (int32_t below = 1; below <= 3; ++below) {
                    const int32_t yy = y + below;
                    if (yy >= height || mask[size_t(yy) * DripWidth + x] != MaskOpen) continue;
                    // The front passes over a pixel three times before it is revealed, once the
                    // drip is well under way: a 5-bit channel of 31 falls to 7, then 1, then
                    // black.
                    uint16_t& p = primary->Row(yy)[x];
                    p = below == 1 ? black : QuarterPixel(p, is555);
                }
            }
            // Every twentieth pass the primary is unlocked and submitted, then locked again. Row()
            // is asked afresh for each pixel, so no row pointer outlives the lock it came from.
            if ((k + 1) % 20 == 0) {
                primary->Unlock();
                if (display->device_) display->device_->SubmitPrimary();
                tess::clock::SleepMs(1);
                if (!LockWithRetries(*primary, primaryInfo)) break;
            }
        }
    }
    // The relock in the loop may have failed, so primaryLocked alone does not prove that the
    // surface is still locked.
    if (primaryLocked && primary->IsLocked()) primary->Unlock();
    if (backLocked) backBuffer->Unlock();
    display->LockDisplay(0);
}
