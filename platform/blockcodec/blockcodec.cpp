#include "platform/blockcodec/blockcodec.h"

#include <array>
#include <utility>
#include <vector>

namespace tess::blockcodec {
namespace {

// FNV-1a over the key, folded with a salt so the three scramblers draw unrelated streams.
uint32_t KeyHash(std::string_view key, uint32_t salt) {
    uint32_t h = 2166136261u ^ salt;
    for (char c : key) {
        h ^= static_cast<uint8_t>(c);
        h *= 16777619u;
    }
    return h;
}

// A small generator (xorshift32 followed by a multiply) for the key-derived streams and shuffles.
class KeyStream {
public:
    explicit KeyStream(uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}
    uint32_t Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_ * 0x2545F491u;
    }
    // A value 0 .. bound - 1 (bound > 0).
    uint32_t Below(uint32_t bound) {
        return static_cast<uint32_t>((uint64_t{Next()} * bound) >> 32);
    }

private:
    uint32_t state_;
};

const std::array<uint32_t, 256>& CrcTable() {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    return table;
}

}  // namespace

uint32_t CRCBlock(const void* block, size_t length) {
    const uint8_t* p = static_cast<const uint8_t*>(block);
    const auto& table = CrcTable();
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < length; ++i) crc = table[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

void EncryptXORBlock(void* block, size_t length, std::string_view key) {
    uint8_t* p = static_cast<uint8_t*>(block);
    KeyStream stream(KeyHash(key, 0x584F5231u));
    for (size_t i = 0; i < length; ++i) {
        uint8_t k = static_cast<uint8_t>(stream.Next() >> 24);
        if (!key.empty()) k ^= static_cast<uint8_t>(key[i % key.size()]);
        p[i] ^= k;
    }
}

void EncryptSubstitutionBlock(void* block, size_t length, std::string_view key) {
    // Shuffle the 256 byte values, then swap each value with its neighbour in the shuffled order:
    // 128 disjoint pairs, so the mapping undoes itself.
    std::array<uint8_t, 256> order{};
    for (int i = 0; i < 256; ++i) order[i] = static_cast<uint8_t>(i);
    KeyStream stream(KeyHash(key, 0x53554231u));
    for (uint32_t i = 255; i > 0; --i) std::swap(order[i], order[stream.Below(i + 1)]);
    std::array<uint8_t, 256> map{};
    for (int i = 0; i < 256; i += 2) {
        map[order[i]] = order[i + 1];
        map[order[i + 1]] = order[i];
    }
    uint8_t* p = static_cast<uint8_t*>(block);
    for (size_t i = 0; i < length; ++i) p[i] = map[p[i]];
}

void EncryptTranspositionBlock(void* block, size_t length, std::string_view key) {
    if (length < 2) return;
    // The shuffle depends on the block length too, so blocks of other lengths pair differently.
    std::vector<uint32_t> order(length);
    for (size_t i = 0; i < length; ++i) order[i] = static_cast<uint32_t>(i);
    KeyStream stream(KeyHash(key, 0x54525331u) ^ static_cast<uint32_t>(length * 0x9E3779B1u));
    for (size_t i = length - 1; i > 0; --i) {
        std::swap(order[i], order[stream.Below(static_cast<uint32_t>(i + 1))]);
    }
    uint8_t* p = static_cast<uint8_t*>(block);
    for (size_t i = 0; i + 1 < length; i += 2) std::swap(p[order[i]], p[order[i + 1]]);
}

}  // namespace tess::blockcodec
