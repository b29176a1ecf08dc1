// The lists of files of a folder kind (the user's folders first, then the installation's) and
// the scenario list built on it: scenarios filtered by map size and player count, titled from
// the language's "Scenario.cfg" and sorted; and a scenario's description lines.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int FileListCapacity = 1024;
inline constexpr size_t FileListNameLength = 39;  // names are kept in 40 characters
inline constexpr size_t ScenarioTitleLength = 38;
inline constexpr int DescriptionLines = 20;
inline constexpr size_t DescriptionLineLength = 126;

namespace scan_word {
inline constexpr uint16_t SizeBits = 0x000F;    // widths 64, 128, 192, 256
inline constexpr uint16_t PlayerBits = 0x01F0;  // 2 to 6 players
inline constexpr uint16_t SortByTitle = 0x0200;
inline constexpr uint16_t AddNoneEntry = 0x0400;
}  // namespace scan_word

struct FileListEntry {
    int kind = 0;
    int alternative = 0;
    std::string name;
};

class FileList {
public:
    virtual ~FileList() = default;
    virtual void Clear();
    // Fills the list from every folder of the kind. A name longer than 39 characters is left
    // out and logged: cut to fit, it would name another file. Option bit 0 lists a name once.
    bool Scan(int kind, std::string_view wildcard, bool (*filter)(const std::string& path),
              uint32_t options);
    int Count() const { return static_cast<int>(entries_.size()); }
    // The entry's folder and name; empty for an index outside the list.
    std::string GetPath(int index) const;
    // The first entry of that name (either case), 0xFFFF when none.
    uint16_t FindName(std::string_view name) const;
    const std::vector<FileListEntry>& Entries() const { return entries_; }

protected:
    std::vector<FileListEntry> entries_;
    bool (*filter_)(const std::string&) = nullptr;
    uint32_t options_ = 0;
};

class ScenarioList : public FileList {
public:
    void Clear() override;
    bool Scan(uint16_t word);
    bool Refresh() { return Scan(word_); }
    // The entry's title; empty outside the list. The title names the entry wherever a map is
    // looked up by title.
    std::string GetTitle(int index) const;
    // What a map list shows for the entry: a map made in the editor that the language's texts do
    // not know shows the title its maker gave it, every other entry its title.
    std::string GetShownTitle(int index) const;
    uint16_t FindTitle(std::string_view title) const;
    uint16_t Word() const { return word_; }

private:
    void SortByTitle();
    std::vector<std::string> titles_;
    std::vector<std::string> shownTitles_;  // empty: the title
    uint16_t word_ = 0;
};

ScenarioList& GetScenarioList();
// Whether a scenario's size and player count pass a scan word.
bool ScanWordAccepts(uint16_t word, int32_t width, int32_t players);
// The scenario list's filter: the header is read (either form) and passed through the last scan
// word.
bool ReadScenarioTitleHeader(const std::string& path);

// The text after `key` at the start of a data line of a keyed text (comment lines beginning
// with "/" and blank lines skipped; the key compared in either case), at most max - 1 characters.
bool CfgFindKeyLine(const std::string& text, std::string_view key, std::string& out, size_t max);
// The description lines of a scenario: its ".txt" file beside it (".SCN" replaced) when there is
// one, else the "[SCENTEXT%02d_<file>]" lines of "Scenario.cfg".
bool LoadScenarioDescription(const std::string& path, std::vector<std::string>& out);
