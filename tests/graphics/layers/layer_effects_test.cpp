// Layer glides, animated-picture layers and layer transitions: their timing per presented frame
// (40 ms) and the pixels a transition leaves in the back buffer (both pixel layouts).
#include "graphics/layers/layer_effects.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "graphics/display/display.h"
#include "graphics/layers/screen_layers.h"
#include "platform/clock/clock.h"
#include "tests/graphics/graphics_fixture.h"

namespace {

using graphicstest::GraphicsFixture;
using graphicstest::GraphicsLayoutTest;
using tess::display::PixelFormat;
using LayerParams = Display::LayerParams;

constexpr uint32_t FrameMs = 40;

LayerParams Colour(uint8_t r, uint8_t g, uint8_t b) {
    // Value-initialised, so the parameters a colour does not use are 0.
    LayerParams p{};
    p[0] = LayerKindColour;
    p[1] = r;
    p[2] = g;
    p[3] = b;
    return p;
}

// Picture 1 (8 x 4, white) with animated picture 1: two frames of 100 and 300 ms.
CatalogueWriter EffectsCatalogue() {
    // The 8 x 4 strip holds two 4 x 4 frames side by side, which is why the second frame starts at
    // x 4.
    RgbImage image(8, 4);
    image.Fill(0, 0, 8, 4, 0xFFFFFF);
    PictureRecord record;
    record.label = "strip";
    record.archiveName = graphicstest::TestArchive;
    record.fileName = "Strip.bmp";
    record.width = 8;
    record.height = 4;
    CatalogueWriter writer;
    writer.SetPictureFile(1, record, EncodeBmp24(image));
    AnimatedPictureRecord animated;
    animated.label = "two frames";
    animated.picture = 1;
    animated.frameCount = 2;
    animated.width = 4;
    animated.height = 4;
    // Each frame gives its source x and y in the picture, then its time in milliseconds.
    animated.frames[0] = {0, 0, 100};
    animated.frames[1] = {4, 0, 300};
    writer.SetAnimatedPicture(1, animated);
    return writer;
}

class LayerEffects : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so display() is not used after a
    // failed start.
    void SetUp() override { ASSERT_TRUE(fixture_.Start(EffectsCatalogue())) << fixture_.Failure(); }
    Display& display() { return fixture_.display(); }
    // Reads the manual clock that the fixture installed, so time stands still between calls to
    // Advance.
    uint32_t Now() { return tess::clock::TimeGetTime(); }
    // One presented frame's steps, 40 ms later than the last.
    void Frame() {
        // The clock moves first, so both steps below see the time of the new frame.
        fixture_.clock().Advance(FrameMs);
        display().StepMovingLayers();
        display().StepLayerAnimations(Now());
    }
    GraphicsFixture fixture_{PixelFormat::Rgb565};
};

struct GlideCase {
    const char* name;
    // In milliseconds; divided by the 40 ms frame and rounded down, it gives the number of steps.
    int32_t duration;
    // Nonzero asks for the layer to be destroyed on arrival.
    uint8_t free;
    std::vector<int32_t> xs;  // x after each frame, from 0 towards 100 (y goes to x / 2)
};

// Steps are counted in frames, not in elapsed time: 100 / 40 gives 2, so x goes 50, 100. For 120
// ms there are 3 steps, and 100 / 3 and 200 / 3 give 33 and 66; y goes 16, 33, which equals x / 2
// rounded down. The last step lands on the target exactly, so no rounding error remains. With 30
// ms the division gives 0, yet the move still waits for the next frame.
TEST_F(LayerEffects, GlidesStepOncePerFrameAndArriveOnTheirLastFrame) {
    const GlideCase cases[] = {
        {"100 ms is two frames: half the way, then the target", 100, 0, {50, 100}},
        {"30 ms is shorter than a frame: at the target at once", 30, 0, {100}},
        {"120 ms is three frames, divided toward zero", 120, 0, {33, 66, 100}},
        {"a glide that frees its layer on arrival", 80, 1, {50, 100}},
    };
    for (const GlideCase& c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t layer =
            display().CreateLayer(0, 0, 10, 10, 1, 0, 1, Colour(1, 2, 3), 2, 3, 4, 4);
        display().GlideLayer(layer, 100, 50, c.duration, c.free);
        for (size_t i = 0; i < c.xs.size(); ++i) {
            // Looked up anew around each frame, since the frame may free the layer and a pointer
            // kept from before would then be stale.
            const Display::ScreenLayer* l = display().GetLayer(layer);
            ASSERT_NE(l, nullptr);
            EXPECT_TRUE(l->gliding);
            Frame();
            const bool last = i + 1 == c.xs.size();
            l = display().GetLayer(layer);
            if (last && c.free) {
                EXPECT_EQ(l, nullptr) << "freed on arrival";
                break;
            }
            ASSERT_NE(l, nullptr);
            EXPECT_EQ(l->x, c.xs[i]) << "frame " << i;
            EXPECT_EQ(l->y, c.xs[i] / 2) << "frame " << i;
            // The opaque rectangle was created at x 2 on a layer at x 0, so it has to stay 2 ahead
            // of the layer: x 50 goes with 52.
            EXPECT_EQ(l->opaque.x, c.xs[i] + 2) << "the opaque rectangle moves along";
            EXPECT_EQ(l->gliding != 0, !last);
        }
        // Also reached after the case that freed its layer; destroying a free slot does nothing.
        display().DestroyLayer(layer);
    }
}

TEST_F(LayerEffects, AGlideToWhereTheLayerStandsFreesItAtOnceOrDoesNothing) {
    const int32_t kept = display().CreateLayer(5, 5, 10, 10, 0, 0, 1, Colour(1, 2, 3), 0, 0, 0, 0);
    // With no distance to cover, the glide must not start at all; otherwise the layer would be
    // marked as gliding for frames in which nothing moves.
    display().GlideLayer(kept, 5, 5, 400, 0);
    ASSERT_NE(display().GetLayer(kept), nullptr);
    EXPECT_FALSE(display().GetLayer(kept)->gliding);
    // The free flag is honoured without a frame being stepped: the layer is gone when the call
    // returns.
    display().GlideLayer(kept, 5, 5, 400, 1);
    EXPECT_EQ(display().GetLayer(kept), nullptr);
    // Both early ways out have to release the counted lock they took.
    EXPECT_EQ(display().DisplayLockDepth(), 0u);
}

// A glide or a hide that frees its layer ends inside a frame, on the presenting thread. A second
// thread presents as the render thread does (display mutex held, no counted lock) while the main
// thread starts such glides and hides through the counted lock; the main thread's lock depth is
// its own, so neither thread may end up waiting for the other. A watchdog ends the program if
// they do.
TEST_F(LayerEffects, LayersFreedInsideAFrameLeaveTheMainThreadsLockAlone) {
    std::mutex doneMutex;
    std::condition_variable doneSignal;
    bool done = false;
    std::thread watchdog([&] {
        std::unique_lock<std::mutex> lock(doneMutex);
        // wait_for returns the value of done, so false means that 30 seconds passed without the
        // main thread finishing.
        if (!doneSignal.wait_for(lock, std::chrono::seconds(30), [&] { return done; })) {
            std::fprintf(stderr, "glides and hides against presented frames hung\n");
            // Ends the process without running destructors or joining threads, either of which
            // could block on the threads that hang.
            std::_Exit(1);
        }
    });
    // Atomic because the main thread sets it while the presenter polls it.
    std::atomic<bool> stop{false};
    std::thread presenter([&] {
        while (!stop.load()) {
            display().LockDisplay(1);
            // Moves the clock on for each presented frame; without this no glide or transition
            // would ever come to its end and the slots would run out.
            fixture_.clock().Advance(FrameMs);
            display().PresentFrame(0, 1, 0, 0);
            display().LockDisplay(0);
            std::this_thread::yield();
        }
    });

    int started = 0;
    for (int round = 0; round < 6000; ++round) {
        const int32_t layer = display().CreateLayer(round % 400, round % 300, 16, 16, 0, 1, 1,
                                                    Colour(1, 2, 3), 0, 0, 0, 0);
        if (layer < 0) {
            std::this_thread::yield();  // every slot is still on its way out
            continue;
        }
        ++started;
        // Odd rounds glide for 80 ms, which is two frames. Even rounds hide: round 2 fades out,
        // round 4 shrinks. All of them pass 1 as the last argument, so each layer is freed from
        // within a frame.
        if (round % 2) {
            display().GlideLayer(layer, 300, 200, 80, 1);
        } else {
            display().HideLayer(layer, round % 4 ? LayerEffectFadeOut : LayerEffectShrink, 80, 1);
        }
        // The counted lock, taken and released as often as the frames allow.
        for (int i = 0; i < 50; ++i) display().InvalidateScreenRect(0, 0, 8, 8);
    }
    // Starts at 1 so that the loop runs at least once. The polls are bounded, so layers that are
    // never freed show up as a failed check below instead of an endless wait.
    size_t left = 1;
    for (int wait = 0; wait < 10000 && left > 0; ++wait) {
        // The presenter changes the layer list while it holds the display mutex, so the list is
        // read under the same mutex. The sleep comes after the release to let frames through.
        display().LockDisplay(1);
        left = display().LayersInDepthOrder().size();
        display().LockDisplay(0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Has to be set before the join, as the presenter leaves its loop only when it sees the flag.
    stop = true;
    presenter.join();
    {
        // done is changed under the mutex, so the watchdog cannot check it, miss the change and
        // then sleep through the notification.
        std::lock_guard<std::mutex> lock(doneMutex);
        done = true;
    }
    doneSignal.notify_one();
    // The threads use locals of this test by reference, so both are joined before those go out of
    // scope.
    watchdog.join();

    // Rounds that found no free slot started nothing; this makes sure enough layers took part for
    // the test to mean something.
    EXPECT_GT(started, 1000);
    EXPECT_EQ(left, 0u) << "every glide and hide freed its layer";
    EXPECT_EQ(display().DisplayLockDepth(), 0u);
}

struct TransitionCase {
    const char* name;
    // Chooses ShowLayer on a hidden layer, or HideLayer on a visible one.
    bool show;
    int32_t effect;
    int32_t duration;
    uint8_t free;
    uint32_t endsAfterMs;  // the first frame at which the transition is over
    bool visibleAfter;
    bool freedAfter;
};

// The step time is the duration / 16 in whole milliseconds, and a step is due only once more than
// its time has passed. For 800 ms that is 50 ms a step: after exactly 800 ms the last step is not
// yet due, so the frame at 840 ms ends the transition. For 320 ms the step is 20 ms and the end
// comes at 360. For 10 ms the step is 0 and the first frame ends it.
TEST_F(LayerEffects, TransitionsTakeSixteenStepsOfADurationOverSixteen) {
    const TransitionCase cases[] = {
        {"fade in over 800 ms: steps of 50 ms", true, LayerEffectFadeIn, 800, 0, 840, true, false},
        {"10 ms: steps of 0 ms all fall due at once", true, LayerEffectGrow, 10, 0, 40, true,
         false},
        {"fade out and free", false, LayerEffectFadeOut, 800, 1, 840, false, true},
        {"shrink away, kept", false, LayerEffectShrink, 320, 0, 360, false, false},
    };
    for (const TransitionCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Transparent and with an opaque rectangle of its own, so that the checks at the end can
        // tell restored values from defaults.
        const int32_t layer = display().CreateLayer(10, 10, 16, 8, 1, 0, c.show ? 0 : 1,
                                                    Colour(1, 2, 3), 12, 12, 4, 4);
        const uint32_t start = Now();
        if (c.show) {
            display().ShowLayer(layer, c.effect, c.duration);
        } else {
            display().HideLayer(layer, c.effect, c.duration, c.free);
        }
        const Display::ScreenLayer* l = display().GetLayer(layer);
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->transitionEffect, c.effect);
        EXPECT_TRUE(l->visible) << "visible while the transition runs";
        EXPECT_EQ(l->opaque.width, 0) << "what lies below is drawn under it";
        uint32_t elapsed = 0;
        // The limit keeps a transition that never ends from hanging the test; elapsed then fails
        // the comparison below.
        while (elapsed < 2000) {
            Frame();
            elapsed = Now() - start;
            l = display().GetLayer(layer);
            if (!l || l->transitionEffect == LayerEffectNone) break;
            if (c.duration == 800 && elapsed == 400) {
                // 400 ms is exactly 8 steps of 50 ms, but step 8 needs more than 400, so the layer
                // is still at step 7.
                EXPECT_EQ(l->transitionStep, 7);
            }
        }
        EXPECT_EQ(elapsed, c.endsAfterMs);
        if (c.freedAfter) {
            EXPECT_EQ(l, nullptr) << "its slot is free";
            // The layer no longer exists, so there is nothing left to inspect or destroy.
            continue;
        }
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->visible != 0, c.visibleAfter);
        EXPECT_TRUE(l->transparent) << "the layer's own flag comes back";
        EXPECT_EQ(l->opaque.x, 12);
        EXPECT_EQ(l->opaque.width, 4);
        // The surface used for the effect must not outlive the transition.
        EXPECT_EQ(l->effectSurface, nullptr);
        display().DestroyLayer(layer);
    }
    EXPECT_EQ(display().DisplayLockDepth(), 0u);
}

// A second call does not start its own effect on top of the running one: it finishes the change at
// once. The show below therefore ends with no effect, and the pending free of the hide is dropped.
TEST_F(LayerEffects, ShowingOrHidingAgainEndsARunningTransitionAtOnce) {
    const int32_t layer = display().CreateLayer(0, 0, 8, 8, 0, 0, 1, Colour(1, 2, 3), 0, 0, 0, 0);
    display().HideLayer(layer, LayerEffectFadeOut, 800, 1);
    display().ShowLayer(layer, LayerEffectFadeIn, 800);
    const Display::ScreenLayer* l = display().GetLayer(layer);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->transitionEffect, LayerEffectNone);
    EXPECT_TRUE(l->visible);
    EXPECT_FALSE(l->transparent);
    // The layer was created opaque with an empty opaque rectangle, so the whole 8 x 8 layer counts
    // as opaque, and that comes back when the transition ends.
    EXPECT_EQ(l->opaque.width, 8);

    display().ShowLayer(layer, 0, 0);
    display().HideLayer(layer, LayerEffectShrink, 800, 1);
    // Passes 0 for the free flag on purpose: the wish to free comes from the first hide and must
    // survive being cut short.
    display().HideLayer(layer, LayerEffectShrink, 800, 0);
    EXPECT_EQ(display().GetLayer(layer), nullptr)
        << "a layer that was leaving to be freed is freed when it is hidden at once";
}

// A frame changes once more than its time has passed, and the due times add up from creation: 100,
// 400, 500. If they were counted from the moment of each step instead, a change made at 101 would
// delay the next one past 401.
TEST_F(LayerEffects, AnAnimatedLayerChangesFrameByTheFrameTimes) {
    LayerParams animated{};
    animated[0] = LayerKindAnimatedPicture;
    animated[1] = 1;
    const uint32_t created = Now();
    const int32_t layer = display().CreateLayer(0, 0, 4, 4, 0, 0, 1, animated, 0, 0, 0, 0);
    const struct {
        uint32_t at;
        int32_t frame;
    } expected[] = {{100, 0}, {101, 1}, {400, 1}, {401, 0}, {501, 1}};
    for (const auto& e : expected) {
        // The time is passed in directly, so the clock need not move and single milliseconds
        // around a change can be tried.
        display().StepLayerAnimations(created + e.at);
        EXPECT_EQ(display().GetLayer(layer)->frame, e.frame) << e.at << " ms after creation";
    }
}

// --- pixels --------------------------------------------------------------------------------

class LayerEffectsPixels : public GraphicsLayoutTest {
protected:
    void SetUp() override { ASSERT_TRUE(fixture_.Start(EffectsCatalogue())) << fixture_.Failure(); }
};

struct PixelCase {
    const char* name;
    int32_t effect;
    uint32_t afterMs;                 // with steps of 10 ms: 81 ms is step 8, 41 ms step 4
    std::vector<int32_t> topLayerAt;  // offsets along the diagonal that show the top layer
    std::vector<int32_t> belowAt;     // offsets that show the layer below
    bool blended;                     // the top layer's pixels are a half mix
};

// A stretched layer is as many pixels wide as its step of 16, and centred. Shrinking at step 8
// leaves 16 - 8 = 8 pixels, inset by 4, so offsets 4 to 11 show the layer. Growing at step 4 gives
// 4 pixels, inset by 6, so 6 to 9 show it. The cases test the last offset on each side of both
// edges.
TEST_P(LayerEffectsPixels, ATransitionBlendsOrStretchesTheLayerOverWhatLiesBelow) {
    const PixelCase cases[] = {
        {"fade in at step 8", LayerEffectFadeIn, 81, {0, 7, 15}, {}, true},
        {"fade out at step 8", LayerEffectFadeOut, 81, {0, 7, 15}, {}, true},
        {"shrink at step 8: 4 pixels in on each side",
         LayerEffectShrink,
         81,
         {4, 11},
         {3, 12},
         false},
        {"grow at step 4: 6 pixels in on each side", LayerEffectGrow, 41, {6, 9}, {5, 10}, false},
        {"fade in at step 0 leaves the back buffer", LayerEffectFadeIn, 0, {}, {0, 15}, false},
    };
    Display& d = fixture_.display();
    // Components of 16 (5 bits) over black mix to 8 exactly at level 8 in both layouts.
    const uint16_t below = fixture_.Colour(0, 0, 0);
    // Green has 6 bits in 5-6-5: 128 becomes 32 there, and half of it is 16, which is what 64
    // becomes.
    const uint16_t top = fixture_.Colour(128, 128, 128);
    const uint16_t half = fixture_.Colour(64, 64, 64);
    for (const PixelCase& c : cases) {
        SCOPED_TRACE(c.name);
        // An opaque black layer under the tested one, so that what shows through is known.
        const int32_t base = d.CreateLayer(0, 0, 64, 64, 0, 0, 1, Colour(0, 0, 0), 0, 0, 0, 0);
        const int32_t layer =
            d.CreateLayer(20, 20, 16, 16, 0, 1, c.effect != LayerEffectFadeOut ? 0 : 1,
                          Colour(128, 128, 128), 0, 0, 0, 0);
        const uint32_t start = tess::clock::TimeGetTime();
        if (c.effect == LayerEffectFadeOut || c.effect == LayerEffectShrink) {
            // The layer for the shrink case was created hidden, and a hide with an effect needs
            // something visible to work on; for the fade-out this changes nothing.
            d.ShowLayer(layer, 0, 0);
            // 160 / 16 gives steps of 10 ms, and 81 ms is just past the time of step 8.
            d.HideLayer(layer, c.effect, 160, 0);
        } else {
            d.ShowLayer(layer, c.effect, 160);
        }
        d.StepLayerAnimations(start + c.afterMs);
        d.ComposeLayers();
        // Empties the list so that the next case composes from the rectangles of its own layers.
        d.DirtyRects().count = 0;
        // The colour bits: in 5-5-5 the blend does not keep the unused top bit.
        const auto bits = [&](uint16_t p) { return fixture_.Is555() ? p & 0x7FFF : p; };
        for (const int32_t o : c.topLayerAt) {
            // Offsets run along the diagonal of the layer at 20, 20, so each pixel checks the
            // horizontal and the vertical edge together.
            EXPECT_EQ(bits(fixture_.Pixel(0, 20 + o, 20 + o)), bits(c.blended ? half : top))
                << "offset " << o;
        }
        for (const int32_t o : c.belowAt)
            EXPECT_EQ(bits(fixture_.Pixel(0, 20 + o, 20 + o)), bits(below)) << "offset " << o;
        // The transition is still running here; destroying the layer in the middle of it keeps it
        // out of the next case.
        d.DestroyLayer(layer);
        d.DestroyLayer(base);
    }
}

// Without this line the parameterised suite would have no layouts to run with.
TESS_GRAPHICS_LAYOUTS(LayerEffectsPixels);

}  // namespace
