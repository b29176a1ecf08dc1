// The pixel operations on known colours in both layouts.
#include "graphics/sprites/pixel_ops.h"

#include <gtest/gtest.h>

namespace {

// Puts single pixels through the entries of the operation table and compares the results with
// fixed colours. The helpers that work on a pixel directly are held to fixed colours too, and two
// of them to the table's own entries, so the two routes cannot drift apart. The cycling blend also
// depends on a phase kept outside the call's arguments, so its test sets the phase before each
// pixel and clears it at the end.
struct OpCase {
    const char* what;
    bool is555;
    int entry;
    uint16_t destination;
    uint8_t index;  // source palette index (the palette maps index i to colour `source`)
    // Strength for the darken, lighten and tint entries; the cases expect 0 and 9 to leave the
    // pixel as it was. The blend cases pass 0, as their weight comes from the entry.
    int32_t level;
    uint16_t expected;
};

TEST(PixelOps, TableEntriesGiveKnownColours) {
    const OpCase cases[] = {
        {"darken 4 of 5-5-5 white", true, PixelOpDarken, 0x7FFF, 0, 4, 0x3DEF},
        {"darken 4 of 5-6-5 white", false, PixelOpDarken, 0xFFFF, 0, 4, 0x7BEF},
        {"darken 1 keeps an eighth", true, PixelOpDarken, 0x7FFF, 0, 1, 0x0C63},
        {"darken 8 keeps 15/16", false, PixelOpDarken, 0xFFFF, 0, 8, (30 << 11) | (60 << 5) | 30},
        {"lighten 8 leaves black", true, PixelOpLighten, 0x0000, 0, 8, 0x0000},
        {"lighten 8 of blue 1 follows the borrow", true, PixelOpLighten, 0x0001, 0, 8,
         (7 << 10) | (7 << 5) | 8},
        {"lighten 1 moves only the 6-bit green", false, PixelOpLighten,
         0x0000 | (10 << 11) | (20 << 5) | 10, 0, 1, (10 << 11) | (21 << 5) | 10},
        {"red tint 8 of grey", true, PixelOpRedTint, 0x4210, 0, 8, (19 << 10) | (12 << 5) | 12},
        {"blue tint 8 of grey", true, PixelOpBlueTint, 0x4210, 0, 8, (12 << 10) | (16 << 5) | 24},
        {"green tint 8 of grey", true, PixelOpGreenTint, 0x4210, 0, 8, (12 << 10) | (19 << 5) | 12},
        {"purple tint 8 of grey", true, PixelOpPurpleTint, 0x4210, 0, 8,
         (19 << 10) | (12 << 5) | 24},
        {"yellow tint 8 of grey", true, PixelOpYellowTint, 0x4210, 0, 8,
         (19 << 10) | (19 << 5) | 12},
        {"level 0 changes nothing", true, PixelOpRedTint, 0x4210, 0, 0, 0x4210},
        {"level 9 changes nothing", false, PixelOpDarken, 0xFFFF, 0, 9, 0xFFFF},
        {"half of red over blue", true, PixelOpBlendFirst + 1, 0x001F, 1, 0, (15 << 10) | 15},
        {"11/16 of red over black", false, PixelOpBlendFirst, 0x0000, 2, 0, (21 << 11)},
        {"15/16 of red over black", false, PixelOpFadeFirst, 0x0000, 2, 0, (29 << 11)},
        {"2/16 of red over black", false, PixelOpFadeFirst + 13, 0x0000, 2, 0, (3 << 11)},
        {"a blend onto its own colour leaves it", true, PixelOpBlendFirst + 1, 0xFC00, 3, 0,
         0xFC00},
        {"entry 5 does nothing", true, 5, 0x1234, 1, 3, 0x1234},
    };
    uint16_t palette[256] = {};
    palette[1] = 0x7C00;  // 5-5-5 red
    palette[2] = 0xF800;  // 5-6-5 red
    // The same value is the destination of the case that uses it, so bit 15 has to survive a half
    // blend along with the red.
    palette[3] = 0xFC00;  // 5-5-5 red with bit 15
    for (const OpCase& c : cases) {
        uint16_t pixel = c.destination;
        GetPixelOperationTable(c.is555)[c.entry](&pixel, c.index, palette, c.level);
        EXPECT_EQ(pixel, c.expected) << c.what;
    }
}

TEST(PixelOps, CyclingBlendFollowsThePhase) {
    uint16_t palette[256] = {};
    // One colour for all these indices, so that a result can differ only by the weight the index
    // and phase give.
    for (int i = 230; i < 256; ++i) palette[i] = 0xF800;  // 5-6-5 red
    struct Case {
        uint16_t phase;
        uint8_t index;
        uint16_t expected;  // over black
    } cases[] = {
        {0, 239, 0xF800},   // opaque
        {0, 254, 1 << 11},  // 1/16 of the source
        {0, 238, 0x0000},   // outside the 16 steps
        {1, 238, 0xF800},   // the phase moves the steps down
        {0, 247, (31 * 8 / 16) << 11},
    };
    // The expected weight in sixteenths is 255 - index - phase: index 247 at phase 0 gives 8, and
    // 31 * 8 / 16 = 15 of red.
    for (const Case& c : cases) {
        SetColourCyclePhase(c.phase);
        uint16_t pixel = 0;
        GetPixelOperationTable(false)[PixelOpCycle](&pixel, c.index, palette, 0);
        EXPECT_EQ(pixel, c.expected) << "phase " << c.phase << " index " << int(c.index);
    }
    // The phase outlives the test, so later users of the cycling entry would otherwise start from
    // 1.
    ClearColourCyclePhase();
    EXPECT_EQ(GetColourCyclePhase(), 0);
}

TEST(PixelOps, DirectHelpersMatchBothLayouts) {
    uint16_t red555 = 0x7C00;
    GreyPixel(red555, true);
    EXPECT_EQ(red555, (10 << 10) | (10 << 5) | 10);  // 248 / 3 = 82
    uint16_t red565 = 0xF800;
    GreyPixel(red565, false);
    // The same grey of 82 is 82 / 8 = 10 in five bits but 82 / 4 = 20 in the six-bit green.
    EXPECT_EQ(red565, (10 << 11) | (20 << 5) | 10);

    // The third pixel is 1 in each channel, which halving would turn to 0, so a run that goes one
    // too far shows.
    uint16_t run555[3] = {0x7FFF, 0x7FFF, 0x0421};
    HalvePixelRun(run555, 2, true);
    EXPECT_EQ(run555[0], 0x3DEF);
    EXPECT_EQ(run555[1], 0x3DEF);
    EXPECT_EQ(run555[2], 0x0421);  // beyond the count
    uint16_t run565[1] = {0xFFFF};
    HalvePixelRun(run565, 1, false);
    EXPECT_EQ(run565[0], 0x7BEF);

    for (bool is555 : {true, false}) {
        uint16_t a = 0x4210;
        uint16_t b = 0x4210;
        DarkenPixel(a, 3, is555);
        // The table entry gets no palette here, so it must work from the destination and level
        // alone.
        GetPixelOperationTable(is555)[PixelOpDarken](&b, 0, nullptr, 3);
        EXPECT_EQ(a, b);
        uint16_t c = 0x4210;
        uint16_t d = 0x4210;
        TintPixel(c, PixelTint::Yellow, 5, is555);
        GetPixelOperationTable(is555)[PixelOpYellowTint](&d, 0, nullptr, 5);
        EXPECT_EQ(c, d);
    }
}

}  // namespace
