/*
 * Writes archives byte by byte from plain structs and reads bytes back into structs, using layout
 * constants and little-endian helpers of its own. BuildArchive places the member data first,
 * because the directory that precedes it in the file needs the offsets. ParseArchive checks each
 * range before reading it. Parsing and folder errors are reported as gtest failures, so callers
 * must run inside a test.
 */
#include "tests/archivetool/archive_fixture.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace rsqtest {

namespace {

// A 20-byte text field plus two 32-bit numbers.
constexpr std::uint32_t HeaderSize = 28;
// Two 256-byte names, offset, size and a 12-byte tail: 512 + 8 + 12.
constexpr std::uint32_t EntrySize = 532;

// Cuts as well as pads: text of `size` characters or more leaves no zero byte in the field.
std::string Padded(const std::string& text, std::size_t size) {
    std::string field = text.substr(0, size);
    field.resize(size, '\0');
    return field;
}

// Does no bounds check: the caller must know that four bytes exist at `offset`.
std::uint32_t ReadLe32(const std::string& bytes, std::size_t offset) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) {
        // Without the unsigned cast, a byte of 0x80 or more would sign-extend where char is signed
        // and spoil the higher bits.
        value =
            value << 8 | static_cast<unsigned char>(bytes[offset + static_cast<std::size_t>(i)]);
    }
    return value;
}

// With no zero byte, find gives npos and the whole field is returned.
std::string UpToZero(const std::string& field) {
    return field.substr(0, field.find('\0'));
}

}  // namespace

std::string Le32(std::uint32_t value) {
    std::string out;
    for (int i = 0; i < 4; ++i) out += static_cast<char>((value >> (8 * i)) & 0xff);
    return out;
}

std::string DefaultTail(std::size_t index) {
    std::string tail;
    // Member 1 gets 0x90 to 0x9B. The cast keeps the low byte, so member 16 repeats the tail of
    // member 0.
    for (std::size_t i = 0; i < 12; ++i) tail += static_cast<char>(0x80 + index * 16 + i);
    return tail;
}

std::string BuildHeader(std::uint32_t count, std::uint32_t totalSize) {
    return Padded("rsq File 1.00", 20) + Le32(count) + Le32(totalSize);
}

std::string BuildArchive(const std::vector<FixtureMember>& members, const ArchiveLayout& layout) {
    const auto count = static_cast<std::uint32_t>(members.size());
    std::vector<std::size_t> order(members.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = layout.reverseData ? order.size() - 1 - i : i;
    }
    std::vector<std::uint32_t> offsets(members.size());
    std::string data;
    const std::uint32_t dataStart = HeaderSize + EntrySize * count;
    for (std::size_t index : order) {
        // Gaps are looked up by member, not by place in the data, and members beyond the end of
        // the list get none. The filler goes in before the offset is taken, so the offset points
        // past it.
        if (index < layout.gapBefore.size()) data.append(layout.gapBefore[index], '\xEE');
        offsets[index] = dataStart + static_cast<std::uint32_t>(data.size());
        data += members[index].data;
    }
    std::string bytes = BuildHeader(count, dataStart + static_cast<std::uint32_t>(data.size()));
    // The directory keeps the order of `members` even when the data is reversed; only the offsets
    // show the difference.
    for (std::size_t i = 0; i < members.size(); ++i) {
        const FixtureMember& m = members[i];
        bytes += Padded(m.name, 256);
        bytes += Padded(m.secondName, 256);
        bytes += Le32(offsets[i]);
        bytes += Le32(static_cast<std::uint32_t>(m.data.size()));
        bytes += m.tail.empty() ? DefaultTail(i) : Padded(m.tail, 12);
    }
    return bytes + data;
}

bool ParseArchive(const std::string& bytes, ParsedArchive& archive) {
    if (bytes.size() < HeaderSize) {
        ADD_FAILURE() << "archive of " << bytes.size() << " bytes has no header";
        return false;
    }
    archive.magic = bytes.substr(0, 20);
    archive.count = ReadLe32(bytes, 20);
    archive.totalSize = ReadLe32(bytes, 24);
    // Computed in 64 bits, since a large count would wrap in 32 and slip past this check. Passing
    // it makes every directory read in the loop in range.
    if (HeaderSize + std::uint64_t{EntrySize} * archive.count > bytes.size()) {
        ADD_FAILURE() << "directory of " << archive.count << " entries passes the end";
        return false;
    }
    archive.members.clear();
    for (std::uint32_t i = 0; i < archive.count; ++i) {
        const std::size_t at = HeaderSize + std::size_t{EntrySize} * i;
        ParsedMember m;
        m.name = UpToZero(bytes.substr(at, 256));
        m.secondName = UpToZero(bytes.substr(at + 256, 256));
        m.offset = ReadLe32(bytes, at + 512);
        m.size = ReadLe32(bytes, at + 516);
        m.tail = bytes.substr(at + 520, 12);
        // In 32 bits, offset 0xFFFFFFFF with size 2 would wrap to 1 and look valid.
        if (std::uint64_t{m.offset} + m.size > bytes.size()) {
            ADD_FAILURE() << "member " << i + 1 << " data passes the end";
            return false;
        }
        m.data = bytes.substr(m.offset, m.size);
        archive.members.push_back(m);
    }
    return true;
}

TempFolder::TempFolder() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/rsq-test-XXXXXX";
    // mkdtemp replaces the X's in the string itself, so the path is stored only after the call.
    if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "cannot create " << pattern;
    path_ = pattern;
}

TempFolder::~TempFolder() {
    // The error_code overload reports a failed removal here instead of throwing from the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void TempFolder::Write(const std::string& name, const std::string& bytes) const {
    // Binary mode keeps line ends as given. A subfolder in `name` must already exist, as opening
    // does not create it.
    std::ofstream out(PathOf(name), std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out) ADD_FAILURE() << "cannot write " << name;
}

std::string TempFolder::Read(const std::string& name) const {
    std::ifstream in(PathOf(name), std::ios::binary);
    if (!in) {
        ADD_FAILURE() << "cannot read " << name;
        return {};
    }
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool TempFolder::Exists(const std::string& name) const {
    return std::filesystem::exists(PathOf(name));
}

std::map<std::string, std::string> TempFolder::Snapshot() const {
    std::map<std::string, std::string> files;
    for (const auto& item : std::filesystem::recursive_directory_iterator(path_)) {
        const std::string relative = std::filesystem::relative(item.path(), path_).string();
        // Folders are listed too, so an added or removed empty folder changes the snapshot.
        files[relative] = item.is_regular_file() ? Read(relative) : std::string("<folder>");
    }
    return files;
}

}  // namespace rsqtest
