// The campaign windows' wrapped texts: the wrap marks its breaks with the two characters "\n",
// which must never reach a label (the resign dialog once showed "victory\nnow").
#include "campaign/map/campaign_texts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/display/display.h"
#include "graphics/text/outline_font.h"
#include "graphics/text/text_draw.h"
#include "tests/graphics/graphics_fixture.h"

namespace {

// Font 1: "A" 3 pixels wide, spacing 1, space 3: "AA" is 7 pixels, "AA AA" 14.
CatalogueWriter OneGlyphCatalogue() {
    CatalogueWriter writer;
    RgbImage image(4, 4, Magenta);
    image.Fill(0, 0, 3, 4, 0xFF0000);
    PictureRecord picture;
    picture.archiveName = graphicstest::TestArchive;
    picture.fileName = "Font.bmp";
    picture.width = 4;
    picture.height = 4;
    picture.colourKeyed = 1;
    writer.SetPictureFile(1, picture, EncodeBmp24(image));
    FontRecord font;
    font.picture = 1;
    font.baseline = 5;
    font.spaceWidth = 3;
    font.spacing = 1;
    font.glyphs['A'] = {0, 0, 3, 4, 4, 4, 0};
    writer.SetFont(1, font);
    return writer;
}

TEST(CampaignTexts, WrappedLinesSplitAtTheBreaksAndKeepNoBreakMarks) {
    ShutdownFontSystem();
    graphicstest::GraphicsFixture fixture(tess::display::PixelFormat::Rgb565);
    ASSERT_TRUE(fixture.Start(OneGlyphCatalogue())) << fixture.Failure();
    struct Case {
        std::string text;
        int maxLines;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"AA", 3, {"AA"}},
        {"AA AA AA", 3, {"AA", "AA", "AA"}},
        {"AA AA AA", 2, {"AA", "AA"}},
        {"", 3, {}},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> lines = WrappedLines(1, c.text, 10, c.maxLines);
        EXPECT_EQ(lines, c.lines) << c.text << " in " << c.maxLines << " lines";
        for (const std::string& line : lines) EXPECT_EQ(line.find('\\'), std::string::npos) << line;
    }
    ShutdownFontSystem();
}

}  // namespace
