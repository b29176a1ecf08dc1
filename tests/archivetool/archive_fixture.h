// Test helpers: archives written byte by byte from the format, an independent reader for what
// the tool writes, and a temporary folder that serves as the tool's folder.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace rsqtest {

struct FixtureMember {
    std::string name;
    std::string data;
    std::string secondName;
    std::string tail;  // 12 bytes; empty means a pattern made from the member's index
};

struct ArchiveLayout {
    std::vector<std::uint32_t> gapBefore;  // filler bytes before each member's data
    bool reverseData = false;              // data of the last member first
};

// Four bytes, lowest first.
std::string Le32(std::uint32_t value);

// The 12-byte tail that BuildArchive gives member `index` when the member names none.
std::string DefaultTail(std::size_t index);

// A whole archive: header ("rsq File 1.00" in 20 bytes, count, total size), 532-byte entries,
// then the data, placed as the layout says.
std::string BuildArchive(const std::vector<FixtureMember>& members,
                         const ArchiveLayout& layout = {});

// Just a header with the given count and total size fields.
std::string BuildHeader(std::uint32_t count, std::uint32_t totalSize);

struct ParsedMember {
    std::string name;
    std::string secondName;
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
    std::string tail;
    std::string data;
};

struct ParsedArchive {
    std::string magic;  // the 20-byte magic field
    std::uint32_t count = 0;
    std::uint32_t totalSize = 0;
    std::vector<ParsedMember> members;
};

// Reads an archive back; adds a test failure and returns false on any field out of bounds.
bool ParseArchive(const std::string& bytes, ParsedArchive& archive);

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return path_; }
    std::string PathOf(const std::string& name) const { return path_ + "/" + name; }
    void Write(const std::string& name, const std::string& bytes) const;
    std::string Read(const std::string& name) const;
    bool Exists(const std::string& name) const;
    // Every file below the folder with its content, for checking that nothing changed.
    std::map<std::string, std::string> Snapshot() const;

private:
    std::string path_;
};

}  // namespace rsqtest
