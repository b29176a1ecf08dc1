// Layer glides, animated-picture layers and layer transitions.
#include "graphics/layers/layer_effects.h"

#include <algorithm>
#include <new>

#include "graphics/display/display.h"
#include "graphics/layers/screen_layers.h"
#include "graphics/pictures/picture_tables.h"
#include "graphics/pictures/pixel_colour.h"
#include "platform/clock/clock.h"

using tess::display::Surface;
using tess::display::SurfaceResult;

namespace {

// A range test: it holds while every transition's number lies between LayerEffectFadeOut and
// LayerEffectGrow, so a new one must be placed there.
bool IsTransitionEffect(int32_t effect) {
    return effect >= LayerEffectFadeOut && effect <= LayerEffectGrow;
}

// How often the stretched copy is tried on a busy or lost back buffer before it gives up.
constexpr int StretchAttempts = 100;

}  // namespace

// Gives the pixels taken off each side. Growing is shrinking run backwards, and other effects have
// no inset. Halfway through, a layer 200 wide loses 50 at each side and is 100 wide; one 101 wide
// shrinks to a single pixel, since its half is 50.
LayerInset LayerTransitionInset(int32_t effect, int32_t width, int32_t height, int32_t step) {
    step = std::clamp(step, 0, LayerTransitionSteps);
    if (effect == LayerEffectGrow) step = LayerTransitionSteps - step;
    if (effect != LayerEffectShrink && effect != LayerEffectGrow) return {};
    return {static_cast<int32_t>(int64_t{width / 2} * step / LayerTransitionSteps),
            static_cast<int32_t>(int64_t{height / 2} * step / LayerTransitionSteps)};
}

// The level tells how far the layer is from fully shown: 0 shows it whole and LayerTransitionSteps
// hides it, in which case EndTransitionDrawing skips the drawing.
int32_t LayerTransitionLevel(int32_t effect, int32_t step) {
    step = std::clamp(step, 0, LayerTransitionSteps);
    if (effect == LayerEffectFadeOut) return step;
    if (effect == LayerEffectFadeIn) return LayerTransitionSteps - step;
    return 0;
}

// --- glides ---------------------------------------------------------------------------------

void Display::GlideLayer(int32_t layer, int32_t x, int32_t y, int32_t duration, uint8_t freeAtEnd) {
    AcquireDisplayLock();
    if (ValidLayer(layer)) {
        ScreenLayer& l = layers_->layers[layer];
        if (l.x == x && l.y == y) {
            if (freeAtEnd) DestroyLayer(layer);
        } else {
            // StepMovingLayers does the moving, one step a call. The frame count is the duration
            // divided by the frame interval: 1000 at an interval of 40 gives 25.
            l.gliding = 1;
            l.freeAtGlideEnd = freeAtEnd ? 1 : 0;
            l.glideTargetX = x;
            l.glideTargetY = y;
            // A glide shorter than a frame arrives at the next frame.
            l.glideFramesLeft =
                frameInterval_ > 0 && duration > 0
                    ? static_cast<int32_t>(static_cast<uint32_t>(duration) / frameInterval_)
                    : 0;
            MergeDirtyRect(l.x, l.y, l.width, l.height);
        }
    }
    ReleaseDisplayLock();
}

void Display::StepMovingLayers() {
    LayerTable& t = *layers_;
    for (int32_t layer = t.head; layer >= 0;) {
        ScreenLayer& l = t.layers[layer];
        // Read before the layer can be freed below, as the slot may not keep its link afterwards.
        const int32_t next = l.next;
        if (!l.gliding) {
            layer = next;
            continue;
        }
        int32_t x = l.glideTargetX;
        int32_t y = l.glideTargetY;
        // Each step covers the remaining distance divided by the frames left, so rounding makes up
        // for itself: 10 pixels in 3 frames go as 3, 3 and 4. With no frames left the layer jumps
        // to its target.
        if (l.glideFramesLeft > 0) {
            x = static_cast<int32_t>(l.x + (int64_t{l.glideTargetX} - l.x) / l.glideFramesLeft);
            y = static_cast<int32_t>(l.y + (int64_t{l.glideTargetY} - l.y) / l.glideFramesLeft);
        }
        --l.glideFramesLeft;
        if (x != l.x || y != l.y) {
            // Both the place the layer leaves and the place it reaches must be redrawn, so one
            // rectangle is merged before x and y change and one after.
            if (l.visible) MergeDirtyRect(l.x, l.y, l.width, l.height);
            const int32_t dx = x - l.x;
            const int32_t dy = y - l.y;
            l.opaque.x += dx;
            l.opaque.y += dy;
            // A transition's saved rectangle travels with the layer, so that it is right when
            // it comes back.
            l.savedOpaque.x += dx;
            l.savedOpaque.y += dy;
            l.x = x;
            l.y = y;
            if (l.visible) MergeDirtyRect(l.x, l.y, l.width, l.height);
        }
        if (l.glideFramesLeft <= 0 || (l.x == l.glideTargetX && l.y == l.glideTargetY)) {
            l.gliding = 0;
            // The step runs inside a frame, under the display mutex its caller holds.
            if (l.freeAtGlideEnd) FreeLayerSlot(layer);
        }
        layer = next;
    }
}

// --- animated layers and transition steps ---------------------------------------------------

void Display::StepLayerAnimations(uint32_t now) {
    LayerTable& t = *layers_;
    for (int32_t layer = t.head; layer >= 0;) {
        ScreenLayer& l = t.layers[layer];
        const int32_t next = l.next;
        if (l.params[0] == LayerKindAnimatedPicture &&
            tess::clock::TimeDiff(now, l.nextFrameTime) > 0) {
            const AnimatedPictureRecord* record =
                GetAnimatedPictureRecord(static_cast<int32_t>(l.params[1]));
            const int32_t frames = record ? UsableFrameCount(record->frameCount) : 0;
            if (frames > 0) {
                // Moves on one frame and wraps to 0; a negative frame counts as 0. The next due
                // time is reckoned from the last one and not from now, so a late call does not
                // shift the rhythm.
                l.frame = (std::max(l.frame, 0) + 1) % frames;
                l.nextFrameTime += static_cast<uint32_t>(
                    std::max(record->frames[static_cast<size_t>(l.frame)].time, 0));
                if (l.visible) MergeDirtyRect(l.x, l.y, l.width, l.height);
            }
        }
        if (IsTransitionEffect(l.transitionEffect)) {
            // The whole layer is redrawn on every frame of a transition: the copy onto the back
            // buffer covers the whole layer, so what lies below must be fresh under all of it.
            MergeDirtyRect(l.x, l.y, l.width, l.height);
            if (tess::clock::TimeReached(now, l.transitionNextStepTime)) {
                // Takes as many steps as time has passed for, so a slow frame does not stretch the
                // transition. The step limit also ends the loop when transitionStepTime is 0 and
                // the due time stands still.
                while (l.transitionStep < LayerTransitionSteps &&
                       tess::clock::TimeDiff(now, l.transitionNextStepTime) > 0) {
                    l.transitionNextStepTime += static_cast<uint32_t>(l.transitionStepTime);
                    ++l.transitionStep;
                }
            }
            if (l.transitionStep >= LayerTransitionSteps) {
                const uint8_t visibleAtEnd = l.visibleAtEnd;
                // StopLayerTransition only reports that the layer is to go; the slot is freed
                // here, after which l must not be used.
                if (StopLayerTransition(layer)) {
                    FreeLayerSlot(layer);
                } else {
                    l.visible = visibleAtEnd;
                }
            }
        }
        layer = next;
    }
}

// --- starting and ending transitions --------------------------------------------------------

bool Display::StartLayerTransition(int32_t layer, int32_t effect, int32_t duration, bool show,
                                   uint8_t free) {
    // The layer number is not checked here, so the caller must pass a valid one. False leaves the
    // layer as it was: nothing in it changes until its surface exists.
    if (!IsTransitionEffect(effect)) return false;
    ScreenLayer& l = layers_->layers[layer];
    std::unique_ptr<Surface> surface;
    try {
        if (device_) surface = device_->CreateSurface(l.width, l.height);
    } catch (const std::bad_alloc&) {
        surface.reset();
    }
    if (!surface) return false;
    l.effectSurface = std::move(surface);
    l.visible = 1;  // a layer stays visible while it fades out
    l.transitionEffect = effect;
    l.transitionStep = 0;
    l.transitionStepTime = std::max(duration, 0) / LayerTransitionSteps;
    l.transitionNextStepTime =
        tess::clock::TimeGetTime() + static_cast<uint32_t>(l.transitionStepTime);
    // Saved before both are overwritten below. Starting over a running transition would save the
    // temporary values, so that one must be stopped first.
    l.savedOpaque = l.opaque;
    l.savedTransparent = l.transparent;
    l.visibleAtEnd = show ? 1 : 0;
    l.freeAtEnd = show ? 0 : (free ? 1 : 0);
    // During the transition the layer claims to cover nothing, so that what lies below it is drawn
    // too.
    l.transparent = 1;
    l.opaque = {l.x, l.y, 0, 0};
    MergeDirtyRect(l.x, l.y, l.width, l.height);
    return true;
}

// Gives the layer back its own opaque rectangle and transparency, and returns whether it is to be
// freed, which is left to the caller. Without a running transition it changes nothing.
bool Display::StopLayerTransition(int32_t layer) {
    ScreenLayer& l = layers_->layers[layer];
    if (!IsTransitionEffect(l.transitionEffect)) return false;
    l.effectSurface.reset();
    if (l.visible) MergeDirtyRect(l.x, l.y, l.width, l.height);
    l.opaque = l.savedOpaque;
    l.transparent = l.savedTransparent;
    l.transitionEffect = LayerEffectNone;
    l.transitionStep = 0;
    const bool free = l.freeAtEnd != 0;
    l.freeAtEnd = 0;
    return free;
}

// --- the spare picture and drawing a transition ---------------------------------------------

void Display::SetSparePicture(int32_t width, int32_t height, uint8_t colourKeyed,
                              std::unique_ptr<Surface> surface) {
    // Lends the layer's surface to the picture tables under the spare number, so that drawing by
    // picture number can go into it. If either table is too short, the surface is destroyed on
    // return.
    PictureTables& t = Tables();
    const size_t spare = static_cast<size_t>(SparePictureNumber());
    if (spare >= t.slots.size() || spare >= t.catalogue.pictures.size()) return;
    PictureRecord& record = t.catalogue.pictures[spare];
    record.width = width;
    record.height = height;
    record.colourKeyed = colourKeyed ? 1 : 0;
    record.purgeable = 0;
    PictureSlot& slot = t.slots[spare];
    slot.surface = std::move(surface);
    slot.loaded = slot.surface ? 1 : 0;
    slot.locked = 0;
    slot.pixels = nullptr;
    slot.kind = PictureKindBlank;
    slot.size = 0;  // the layer owns the surface; the picture cache does not count it
    if (colourKeyed) {
        SetPictureColorKeyRGB(static_cast<int32_t>(spare), 31, 0, 31);
    } else {
        SetPictureColorKey(static_cast<int32_t>(spare), nullptr);
    }
}

std::unique_ptr<Surface> Display::TakeSparePicture() {
    if (!pictureTables_) return nullptr;
    const size_t spare = static_cast<size_t>(SparePictureNumber());
    if (spare >= pictureTables_->slots.size()) return nullptr;
    PictureSlot& slot = pictureTables_->slots[spare];
    // A lock still held must end before the surface leaves, since the slot forgets about it in the
    // next lines.
    if (slot.locked && slot.surface) slot.surface->Unlock();
    slot.locked = 0;
    slot.pixels = nullptr;
    slot.loaded = 0;
    return std::move(slot.surface);
}

// Returns the picture the layer is to be drawn into: the spare while a transition runs, else 0. A
// nonzero result must be followed by EndTransitionDrawing for the same layer, which takes the
// surface back. There is one spare, so layers have to take turns.
int32_t Display::BeginTransitionDrawing(int32_t layer) {
    ScreenLayer& l = layers_->layers[layer];
    if (!IsTransitionEffect(l.transitionEffect) || !l.effectSurface) return 0;
    // The surface is kept from frame to frame, so a see-through layer is first cleared to one
    // colour; pixels it leaves undrawn would otherwise show the previous frame.
    if (l.savedTransparent) {
        l.effectSurface->Fill(nullptr, PackDisplayColour(255, 0, 255, IsPixelFormat555()));
    }
    SetSparePicture(l.width, l.height, l.savedTransparent, std::move(l.effectSurface));
    const int32_t spare = SparePictureNumber();
    if (!GetPictureSurface(spare)) {
        l.effectSurface = TakeSparePicture();
        return 0;
    }
    return spare;
}

void Display::EndTransitionDrawing(int32_t layer) {
    ScreenLayer& l = layers_->layers[layer];
    const int32_t spare = SparePictureNumber();
    const int32_t effect = l.transitionEffect;
    if (effect == LayerEffectFadeOut || effect == LayerEffectFadeIn) {
        const int32_t level = LayerTransitionLevel(effect, l.transitionStep);
        if (level < LayerTransitionSteps) {
            DrawPictureTranslucent(spare, 0, 0, l.width, l.height, 0, l.x, l.y, l.savedTransparent,
                                   level);
        }
    } else {
        const LayerInset inset = LayerTransitionInset(effect, l.width, l.height, l.transitionStep);
        const tess::display::Rect target{l.x + inset.dx, l.y + inset.dy, l.width - 2 * inset.dx,
                                         l.height - 2 * inset.dy};
        Surface* source = GetPictureSurface(spare);
        // A full inset can leave no area: a width of 200 less 2 x 100 is 0, and then nothing is
        // drawn.
        if (source && target.width > 0 && target.height > 0) {
            const tess::display::Rect whole{0, 0, l.width, l.height};
            for (int attempt = 0; attempt < StretchAttempts && !closing_.load(); ++attempt) {
                Surface* screen = GetPictureSurface(0);
                if (!screen) break;
                const SurfaceResult result = tess::display::StretchBlit(
                    *screen, target, *source, whole, l.savedTransparent != 0);
                // A busy surface is waited for; a lost one is restored and drawn again.
                if (result == SurfaceResult::Lost) {
                    screen->Restore();
                } else if (result != SurfaceResult::Busy) {
                    break;
                }
            }
        }
    }
    // Reached on every path, so the layer holds its surface again for the next frame.
    l.effectSurface = TakeSparePicture();
}
