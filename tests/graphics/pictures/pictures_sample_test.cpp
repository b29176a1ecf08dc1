// The sample content's catalogue loads in the game: every picture record in both layouts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "graphics/pictures/picture_tables.h"
#include "platform/files/files.h"
#include "tests/graphics/graphics_fixture.h"

#ifndef TESS_SAMPLE_DIR
#error "TESS_SAMPLE_DIR must name the sample install folder"
#endif

namespace {

using PictureSample = graphicstest::GraphicsLayoutTest;
TESS_GRAPHICS_LAYOUTS(PictureSample);

TEST_P(PictureSample, EveryPictureOfTheSampleCatalogueLoads) {
    const std::string dir = TESS_SAMPLE_DIR;
    ASSERT_GE(fixture_.archives().OpenArchive(dir + "/GlobalPict.rsq", false, true), 0)
        << fixture_.archives().GetArchiveErrorText();
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(tess::files::ReadWholeFile(dir + "/Vor4Gfx.rsg", bytes, 256u << 20));
    ASSERT_TRUE(fixture_.StartWithCatalogueBytes(bytes)) << fixture_.Failure();
    Display& d = fixture_.display();
    ASSERT_GE(d.GetPictureCount(), 633);
    for (int32_t p = 1; p <= d.GetPictureCount(); ++p) {
        const PictureRecord& r = d.GetPictureTables()->catalogue.pictures[static_cast<size_t>(p)];
        // Pictures in archives start-up does not open are another writer's business.
        if (!r.fileName.empty() && r.archiveName != "GlobalPict.rsq") continue;
        ASSERT_TRUE(d.EnsurePictureLoaded(p)) << p << " " << r.fileName << " " << d.ErrorCode();
        ASSERT_TRUE(d.UnloadPicture(p));
    }
    EXPECT_TRUE(d.DrawAnimatedPicture(1, 0, 10, 10, 0, -1, 0));
}

// The statistics screen draws each side's gauges with the bar picture of its colour number
// (0 583, 1 580, 2 581, 3 582, 4 579, 5 584): the bar's full half must show the colour that the
// side's figures wear on the battlefield (red, blue, green, purple, grey, gold), or a player
// reads the computer's row as their own.
TEST_P(PictureSample, StatisticsBarsWearTheSideColours) {
    const std::string dir = TESS_SAMPLE_DIR;
    ASSERT_GE(fixture_.archives().OpenArchive(dir + "/GlobalPict.rsq", false, true), 0);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(tess::files::ReadWholeFile(dir + "/Vor4Gfx.rsg", bytes, 256u << 20));
    ASSERT_TRUE(fixture_.StartWithCatalogueBytes(bytes)) << fixture_.Failure();
    const struct {
        int32_t picture;
        const char* look;
    } bars[] = {{583, "red"},    {580, "blue"}, {581, "green"},
                {582, "purple"}, {579, "grey"}, {584, "gold"}};
    for (const auto& bar : bars) {
        ASSERT_TRUE(fixture_.display().EnsurePictureLoaded(bar.picture)) << bar.picture;
        const uint16_t p = fixture_.Pixel(bar.picture, 30, 30);
        const int r = fixture_.Is555() ? (p >> 10 & 31) * 8 : (p >> 11 & 31) * 8;
        const int g = fixture_.Is555() ? (p >> 5 & 31) * 8 : (p >> 5 & 63) * 4;
        const int b = (p & 31) * 8;
        const auto near = [](int u, int v) { return std::abs(u - v) < 48; };
        std::string look = "other";
        if (near(r, g) && near(g, b))
            look = "grey";
        else if (r > g + 48 && r > b + 48)
            look = "red";
        else if (b > r + 48 && b > g + 48)
            look = "blue";
        else if (g > r + 48 && g > b + 48)
            look = "green";
        else if (near(r, b) && r > g + 48)
            look = "purple";
        else if (near(r, g) && r > b + 48)
            look = "gold";
        EXPECT_EQ(look, bar.look) << "picture " << bar.picture << ": " << r << "," << g << "," << b;
    }
}

// The battle's info box names what the pointer rests on: lines 1 and 2 of the object's help, and
// for an object that attacks the caption "Attack:" with the icon of its damage type from
// picture 321 (columns 45 to 113 of row 128, 17 x 14 each). A flat square there, or a box with
// no lines, looks unfinished.
TEST_P(PictureSample, InfoBoxNamesTheObjectAndDrawsItsAttackIcon) {
    const std::string dir = TESS_SAMPLE_DIR;
    ASSERT_GE(fixture_.archives().OpenArchive(dir + "/GlobalPict.rsq", false, true), 0);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(tess::files::ReadWholeFile(dir + "/Vor4Gfx.rsg", bytes, 256u << 20));
    ASSERT_TRUE(fixture_.StartWithCatalogueBytes(bytes)) << fixture_.Failure();
    ASSERT_TRUE(fixture_.display().EnsurePictureLoaded(321));
    for (int kind = 0; kind < 5; ++kind) {
        std::set<uint16_t> colours;
        for (int y = 128; y < 142; ++y)
            for (int x = 45 + 17 * kind; x < 62 + 17 * kind; ++x)
                colours.insert(fixture_.Pixel(321, x, y));
        EXPECT_GE(colours.size(), 3u) << "the icon of damage type " << kind << " is a flat square";
    }

    std::vector<uint8_t> text;
    ASSERT_TRUE(tess::files::ReadWholeFile(dir + "/English/Help.cfg", text, 1u << 20));
    const std::string help(text.begin(), text.end());
    // The troops, workers and buildings of the sample battles.
    for (const char* code : {"AHPX", "AHSX", "AHAX", "AHKX", "AOPX", "AOWX", "AOCX", "AOMX", "BKHX",
                             "BBHX", "BRHG", "BKOX", "BROG"}) {
        const std::string key = std::string("[") + code + "_Lin1] ";
        const size_t at = help.find(key);
        ASSERT_NE(at, std::string::npos) << code << " has no line in the info box";
        EXPECT_NE(help[at + key.size()], '\n') << code;
    }
    ASSERT_TRUE(tess::files::ReadWholeFile(dir + "/English/GAME.TXT", text, 1u << 20));
    const std::string strings(text.begin(), text.end());
    EXPECT_NE(strings.find("[0823] Attack:"), std::string::npos) << "the icon has no caption";
}

// The production queue of the control panel: picture 190 is the strip behind the waiting
// products (302 x 78, a well under each of the six products the panel draws 7 + 41 k pixels in
// and 21 down) and picture 191 the progress box (36 x 36) whose fill rises as the product nears
// its end; a stand-in pattern there shows a disc and a grid behind the queue.
TEST_P(PictureSample, ProductionQueueStandsOnItsStripAndProgressBox) {
    const std::string dir = TESS_SAMPLE_DIR;
    ASSERT_GE(fixture_.archives().OpenArchive(dir + "/GlobalPict.rsq", false, true), 0);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(tess::files::ReadWholeFile(dir + "/Vor4Gfx.rsg", bytes, 256u << 20));
    ASSERT_TRUE(fixture_.StartWithCatalogueBytes(bytes)) << fixture_.Failure();
    Display& d = fixture_.display();
    const auto& pictures = d.GetPictureTables()->catalogue.pictures;
    ASSERT_EQ(pictures[190].width, 302);
    ASSERT_EQ(pictures[190].height, 78);
    ASSERT_EQ(pictures[191].width, 36);
    ASSERT_EQ(pictures[191].height, 36);
    ASSERT_TRUE(d.EnsurePictureLoaded(190));
    // Every well is one dark colour where a product stands, the same in all six.
    const uint16_t well = fixture_.Pixel(190, 7 + 16, 21 + 25);
    for (int k = 0; k < 6; ++k)
        for (int y = 21; y < 71; y += 7)
            EXPECT_EQ(fixture_.Pixel(190, 7 + 41 * k + 3, y), well) << "slot " << k << " row " << y;
    ASSERT_TRUE(d.EnsurePictureLoaded(191));
    // The fill rises in one run of colours, lighter towards its top.
    std::set<uint16_t> fill;
    for (int y = 2; y < 34; ++y) fill.insert(fixture_.Pixel(191, 18, y));
    EXPECT_GE(fill.size(), 8u);
    EXPECT_EQ(fixture_.Pixel(191, 4, 20), fixture_.Pixel(191, 30, 20)) << "a pattern, not a fill";
}

}  // namespace
