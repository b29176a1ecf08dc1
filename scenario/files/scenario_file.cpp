/*
 * Builds and checks scenario headers, vets scenario names, converts between the plain and the
 * inverted form of a file, and walks a file's chunks. The chunk reader works on plain bytes, so an
 * inverted file goes through PlainScenarioBytes first. Next steps over a chunk's header only; the
 * caller then takes or skips the body before asking for the next chunk. The reader keeps its first
 * error, after which Next and Take yield nothing more.
 */
#include "scenario/files/scenario_file.h"

#include <algorithm>
#include <cstring>

#include "map/view/map_view.h"
#include "platform/bytes/bytes.h"

using tess::bytes::FourCC;
using tess::bytes::LoadU32;
using tess::bytes::StoreU32;

// A field that does not lie wholly inside the header reads as 0; SetU32 drops such a write in the
// same way.
uint32_t ScenarioHeader::U32(size_t at) const {
    return at + 4 <= bytes.size() ? LoadU32(bytes.data() + at) : 0;
}

void ScenarioHeader::SetU32(size_t at, uint32_t value) {
    if (at + 4 <= bytes.size()) StoreU32(bytes.data() + at, value);
}

// Stops at the first zero, or one byte short of the field's end when there is none.
std::string ScenarioHeader::Name() const {
    const char* p = reinterpret_cast<const char*>(bytes.data() + scenario_header::Name);
    return std::string(p, strnlen(p, ScenarioNameSize - 1));
}

void ScenarioHeader::SetName(std::string_view name) {
    uint8_t* p = bytes.data() + scenario_header::Name;
    // Cleared first, so a shorter name leaves no tail of a longer one and the last byte stays
    // zero.
    std::fill(p, p + ScenarioNameSize, 0);
    std::copy_n(name.begin(), std::min(name.size(), ScenarioNameSize - 1), p);
}

ScenarioHeader MakeScenarioHeader(std::string_view name, int width, int height, int players) {
    ScenarioHeader h;
    h.SetU32(scenario_header::Tag, FourCC("SCNH"));
    h.SetU32(scenario_header::Size, ScenarioHeaderSize);
    const std::string_view format = ScenarioFormatText;
    std::copy(format.begin(), format.end(), h.bytes.begin() + scenario_header::FormatText);
    h.SetName(name);
    h.SetU32(scenario_header::PlayerCount, static_cast<uint32_t>(players));
    h.SetU32(scenario_header::Width, static_cast<uint32_t>(width));
    h.SetU32(scenario_header::Height, static_cast<uint32_t>(height));
    h.bytes[scenario_header::HeroesFlag] = 1;
    h.bytes[scenario_header::DefaultVictory] = 1;
    h.bytes[scenario_header::PreviewFlag] = 1;
    // A new scenario's rules allow every technology level, as the set-up's own rules do; a set-up
    // that takes the scenario's rules over would otherwise forbid all production.
    h.bytes[scenario_header::Rules + 18] = 5;
    return h;
}

// Stops at the first rule broken and writes `reason` only then. Sizes are compared as signed
// numbers, so a stored 0xFFFFFFFF becomes -1 and is refused.
bool CheckScenarioHeader(const ScenarioHeader& h, std::string& reason) {
    if (h.U32(scenario_header::Tag) != FourCC("SCNH")) {
        reason = "it does not begin with a scenario header";
        return false;
    }
    const int32_t width = h.Width();
    const int32_t height = h.Height();
    if (width < 1 || width > MaxMapCells || height < 1 || height > MaxMapCells) {
        reason = "its map of " + std::to_string(width) + " x " + std::to_string(height) +
                 " cells is not 1 to " + std::to_string(MaxMapCells) + " cells a side";
        return false;
    }
    const int32_t players = h.PlayerCount();
    if (players < 0 || players > 7) {
        reason = "its player count " + std::to_string(players) + " is not 0 to 7";
        return false;
    }
    return true;
}

// Path separators, colons and ".." could lead to another folder. "a..b" is refused too, while a
// single dot passes.
bool IsSafeScenarioName(std::string_view name) {
    if (name.empty() || name.size() > MaxScenarioNameLength) return false;
    if (name.find("..") != std::string_view::npos) return false;
    for (char c : name) {
        // Unsigned, so that bytes from 0x80 up are not taken for control characters where char is
        // signed.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F || c == '/' || c == '\\' || c == ':') return false;
    }
    return true;
}

// Replaces instead of refusing, and replaces single dots too: "map.v2" becomes "map_v2". Different
// names can end up the same, as "a.b" and "a:b" do.
std::string MakeSafeScenarioFileName(std::string_view name) {
    std::string out;
    for (char c : name.substr(0, MaxScenarioNameLength)) {
        const auto u = static_cast<unsigned char>(c);
        const bool bad = u < 0x20 || u == 0x7F ||
                         std::string_view(".<>*?|\\/%;:\"'").find(c) != std::string_view::npos;
        out += bad ? '_' : c;
    }
    return out.empty() ? "_" : out;
}

// XORs the data word by word. A tail is filled up with zeros: 6 bytes make one whole word and one
// of two bytes and two zeros. No data gives 0.
uint32_t ScenarioChecksum(const uint8_t* data, size_t size) {
    uint32_t sum = 0;
    size_t i = 0;
    for (; i + 4 <= size; i += 4) sum ^= LoadU32(data + i);
    if (i < size) {
        uint8_t last[4] = {0, 0, 0, 0};
        std::copy(data + i, data + size, last);
        sum ^= LoadU32(last);
    }
    return sum;
}

bool IsInvertedScenario(const std::vector<uint8_t>& file) {
    return file.size() >= 4 && LoadU32(file.data()) == FourCC("ZV2A");
}

// A plain file comes back unchanged. An inverted one loses its 8 leading bytes, tag and check
// value, without the value being compared; one too short for them gives an empty result.
std::vector<uint8_t> PlainScenarioBytes(const std::vector<uint8_t>& file) {
    if (!IsInvertedScenario(file)) return file;
    if (file.size() < 8) return {};
    std::vector<uint8_t> plain(file.begin() + 8, file.end());
    for (auto& b : plain) b = static_cast<uint8_t>(~b);
    return plain;
}

// Starts from the body's length and adds at most 64 of its whole words in plain form, wrapping at
// 32 bits. A body of 10 bytes gives 10 plus two words; its last 2 bytes count only through the
// length.
uint32_t InvertedScenarioCheckValue(const std::vector<uint8_t>& file) {
    if (file.size() < 8) return 0;
    uint32_t sum = static_cast<uint32_t>(file.size() - 8);
    for (size_t w = 0; w < 64 && 8 + 4 * w + 4 <= file.size(); ++w) {
        sum ^= ~LoadU32(file.data() + 8 + 4 * w);
    }
    return sum;
}

std::vector<uint8_t> InvertScenarioBytes(const std::vector<uint8_t>& plain) {
    std::vector<uint8_t> file(8 + plain.size());
    StoreU32(file.data(), FourCC("ZV2A"));
    for (size_t i = 0; i < plain.size(); ++i) file[8 + i] = static_cast<uint8_t>(~plain[i]);
    // Computed last, as it reads the inverted body already in `file`; its own four bytes do not
    // enter the sum.
    StoreU32(file.data() + 4, InvertedScenarioCheckValue(file));
    return file;
}

// Lowest byte first; unprintable bytes become '?', so a damaged tag can still be shown in an
// error.
std::string TagText(uint32_t tag) {
    std::string s;
    for (int i = 0; i < 4; ++i) {
        const char c = static_cast<char>((tag >> (8 * i)) & 0xFF);
        s += (c >= 0x20 && c < 0x7F) ? c : '?';
    }
    return s;
}

// The start is held to the size, so the later `size_ - offset_` cannot wrap below zero.
ScenarioChunkReader::ScenarioChunkReader(const uint8_t* data, size_t size, std::string file,
                                         size_t start)
    : data_(data), size_(size), file_(std::move(file)), offset_(std::min(start, size)) {}

void ScenarioChunkReader::Fail(const std::string& what) {
    if (error_.empty()) {
        error_ = file_ + ": chunk '" + TagText(tag_) + "' at offset " +
                 std::to_string(chunkOffset_) + ": " + what;
    }
}

// False means either the end of the data or an error, so the caller has to look at the error to
// tell them apart.
bool ScenarioChunkReader::Next(uint32_t& tag, uint32_t& size) {
    if (!error_.empty() || offset_ >= size_) return false;
    chunkOffset_ = offset_;
    // Cleared so that an error in a cut-off header does not name the chunk before.
    tag_ = 0;
    if (size_ - offset_ < ChunkHeaderSize) {
        if (size_ - offset_ >= 4) tag_ = LoadU32(data_ + offset_);
        Fail("the chunk header is cut off");
        return false;
    }
    tag_ = LoadU32(data_ + offset_);
    chunkSize_ = LoadU32(data_ + offset_ + 4);
    // The size includes the header, so 8 is an empty body; anything less would make SkipBody's
    // subtraction wrap.
    if (chunkSize_ < ChunkHeaderSize) {
        Fail("size " + std::to_string(chunkSize_) + " is below 8");
        return false;
    }
    offset_ += ChunkHeaderSize;
    tag = tag_;
    size = chunkSize_;
    return true;
}

// Returns a pointer into the reader's data, not a copy. `count` is held against the end of the
// file, not of the chunk.
const uint8_t* ScenarioChunkReader::Take(size_t count) {
    if (!error_.empty()) return nullptr;
    if (size_ - offset_ < count) {
        Fail("its body of " + std::to_string(count) + " bytes runs past the end of the file");
        return nullptr;
    }
    const uint8_t* p = data_ + offset_;
    offset_ += count;
    return p;
}

// Skips the full body from the present offset, so it belongs directly after Next: size 20 skips 12
// bytes. After a Take it would go too far.
bool ScenarioChunkReader::SkipBody() {
    const size_t body = chunkSize_ - ChunkHeaderSize;
    if (size_ - offset_ < body) {
        Fail("size " + std::to_string(chunkSize_) + " runs past the end of the file");
        return false;
    }
    offset_ += body;
    return true;
}
