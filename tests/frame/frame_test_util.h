// Helpers of the frame tests: a temporary folder that is also the working folder, file bytes, and
// archives written byte by byte from the format (independently of the code under test).
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace frametest {

using Bytes = std::vector<uint8_t>;

// A fresh folder under the system's temporary folder, made the working folder for the test's
// duration.
class TempWorkFolder {
public:
    TempWorkFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tessframe-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(path_);
    }
    ~TempWorkFolder() {
        std::error_code ec;
        std::filesystem::current_path(previous_, ec);
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
    std::filesystem::path previous_;
};

inline void WriteBytes(const std::filesystem::path& path, const Bytes& bytes) {
    std::filesystem::create_directories(path.parent_path().empty() ? "." : path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

inline Bytes ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline Bytes Text(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

inline void PutU32(Bytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
inline uint32_t GetU32(const Bytes& b, size_t at) {
    return b.at(at) | (b.at(at + 1) << 8) | (b.at(at + 2) << 16) |
           (static_cast<uint32_t>(b.at(at + 3)) << 24);
}
inline void PutField(Bytes& b, const std::string& text, size_t size) {
    for (size_t i = 0; i < size; ++i)
        b.push_back(i < text.size() ? static_cast<uint8_t>(text[i]) : 0);
}

// XOR of little-endian words, the last one zero-padded at its high end.
inline uint32_t XorWords(const Bytes& data) {
    uint32_t sum = 0;
    for (size_t i = 0; i < data.size(); ++i) sum ^= static_cast<uint32_t>(data[i]) << (8 * (i % 4));
    return sum;
}

struct Member {
    Member(std::string name_, std::string source_, Bytes stored_, uint32_t value_ = 0,
           uint8_t verify_ = 0, uint8_t scrambled_ = 0,
           std::optional<uint32_t> checksum_ = std::nullopt)
        : name(std::move(name_)),
          source(std::move(source_)),
          stored(std::move(stored_)),
          value(value_),
          verify(verify_),
          scrambled(scrambled_),
          checksum(checksum_) {}
    std::string name;
    std::string source;
    Bytes stored;  // the bytes as they lie in the archive
    uint32_t value = 0;
    uint8_t verify = 0;
    uint8_t scrambled = 0;
    std::optional<uint32_t> checksum;  // default: the checksum of `stored`
};

// Offset of directory entry i (from 0) and of its fields.
inline size_t EntryAt(size_t i) {
    return 28 + 532 * i;
}
inline constexpr size_t kOffsetField = 512, kSizeField = 516, kValueField = 520,
                        kChecksumField = 524, kVerifyField = 528, kScrambledField = 529;

// A well-formed archive: header, directory, data without gaps in directory order.
inline Bytes BuildArchive(const std::vector<Member>& members) {
    size_t total = 28 + 532 * members.size();
    for (const Member& m : members) total += m.stored.size();
    Bytes b;
    PutField(b, "rsq File 1.00", 20);
    PutU32(b, static_cast<uint32_t>(members.size()));
    PutU32(b, static_cast<uint32_t>(total));
    uint32_t offset = static_cast<uint32_t>(28 + 532 * members.size());
    for (const Member& m : members) {
        PutField(b, m.name, 256);
        PutField(b, m.source, 256);
        PutU32(b, offset);
        PutU32(b, static_cast<uint32_t>(m.stored.size()));
        PutU32(b, m.value);
        PutU32(b, m.checksum ? *m.checksum : XorWords(m.stored));
        b.push_back(m.verify);
        b.push_back(m.scrambled);
        b.push_back(0);
        b.push_back(0);
        offset += static_cast<uint32_t>(m.stored.size());
    }
    for (const Member& m : members) b.insert(b.end(), m.stored.begin(), m.stored.end());
    return b;
}

inline Bytes Pattern(size_t size, uint8_t seed) {
    Bytes b(size);
    for (size_t i = 0; i < size; ++i) b[i] = static_cast<uint8_t>(seed + i * 7 + (i >> 8));
    return b;
}

}  // namespace frametest
