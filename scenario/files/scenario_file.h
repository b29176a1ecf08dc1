// Scenario files (".SCN"): the 352-byte header, the chunk stream behind it, the inverted
// "ZV2A" form, the checksum, and the load of a whole file into the battle world. Files are read
// whole into memory and every chunk is bounded by the bytes present.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr size_t ScenarioHeaderSize = 352;
inline constexpr size_t ChunkHeaderSize = 8;
inline constexpr size_t ScenarioNameSize = 32;
inline constexpr size_t MaxScenarioNameLength = 31;
// The largest scenario file read: a 256 x 256 map full of objects stays far below it.
inline constexpr size_t MaxScenarioFileSize = 64u << 20;

namespace scenario_header {
inline constexpr size_t Tag = 0;
inline constexpr size_t Size = 4;
inline constexpr size_t FormatText = 8;  // 16 bytes
inline constexpr size_t Text = 24;       // 16 bytes
inline constexpr size_t Name = 40;       // 32 bytes
inline constexpr size_t PlayerCount = 72;
inline constexpr size_t Width = 76;
inline constexpr size_t Height = 80;
inline constexpr size_t Description = 84;  // 200 bytes
inline constexpr size_t Rules = 284;       // 44 bytes
inline constexpr size_t GameMode = 328;
inline constexpr size_t HeroesFlag = 331;
inline constexpr size_t DefaultVictory = 332;
inline constexpr size_t PreviewFlag = 333;
inline constexpr size_t Checksum = 336;
}  // namespace scenario_header

inline constexpr const char* ScenarioFormatText = "VORNHALT 0.01a";

struct ScenarioHeader {
    std::array<uint8_t, ScenarioHeaderSize> bytes{};

    uint32_t U32(size_t at) const;
    void SetU32(size_t at, uint32_t value);
    std::string Name() const;
    void SetName(std::string_view name);
    int32_t Width() const { return static_cast<int32_t>(U32(scenario_header::Width)); }
    int32_t Height() const { return static_cast<int32_t>(U32(scenario_header::Height)); }
    int32_t PlayerCount() const { return static_cast<int32_t>(U32(scenario_header::PlayerCount)); }
};

// A new header as the editor makes it: tag, size, format text, the three flags set.
ScenarioHeader MakeScenarioHeader(std::string_view name, int width, int height, int players);
// Checks a header before any world is made from it: the tag, a width and height of 1 to 256 and
// a player count of 0 to 7. False with the reason.
bool CheckScenarioHeader(const ScenarioHeader& header, std::string& reason);

// A scenario name that may join a path: 1 to 31 characters, no separator, "..", ':' or control
// character. The host sends the name in network games.
bool IsSafeScenarioName(std::string_view name);

// A scenario name made fit for a file name: characters that mean something in a path become '_'.
std::string MakeSafeScenarioFileName(std::string_view name);

// The exclusive-or of the little-endian 32-bit words of the bytes; a final partial word is
// padded with zero bytes.
uint32_t ScenarioChecksum(const uint8_t* data, size_t size);

// "ZV2A" files: the magic, a check value, then the plain file with every byte inverted.
bool IsInvertedScenario(const std::vector<uint8_t>& file);
// The plain content of a file of either form (the inverted form decoded in memory).
std::vector<uint8_t> PlainScenarioBytes(const std::vector<uint8_t>& file);
// The inverted form of plain content, with its check value.
std::vector<uint8_t> InvertScenarioBytes(const std::vector<uint8_t>& plain);
// The check value of an inverted file: (length - 8) xor the xor of the first 64 plain words.
uint32_t InvertedScenarioCheckValue(const std::vector<uint8_t>& file);

// The chunk stream behind the header. Known chunks are read by their own length (the size
// field of a map chunk may count one layer only); the size field serves to skip an unknown chunk.
// A size below 8, or a body that the bytes present do not hold, stops the stream with an error
// naming the file, the tag and the offset.
class ScenarioChunkReader {
public:
    ScenarioChunkReader(const uint8_t* data, size_t size, std::string file, size_t start);
    // The next chunk header; false at the end of the bytes or on an error (see Error()).
    bool Next(uint32_t& tag, uint32_t& size);
    // The next `count` body bytes of the current chunk, null (with an error) when they are
    // not all there.
    const uint8_t* Take(size_t count);
    // Skips the current chunk by its size field.
    bool SkipBody();
    bool Failed() const { return !error_.empty(); }
    const std::string& Error() const { return error_; }
    size_t Offset() const { return offset_; }

private:
    void Fail(const std::string& what);
    const uint8_t* data_;
    size_t size_;
    std::string file_;
    size_t offset_;
    size_t chunkOffset_ = 0;
    uint32_t tag_ = 0;
    uint32_t chunkSize_ = 0;
    std::string error_;
};

std::string TagText(uint32_t tag);
