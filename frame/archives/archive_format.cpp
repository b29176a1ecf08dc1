/*
 * Translates archive headers and directory entries to and from their fixed byte layout, and
 * supplies the checksum and the byte permutation that members use. The read and write functions
 * mirror each other field by field, so a change to one needs the same change in the other. The
 * permutation and its inverse are built together once, on first use, and shared afterwards.
 */
#include "frame/archives/archive_format.h"

using tess::bytes::ByteReader;
using tess::bytes::ByteWriter;

ArchiveHeader ReadArchiveHeader(ByteReader& in) {
    ArchiveHeader h;
    h.magic = in.Text(ArchiveMagicSize, "magic");
    h.memberCount = in.U32("member count");
    h.totalSize = in.U32("total size");
    return h;
}

void WriteArchiveHeader(ByteWriter& out, uint32_t memberCount, uint32_t totalSize) {
    out.Text(ArchiveMagic, ArchiveMagicSize);
    out.U32(memberCount);
    out.U32(totalSize);
}

bool IsArchiveMagic(const std::string& magic) {
    return tess::bytes::EqualsNoCase(magic, ArchiveMagic);
}

// The fields add up to the fixed entry size: 256 + 256 for the names, four 4-byte numbers, two
// flags and 2 spare bytes make 532. The data offset therefore lies at byte 512 of an entry.
ArchiveDirEntry ReadArchiveDirEntry(ByteReader& in) {
    ArchiveDirEntry e;
    e.name = in.Text(ArchiveNameSize, "member name", true);
    e.sourcePath = in.Text(ArchiveNameSize, "source path", true);
    e.dataOffset = in.U32("data offset");
    e.size = in.U32("size");
    e.value = in.U32("value");
    e.checksum = in.U32("checksum");
    e.verify = in.U8("verify flag");
    e.scrambled = in.U8("scrambled flag");
    in.Skip(2, "spare");
    return e;
}

void WriteArchiveDirEntry(ByteWriter& out, const ArchiveDirEntry& entry) {
    out.Text(entry.name, ArchiveNameSize);
    out.Text(entry.sourcePath, ArchiveNameSize);
    out.U32(entry.dataOffset);
    out.U32(entry.size);
    out.U32(entry.value);
    out.U32(entry.checksum);
    out.U8(entry.verify);
    out.U8(entry.scrambled);
    out.Zeros(2);
}

// The count of bytes so far decides which byte of a word comes next, so the split into pieces does
// not matter. The bytes 01 02 03 04 05 give 0x04030201 ^ 0x05 = 0x04030204, whether added at once
// or as 3 and 2.
void ArchiveChecksum::Add(const uint8_t* data, size_t size) {
    size_t i = 0;
    // Finish a word begun by the previous piece.
    for (; i < size && (count_ & 3) != 0; ++i, ++count_) {
        value_ ^= static_cast<uint32_t>(data[i]) << (8 * (count_ & 3));
    }
    for (; i + 4 <= size; i += 4, count_ += 4) value_ ^= tess::bytes::LoadU32(data + i);
    for (; i < size; ++i, ++count_) {
        value_ ^= static_cast<uint32_t>(data[i]) << (8 * (count_ & 3));
    }
}

uint32_t ComputeArchiveChecksum(const uint8_t* data, size_t size) {
    ArchiveChecksum c;
    c.Add(data, size);
    return c.Value();
}

namespace {
// The two tables are inverses: unscramble[scramble[b]] is b for every byte b.
struct ScrambleTables {
    std::array<uint8_t, 256> scramble{};
    std::array<uint8_t, 256> unscramble{};
};

// Draws candidates from the set-up generator's step until all 256 byte values are placed; the
// generator has full period, so every value turns up.
const ScrambleTables& Tables() {
    static const ScrambleTables tables = [] {
        ScrambleTables t;
        std::array<bool, 256> placed{};
        uint32_t state = ScrambleTableStartValue;
        int i = 0;
        while (i < 256) {
            state = (state * 25173u + 13849u) & 0xFFFFu;
            // Scales the 16-bit state to a byte: 32768 gives 128. A state of 65535 gives 256,
            // which the next line brings back to 255.
            uint32_t candidate = state * 256u / 65535u;
            if (candidate > 255) candidate = 255;
            // A value already placed is skipped without advancing i, which keeps the table a
            // permutation.
            if (placed[candidate]) continue;
            placed[candidate] = true;
            t.scramble[i] = static_cast<uint8_t>(candidate);
            t.unscramble[candidate] = static_cast<uint8_t>(i);
            ++i;
        }
        return t;
    }();
    return tables;
}
}  // namespace

const std::array<uint8_t, 256>& ScrambleTable() {
    return Tables().scramble;
}
const std::array<uint8_t, 256>& UnscrambleTable() {
    return Tables().unscramble;
}
