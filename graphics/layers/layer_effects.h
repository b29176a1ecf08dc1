// Screen layers that change over time without their owner's help: glides to a new position,
// one step per presented frame; animated-picture layers that advance their frames by the frame
// times; and transitions of 16 steps through which a layer appears or disappears (fading or
// shrinking to / growing from its centre).
//
// During a transition the layer is drawn into a surface of its own size, lent to the spare
// picture (N + 1) while ComposeLayers draws it, and then blended or stretched onto the back
// buffer. Meanwhile the layer counts as transparent with an empty opaque rectangle, so that what
// lies below it is redrawn under it; its own opaque rectangle and transparent flag come back at
// the end.
#pragma once

#include <cstdint>

inline constexpr int32_t LayerEffectNone = 0;
inline constexpr int32_t LayerEffectFadeOut = 1;
inline constexpr int32_t LayerEffectShrink = 2;
inline constexpr int32_t LayerEffectFadeIn = 3;
inline constexpr int32_t LayerEffectGrow = 4;
inline constexpr int32_t LayerTransitionSteps = 16;

// How far a shrinking or growing layer is drawn inside its rectangle on each side at a step.
struct LayerInset {
    int32_t dx = 0;
    int32_t dy = 0;
};
LayerInset LayerTransitionInset(int32_t effect, int32_t width, int32_t height, int32_t step);
// The translucency level (the back buffer's share in sixteenths) of a fading layer at a step;
// 16 leaves the back buffer as it is.
int32_t LayerTransitionLevel(int32_t effect, int32_t step);
