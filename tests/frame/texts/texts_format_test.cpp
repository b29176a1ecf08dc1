#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "frame/texts/text_format.h"

namespace {

struct Case {
    const char* format;
    std::vector<TextArg> args;
    const char* expected;
    bool ok;
};

TEST(FrameTextsFormat, WritesTheDataTextsForms) {
    const Case cases[] = {
        {"%d units", {12}, "12 units", true},
        {"%ld gold", {-7}, "-7 gold", true},
        {"[%04d] %s", {42, "Sword"}, "[0042] Sword", true},
        {"%-5s|%5s|", {"ab", "cd"}, "ab   |   cd|", true},
        {"%.2s", {"abcdef"}, "ab", true},
        {"%c%c", {'O', 'K'}, "OK", true},
        {"%x %X %o %u", {255, 255, 8, 3u}, "ff FF 10 3", true},
        {"%.1f GHz", {2.1}, "2.1 GHz", true},
        {"100%% sure", {}, "100% sure", true},
        {"%s", {static_cast<const char*>(nullptr)}, "", true},
        {"no conversions", {1, 2}, "no conversions", true},
    };
    for (const Case& c : cases) {
        std::string out;
        EXPECT_EQ(FormatText(out, c.format, c.args.data(), c.args.size()), c.ok) << c.format;
        EXPECT_EQ(out, c.expected) << c.format;
    }
}

TEST(FrameTextsFormat, DataLongIsThirtyTwoBitsAndLengthsCut) {
    // "%ld" of the data means 32 bits: a wider value wraps as it did in the original program.
    EXPECT_EQ(FormatText("%ld", {static_cast<long long>(UINT32_MAX)}), "-1");
    EXPECT_EQ(FormatText("%hd", {65535}), "-1");
    EXPECT_EQ(FormatText("%hhu", {257}), "1");
    EXPECT_EQ(FormatText("%lld", {static_cast<long long>(INT64_MIN)}), "-9223372036854775808");
}

TEST(FrameTextsFormat, BadConversionsStayAsTextAndNeverCrash) {
    const Case cases[] = {
        {"%s has %d", {"Ann"}, "Ann has %d", false},  // argument missing
        {"%d gold", {"many"}, "%d gold", false},      // text for a number
        {"%s and %s", {7, "b"}, "%s and b", false},   // number for a text
        {"%n%p", {1, 2}, "%n%p", false},              // never written
        {"%*d", {5, 6}, "%*d", false},                // no width from arguments
        {"%99999d", {1}, "%99999d", false},           // absurd width
        {"end %", {}, "end %", false},                // lone "%" at the end
        {"%f", {3}, "%f", false},                     // integer for a real
    };
    for (const Case& c : cases) {
        std::string out;
        EXPECT_EQ(FormatText(out, c.format, c.args.data(), c.args.size()), c.ok) << c.format;
        EXPECT_EQ(out, c.expected) << c.format;
    }
}

}  // namespace
