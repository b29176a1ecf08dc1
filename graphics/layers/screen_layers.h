// Screen layers and dirty rectangles.
//
// Every window and control of the interface is a layer: a screen rectangle with a depth and a
// drawing record. Operations on layers and on the screen add rectangles to the display's dirty
// list; on each presented frame ComposeLayers hands every visible layer the parts of the dirty
// rectangles it overlaps (walking from the top down and stopping at a layer that hides the
// rectangle), then redraws those parts into the back buffer from the bottom up.
//
// Drawing record words (Display::LayerParams):
//   0  kind: 0 colour, 1 picture, 2 animated picture, 3 routine, 4 gradient; others draw only
//      their text
//   1  kind 0 red; kind 1 picture; kind 2 animated picture; kind 3 the routine
//      (Display::LayerDrawingRoutine); kind 4 low byte non-zero: two colours, zero: three
//   2,3  kind 0 green, blue; kind 1 source x, y in the picture; kind 3 word 2 the routine's value
//   2..10  kind 4 red, green, blue of the first, second (and third) colour
//   11 text drawn over the layer (zero-terminated), or 0
//   12 font of the text
//   13 text offset: x in the low 16 bits, y in the high 16 bits, both signed
//   14 text alignment in the low byte (0 left, 1 centred, 2 right), wave in the next byte
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "graphics/display/display.h"

inline constexpr int ScreenLayerRecords = 400;
// The last record exists but is never handed out.
inline constexpr int ScreenLayerSlots = 399;
inline constexpr int LayerRegionCapacity = 32;

inline constexpr int LayerKindColour = 0;
inline constexpr int LayerKindPicture = 1;
inline constexpr int LayerKindAnimatedPicture = 2;
inline constexpr int LayerKindRoutine = 3;
inline constexpr int LayerKindGradient = 4;

struct Display::ScreenLayer {
    uint8_t inUse = 0;
    uint8_t transparent = 0;
    uint8_t visible = 0;
    uint8_t gliding = 0;
    uint8_t freeAtGlideEnd = 0;
    uint8_t needsDrawing = 0;
    uint8_t whole = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    LayerParams params{};
    int32_t depth = 0;
    // The part that hides everything below, in screen pixels.
    DisplayRect opaque;
    int32_t glideTargetX = 0;
    int32_t glideTargetY = 0;
    int32_t glideFramesLeft = 0;
    int32_t transitionEffect = 0;
    int32_t transitionStep = 0;
    // A running transition (graphics/layer_effects.h): its step time and next step time in ms,
    // what it restores at its end and what becomes of the layer then, and the surface the layer
    // is drawn into meanwhile.
    int32_t transitionStepTime = 0;
    uint32_t transitionNextStepTime = 0;
    DisplayRect savedOpaque;
    uint8_t savedTransparent = 0;
    uint8_t visibleAtEnd = 0;
    uint8_t freeAtEnd = 0;
    std::unique_ptr<tess::display::Surface> effectSurface;
    uint32_t nextFrameTime = 0;
    int32_t frame = 0;
    int32_t next = -1;  // the next layer towards the viewer
    int32_t previous = -1;
    // Parts to redraw, relative to the layer.
    int32_t regionCount = 0;
    std::array<DisplayRect, LayerRegionCapacity> regions{};
};

struct Display::LayerTable {
    std::array<ScreenLayer, ScreenLayerRecords> layers{};
    int32_t highWater = 0;
    int32_t head = -1;  // lowest depth
    int32_t tail = -1;  // highest depth
    uint8_t exclusionOn = 0;
    DisplayRect exclusion;
};

// The parts of `rect` outside `exclusion` (0 to 4 rectangles, written to `out`); the count.
// Nothing is lost: the pieces and the overlap together cover the rectangle exactly.
int SplitAroundExclusionRect(const DisplayRect& rect, const DisplayRect& exclusion,
                             std::array<DisplayRect, 4>& out);
// Whether `inner` lies inside `outer` (an empty outer holds nothing).
bool RectInside(const DisplayRect& inner, const DisplayRect& outer);
