/*
 * Checks three keyed scramblers that rewrite a buffer in place, together with a 32-bit check value
 * over a block. Applying a scrambler a second time with the same key must restore the bytes, so
 * the tests have no separate decoding call. The properties shared by the scramblers run through
 * one table of function pointers, and the later tests pin what is special to one of them. Inputs
 * come from a deterministic generator, which is what lets the last test compare against literal
 * outputs.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "platform/blockcodec/blockcodec.h"

using namespace tess::blockcodec;

namespace {

using Bytes = std::vector<uint8_t>;
using Scrambler = void (*)(void*, size_t, std::string_view);

// Byte i is (i * 31 + i / 8) modulo 256: i = 9 gives 279 + 1 = 280, stored as 24. The fixed
// vectors below are computed from this sequence, so changing the formula invalidates them.
Bytes Sample(size_t n) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(i * 31 + (i >> 3));
    return b;
}

std::string Hex(const Bytes& b) {
    std::string s;
    // Room for two hex digits and the terminating zero that snprintf writes.
    char two[3];
    for (uint8_t v : b) {
        std::snprintf(two, sizeof two, "%02x", v);
        s += two;
    }
    return s;
}

const struct {
    const char* name;
    Scrambler fn;
} kScramblers[] = {{"xor", EncryptXORBlock},
                   {"substitution", EncryptSubstitutionBlock},
                   {"transposition", EncryptTranspositionBlock}};

TEST(PlatformBlockCodec, CheckValueIsCrc32OfBytesAndLength) {
    EXPECT_EQ(CRCBlock("123456789", 9), 0xCBF43926u);
    EXPECT_EQ(CRCBlock("", 0), 0u);
    const uint8_t zeros[2] = {0, 0};
    EXPECT_NE(CRCBlock(zeros, 1), CRCBlock(zeros, 2));  // trailing zero bytes count
    Bytes a = Sample(2048), b = a;
    b[1000] ^= 0x10;
    EXPECT_NE(CRCBlock(a.data(), a.size()), CRCBlock(b.data(), b.size()));
}

TEST(PlatformBlockCodec, EachScramblerUndoesItselfAndKeepsTheLength) {
    const std::string keys[] = {"", "k", "four word key phrase here", std::string(300, 'z')};
    for (const auto& s : kScramblers) {
        for (size_t n : {0u, 1u, 2u, 3u, 129u, 2047u, 2048u}) {
            for (const std::string& key : keys) {
                Bytes original = Sample(n), block = original;
                s.fn(block.data(), block.size(), key);
                ASSERT_EQ(block.size(), n);
                // An empty block cannot change and a single byte has nowhere to move, so a visible
                // difference is demanded only of the longer blocks: 129, 2047 and 2048 bytes.
                if (n >= 16) {
                    EXPECT_NE(block, original) << s.name << " n=" << n;
                }
                s.fn(block.data(), block.size(), key);
                EXPECT_EQ(block, original) << s.name << " n=" << n << " key=" << key.size();
            }
        }
    }
}

TEST(PlatformBlockCodec, ScramblersDependOnTheKey) {
    for (const auto& s : kScramblers) {
        Bytes a = Sample(256), b = a;
        s.fn(a.data(), a.size(), "alpha");
        s.fn(b.data(), b.size(), "alphb");
        EXPECT_NE(a, b) << s.name;
        // Unscrambling with another key does not give the plain bytes back.
        s.fn(a.data(), a.size(), "alphb");
        EXPECT_NE(a, Sample(256)) << s.name;
    }
}

TEST(PlatformBlockCodec, SubstitutionSwapsByteValuesInPairs) {
    Bytes all(256);
    for (int i = 0; i < 256; ++i) all[i] = static_cast<uint8_t>(i);
    EncryptSubstitutionBlock(all.data(), all.size(), "key");
    std::set<uint8_t> values(all.begin(), all.end());
    EXPECT_EQ(values.size(), 256u);
    for (int i = 0; i < 256; ++i) {
        EXPECT_NE(all[i], i);       // no value keeps itself
        EXPECT_EQ(all[all[i]], i);  // its partner maps back
    }
}

TEST(PlatformBlockCodec, TranspositionOnlyMovesBytes) {
    Bytes block = Sample(2048), original = block;
    EncryptTranspositionBlock(block.data(), block.size(), "key");
    // Multisets keep repeat counts. With 2048 bytes and at most 256 values there must be
    // duplicates, and a plain set would miss a byte copied over another.
    std::multiset<uint8_t> a(block.begin(), block.end()), b(original.begin(), original.end());
    EXPECT_EQ(a, b);
}

TEST(PlatformBlockCodec, SavedGameChainRoundTrips) {
    const char* key = "amber river stone night";
    for (size_t n : {1u, 2048u, 1500u}) {
        Bytes block = Sample(n), original = block;
        EncryptXORBlock(block.data(), n, key);
        EncryptSubstitutionBlock(block.data(), n, key);
        EncryptTranspositionBlock(block.data(), n, key);
        // The steps are undone in reverse order, last one first, because each undoes itself only
        // on the exact bytes it produced.
        EncryptTranspositionBlock(block.data(), n, key);
        EncryptSubstitutionBlock(block.data(), n, key);
        EncryptXORBlock(block.data(), n, key);
        EXPECT_EQ(block, original);
    }
}

// Files scrambled by one build must read back in the next: the outputs are fixed.
TEST(PlatformBlockCodec, FixedVectors) {
    const Bytes plain = Sample(16);
    const char* key = "Key0123456789abcdef";
    struct {
        Scrambler fn;
        const char* hex;
    } vectors[] = {{EncryptXORBlock, "7632ce1ff770569cabc73a821771fab9"},
                   {EncryptSubstitutionBlock, "eb2d60b113407d3b2bec06b81e02e361"},
                   {EncryptTranspositionBlock, "d2941856bad97c9b373ef95db31f7500"}};
    for (const auto& v : vectors) {
        // Each vector starts from a fresh copy, since the scramblers overwrite their input.
        Bytes block = plain;
        v.fn(block.data(), block.size(), key);
        EXPECT_EQ(Hex(block), v.hex);
    }
    EXPECT_EQ(CRCBlock(plain.data(), plain.size()), 860609020u);
}

}  // namespace
