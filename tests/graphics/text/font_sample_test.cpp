// The sample content's fonts: "Font.ini" with its faces in "Fonts", and the catalogue's font
// records, as the game reads them.
#include "sample/graphics/font_sample.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/pictures/picture_tables.h"
#include "graphics/text/bitmap_font.h"
#include "graphics/text/outline_font.h"
#include "platform/files/files.h"

namespace {

// Checks that the sample content can be used through the game's own readers. One test loads the
// outline fonts into a FontManager and measures with each; the other reads the graphics catalogue
// and follows each bitmap font to its picture and glyph rectangles. TESS_SAMPLE_DIR must be
// defined as a string by the build.
const std::string SampleDir = TESS_SAMPLE_DIR;

TEST(FontSample, OutlineFontsLoadFromTheInstallFolder) {
    FontManager fonts;
    ASSERT_TRUE(fonts.Load(SampleDir + "/English/Font.ini", SampleDir + "/Fonts/"))
        << fonts.LastError();
    EXPECT_EQ(fonts.FontCount(), SampleOutlineFontCount);
    EXPECT_EQ(fonts.FaceCount(), 2);
    for (int32_t font = 0; font < SampleOutlineFontCount; ++font) {
        EXPECT_GT(fonts.TextWidth(font, "Ay \x80\xE9"), 10) << font;
        EXPECT_GT(fonts.CharHeight(font), 6) << font;
    }
}

TEST(FontSample, CatalogueHoldsABitmapFontForEveryNumber) {
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(tess::files::ReadWholeFile(SampleDir + "/Vor4Gfx.rsg", bytes, 256u << 20));
    GraphicsCatalogue catalogue;
    CatalogueError error;
    ASSERT_TRUE(ReadGraphicsCatalogue(bytes.data(), bytes.size(), "Vor4Gfx.rsg", catalogue, error))
        << error.text;
    // One more than the number of fonts: font numbers start at 1, so entry 0 is not checked.
    ASSERT_EQ(catalogue.fonts.size(), size_t(SampleCatalogueFontCount + 1));
    for (int n = 1; n <= SampleCatalogueFontCount; ++n) {
        const FontRecord& font = catalogue.fonts[size_t(n)];
        ASSERT_GT(font.picture, 0) << n;
        // This and the check above it are assertions because the next line uses the number as an
        // index.
        ASSERT_LT(size_t(font.picture), catalogue.pictures.size() - 1) << n;
        const PictureRecord& picture = catalogue.pictures[size_t(font.picture)];
        EXPECT_EQ(picture.colourKeyed, 1) << n;
        const TextFont text(font);
        EXPECT_GT(MeasureTextWidth(text, "Ay"), 8) << n;
        EXPECT_GT(MeasureTextLineHeight(text, "Ay"), font.baseline) << n;
        // Codes are ints, not chars, so 0xE9 and 0x80 index the glyph table without turning
        // negative.
        for (int c : {int('A'), int('y'), 0xE9, 0x80}) {
            const GlyphRecord& glyph = font.glyphs[size_t(c)];
            EXPECT_GT(glyph.width, 0) << n << " " << c;
            // A glyph's rectangle must end inside its picture; touching the edge is allowed.
            EXPECT_LE(glyph.sourceX + glyph.width, picture.width) << n << " " << c;
            EXPECT_LE(glyph.sourceY + glyph.height, picture.height) << n << " " << c;
        }
    }
}

}  // namespace
