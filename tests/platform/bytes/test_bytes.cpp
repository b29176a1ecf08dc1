/*
 * Checks a little-endian byte writer and a bounds-checked reader, plus helpers for four-letter
 * codes and for integer arithmetic with defined results at the extremes. The reader takes a field
 * name with each read and keeps the first error, so a caller can read a whole record and test Ok()
 * once at the end. Writer output is fed straight to a reader in the first test; the later ones use
 * small literal buffers to reach the limits.
 */
#include <gtest/gtest.h>

#include <climits>

#include "platform/bytes/bytes.h"

using namespace tess::bytes;

namespace {

TEST(PlatformBytes, WriterAndReaderAgreeOnLittleEndianFields) {
    ByteWriter w;
    w.U8(0xAB);
    w.U16(0x1234);
    w.U32(0xDEADBEEF);
    w.I16(-2);
    w.I32(-70000);
    w.Text("Army.cfg", 12);
    w.Bytes("\x01\x02", 2);
    // 27 bytes in writing order. -70000 is 0xFFFEEE90 in two's complement, hence 90 EE FE FF; the
    // 8-letter name is filled up with four zeros to its 12-byte field.
    const std::vector<uint8_t> expected = {0xAB, 0x34, 0x12, 0xEF, 0xBE, 0xAD, 0xDE, 0xFE, 0xFF,
                                           0x90, 0xEE, 0xFE, 0xFF, 'A',  'r',  'm',  'y',  '.',
                                           'c',  'f',  'g',  0,    0,    0,    0,    1,    2};
    ASSERT_EQ(w.Buffer(), expected);

    ByteReader r(w.Buffer().data(), w.Size(), "test.bin");
    EXPECT_EQ(r.U8("a"), 0xAB);
    EXPECT_EQ(r.U16("b"), 0x1234);
    EXPECT_EQ(r.U32("c"), 0xDEADBEEFu);
    EXPECT_EQ(r.I16("d"), -2);
    EXPECT_EQ(r.I32("e"), -70000);
    EXPECT_EQ(r.Text(12, "name"), "Army.cfg");
    uint8_t two[2];
    EXPECT_TRUE(r.Bytes(two, 2, "raw"));
    EXPECT_EQ(two[1], 2);
    EXPECT_TRUE(r.Ok());
    EXPECT_EQ(r.Remaining(), 0u);
}

TEST(PlatformBytes, ReadingPastTheEndFailsAndNamesFileFieldAndOffset) {
    const uint8_t data[6] = {1, 2, 3, 4, 5, 6};
    ByteReader r(data, sizeof data, "Options.dat");
    EXPECT_EQ(r.U32("first"), 0x04030201u);
    EXPECT_EQ(r.U32("count"), 0u);
    EXPECT_FALSE(r.Ok());
    EXPECT_EQ(r.Error(), "Options.dat: field 'count' at offset 4: needs 4 bytes, 2 left");
    EXPECT_EQ(r.Offset(), 4u);  // a failed read does not move
    uint8_t buf[3] = {9, 9, 9};
    EXPECT_FALSE(r.Bytes(buf, 3, "later"));
    EXPECT_EQ(buf[0], 0);         // zero-filled
    EXPECT_EQ(r.U8("later"), 0);  // everything after a failure fails, the first error stays
    EXPECT_EQ(r.Error(), "Options.dat: field 'count' at offset 4: needs 4 bytes, 2 left");

    ByteReader seek(data, sizeof data, "x");
    // The end itself, offset 6 of 6, is a valid position with nothing left to read; one further is
    // not.
    EXPECT_TRUE(seek.Seek(6, "end"));
    EXPECT_FALSE(seek.Seek(7, "past"));
    ByteReader huge(data, sizeof data, "x");
    EXPECT_FALSE(huge.Skip(SIZE_MAX, "skip"));  // no wrap-around of the bound check
    // A null pointer counts as no data, whatever size is claimed with it.
    ByteReader empty(nullptr, 100, "none");
    EXPECT_EQ(empty.U8("any"), 0);
    EXPECT_FALSE(empty.Ok());
}

TEST(PlatformBytes, TextFieldsAreTerminatedAndCut) {
    const char full[4] = {'a', 'b', 'c', 'd'};
    ByteReader lax(full, 4, "f");
    EXPECT_EQ(lax.Text(4, "name"), "abcd");  // cut to the field
    ByteReader strict(full, 4, "f");
    EXPECT_EQ(strict.Text(4, "name", true), "");
    EXPECT_NE(strict.Error().find("no terminating zero"), std::string::npos);
    const char early[4] = {'a', 0, 'z', 'z'};
    ByteReader r(early, 4, "f");
    // The zero at index 1 ends the text, yet the reader still moves over all 4 bytes, so the next
    // field starts at the right place.
    EXPECT_EQ(r.Text(4, "name", true), "a");
    EXPECT_EQ(r.Offset(), 4u);

    ByteWriter w;
    w.Text("abcdef", 4);  // at most 3 characters and the zero
    w.Text(std::string_view("x\0y", 3), 4);
    EXPECT_EQ(w.Buffer(), (std::vector<uint8_t>{'a', 'b', 'c', 0, 'x', 0, 0, 0}));
    // Four bytes at offset 4 exactly fill the 8-byte buffer; from offset 5 the last would land at
    // index 8, so the patch is refused.
    EXPECT_TRUE(w.PatchU32(4, 0x01020304));
    EXPECT_FALSE(w.PatchU32(5, 0));
    EXPECT_FALSE(w.PatchU32(SIZE_MAX, 0));
    EXPECT_EQ(w.Buffer()[4], 4);
}

TEST(PlatformBytes, FourLetterCodesKeepTheFirstLetterLowest) {
    uint32_t code = FourCC("ACSH");
    EXPECT_EQ(code, 0x48534341u);
    EXPECT_EQ(code & 0xFF, static_cast<uint32_t>('A'));
    EXPECT_EQ(MakeFourCC('A', 'C', 'S', 'H'), code);
    EXPECT_EQ(FourCCText(code), "ACSH");
    EXPECT_EQ(FourCC("AB"), 0x4241u);
    EXPECT_EQ(FourCCText(0x4241), std::string("AB\0\0", 4));
}

TEST(PlatformBytes, IntegerRulesAtTheirEdges) {
    struct Div {
        // Quotients round towards zero and the remainder takes the sign of the dividend: -7 = -3 *
        // 2 + -1. Dividing by zero yields 0 for both, and INT32_MIN / -1, which overflows in plain
        // C++, yields INT32_MIN.
        int32_t a, b, quotient, remainder;
    } divs[] = {{7, 2, 3, 1},
                {-7, 2, -3, -1},
                {7, -2, -3, 1},
                {-7, -2, 3, -1},
                {5, 0, 0, 0},
                {INT32_MIN, -1, INT32_MIN, 0},
                {INT32_MIN, 1, INT32_MIN, 0}};
    for (const Div& d : divs) {
        EXPECT_EQ(DivTrunc(d.a, d.b), d.quotient) << d.a << " / " << d.b;
        EXPECT_EQ(ModTrunc(d.a, d.b), d.remainder) << d.a << " % " << d.b;
    }
    // Shifting rounds down, so -3 by 1 gives -2, not -1. A count past 31 leaves only the sign, and
    // a negative count leaves the value unchanged.
    struct Shift {
        int32_t v;
        int bits;
        int32_t result;
    } shifts[] = {{-3, 1, -2}, {3, 1, 1},           {-1, 5, -1}, {-1, 40, -1},
                  {5, 31, 0},  {INT32_MIN, 31, -1}, {-8, 0, -8}, {-8, -1, -8}};
    for (const Shift& s : shifts) EXPECT_EQ(ShiftRightArith(s.v, s.bits), s.result) << s.v;

    EXPECT_EQ(AsInt16(0x8000), -32768);
    EXPECT_EQ(AsInt16(65535), -1);
    // Narrowing keeps the low bits: 70000 - 65536 = 4464, and below 300 - 256 = 44.
    EXPECT_EQ(AsInt16(70000), 4464);
    EXPECT_EQ(AsUint16(-1), 65535);
    EXPECT_EQ(AsUint8(300), 44);
    EXPECT_EQ(WrapAdd(INT32_MAX, 1), INT32_MIN);
    EXPECT_EQ(WrapMul(65536, 65536), 0);
    EXPECT_TRUE(EqualsNoCase("GAME.txt", "game.TXT"));
    EXPECT_FALSE(EqualsNoCase("game", "games"));
    EXPECT_FALSE(EqualsNoCase("\xC9", "\xE9"));  // only ASCII letters fold
}

}  // namespace
