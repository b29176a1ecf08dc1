// The load dialog's preview and the check of a whole file before a load: chunks are found by
// their headers wherever they stand, and a damaged file is refused with its reason.
#include "editor/files/preview_reader.h"

#include <gtest/gtest.h>

#include "platform/bytes/bytes.h"
#include "scenario/files/scenario_file.h"
#include "scenario/files/scenario_load.h"

namespace {

using tess::bytes::ByteWriter;

TEST(EditorPreviewPixel, ConvertsBlueGreenRedToBothDisplayFormats) {
    struct Case {
        uint8_t b, g, r;
        uint16_t rgb565, rgb555;
    };
    // With false the pixel packs as red >> 3 << 11, green >> 2 << 5, blue >> 3; with true as
    // 0x8000, red >> 3 << 10, green >> 3 << 5, blue >> 3, so every 555 value here has its top bit
    // set, black included. The last row traced: blue 0x12 gives 2, red 0x56 gives 10, green 0x34
    // gives 13 or 6, hence 0x5000 + 0x1A0 + 2 = 0x51A2 and 0x8000 + 0x2800 + 0xC0 + 2 = 0xA8C2.
    const Case cases[] = {
        {0, 0, 0, 0x0000, 0x8000},
        {255, 255, 255, 0xFFFF, 0xFFFF},
        {0, 0, 255, 0xF800, 0xFC00},
        {0, 255, 0, 0x07E0, 0x83E0},
        {255, 0, 0, 0x001F, 0x801F},
        // Low bits are dropped: 5 bits of red and blue, 6 (565) or 5 (555) of green.
        {7, 3, 7, 0x0000, 0x8000},
        {8, 4, 8, 0x0821, 0x8401},
        {0x12, 0x34, 0x56, 0x51A2, 0xA8C2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ConvertPreviewPixel(c.b, c.g, c.r, false), c.rgb565)
            << int(c.b) << "," << int(c.g) << "," << int(c.r);
        EXPECT_EQ(ConvertPreviewPixel(c.b, c.g, c.r, true), c.rgb555)
            << int(c.b) << "," << int(c.g) << "," << int(c.r);
    }
}

// A scenario file as the chunks given make it.
struct FileBuilder {
    ByteWriter w;
    FileBuilder() {
        // Every built file starts with a good 64 x 64 header, so the first chunk stands at
        // ScenarioHeaderSize. The tests that patch a size field and the map size expected further
        // down both rest on this.
        const ScenarioHeader header = MakeScenarioHeader("Preview", 64, 64, 2);
        w.Bytes(header.bytes.data(), header.bytes.size());
    }
    // The size field counts the 8 bytes of tag and size as well as the body: a body of 13 is
    // written as 21, and an empty end chunk as 8. The body length is not checked against the tag,
    // which lets a test write a chunk that is too short for its kind.
    FileBuilder& Chunk(const char* tag, size_t body, uint8_t fill = 0) {
        w.U32(tess::bytes::FourCC(tag));
        w.U32(static_cast<uint32_t>(8 + body));
        for (size_t i = 0; i < body; ++i) w.U8(fill);
        return *this;
    }
    // A 24-bit preview whose pixel i is (i, i >> 8, 0x80).
    FileBuilder& Preview24() {
        w.U32(tess::bytes::FourCC("SM24"));
        w.U32(static_cast<uint32_t>(8 + Preview24BodySize));
        // The first byte wraps every 256 pixels and the second counts the wraps, so pixel 300 is
        // written as (44, 1, 0x80). Expected24 works out the same bytes from the index; the two
        // must change together.
        for (size_t i = 0; i < ScenarioPreviewPixels; ++i) {
            w.U8(static_cast<uint8_t>(i));
            w.U8(static_cast<uint8_t>(i >> 8));
            w.U8(0x80);
        }
        return *this;
    }
    FileBuilder& Preview16() {
        w.U32(tess::bytes::FourCC("SMAP"));
        w.U32(static_cast<uint32_t>(8 + Preview16BodySize));
        // The values are stored as finished 16-bit pixels, cut to 16 bits where i * 3 grows past
        // them; pixel 1000 holds 3000.
        for (size_t i = 0; i < ScenarioPreviewPixels; ++i) w.U16(static_cast<uint16_t>(i * 3));
        return *this;
    }
    // Returns the bytes by value, so a chain that begins with a temporary FileBuilder leaves a
    // vector that outlives it.
    std::vector<uint8_t> Take() { return w.Take(); }
};

// Leans on ConvertPreviewPixel itself, whose results are pinned to fixed numbers in the test
// above; what remains to check here is which bytes the reader takes for a pixel.
uint16_t Expected24(size_t i, bool format555) {
    return ConvertPreviewPixel(static_cast<uint8_t>(i), static_cast<uint8_t>(i >> 8), 0x80,
                               format555);
}

TEST(EditorPreviewReader, FindsThePreviewByItsChunkHeaderWhereverItStands) {
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
    };
    // What stands before the preview varies from one chunk to three and an unknown one, whose odd
    // length of 13 can only be passed by its size field. A reader that counted on fixed offsets
    // would fail in at least two of these.
    const Case cases[] = {
        {"sides, slots, preview", FileBuilder()
                                      .Chunk("SIDH", SideChunkBodySize)
                                      .Chunk("SAIH", SlotChunkBodySize)
                                      .Preview24()
                                      .Chunk("ENDX", 0)
                                      .Take()},
        {"no slot chunk", FileBuilder().Chunk("SIDH", SideChunkBodySize).Preview24().Take()},
        {"a type chunk and an unknown one first", FileBuilder()
                                                      .Chunk("SIDH", SideChunkBodySize)
                                                      .Chunk("SAIH", SlotChunkBodySize)
                                                      .Chunk("GAMH", ArmyTypeChunkBodySize)
                                                      .Chunk("XTRA", 13)
                                                      .Preview24()
                                                      .Take()},
    };
    for (const Case& c : cases) {
        for (const bool format555 : {false, true}) {
            std::array<uint16_t, ScenarioPreviewPixels> out{};
            std::string reason;
            ASSERT_EQ(ReadEditorPreview(c.file, "t.SCN", format555, out, reason), PreviewRead::Read)
                << c.what << ": " << reason;
            // Pixel 300 lies past the first wrap of the blue byte: blue 44 gives 5, green 1 is
            // dropped and red 0x80 gives 16, so 0x8005 in 565 and 0xC005 in 555. The last pixel
            // shows that the picture was read to its end.
            for (const size_t i : {size_t{0}, size_t{1}, size_t{300}, ScenarioPreviewPixels - 1}) {
                EXPECT_EQ(out[i], Expected24(i, format555)) << c.what << " pixel " << i;
            }
            // The inverted form of the same file shows the same preview.
            std::array<uint16_t, ScenarioPreviewPixels> inverted{};
            ASSERT_EQ(ReadEditorPreview(InvertScenarioBytes(c.file), "z.SCN", format555, inverted,
                                        reason),
                      PreviewRead::Read)
                << c.what;
            EXPECT_EQ(inverted, out) << c.what;
        }
    }
}

TEST(EditorPreviewReader, SixteenBitPreviewIsTakenAsItIs) {
    const auto file = FileBuilder()
                          .Chunk("SIDH", SideChunkBodySize)
                          .Chunk("SAIH", SlotChunkBodySize)
                          .Preview16()
                          .Take();
    std::array<uint16_t, ScenarioPreviewPixels> out{};
    std::string reason;
    // The 555 flag is set on purpose: a converted pixel would carry 0x8000, while the stored 3000
    // (0x0BB8) must come back with its top bit clear.
    ASSERT_EQ(ReadEditorPreview(file, "t.SCN", true, out, reason), PreviewRead::Read);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1000], 3000);
}

TEST(EditorPreviewReader, AFileWithoutPreviewOrDamagedLeavesThePictureAsItWas) {
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
        PreviewRead result;
        const char* reasonHas;
    };
    auto cutPreview = FileBuilder().Chunk("SIDH", SideChunkBodySize).Preview24().Take();
    // One byte is missing while the size field still promises the full body.
    cutPreview.resize(cutPreview.size() - 1);
    auto smallSize = FileBuilder().Chunk("SIDH", SideChunkBodySize).Take();
    // The size field follows the 4-byte tag. A size of 4 would not even cover the chunk's own tag
    // and size, so stepping by it would land inside the same chunk header.
    tess::bytes::StoreU32(smallSize.data() + ScenarioHeaderSize + 4, 4);
    auto longUnknown = FileBuilder().Chunk("XTRA", 4).Take();
    // The chunk really takes 12 bytes, its size field now claims 1000.
    tess::bytes::StoreU32(longUnknown.data() + ScenarioHeaderSize + 4, 1000);
    auto badHeader = FileBuilder().Chunk("SIDH", SideChunkBodySize).Preview24().Take();
    // The chunks behind the header stay whole, preview included, so the refusal can come from the
    // header alone.
    badHeader[0] = 'X';
    // NoPreview means the search ended in good order: at the map, at the end chunk or where the
    // bytes run out. The first case has a complete preview behind the map, and it must not be
    // reached. The cut side chunk has a size field that agrees with its 100 bytes; it is refused
    // because a known chunk is measured by its fixed body size, whereas an unknown one is judged
    // by its size field.
    const Case cases[] = {
        {"map before any preview",
         FileBuilder().Chunk("SIDH", SideChunkBodySize).Chunk("MAPH", 10).Preview24().Take(),
         PreviewRead::NoPreview, ""},
        {"end chunk", FileBuilder().Chunk("SIDH", SideChunkBodySize).Chunk("ENDX", 0).Take(),
         PreviewRead::NoPreview, ""},
        {"nothing behind the header", FileBuilder().Take(), PreviewRead::NoPreview, ""},
        {"preview body cut", cutPreview, PreviewRead::Damaged, "'SM24'"},
        {"side body cut", FileBuilder().Chunk("SIDH", 100).Take(), PreviewRead::Damaged, "'SIDH'"},
        {"chunk size below 8", smallSize, PreviewRead::Damaged, "below 8"},
        {"an unknown chunk, then the end", FileBuilder().Chunk("XTRA", 0).Take(),
         PreviewRead::NoPreview, ""},
        {"an unknown chunk past the end", longUnknown, PreviewRead::Damaged, "runs past"},
        {"bad header", badHeader, PreviewRead::Damaged, "d.SCN"},
        {"shorter than a header", std::vector<uint8_t>(100, 0), PreviewRead::Damaged, "d.SCN"},
        {"empty", {}, PreviewRead::Damaged, "d.SCN"},
    };
    for (const Case& c : cases) {
        std::array<uint16_t, ScenarioPreviewPixels> out;
        // A marker value instead of zeros, so that a reader which clears the picture or converts
        // part of it before finding the damage is caught.
        out.fill(0x1234);
        std::string reason;
        EXPECT_EQ(ReadEditorPreview(c.file, "d.SCN", false, out, reason), c.result) << c.what;
        EXPECT_EQ(out[0], 0x1234) << c.what;
        EXPECT_EQ(out[ScenarioPreviewPixels - 1], 0x1234) << c.what;
        EXPECT_NE(reason.find(c.reasonHas), std::string::npos) << c.what << ": " << reason;
    }
}

TEST(EditorScenarioCheck, AWholeFileToItsEndChunkPassesAndACutOneIsRefused) {
    // 64 x 64 cells: 7 x 7 squares of two layers of 12-byte entries.
    const size_t map = 2 * 12 * 7 * 7;
    const auto whole = FileBuilder()
                           .Chunk("SIDH", SideChunkBodySize)
                           .Chunk("SAIH", SlotChunkBodySize)
                           .Preview24()
                           .Chunk("MAPH", map)
                           .Chunk("FTRH", FeatureChunkBodySize)
                           .Chunk("EVSH", 128 * 1196)
                           .Chunk("ECSH", SiteChunkBodySize)
                           .Chunk("ENDX", 0)
                           .Take();
    std::string reason;
    EXPECT_TRUE(CheckEditorScenario(whole, "w.SCN", reason)) << reason;
    EXPECT_TRUE(CheckEditorScenario(InvertScenarioBytes(whole), "w.SCN", reason)) << reason;

    auto noEnd = whole;
    // The end chunk has no body, so 8 bytes are exactly that chunk; all the others stay whole.
    noEnd.resize(noEnd.size() - 8);
    EXPECT_FALSE(CheckEditorScenario(noEnd, "w.SCN", reason));
    EXPECT_NE(reason.find("end chunk"), std::string::npos) << reason;

    // The map chunk's size field may count one layer only: the body is taken by the header's
    // map size, so a map cut short is found even where its size field would fit.
    auto shortMap = FileBuilder().Chunk("SIDH", SideChunkBodySize).Chunk("MAPH", map / 2).Take();
    // The map body holds 588 bytes and its size field, 596, agrees with them. Only the 1176 bytes
    // that the header's 64 x 64 cells call for can show that it is short.
    EXPECT_FALSE(CheckEditorScenario(shortMap, "w.SCN", reason));
    EXPECT_NE(reason.find("'MAPH'"), std::string::npos) << reason;
    EXPECT_NE(reason.find("w.SCN"), std::string::npos) << reason;
}

}  // namespace
