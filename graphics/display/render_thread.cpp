// The render thread, presentation and the display lock.
#include <algorithm>
#include <cassert>
#include <chrono>
#include <cstring>

#include "graphics/display/display.h"
#include "graphics/display/render_thread_links.h"
#include "platform/clock/clock.h"

using tess::display::Surface;
using tess::display::SurfaceResult;

namespace {

// The part of `r` inside `clip`; empty (width or height 0) when they do not meet.
DisplayRect Intersect(const DisplayRect& r, const DisplayRect& clip) {
    const int64_t left = std::max<int64_t>(r.x, clip.x);
    const int64_t top = std::max<int64_t>(r.y, clip.y);
    const int64_t right = std::min<int64_t>(int64_t{r.x} + r.width, int64_t{clip.x} + clip.width);
    const int64_t bottom =
        std::min<int64_t>(int64_t{r.y} + r.height, int64_t{clip.y} + clip.height);
    if (right <= left || bottom <= top) return {};
    return {static_cast<int32_t>(left), static_cast<int32_t>(top),
            static_cast<int32_t>(right - left), static_cast<int32_t>(bottom - top)};
}

// Whether the primary surface already shows the back buffer's pixels of `rect`.
bool SameOnPrimary(const Surface& primary, const Surface& back, const DisplayRect& rect) {
    if (primary.IsLost() || back.IsLost()) return false;
    const DisplayRect inside = Intersect(rect, {0, 0, std::min(primary.Width(), back.Width()),
                                                std::min(primary.Height(), back.Height())});
    if (inside.width != rect.width || inside.height != rect.height) return false;
    const size_t bytes = static_cast<size_t>(rect.width) * sizeof(uint16_t);
    for (int32_t y = rect.y; y < rect.y + rect.height; ++y) {
        if (std::memcmp(primary.Row(y) + rect.x, back.Row(y) + rect.x, bytes) != 0) return false;
    }
    return true;
}

}  // namespace

void Display::StartRenderThread() {
    if (renderThread_.joinable()) return;
    stopRender_ = 0;
    renderThread_ = std::thread(&Display::RenderThreadBody, this);
}

void Display::StopRenderThread() {
    stopRender_ = 1;
    if (renderThread_.joinable()) renderThread_.join();
}

void Display::RenderThreadBody() {
    // The thread waits on the real clock even when the program's clock is a test's manual one:
    // its sleeps must not move the program's time.
    while (!stopRender_.load()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (stopRender_.load()) break;
        RenderThreadStep();
    }
}

void Display::RenderThreadStep() {
    const RenderThreadLinks& links = GetRenderThreadLinks();
    if (IsSuspended() || IsBlackedOut() || (links.quitRequested && links.quitRequested())) return;
    const uint32_t now = tess::clock::TimeGetTime();
    if (tess::clock::TimeReached(now, nextFrameTime_)) {
        // A late frame delays the schedule; missed frames are not made up.
        nextFrameTime_ = now + frameInterval_;
        displayMutex_.Lock();
        if (tess::clock::TimeReached(now, nextAgeingTime_)) {
            nextAgeingTime_ = now + 5000;
            AgePictureCache(now);
        }
        if (frameCallback_) frameCallback_();
        const uint8_t cursorInFrames = cursorInFrames_.load();
        if (softwareCursorOn_ && cursorInFrames) {
            PresentWithSoftwareCursor(now);
        } else {
            PresentFrame(cursorInFrames, 1, 0, 1);
        }
        framePresented_ = 1;
        displayMutex_.Unlock();
    } else if (framePresented_.load() && cursorBetweenFrames_.load()) {
        // Bring the cursor on the primary surface up to date once between two frames.
        framePresented_ = 0;
        displayMutex_.Lock();
        PresentWithSoftwareCursor(now);
        displayMutex_.Unlock();
    }
}

bool Display::CopyToPrimary(const DisplayRect& rect) {
    Surface* primary = GetPrimarySurface();
    if (!primary || !backBuffer_ || rect.width <= 0 || rect.height <= 0) return false;
    // Much of what is listed is drawn again exactly as it was (a panel section redrawn on its
    // schedule, a still figure): such a rectangle changes nothing on the screen, and a frame
    // made only of them is not shown again.
    if (SameOnPrimary(*primary, *backBuffer_, rect)) return false;
    // The primary surface is the window's client area, so the copy goes to the rectangle's own
    // position: the client origin only matters for desktop coordinates.
    const tess::window::Rect source{rect.x, rect.y, rect.width, rect.height};
    if (tess::display::Blit(*primary, rect.x, rect.y, *backBuffer_, source, false) ==
        SurfaceResult::Lost) {
        primary->Restore();
    }
    return true;
}

void Display::PresentFrame(uint8_t drawCursor, uint8_t compose, uint8_t takeLock,
                           uint8_t waitForVerticalBlank) {
    const uint32_t now = tess::clock::TimeGetTime();
    Surface* primary = GetPrimarySurface();
    // The blacked-out frame writes the primary surface and the screen target as a composed one
    // does: the render thread may be presenting at the same time.
    if (takeLock) displayMutex_.Lock();
    if (IsBlackedOut()) {
        SelectScreenTarget(0);
        if (primary) primary->Fill(nullptr, 0);
        DrawBlackoutPicture();
        SelectScreenTarget(1);
        dirty_.fullRedraw = 1;
        if (device_ && primary) device_->SubmitPrimary();
        if (takeLock) displayMutex_.Unlock();
        return;
    }
    if (compose) {
        StepMovingLayers();
        StepLayerAnimations(now);
        ComposeLayers();
    }
    if (drawCursor) DrawCursorIntoBackBuffer(now);
    if (waitForVerticalBlank && device_) device_->WaitForVerticalBlank();

    bool copied = false;
    if (overlayEnabled_ && overlayCallback_) {
        overlayCallback_(backBuffer_.get(), primary);
        copied = true;
    } else if (dirty_.fullRedraw) {
        // A whole-screen redraw is always shown: it is what brings a new window, a restored
        // surface or a reactivated program up to date.
        CopyToPrimary(presentRect_);
        copied = true;
    } else {
        const int32_t count = std::clamp<int32_t>(dirty_.count, 0, DisplayDirtyRectCapacity);
        for (int32_t i = 0; i < count; ++i) {
            const DisplayRect part = Intersect(dirty_.rects[i], presentRect_);
            if (part.width <= 0) continue;
            copied |= CopyToPrimary(part);
        }
    }
    if (drawCursor) RestoreUnderCursor();
    dirty_.fullRedraw = 0;
    dirty_.count = 0;
    // Hand the finished frame to the screen device; the main thread shows it.
    if (copied && device_ && primary) {
        device_->SubmitPrimary();
        presentedFrames_.fetch_add(1);
    }
    if (takeLock) displayMutex_.Unlock();
}

bool Display::ShowPresentedFrame() {
    return device_ && device_->Primary() && device_->Present();
}

void Display::SetFrameCallback(FrameCallbackFunction callback) {
    displayMutex_.Lock();
    frameCallback_ = callback;
    displayMutex_.Unlock();
}

void Display::SetPresentRect(int32_t x, int32_t y, int32_t width, int32_t height) {
    // The render thread reads the rectangle while it presents.
    displayMutex_.Lock();
    if (x < 0) {
        presentRect_ = {0, 0, width_, height_};
    } else {
        presentRect_ = {x, y, width, height};
    }
    displayMutex_.Unlock();
}

void Display::SetSoftwareCursor(uint8_t on) {
    if (on == softwareCursorOn_) return;
    displayMutex_.Lock();
    softwareCursorOn_ = on;
    displayMutex_.Unlock();
}

void Display::SetOverlayCallback(OverlayCallbackFunction callback) {
    displayMutex_.Lock();
    overlayCallback_ = callback;
    overlayEnabled_ = callback ? 1 : 0;
    displayMutex_.Unlock();
}

void Display::SelectScreenTarget(uint8_t toBackBuffer) {
    screenTargetIsBackBuffer_ = toBackBuffer ? 1 : 0;
}

bool Display::LockDisplay(uint8_t take) {
    if (take) {
        displayMutex_.Lock();
        return true;
    }
    return displayMutex_.Unlock();
}

void Display::AcquireDisplayLock() {
    assert(OnMainThread() && "the counted display lock belongs to the main thread");
    if (!OnMainThread()) {
        // Left to release builds: the plain mutex, so that the main thread's depth stays its own.
        displayMutex_.Lock();
        return;
    }
    if (displayLockDepth_++ == 0) displayMutex_.Lock();
}

void Display::ReleaseDisplayLock() {
    assert(OnMainThread() && "the counted display lock belongs to the main thread");
    if (!OnMainThread()) {
        displayMutex_.Unlock();
        return;
    }
    if (displayLockDepth_ == 0) return;
    if (displayLockDepth_-- == 1) displayMutex_.Unlock();
}

void Display::BeginScreenUpdate() {
    HideMouseCursor();
    PresentFrame(1, 1, 1, 1);
    LockDisplay(1);
}

void Display::EndScreenUpdate() {
    LockDisplay(0);
    ShowMouseCursor();
    for (int i = 0; i < 3; ++i) PresentFrame(1, 1, 1, 1);
}
