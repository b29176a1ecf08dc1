// Screen layers: the dirty-rectangle list, the redraw exclusion, layer slots and depth order,
// and composition of each kind of drawing record into the back buffer (both pixel layouts).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "graphics/display/display.h"
#include "graphics/layers/screen_layers.h"
#include "tests/graphics/graphics_fixture.h"

namespace {

using graphicstest::GraphicsFixture;
using graphicstest::GraphicsLayoutTest;
using tess::display::PixelFormat;
using LayerParams = Display::LayerParams;

// Compares position and size exactly: two empty rectangles with different origins are not the
// same.
bool SameRect(const DisplayRect& a, const DisplayRect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// --- the dirty-rectangle list -------------------------------------------------------------

struct MergeCase {
    const char* name;
    // Merged in this order into a fresh list; the order decides which entry a rectangle ends up
    // in.
    std::vector<DisplayRect> merges;
    std::vector<DisplayRect> expected;  // the listed entries, empty ones as 0 x 0
    bool fullRedraw;
};

// Emptied entries stay in the list and keep counting, so the other entries do not move. In the
// third case the 30 x 30 rectangle takes entry 0 and empties 2 and 3, and the count stays 4. In
// the fourth it empties 1 and 2; the next two merges go there, and only the last one is appended
// as entry 3.
TEST(LayerDirtyRects, MergeKeepsTheListSmallAndReusesEmptyEntries) {
    const std::vector<MergeCase> cases = {
        {"separate rectangles are appended",
         {{0, 0, 10, 10}, {20, 20, 5, 5}},
         {{0, 0, 10, 10}, {20, 20, 5, 5}},
         false},
        {"a rectangle inside a listed one is dropped",
         {{0, 0, 10, 10}, {2, 2, 3, 3}},
         {{0, 0, 10, 10}},
         false},
        {"a rectangle holding three listed ones replaces the first and empties the others",
         {{0, 0, 5, 5}, {50, 50, 5, 5}, {10, 10, 5, 5}, {20, 20, 5, 5}, {0, 0, 30, 30}},
         {{0, 0, 30, 30}, {50, 50, 5, 5}, {0, 0, 0, 0}, {0, 0, 0, 0}},
         false},
        {"the next merges reuse the emptied entries",
         {{0, 0, 5, 5},
          {10, 10, 5, 5},
          {20, 20, 5, 5},
          {0, 0, 30, 30},
          {40, 0, 5, 5},
          {60, 0, 5, 5},
          {80, 0, 5, 5}},
         {{0, 0, 30, 30}, {40, 0, 5, 5}, {60, 0, 5, 5}, {80, 0, 5, 5}},
         false},
        {"an empty rectangle changes nothing", {{5, 5, 0, 7}, {5, 5, 7, -1}}, {}, false},
    };
    for (const MergeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A display that was never initialised is enough here, since the list needs neither a
        // screen nor a catalogue.
        Display display;
        for (const DisplayRect& r : c.merges) display.MergeDirtyRect(r.x, r.y, r.width, r.height);
        const DirtyRectList& list = display.DirtyRects();
        EXPECT_EQ(list.fullRedraw != 0, c.fullRedraw);
        ASSERT_EQ(list.count, static_cast<int32_t>(c.expected.size()));
        for (size_t i = 0; i < c.expected.size(); ++i) {
            const DisplayRect& got = list.rects[i];
            const DisplayRect& want = c.expected[i];
            if (want.width == 0) {
                // Only the width tells that an entry is empty; its other fields are not checked.
                EXPECT_LT(got.width, 1) << "entry " << i;
            } else {
                EXPECT_TRUE(SameRect(got, want)) << "entry " << i << ": " << got.x << "," << got.y
                                                 << " " << got.width << "x" << got.height;
            }
        }
    }
}

TEST(LayerDirtyRects, TheSixtyFifthRectangleTurnsIntoAFullRedrawThatIgnoresFurtherMerges) {
    Display display;
    // The rectangles are 5 wide and 10 apart, so none holds another and each takes an entry of its
    // own.
    for (int i = 0; i < 64; ++i) display.MergeDirtyRect(i * 10, 0, 5, 5);
    EXPECT_EQ(display.DirtyRects().count, 64);
    EXPECT_EQ(display.DirtyRects().fullRedraw, 0);
    // No entry is left, so the flag for the whole screen stands in for the rectangle; nothing is
    // lost, only more is redrawn.
    display.MergeDirtyRect(0, 100, 5, 5);
    EXPECT_EQ(display.DirtyRects().fullRedraw, 1);
    display.MergeDirtyRect(0, 200, 5, 5);
    EXPECT_EQ(display.DirtyRects().count, 64);
    // Drops the single rectangles, as the whole screen covers them, and leaves the flag set.
    display.InvalidateScreen();
    EXPECT_EQ(display.DirtyRects().count, 0);
    EXPECT_EQ(display.DirtyRects().fullRedraw, 1);
}

// --- the exclusion split ------------------------------------------------------------------

int64_t Area(const DisplayRect& r) {
    // Empty or negative sizes count as 0. The width is widened before multiplying, so the product
    // is formed in 64 bits.
    return r.width < 1 || r.height < 1 ? 0 : int64_t{r.width} * r.height;
}
DisplayRect Overlap(const DisplayRect& a, const DisplayRect& b) {
    const int32_t left = std::max(a.x, b.x);
    const int32_t top = std::max(a.y, b.y);
    const int32_t right = std::min(a.x + a.width, b.x + b.width);
    const int32_t bottom = std::min(a.y + a.height, b.y + b.height);
    // Rectangles that merely touch do not overlap: with right equal to left the result is empty.
    if (right <= left || bottom <= top) return {};
    return {left, top, right - left, bottom - top};
}

// Four checks together prove an exact split: the pieces lie inside the screen, avoid the
// exclusion, do not overlap one another, and their areas add up to the rest of the screen. Any gap
// would make the sum too small.
TEST(LayerExclusion, SplitCoversExactlyWhatLiesOutsideTheExclusion) {
    const DisplayRect screen{0, 0, 800, 600};
    struct Case {
        const char* name;
        DisplayRect exclusion;
        // How many pieces are expected; 0 means nothing is left to draw, 1 without an overlap
        // means the whole screen comes back.
        int pieces;
    };
    const Case cases[] = {
        {"no overlap", {900, 0, 10, 10}, 1},
        {"bottom-right corner: the band above and the band left", {600, 400, 200, 200}, 2},
        {"top-left corner", {0, 0, 100, 100}, 2},
        {"centred: four pieces, nothing lost", {300, 200, 200, 200}, 4},
        {"a band across the middle", {-10, 250, 900, 100}, 2},
        {"the right edge", {700, 100, 200, 100}, 3},
        {"covering everything", {-5, -5, 900, 700}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::array<DisplayRect, 4> pieces{};
        const int count = SplitAroundExclusionRect(screen, c.exclusion, pieces);
        EXPECT_EQ(count, c.pieces);
        int64_t area = 0;
        for (int i = 0; i < count; ++i) {
            EXPECT_TRUE(RectInside(pieces[i], screen));
            EXPECT_EQ(Area(Overlap(pieces[i], c.exclusion)), 0);
            for (int j = i + 1; j < count; ++j) EXPECT_EQ(Area(Overlap(pieces[i], pieces[j])), 0);
            area += Area(pieces[i]);
        }
        // The exclusion may reach beyond the screen, so only the part on it is subtracted. For the
        // right edge, 100 x 100 of the 200 x 100 lies on the screen: 480000 - 10000 = 470000.
        EXPECT_EQ(area, Area(screen) - Area(Overlap(screen, c.exclusion)));
    }
    std::array<DisplayRect, 4> pieces{};
    // Fixes the shape and the order too: the band above takes the full width, 800 x 400, and the
    // piece on the left only the height of the exclusion, 600 x 200. Together they cover 440000,
    // which is 480000 less the 40000 excluded.
    ASSERT_EQ(SplitAroundExclusionRect(screen, {600, 400, 200, 200}, pieces), 2);
    EXPECT_TRUE(SameRect(pieces[0], {0, 0, 800, 400}));
    EXPECT_TRUE(SameRect(pieces[1], {0, 400, 600, 200}));
}

// --- slots and depth order ----------------------------------------------------------------

LayerParams Colour(uint8_t r, uint8_t g, uint8_t b) {
    // Parameters that a colour does not use stay 0.
    LayerParams p{};
    p[0] = LayerKindColour;
    p[1] = r;
    p[2] = g;
    p[3] = b;
    return p;
}

TEST(LayerSlots, ThreeHundredNinetyNineLayersThenError5025AndFreedSlotsAreReused) {
    Display display;
    const LayerParams p = Colour(1, 2, 3);
    for (int i = 0; i < ScreenLayerSlots; ++i) {
        // Slots are handed out from the lowest free one up. The depths vary from 0 to 6, so the
        // test also shows that the slot number does not depend on depth.
        ASSERT_EQ(display.CreateLayer(0, 0, 4, 4, 0, i % 7, 1, p, 0, 0, 0, 0), i);
    }
    // With every slot taken the call returns -1 and sets the error code, and leaves the existing
    // layers usable.
    EXPECT_EQ(display.CreateLayer(0, 0, 4, 4, 0, 0, 1, p, 0, 0, 0, 0), -1);
    EXPECT_EQ(display.ErrorCode(), DisplayErrorNoLayer);
    display.DestroyLayer(17);
    display.DestroyLayer(17);  // a free slot is ignored
    // Slot 17 is the only free one, so getting it back shows that destroying it twice did no harm.
    EXPECT_EQ(display.CreateLayer(0, 0, 4, 4, 0, 0, 1, p, 0, 0, 0, 0), 17);
    // Holds only if the failed creation and the ignored destruction release the lock as well.
    EXPECT_EQ(display.DisplayLockDepth(), 0u);
}

TEST(LayerSlots, DepthOrderPutsTheNewestLastAmongEqualDepths) {
    Display display;
    const LayerParams p = Colour(0, 0, 0);
    const int32_t a = display.CreateLayer(0, 0, 1, 1, 0, 10, 1, p, 0, 0, 0, 0);
    const int32_t b = display.CreateLayer(0, 0, 1, 1, 0, 5, 1, p, 0, 0, 0, 0);
    // Created hidden: it still has its place in the order, behind a, which has the same depth but
    // is older.
    const int32_t c = display.CreateLayer(0, 0, 1, 1, 0, 10, 0, p, 0, 0, 0, 0);
    const int32_t d = display.CreateLayer(0, 0, 1, 1, 0, 20, 1, p, 0, 0, 0, 0);
    EXPECT_EQ(display.LayersInDepthOrder(), (std::vector<int32_t>{b, a, c, d}));
    EXPECT_EQ(display.GetTopLayerDepth(), 20);
    // Moves b from the front to between the layers at 10 and the one at 20.
    display.SetLayerDepth(b, 15);
    EXPECT_EQ(display.LayersInDepthOrder(), (std::vector<int32_t>{a, c, b, d}));
    display.DestroyLayer(d);
    EXPECT_EQ(display.LayersInDepthOrder(), (std::vector<int32_t>{a, c, b}));
    // The top depth follows the layers that remain: with d gone, b at 15 is the highest. Without
    // any layer it is 0.
    EXPECT_EQ(display.GetTopLayerDepth(), 15);
    display.DestroyLayer(a);
    display.DestroyLayer(b);
    display.DestroyLayer(c);
    EXPECT_EQ(display.GetTopLayerDepth(), 0);
}

TEST(LayerSlots, OperationsMarkTheRightRectanglesDirty) {
    Display display;
    const LayerParams p = Colour(0, 0, 0);
    const int32_t hidden = display.CreateLayer(5, 5, 10, 10, 0, 0, 0, p, 0, 0, 0, 0);
    EXPECT_EQ(display.DirtyRects().count, 0) << "a hidden layer is not drawn";
    display.ShowLayer(hidden, 0, 0);
    ASSERT_EQ(display.DirtyRects().count, 1);
    EXPECT_TRUE(SameRect(display.DirtyRects().rects[0], {5, 5, 10, 10}));
    // The old place is already listed from the show, and a rectangle inside a listed one is
    // dropped, so the move adds just one entry, for the new place.
    display.MoveLayer(hidden, 100, 50);
    ASSERT_EQ(display.DirtyRects().count, 2);
    EXPECT_TRUE(SameRect(display.DirtyRects().rects[1], {100, 50, 10, 10}));
    // Forgets the entries so far, so that the hide's own rectangle is the only one below.
    display.DirtyRects().count = 0;
    display.HideLayer(hidden, 0, 0, 1);
    ASSERT_EQ(display.DirtyRects().count, 1);
    EXPECT_TRUE(SameRect(display.DirtyRects().rects[0], {100, 50, 10, 10}));
    EXPECT_EQ(display.GetLayer(hidden), nullptr) << "freed by the hide";
    // -1 is what a failed CreateLayer returns; passing it on must not leave the lock held.
    display.InvalidateLayer(-1);
    EXPECT_EQ(display.DisplayLockDepth(), 0u);
}

// --- composition ----------------------------------------------------------------------------

struct RoutineCall {
    // The region is the part to draw, measured from the layer's own corner and not from the
    // screen's.
    int32_t target, x, y, regionX, regionY, regionWidth, regionHeight;
    intptr_t argument;
};
// Global because the display calls a plain function, which has no object to store its calls in;
// SetUp empties it for each test.
std::vector<RoutineCall> g_routineCalls;

void RecordingRoutine(int32_t target, int32_t x, int32_t y, int32_t regionX, int32_t regionY,
                      int32_t regionWidth, int32_t regionHeight, intptr_t argument, Display*) {
    g_routineCalls.push_back({target, x, y, regionX, regionY, regionWidth, regionHeight, argument});
}

LayerParams Routine(intptr_t argument) {
    LayerParams p{};
    p[0] = LayerKindRoutine;
    // The cast drops the function's type, so the parameters of RecordingRoutine have to match what
    // the display calls; the compiler cannot check that here.
    p[1] = reinterpret_cast<intptr_t>(&RecordingRoutine);
    p[2] = argument;
    return p;
}

constexpr Rgb24 PictureColours[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};

// Picture 1: 8 x 8, four 4 x 4 quarters (red, green / blue, white) with a magenta pixel at 5, 1.
CatalogueWriter LayerCatalogue() {
    RgbImage image(8, 8);
    image.Fill(0, 0, 4, 4, PictureColours[0]);
    image.Fill(4, 0, 4, 4, PictureColours[1]);
    image.Fill(0, 4, 4, 4, PictureColours[2]);
    image.Fill(4, 4, 4, 4, PictureColours[3]);
    // Sits in the green quarter, so the two ways of drawing can be told apart: an opaque layer
    // copies this pixel, a keyed one lets the layer below show.
    image.At(5, 1) = Magenta;
    PictureRecord record;
    record.label = "quarters";
    record.archiveName = graphicstest::TestArchive;
    record.fileName = "Quarters.bmp";
    record.width = 8;
    record.height = 8;
    record.colourKeyed = 1;
    CatalogueWriter writer;
    writer.SetPictureFile(1, record, EncodeBmp24(image));
    AnimatedPictureRecord animated;
    animated.label = "two quarters";
    animated.picture = 1;
    animated.colourKeyed = 0;
    animated.frameCount = 2;
    animated.width = 4;
    animated.height = 4;
    // Frame 0 takes the white quarter, not the one at the origin, so a layer that ignored the
    // frame's position would show red and fail.
    animated.frames[0] = {4, 4, 100};  // white
    animated.frames[1] = {0, 0, 100};
    writer.SetAnimatedPicture(1, animated);
    return writer;
}

class LayerCompose : public GraphicsLayoutTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(fixture_.Start(LayerCatalogue())) << fixture_.Failure();
        g_routineCalls.clear();
        background_ = fixture_.Colour(10, 20, 30);
        // Picture 0 is the back buffer. Filling it with a colour that no layer uses makes pixels
        // nobody drew recognisable.
        fixture_.FillPicture(0, background_);
        Compose();  // start-up asked for a full redraw
    }
    Display& display() { return fixture_.display(); }
    uint16_t At(int32_t x, int32_t y) { return fixture_.Pixel(0, x, y); }
    void Compose() {
        // Stands for a whole frame: the layers are drawn and the list is then emptied. Clearing
        // the flag matters as much as clearing the count, because a full redraw left pending would
        // repaint areas that a test expects to be untouched.
        display().ComposeLayers();
        display().DirtyRects().count = 0;
        display().DirtyRects().fullRedraw = 0;
    }
    uint16_t background_ = 0;
};

TEST_P(LayerCompose, EachKindOfRecordDrawsIntoItsRectangle) {
    Display& d = display();
    LayerParams opaquePicture{};
    opaquePicture[0] = LayerKindPicture;
    opaquePicture[1] = 1;
    // Starting at 2 puts the border between the red and green quarters inside the layer, so a
    // wrong source offset shows.
    opaquePicture[2] = 2;  // source x, y
    opaquePicture[3] = 0;
    LayerParams animated{};
    animated[0] = LayerKindAnimatedPicture;
    animated[1] = 1;
    LayerParams nothing{};
    // A kind that draws nothing must leave the back buffer as it was and not stop the layers
    // around it.
    nothing[0] = 5;
    d.CreateLayer(10, 10, 4, 4, 0, 1, 1, Colour(255, 255, 0), 0, 0, 0, 0);
    d.CreateLayer(20, 10, 6, 4, 0, 1, 1, opaquePicture, 0, 0, 0, 0);
    d.CreateLayer(30, 10, 4, 4, 0, 1, 1, animated, 0, 0, 0, 0);
    d.CreateLayer(40, 10, 4, 4, 0, 1, 1, nothing, 0, 0, 0, 0);
    d.CreateLayer(50, 10, 3, 2, 0, 1, 1, Routine(77), 0, 0, 0, 0);
    Compose();

    EXPECT_EQ(At(10, 10), fixture_.Colour(255, 255, 0));
    EXPECT_EQ(At(13, 13), fixture_.Colour(255, 255, 0));
    // One pixel beyond the 4 wide layer at 10: the right edge itself is not drawn.
    EXPECT_EQ(At(14, 10), background_);
    // The opaque picture copies from source x 2: red, red, green, magenta (copied), green...
    EXPECT_EQ(At(20, 10), fixture_.Colour(255, 0, 0));
    EXPECT_EQ(At(22, 10), fixture_.Colour(0, 255, 0));
    // Screen 23, 11 is 3, 1 within the layer, and with the source offset of 2 that is the magenta
    // pixel at 5, 1.
    EXPECT_EQ(At(23, 11), fixture_.Colour(255, 0, 255));
    EXPECT_EQ(At(30, 10), fixture_.Colour(255, 255, 255)) << "frame 0 of the animated picture";
    EXPECT_EQ(At(40, 10), background_) << "kind 5 draws nothing";
    ASSERT_EQ(g_routineCalls.size(), 1u);
    const RoutineCall& call = g_routineCalls[0];
    EXPECT_EQ(call.target, 0);
    EXPECT_EQ(call.x, 50);
    EXPECT_EQ(call.y, 10);
    EXPECT_EQ(call.regionX, 0);
    EXPECT_EQ(call.regionWidth, 3);
    EXPECT_EQ(call.regionHeight, 2);
    // The argument comes back unchanged from the layer's parameters.
    EXPECT_EQ(call.argument, 77);
}

TEST_P(LayerCompose, ATransparentPictureLeavesTheKeyedPixelsOfTheLayerBelow) {
    Display& d = display();
    LayerParams keyed{};
    keyed[0] = LayerKindPicture;
    keyed[1] = 1;
    // Source x 4 selects the green quarter, so the magenta pixel at 5, 1 falls on 1, 1 of the
    // layer.
    keyed[2] = 4;
    keyed[3] = 0;
    d.CreateLayer(0, 0, 4, 4, 0, 1, 1, Colour(0, 0, 255), 0, 0, 0, 0);
    // Transparent with an empty opaque rectangle: it hides nothing below it.
    d.CreateLayer(0, 0, 4, 4, 1, 2, 1, keyed, 0, 0, 0, 0);
    Compose();
    EXPECT_EQ(At(0, 0), fixture_.Colour(0, 255, 0));
    EXPECT_EQ(At(1, 1), fixture_.Colour(0, 0, 255)) << "magenta shows the layer below";
}

TEST_P(LayerCompose, AnOpaqueLayerHidesWhatLiesBelowAndHidingItRedrawsThatPart) {
    Display& d = display();
    const int32_t below = d.CreateLayer(0, 0, 20, 20, 0, 1, 1, Routine(1), 0, 0, 0, 0);
    // The opaque rectangle passed is empty, but a layer that is not transparent counts as opaque
    // over its whole area, so this one covers the layer below completely.
    const int32_t top = d.CreateLayer(0, 0, 20, 20, 0, 2, 1, Colour(255, 0, 0), 0, 0, 0, 0);
    Compose();
    EXPECT_TRUE(g_routineCalls.empty()) << "the covered layer is not drawn";
    EXPECT_EQ(At(5, 5), fixture_.Colour(255, 0, 0));

    // Takes effect at once and marks the layer's rectangle dirty; that alone makes the next
    // composition call the routine below.
    d.HideLayer(top, 0, 0, 0);
    Compose();
    ASSERT_EQ(g_routineCalls.size(), 1u);
    EXPECT_EQ(g_routineCalls[0].regionWidth, 20);

    // Only the overlap of a dirty rectangle is asked for, relative to the layer.
    g_routineCalls.clear();
    d.MoveLayer(below, 100, 100);
    // Drops what the move marked, so the next rectangle is the only reason to draw.
    d.DirtyRects().count = 0;
    // Covers x 90 to 104 and y 105 to 107. The layer starts at 100, 100, so 5 columns overlap:
    // region x 0, width 5; and 105 - 100 gives region y 5 with all 3 rows.
    d.InvalidateScreenRect(90, 105, 15, 3);
    Compose();
    ASSERT_EQ(g_routineCalls.size(), 1u);
    EXPECT_EQ(g_routineCalls[0].regionX, 0);
    EXPECT_EQ(g_routineCalls[0].regionY, 5);
    EXPECT_EQ(g_routineCalls[0].regionWidth, 5);
    EXPECT_EQ(g_routineCalls[0].regionHeight, 3);
}

TEST_P(LayerCompose, AGradientRegionIsPartOfTheWholeLayersGradient) {
    Display& d = display();
    LayerParams gradient{};
    gradient[0] = LayerKindGradient;
    gradient[1] = 1;  // two colours
    gradient[2] = 0;
    gradient[3] = 0;
    gradient[4] = 0;
    gradient[5] = 255;
    gradient[6] = 255;
    gradient[7] = 255;
    const int32_t layer = d.CreateLayer(0, 0, 4, 16, 0, 1, 1, gradient, 0, 0, 0, 0);
    Compose();
    std::vector<uint16_t> whole;
    // Kept as the reference for the partial redraw; one column is enough to compare row by row.
    for (int32_t y = 0; y < 16; ++y) whole.push_back(At(1, y));
    // A flat result would let the comparison below pass without proving anything about the
    // gradient.
    EXPECT_NE(whole.front(), whole.back());

    fixture_.FillPicture(0, background_);
    // Only the lower half is dirty. If the gradient were spread over these 8 rows instead of the
    // layer's 16, row 8 would start again with the first colour and differ from whole[8].
    d.InvalidateScreenRect(0, 8, 4, 8);
    Compose();
    for (int32_t y = 0; y < 16; ++y) {
        EXPECT_EQ(At(1, y), y < 8 ? background_ : whole[y]) << "row " << y;
    }
    (void)layer;
}

TEST_P(LayerCompose, AFullRedrawLeavesTheExclusionAlone) {
    Display& d = display();
    const int32_t width = d.GetScreenWidth();
    const int32_t height = d.GetScreenHeight();
    d.CreateLayer(0, 0, width, height, 0, 1, 1, Colour(0, 0, 255), 0, 0, 0, 0);
    // Covers x 100 to 149 and y 100 to 139. The points below lie on both sides of its edges: 149,
    // 139 is the last pixel left alone, 150 and 140 are the first ones drawn again.
    d.SetRedrawExclusionRect(100, 100, 50, 40);
    d.InvalidateScreen();
    Compose();
    EXPECT_EQ(At(99, 99), fixture_.Colour(0, 0, 255));
    EXPECT_EQ(At(149, 139), background_);
    EXPECT_EQ(At(150, 139), fixture_.Colour(0, 0, 255));
    EXPECT_EQ(At(120, 140), fixture_.Colour(0, 0, 255));

    d.ClearRedrawExclusionRect();
    // Clearing the exclusion is followed by a new redraw request, since the earlier one was used
    // up by Compose; only then is the spared area painted.
    d.InvalidateScreen();
    Compose();
    EXPECT_EQ(At(120, 120), fixture_.Colour(0, 0, 255));
}

// Runs each test of the suite in both pixel layouts, which is why expected values go through
// fixture_.Colour.
TESS_GRAPHICS_LAYOUTS(LayerCompose);

}  // namespace
