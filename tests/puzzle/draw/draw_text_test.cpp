// Bitmap-font text: the format codes, the placement bits, the glyph and digit texture
// rectangles, and golden pixels of a drawn glyph.
#include <gtest/gtest.h>

#include <string>

#include "puzzle/draw/text.h"
#include "tests/puzzle/draw/draw_support.h"

// Each code takes the next argument from left to right, and takes it even when it prints nothing.
// "/s /i" with {5, "text"} shows this: if the refused 5 were left for "/i", the result would be "
// 5" and not a lone space. In the same way the 0 given to the second "/c" is used up without
// ending the text, so "ok" comes out whole.
TEST(PuzzleDrawText, FormatCodes) {
    struct Case {
        const char* format;
        std::vector<TextArg> args;
        const char* expected;
    };
    const std::string longText(2000, 'x');
    // "/j" groups digits in threes from 1,000 upwards and must keep the zeros inside a group, as
    // in 1,002,003. Negative numbers stay ungrouped. "/u" reads -1 as an unsigned 32-bit value,
    // and "/i" cuts 2.9 down to 2.
    const Case cases[] = {
        {"Level /i", {7}, "Level 7"},
        {"a//b", {}, "a/b"},
        {"/c/c/c", {'o', 0, 'k'}, "ok"},
        {"/u", {-1}, "4294967295"},
        {"[/s]", {"jmeno"}, "[jmeno]"},
        {"/f", {0.5}, "0.500000"},
        {"/j", {999}, "999"},
        {"/j", {1000}, "1,000"},
        {"/j", {1234567}, "1,234,567"},
        {"/j", {1000000}, "1,000,000"},
        {"/j", {1002003}, "1,002,003"},
        {"/j", {-5000}, "-5000"},
        {"Tlac.  /i", {2}, "Tlac.  2"},
        // A slash before anything else is dropped; one at the end too.
        {"/x/Y end/", {}, "xY end"},
        // Missing values show nothing, values of the wrong kind show nothing.
        {"/i-/s-/c", {}, "--"},
        {"/s /i", {5, "text"}, " "},
        {"/i", {2.9}, "2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(FormatText(c.format, c.args), c.expected);
    }
    const std::vector<TextArg> args = {longText.c_str()};
    // The 2000 characters are cut to the limit, not refused. The check only means something while
    // longText is longer than MaxTextLength.
    EXPECT_EQ(FormatText("/s", args).size(), size_t(MaxTextLength));
    EXPECT_EQ(FormatText(nullptr, {}), "");
}

TEST(PuzzleDrawText, PlacementBits) {
    struct Case {
        const char* what;
        int x, y, length, size;
        TextPlacement expected;
    };
    // The text's width is length times size, and the flag bits share one integer with the
    // coordinate. Four characters of 12 are 48 wide, so centring on the screen gives (640 - 48) /
    // 2 = 296. Centred on 113, ten characters of 12 start at 113 - 60 = 53; right-aligned at 192
    // they start at 192 - 120 = 72. A hundred characters of 16 give (640 - 1600) / 2 = -480.
    const Case cases[] = {
        {"as given", 40, 96, 5, 16, {40, 96, false}},
        {"centred on the screen", TextCentreOnScreen, 254, 4, 12, {296, 254, false}},
        {"centred on an x", TextCentred | 113, 71, 10, 12, {53, 71, false}},
        {"right-aligned", TextRightAligned | 192, 428, 10, 12, {72, 428, false}},
        {"centred vertically", 40, TextCentred | 240, 1, 16, {40, 232, false}},
        {"digits right-aligned", TextDigits | TextRightAligned | 192, 460, 3, 16, {144, 460, true}},
        {"digits centred on the screen", TextDigits | TextCentreOnScreen, 0, 2, 10, {310, 0, true}},
        // A line too long for the screen stays left of it rather than wrapping its placement.
        {"wider than the screen", TextCentreOnScreen, 0, 100, 16, {-480, 0, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TextPlacement p = PlaceText(c.x, c.y, c.length, c.size);
        EXPECT_EQ(p.x, c.expected.x);
        EXPECT_EQ(p.y, c.expected.y);
        EXPECT_EQ(p.digits, c.expected.digits);
    }
}

TEST(PuzzleDrawText, OneQuadPerCharacterFromItsGlyphCell) {
    UseSoftwareScreen();
    // Both textures must exist before the text is drawn, because DrawQuad neither draws nor
    // records a quad whose slot is empty.
    ResizeTexture(SlotFont, 256, 256, PackTexel(255, 255, 255, 255));
    ResizeTexture(SlotDigits, 256, 16, PackTexel(255, 255, 255, 255));
    // The recorder has to come after UseSoftwareScreen, which resets the observer that the
    // recorder installs.
    QuadRecorder recorder;
    DrawText("A7/i", TextDigits | 100, 50, 16, 0.25f, 0.5f, 0.75f, 0.5f, 3);
    const auto& quads = recorder.quads();
    ASSERT_EQ(quads.size(), 3u);
    // "A" (65: column 1, row 4) from the font; "7" and "3" from the digit texture.
    EXPECT_EQ(quads[0].slot, SlotFont);
    // Glyph cells are 16 texels wide, and the coordinates stop half a texel inside them so that
    // filtering does not reach the neighbouring cell. The digit 7 therefore starts at 7 * 16 + 0.5
    // = 112.5, and the 3 ends at 4 * 16 - 0.5 = 63.5.
    EXPECT_FLOAT_EQ(quads[0].quad.u[0], 16.5f / 256);
    EXPECT_FLOAT_EQ(quads[0].quad.u[1], 31.5f / 256);
    EXPECT_FLOAT_EQ(quads[0].quad.v[0], 64.5f / 256);
    EXPECT_FLOAT_EQ(quads[0].quad.v[2], 79.5f / 256);
    EXPECT_EQ(quads[1].slot, SlotDigits);
    EXPECT_FLOAT_EQ(quads[1].quad.u[0], 112.5f / 256);
    EXPECT_FLOAT_EQ(quads[1].quad.v[0], 0.5f / 16);
    EXPECT_FLOAT_EQ(quads[1].quad.v[3], 15.5f / 16);
    EXPECT_FLOAT_EQ(quads[2].quad.u[1], 63.5f / 256);
    for (size_t k = 0; k < quads.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(quads[k].mode, DrawBlended);
        EXPECT_NEAR(QuadLeft(quads[k].quad), 100.0f + 16.0f * float(k), 1e-3);
        EXPECT_NEAR(QuadTop(quads[k].quad), 50.0f, 1e-3);
        EXPECT_FLOAT_EQ(quads[k].quad.red[2], 0.25f);
        EXPECT_FLOAT_EQ(quads[k].quad.alpha[3], 0.5f);
    }
    // Characters beyond the font's 128 codes take their cell and draw nothing.
    recorder.clear();
    // The literal is split because a "b" directly after \xFA would be read as one more hexadecimal
    // digit of the escape.
    DrawText(
        " \xFA"
        "b",
        0, 0, 10, 1, 1, 1, 1);
    // The space makes a quad like other font characters, so two quads remain. The "b" stands at 2
    // * 10 = 20 because the skipped character still moves the text on.
    ASSERT_EQ(recorder.quads().size(), 2u);
    EXPECT_NEAR(QuadLeft(recorder.quads()[1].quad), 20.0f, 1e-3);
}

TEST(PuzzleDrawText, GlyphPixelsLandWhereTheTextIsPlaced) {
    UseSoftwareScreen();
    // A font whose only glyph is a solid "A".
    ResizeTexture(SlotFont, 256, 256, PackTexel(255, 255, 255, 0));
    TextureSlot& font = *FindTexture(SlotFont);
    for (int y = 64; y < 80; ++y)
        for (int x = 16; x < 32; ++x)
            font.texels[size_t(y) * 256 + size_t(x)] = PackTexel(255, 255, 255, 255);

    struct Case {
        const char* what;
        const char* text;
        int x, y;
        int left, top;  // where the glyph's 21 by 21 pixels start
    };
    const Case cases[] = {
        {"at a point", "A", 40, 60, 40, 60},
        {"second character", "bA", 40, 60, 60, 60},
        {"centred on the screen", "A", TextCentreOnScreen, 60, 310, 60},
        {"right-aligned", "A", TextRightAligned | 100, TextCentred | 90, 80, 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The glyph of the case before would otherwise still be lit and fail the checks outside
        // the new one.
        Drawing().back.Fill(0);
        DrawText(c.text, c.x, c.y, 20, 1, 1, 1, 1);
        int lit = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                // Quads include both edges, so a size of 20 lights 21 pixels each way.
                const bool inside =
                    x >= c.left && x <= c.left + 20 && y >= c.top && y <= c.top + 20;
                const uint16_t pixel = Drawing().back.At(x, y);
                if (inside)
                    ASSERT_EQ(pixel, 0xFFFF) << x << "," << y;
                else
                    ASSERT_EQ(pixel, 0) << x << "," << y;
                lit += pixel != 0;
            }
        EXPECT_EQ(lit, 21 * 21);
    }
}
