// The overlays' record of a battle, its tables and the view's back buffer while they draw.

#include "map/messages/map_overlays.h"

#include <cmath>
#include <memory>

#include "graphics/display/display.h"
#include "map/messages/overlay_buffer.h"
#include "map/state/map_state.h"
#include "map/view/map_view.h"

namespace {

// A third of a degree per point, in the program's own approximation of a radian.
constexpr double RingAngleStep = 0.017454444444444446;

// Channels run 0..31, as in the style tables filled from them, not 0..255.
struct StyleColours {
    uint8_t startRed, startGreen, startBlue, endRed, endGreen, endBlue;
};
constexpr StyleColours RingStyles[RingStyleCount] = {
    {31, 31, 31, 1, 12, 31}, {31, 31, 31, 1, 1, 16},  {1, 1, 1, 31, 1, 1},
    {1, 1, 1, 16, 1, 1},     {31, 31, 31, 1, 31, 31},
};

// The product comes before the integer division, or every point would keep the start colour. From
// 1 to 31 the first point gives 1 and the last, j = 599, gives 1 + 17970 / 601 = 30: the end
// colour itself is not reached.
uint8_t Gradient(int start, int end, int j) {
    return static_cast<uint8_t>(start + (end - start) * j / (RingArcPoints + 1));
}

}  // namespace

OverlayBuffer::OverlayBuffer(const MapView& v) : width_(v.viewWidth), height_(v.viewHeight) {
    // A surface handed to the view needs no lock; display_ stays null, which tells the destructor
    // to unlock nothing.
    if (v.surfacePixels != nullptr) {
        pixels_ = reinterpret_cast<uint8_t*>(v.surfacePixels);
        pitch_ = v.surfacePitch;
        return;
    }
    display_ = GetDisplay();
    if (display_ == nullptr) return;
    uint8_t* p = display_->LockPicture(0, nullptr, &pitch_);
    if (p == nullptr) return;
    // At does no bounds check, so the whole view must lie inside the picture. The lock is given
    // back here because pixels_ is still null and the destructor would skip it.
    if (v.viewX < 0 || v.viewY < 0 || v.viewX + v.viewWidth > display_->GetScreenWidth() ||
        v.viewY + v.viewHeight > display_->GetScreenHeight()) {
        display_->UnlockPicture(0);
        display_ = nullptr;
        return;
    }
    pixels_ = p + static_cast<ptrdiff_t>(v.viewY) * pitch_ + v.viewX * 2;
}

OverlayBuffer::~OverlayBuffer() {
    if (pixels_ != nullptr && display_ != nullptr) display_->UnlockPicture(0);
}

void MapOverlaysRelease::operator()(MapOverlays* overlays) const {
    delete overlays;
}

MapOverlays* GetMapOverlays() {
    return GetMapState().overlays.get();
}

void CreateMapOverlays() {
    auto o = std::make_unique<MapOverlays>();
    o->circleX.resize(RingRadii * RingCirclePoints);
    o->circleY.resize(RingRadii * RingCirclePoints);
    // The offsets trace an ellipse, 32 pixels per radius step across and 24 down. At radius 2,
    // point 0 gives (64, 0) and point 270, a quarter turn, gives (0, 48).
    for (int r = 0; r < RingRadii; ++r) {
        for (int j = 0; j < RingCirclePoints; ++j) {
            const double a = j / 3.0 * RingAngleStep;
            o->circleX[r * RingCirclePoints + j] =
                static_cast<int16_t>(std::lround(std::cos(a) * 32 * r));
            o->circleY[r * RingCirclePoints + j] =
                static_cast<int16_t>(std::lround(std::sin(a) * 24 * r));
        }
    }
    // Every point is a 2 x 2 block, lighter at two corners.
    o->pattern[0][0] = 1;
    o->pattern[1][0] = 2;
    o->pattern[0][1] = 2;
    o->pattern[1][1] = 1;
    // Rows are RingCirclePoints long but only the first RingArcPoints entries get a colour; the
    // rest stay 0. Readers must step by the full row.
    o->styleRed.assign(RingStyleCount * RingCirclePoints, 0);
    o->styleGreen.assign(RingStyleCount * RingCirclePoints, 0);
    o->styleBlue.assign(RingStyleCount * RingCirclePoints, 0);
    for (int s = 0; s < RingStyleCount; ++s) {
        const StyleColours& c = RingStyles[s];
        for (int j = 0; j < RingArcPoints; ++j) {
            o->styleRed[s * RingCirclePoints + j] = Gradient(c.startRed, c.endRed, j);
            o->styleGreen[s * RingCirclePoints + j] = Gradient(c.startGreen, c.endGreen, j);
            o->styleBlue[s * RingCirclePoints + j] = Gradient(c.startBlue, c.endBlue, j);
        }
    }
    o->ringSaved.assign(static_cast<size_t>(RingCapacity) * RingArcPoints * RingBlockPixels, 0);
    o->ringPointSaved.assign(static_cast<size_t>(RingCapacity) * RingArcPoints, 0);
    // The lines start at y 50, 80 and so on to 200: the step equals the box height, so the boxes
    // touch without overlapping.
    for (int i = 0; i < MessageLineCount; ++i) {
        o->lineX[i] = 20;
        o->lineY[i] = 50 + 30 * i;
    }
    // Handed over only when fully built; the overlays of an earlier battle, if still there, are
    // freed here.
    GetMapState().overlays.reset(o.release());
}

void FreeMapOverlays() {
    GetMapState().overlays.reset();
}

void GetMessageBoxPosition(int placement, int screenWidth, int& x, int& y) {
    struct Point {
        int x, y;
    };
    // Placements 0..3 by screen width 800 (and any other), 1024, 1280, 1600.
    static constexpr Point Positions[4][4] = {
        {{160, 275}, {272, 345}, {400, 475}, {560, 555}},
        {{20, 380}, {20, 480}, {20, 730}, {20, 910}},
        {{240, 275}, {352, 345}, {480, 475}, {640, 555}},
        {{20, 380}, {20, 480}, {20, 730}, {20, 910}},
    };
    const int column = screenWidth == 1600   ? 3
                       : screenWidth == 1280 ? 2
                       : screenWidth == 1024 ? 1
                                             : 0;
    // A placement outside 0..3 falls back to 0. Width 1280 with placement 2 gives column 2 and the
    // point (480, 475).
    const int p = placement >= 0 && placement < 4 ? placement : 0;
    x = Positions[p][column].x;
    y = Positions[p][column].y;
}
