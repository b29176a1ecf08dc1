// Element lists: the body encoding, refusal of malformed bodies, the positional readers and the
// text dumps.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "lobby/elements/element_codec.h"
#include "lobby/elements/typed_element.h"
#include "tests/lobby/elements/elements_test_support.h"

namespace {

using lobbytest::Bytes;
using lobbytest::Counts;

// Fixture for the codec tests. Lists are turned into bytes or into a text dump so that whole
// structures compare in one check, and the base class lets a test refuse a chosen allocation.
class LobbyElementsCodec : public lobbytest::CountingAllocatorTest {
protected:
    static std::vector<std::uint8_t> Encode(const clDataList& list) {
        clDataBin body;
        EXPECT_TRUE(clDataSerialize().Serialize(list, body));
        return std::vector<std::uint8_t>(body.Bytes(), body.Bytes() + body.Size());
    }
    // Passes the codec's verdict on unchecked, because many tests expect a refusal and then look
    // at what the list holds.
    static bool Decode(const std::vector<std::uint8_t>& bytes, clDataList& list) {
        return clDataSerialize().Deserialize(bytes.data(), bytes.size(), list);
    }
    // Uses the dump that descends into sub-lists; plain Dump leaves them out and would hide
    // differences below the top level.
    static std::string Tree(const clDataList& list) {
        std::ostringstream out;
        list.DumpTree(out, 0);
        return out.str();
    }
};

// Shows each tag once: 73 starts a text that ends with a zero byte, 5B and 5D enclose a sub-list,
// 4C precedes a four-byte integer and 62 a four-byte length with its data. Both numbers have the
// most significant byte first, so 5 is 00 00 00 05.
TEST_F(LobbyElementsCodec, EncodesTheWorkedExampleByteForByte) {
    clDataList body;
    body.AddString("38");
    clDataList sub;
    sub.AddString("7");
    body.AddList(sub);
    body.Append(clDataLong::FromValue(5));
    body.AddBinary("\xAB\xCD", 2);
    const auto expected = Bytes({0x73, 0x33, 0x38, 0x00, 0x5B, 0x73, 0x37, 0x00, 0x5D, 0x4C, 0x00,
                                 0x00, 0x00, 0x05, 0x62, 0x00, 0x00, 0x00, 0x02, 0xAB, 0xCD});
    EXPECT_EQ(Encode(body), expected);

    clDataList decoded;
    ASSERT_TRUE(Decode(expected, decoded));
    EXPECT_EQ(Tree(decoded), Tree(body));
    EXPECT_EQ(decoded.ElementAt(2)->Type(), DataTypeLong);
    EXPECT_EQ(static_cast<clDataLong*>(decoded.ElementAt(2))->Value(), 5);
}

TEST_F(LobbyElementsCodec, EveryKindAndDeepNestingSurviveARoundTrip) {
    // Declared before the list, so it outlives the reference element created from it.
    const char referenced[] = "ref";
    clDataList body;
    body.AddString("");
    body.AddString("text with spaces \xE9");
    // Written as a subtraction because 2147483648 does not fit a 32-bit int, so the smallest value
    // cannot be written directly as an int literal.
    body.AddInt(-2147483647 - 1);
    body.AddBinary(nullptr, 0);
    // 70000 is 0x11170, so the length needs more than two of its four bytes.
    std::vector<std::uint8_t> large(70000);
    // Steps of 7 modulo 256 run through all byte values, including zero and the tag bytes. Binary
    // data must therefore be taken by its length and not searched for an end.
    for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<std::uint8_t>(i * 7);
    body.AddBinary(large.data(), static_cast<std::uint32_t>(large.size()));
    body.Append(clDataLong::FromValue(-1));
    body.Append(clDataLong::FromValue(0x12345678));
    body.Append(clDataStrRef::Create(referenced));
    clDataList nested;
    nested.AddString("deepest");
    // The innermost list is one level and each round wraps it in another, so MaxElementNesting - 1
    // rounds give exactly MaxElementNesting levels below the body.
    for (int level = 0; level < MaxElementNesting - 1; ++level) {
        clDataList outer;
        outer.AddInt(level);
        outer.AddList(nested);
        // An empty list after the nested one checks that decoding returns to the right level once
        // a sub-list closes.
        outer.AddList(clDataList());
        nested = outer;
    }
    body.AddList(nested);  // exactly the deepest nesting accepted

    const auto bytes = Encode(body);
    clDataList decoded;
    ASSERT_TRUE(Decode(bytes, decoded));
    // Compares bytes because the reference at index 7 comes back as a different kind of element;
    // both kinds have the same encoding.
    EXPECT_EQ(Encode(decoded), bytes);
    EXPECT_EQ(decoded.Count(), body.Count());
    // A string reference arrives as a string element holding the text.
    EXPECT_EQ(decoded.ElementAt(7)->Type(), DataTypeStr);
    std::string text;
    EXPECT_TRUE(decoded.ReadString(7, text));
    EXPECT_EQ(text, "ref");
    EXPECT_EQ(static_cast<clDataLong*>(decoded.ElementAt(5))->Value(), -1);
    std::vector<std::uint8_t> copy(large.size());
    EXPECT_TRUE(decoded.ReadBinaryInto(4, copy.data(), static_cast<std::uint32_t>(copy.size())));
    EXPECT_EQ(copy, large);
}

TEST_F(LobbyElementsCodec, SmallestEncodings) {
    clDataList empty;
    // Only sub-lists get brackets. The outermost list has none of its own, so an empty one encodes
    // to no bytes at all.
    EXPECT_TRUE(Encode(empty).empty());
    clDataList holder;
    holder.AddList(empty);
    EXPECT_EQ(Encode(holder), Bytes({0x5B, 0x5D}));
    clDataList text;
    text.AddString("");
    EXPECT_EQ(Encode(text), Bytes({0x73, 0x00}));
    clDataList binary;
    binary.AddBinary(nullptr, 0);
    EXPECT_EQ(Encode(binary), Bytes({0x62, 0x00, 0x00, 0x00, 0x00}));

    clDataList decoded;
    // Decoding replaces the contents, so this element must be gone even though the body holds
    // nothing to put in its place.
    decoded.AddString("old");
    EXPECT_TRUE(Decode({}, decoded));  // zero bytes: an empty list
    EXPECT_EQ(decoded.Count(), 0u);
}

struct BodyCase {
    const char* name;
    std::vector<std::uint8_t> bytes;
    bool accepted;
    const char* tree;  // DumpTree of what the list holds afterwards
};

// Elements completed before the fault stay in the list, and nothing after it is read: in the
// second case "b" never appears. An unterminated text is kept as far as it goes, while an integer
// or binary that is cut short is left out. Missing closing brackets at the end of the body are
// accepted.
std::vector<BodyCase> BodyCases() {
    return {
        {"stray closing bracket first", Bytes({0x5D}), false, "[\n]\n"},
        {"stray closing bracket after an element",
         Bytes({0x73, 0x61, 0x00, 0x5D, 0x73, 0x62, 0x00}), false, "[\n  String->{a}\n]\n"},
        {"unknown tag", Bytes({0x73, 0x61, 0x00, 0x41}), false, "[\n  String->{a}\n]\n"},
        {"tag of a code kind that has no tag", Bytes({0x03}), false, "[\n]\n"},
        {"unterminated text keeps the bytes seen", Bytes({0x73, 0x61, 0x62}), false,
         "[\n  String->{ab}\n]\n"},
        {"integer with three bytes", Bytes({0x4C, 0x00, 0x00, 0x01}), false, "[\n]\n"},
        {"binary length 10 with 9 bytes", Bytes({0x62, 0, 0, 0, 10, 1, 2, 3, 4, 5, 6, 7, 8, 9}),
         false, "[\n]\n"},
        {"binary with two length bytes", Bytes({0x62, 0x00, 0x00}), false, "[\n]\n"},
        {"binary length near 4 GiB", Bytes({0x62, 0xFF, 0xFF, 0xFF, 0xF0, 1, 2}), false, "[\n]\n"},
        {"binary length beyond the body inside a list",
         Bytes({0x5B, 0x62, 0x00, 0x00, 0x10, 0x00, 0x5D}), false, "[\n  [\n  ]\n]\n"},
        {"failure inside a sub-list keeps the sub-list", Bytes({0x5B, 0x73, 0x78, 0x00, 0x07}),
         false, "[\n  [\n    String->{x}\n  ]\n]\n"},
        {"unterminated sub-list at the end", Bytes({0x73, 0x61, 0x00, 0x5B}), true,
         "[\n  String->{a}\n  [\n  ]\n]\n"},
        {"unterminated nested sub-lists at the end", Bytes({0x5B, 0x5B, 0x73, 0x61, 0x00}), true,
         "[\n  [\n    [\n      String->{a}\n    ]\n  ]\n]\n"},
    };
}

TEST_F(LobbyElementsCodec, MalformedBodiesAreRefusedAndKeepWhatDecoded) {
    for (const BodyCase& c : BodyCases()) {
        SCOPED_TRACE(c.name);
        clDataList list;
        // Appears in none of the expected trees, so the old contents must go even when the body is
        // refused.
        list.AddString("previous");
        EXPECT_EQ(Decode(c.bytes, list), c.accepted);
        EXPECT_EQ(Tree(list), c.tree);
    }
}

TEST_F(LobbyElementsCodec, NestingBeyondTheLimitIsRefused) {
    // Open brackets may stay unclosed at the end of a body, so a plain run of 5B is enough to test
    // the limit.
    std::vector<std::uint8_t> atLimit(MaxElementNesting, 0x5B);
    clDataList list;
    EXPECT_TRUE(Decode(atLimit, list));
    std::vector<std::uint8_t> beyond(MaxElementNesting + 1, 0x5B);
    EXPECT_FALSE(Decode(beyond, list));
    // A whole frame's worth of opening brackets must neither recurse that deep nor crash.
    std::vector<std::uint8_t> flood(3000000, 0x5B);
    EXPECT_FALSE(Decode(flood, list));
    // Closed nesting deeper than the limit, once more after elements.
    std::vector<std::uint8_t> closed = Bytes({0x73, 0x00});
    // As many closing as opening brackets, so depth is the sole reason for the refusal.
    closed.insert(closed.end(), MaxElementNesting + 1, 0x5B);
    closed.insert(closed.end(), MaxElementNesting + 1, 0x5D);
    EXPECT_FALSE(Decode(closed, list));
}

// Refuses the first allocation, then the second, and so on, until a decode needs fewer than n and
// succeeds. Each step that allocates is thus made to fail once.
TEST_F(LobbyElementsCodec, DecodingWithoutMemoryFailsCleanlyAtEveryAllocation) {
    clDataList body;
    body.AddString("name");
    clDataList sub;
    sub.AddBinary("\x01\x02\x03", 3);
    sub.Append(clDataLong::FromValue(9));
    // Stores a copy of the list inside itself, which adds a nesting level. A shared pointer here
    // would form a cycle that could not be encoded.
    sub.AddList(sub);
    body.AddList(sub);
    const auto bytes = Encode(body);
    const std::string expected = Tree(body);

    bool succeeded = false;
    // The bound of 200 ends the loop if decoding never succeeds; the check after the loop then
    // reports it.
    for (std::size_t n = 1; !succeeded && n < 200; ++n) {
        clDataList decoded;
        FailAllocation(n);
        succeeded = Decode(bytes, decoded);
        // Must be read before the counter is reset below, so that the flag speaks for this pass
        // alone.
        const bool refused = Counts().refused > 0;
        StopFailing();
        Counts().refused = 0;
        if (succeeded) {
            // Success together with a refused request would mean that a failed allocation went
            // unnoticed.
            EXPECT_FALSE(refused);
            EXPECT_EQ(Tree(decoded), expected);
        }
    }
    EXPECT_TRUE(succeeded);
}

TEST_F(LobbyElementsCodec, NumberReaders) {
    clDataList list;
    list.AddInt(-1);                        // 0
    list.AddString("12abc");                // 1
    list.AddString("abc");                  // 2
    list.AddString("  +70000");             // 3
    list.AddString("99999999999");          // 4
    list.AddString("-99999999999");         // 5
    list.AddBinary("\x01", 1);              // 6
    list.Append(clDataLong::FromValue(4));  // 7

    std::int32_t value = 0;
    std::uint32_t unsignedValue = 0;
    EXPECT_TRUE(list.ReadInt32(0, value));
    EXPECT_EQ(value, -1);
    EXPECT_TRUE(list.ReadInt32(0, unsignedValue));
    // The same -1 read into an unsigned variable keeps its bits and becomes 4294967295.
    EXPECT_EQ(unsignedValue, 0xFFFFFFFFu);
    EXPECT_TRUE(list.ReadInt32(1, value));
    // Conversion takes the leading digits and ignores the rest. Text without digits, as in the
    // next read, gives 0 and still answers true, so true does not prove that the text was a
    // number.
    EXPECT_EQ(value, 12);
    EXPECT_TRUE(list.ReadInt32(2, value));
    EXPECT_EQ(value, 0);
    std::int16_t shortValue = 0;
    std::uint16_t unsignedShort = 0;
    std::uint8_t byteValue = 0;
    EXPECT_TRUE(list.ReadInt16(3, shortValue));
    // The narrow readers keep the low bits instead of limiting the value: 70000 is 0x11170, so 16
    // bits leave 0x1170 = 4464 and 8 bits leave 0x70 = 112. Leading blanks and a plus sign are
    // accepted.
    EXPECT_EQ(shortValue, static_cast<std::int16_t>(70000 & 0xFFFF));
    EXPECT_TRUE(list.ReadInt16(3, unsignedShort));
    EXPECT_EQ(unsignedShort, 70000 & 0xFFFF);
    EXPECT_TRUE(list.ReadInt8(3, byteValue));
    EXPECT_EQ(byteValue, 70000 & 0xFF);
    EXPECT_TRUE(list.ReadInt32(4, value));
    // A text outside the 32-bit range is limited to the nearest end and still counts as read.
    EXPECT_EQ(value, INT32_MAX);
    EXPECT_TRUE(list.ReadInt32(5, value));
    EXPECT_EQ(value, INT32_MIN);

    // A marker value: the three refused reads must leave the destination untouched.
    value = 77;
    EXPECT_FALSE(list.ReadInt32(6, value));  // binary
    EXPECT_FALSE(list.ReadInt32(7, value));  // an integer element is never converted
    EXPECT_FALSE(list.ReadInt32(8, value));  // index equal to the count
    EXPECT_EQ(value, 77);
}

TEST_F(LobbyElementsCodec, TextAndBinaryReaders) {
    clDataList list;
    list.AddString("abcd");
    list.AddString("abcde");
    list.AddBinary("\x01\x02\x03\x04\x05", 5);

    // Room for four characters and the terminator, so "abcd" just fits and "abcde" is one too
    // long.
    char buffer[5];
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_TRUE(list.ReadStringInto(0, buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "abcd");
    EXPECT_FALSE(list.ReadStringInto(1, buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "abcd");  // the first four characters, terminated
    // With size 0 there is no room even for the terminator, so a text that would otherwise fit is
    // refused.
    EXPECT_FALSE(list.ReadStringInto(0, buffer, 0));
    EXPECT_FALSE(list.ReadStringInto(2, buffer, sizeof buffer));

    std::uint8_t four[4] = {9, 9, 9, 9};
    // Unlike text, binary data is never cut to fit: five bytes into a buffer of four is refused
    // and nothing is written.
    EXPECT_FALSE(list.ReadBinaryInto(2, four, 4));
    EXPECT_EQ(four[0], 9);
    std::uint8_t five[5] = {};
    EXPECT_TRUE(list.ReadBinaryInto(2, five, 5));
    EXPECT_EQ(five[4], 5);

    clDataBin binary;
    EXPECT_TRUE(list.ReadBinary(2, binary));
    EXPECT_EQ(binary.Size(), 5u);
    EXPECT_FALSE(list.ReadBinary(0, binary));
    // Receives a pointer to the list's own element, so it must not be deleted or used after the
    // list is gone.
    clDataStr* element = nullptr;
    EXPECT_TRUE(list.StringElementAt(1, element));
    EXPECT_STREQ(element->Text(), "abcde");
    EXPECT_FALSE(list.StringElementAt(2, element));
    // A reader whose destination is the element itself succeeds without copying.
    EXPECT_TRUE(list.ReadBinary(2, *static_cast<clDataBin*>(list.ElementAt(2))));
}

TEST_F(LobbyElementsCodec, ListReadersAndCopiesAreDeepAndSafeAgainstAliasing) {
    clDataList inner;
    inner.AddString("a");
    inner.AddString("b");
    clDataList list;
    list.AddString("head");
    list.AddList(inner);

    clDataList copy;
    copy.AddString("dropped");
    ASSERT_TRUE(list.ReadList(1, copy));
    EXPECT_EQ(Tree(copy), Tree(inner));
    copy.AddString("c");  // the copy shares nothing
    // Adding "c" to the copy leaves the original sub-list at two elements.
    EXPECT_EQ(static_cast<clDataList*>(list.ElementAt(1))->Count(), 2u);
    EXPECT_FALSE(list.ReadList(0, copy));

    // Reading a sub-list into the list that holds it replaces the holder by the sub-list's copy.
    ASSERT_TRUE(list.ReadList(1, list));
    EXPECT_EQ(Tree(list), Tree(inner));

    // Assigning a list from one of its own sub-lists.
    clDataList holder;
    holder.AddList(inner);
    // The same overlap through assignment: the right-hand side lives inside the list being
    // replaced.
    holder = *static_cast<clDataList*>(holder.ElementAt(0));
    EXPECT_EQ(Tree(holder), Tree(inner));
    clDataList& alias = holder;
    // Assigning a list to itself must keep its two elements rather than clear them before copying.
    holder = alias;
    EXPECT_EQ(holder.Count(), 2u);
}

TEST_F(LobbyElementsCodec, FailedListCopyLeavesTheDestinationAsItWas) {
    clDataList list;
    clDataList inner;
    inner.AddString("a");
    inner.AddString("b");
    list.AddList(inner);
    clDataList destination;
    destination.AddString("kept");
    // Counting starts here, so the request refused is the third one made by the copy itself. The
    // destination may change only after the copy is complete.
    FailAllocation(3);
    EXPECT_FALSE(list.ReadList(0, destination));
    StopFailing();
    EXPECT_EQ(Tree(destination), "[\n  String->{kept}\n]\n");
}

TEST_F(LobbyElementsCodec, DumpsAndOneLineText) {
    clDataList list;
    list.AddString("a");
    clDataList sub;
    sub.AddString("b");
    list.AddList(sub);
    list.Append(clDataLong::FromValue(7));

    std::ostringstream dump;
    list.Dump(dump, 0);
    // Dump skips the sub-list entirely, whereas the tree form below prints it with deeper
    // indentation.
    EXPECT_EQ(dump.str(), "[\n  String->{a}\n  Long->{7}\n]\n");
    EXPECT_EQ(Tree(list), "[\n  String->{a}\n  [\n    String->{b}\n  ]\n  Long->{7}\n]\n");

    list.AddBinary("\xFF\xFF", 2);
    list.AddBinary("\x0A\x0B\x0C", 3);
    const char referenced[] = "r";
    list.Append(clDataStrRef::Create(referenced));
    std::ostringstream text;
    list.WriteText(text);
    // The two-byte binary FF FF is written as the signed number -1, the three-byte one only as its
    // size between dots. The reference looks like any other text.
    EXPECT_EQ(text.str(), "[\"a\" [\"b\" ] L7  b-1 ... 3 ...\"r\" ]");
    std::ostringstream binary;
    list.ElementAt(4)->Dump(binary, 1);
    EXPECT_EQ(binary.str(), " Binary->{0A 0B 0C }\n");

    // Payload sizes: 1 + 1 + 4 + 2 + 3 + 1.
    EXPECT_EQ(list.DataSize(), 12u);
}

}  // namespace
