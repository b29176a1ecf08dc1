/*
 * Builds the list of scenarios a player can choose from, with their titles and description texts.
 * ScenarioList::Scan keeps its selection word in a static, because the filter that FileList::Scan
 * calls for each file is a plain function and takes only a path. The files that pass get a title
 * from Scenario.cfg or, failing that, from their own header. The entries, titles and shown titles
 * are parallel vectors, so any insertion or reordering must be done to all three. The static word
 * and the list from GetScenarioList are shared, so scans must not overlap.
 */
#include "scenario/list/scenario_list.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "frame/settings/command_line.h"
#include "frame/system/logs.h"
#include "frame/system/user_folders.h"
#include "frame/texts/string_table.h"
#include "platform/bytes/bytes.h"
#include "platform/files/files.h"
#include "records/game_mode.h"
#include "scenario/files/scenario_file.h"
#include "scenario/files/scenario_load.h"

namespace {

// The sizes are compared first because std::equal reads as many characters of `b` as `a` has. The
// casts are needed because std::tolower is undefined for negative char values.
bool SameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Starts at 0, which ScanWordAccepts takes as no limit, so the header filter also works before the
// first scan.
uint16_t& LastScanWord() {
    static uint16_t word = 0;
    return word;
}

// A failed read looks the same as an empty file; callers take both as having no texts.
std::string ReadText(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (!tess::files::ReadWholeFile(path, bytes, 4u << 20)) return {};
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace

void FileList::Clear() {
    entries_.clear();
    filter_ = nullptr;
    options_ = 0;
}

// Returns true even when nothing was found, so callers must look at Count().
bool FileList::Scan(int kind, std::string_view wildcard, bool (*filter)(const std::string&),
                    uint32_t options) {
    Clear();
    filter_ = filter;
    options_ = options;
    for (uint16_t n = 0; Count() < FileListCapacity; ++n) {
        const int alternative = GetFolderAlternative(kind, n);
        if (alternative < 0) break;
        const std::string folder = GetFolderByKind(kind, alternative);
        // An empty folder would turn the pattern into one rooted at "\\", so it is skipped.
        if (folder.empty()) continue;
        for (const auto& found : tess::files::FindFiles(folder + "\\" + std::string(wildcard))) {
            if (Count() >= FileListCapacity) break;
            if (found.isFolder) continue;
            if (found.name.size() > FileListNameLength) {
                LogPrintf(StartupLog(),
                          "File list: %s\\%s is left out: its name is longer than "
                          "%zu characters.\n",
                          folder.c_str(), found.name.c_str(), FileListNameLength);
                continue;
            }
            // The filter runs before the duplicate test, so a file refused in one folder does not
            // hide a usable one of the same name in a later folder.
            if (filter_ != nullptr && !filter_(folder + "\\" + found.name)) continue;
            // With bit 0 set, the first folder to supply a name wins; letter case is ignored.
            if ((options_ & 1) != 0 && FindName(found.name) != 0xFFFF) continue;
            entries_.push_back({kind, alternative, found.name});
        }
    }
    return true;
}

// The folder is looked up again on each call, so the path follows the current folder settings and
// not those of the scan.
std::string FileList::GetPath(int index) const {
    if (index < 0 || index >= Count()) return {};
    const FileListEntry& e = entries_[static_cast<size_t>(index)];
    return GetFolderByKind(e.kind, e.alternative) + "\\" + e.name;
}

// Returns the first match ignoring case, or 0xFFFF for none.
uint16_t FileList::FindName(std::string_view name) const {
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (SameText(entries_[i].name, name)) return static_cast<uint16_t>(i);
    }
    return 0xFFFF;
}

void ScenarioList::Clear() {
    titles_.clear();
    shownTitles_.clear();
    FileList::Clear();
}

// A group of bits limits the list only when at least one of its bits is set, and a map must pass
// both groups.
bool ScanWordAccepts(uint16_t word, int32_t width, int32_t players) {
    // These are the words made up of bits 512 and 1024 alone, which say nothing about size or
    // players.
    if (word == 0 || word == 512 || word == 1024 || word == 1536) return true;
    if ((word & scan_word::SizeBits) != 0) {
        // Bits 0 to 3 stand for widths 64, 128, 192 and 256: 128 / 64 - 1 = 1 tests bit 1. A width
        // of 100 also divides down to bit 0, so the remainder test has to refuse it. The range
        // tests come before the shift, as a width of 0 gives bit -1.
        const int bit = width / 64 - 1;
        if (width % 64 != 0 || bit < 0 || bit > 3 || (word & (1u << bit)) == 0) return false;
    }
    if ((word & scan_word::PlayerBits) != 0) {
        // Bits 4 to 8 stand for 2 to 6 players, so 3 players test bit 5.
        const int bit = players - 2 + 4;
        if (players < 2 || players > 6 || (word & (1u << bit)) == 0) return false;
    }
    return true;
}

// The title the editor keeps in a scenario's header (its first line, cut to a list row), or
// empty when the file has none or it could not name the map in the list's lookups.
static std::string HeaderTitle(const std::string& path) {
    std::vector<uint8_t> start;
    if (!tess::files::ReadFileStart(path, start, 8 + ScenarioHeaderSize)) return {};
    ScenarioHeader header;
    std::string reason;
    if (!ReadScenarioHeaderFromBytes(start, header, reason)) return {};
    const char* text =
        reinterpret_cast<const char*>(header.bytes.data()) + scenario_header::Description;
    // The length is bounded because the header text may lack a terminating zero.
    std::string title(text, strnlen(text, 200));
    title = title.substr(0, title.find_first_of("\r\n"));
    // Cut before the trailing spaces are removed, so a cut that falls just after a space leaves
    // none behind.
    if (title.size() > ScenarioTitleLength) title.resize(ScenarioTitleLength);
    while (!title.empty() && title.back() == ' ') title.pop_back();
    if (!tess::files::IsSafeFileName(title)) return {};
    return title;
}

// The filter for ScenarioList::Scan. It reads only the start of the file and puts the cheap tests
// of form and mode before the header. In game mode 4 inverted files are refused; online in mode 1
// only inverted files with a matching check word pass.
bool ReadScenarioTitleHeader(const std::string& path) {
    std::vector<uint8_t> start;
    if (!tess::files::ReadFileStart(path, start, 8 + ScenarioHeaderSize)) return false;
    const bool online = IsPlayingOnline() != 0 && GetGameMode() == 1;
    if (IsInvertedScenario(start)) {
        if (GetGameMode() == 4) return false;
        if (online) {
            std::vector<uint8_t> head;
            const int64_t size = tess::files::FileSize(path);
            // The size test also keeps `size - 8` below from going negative.
            if (size < 8 || !tess::files::ReadFileStart(path, head, 8 + 256)) return false;
            const uint32_t stored = tess::bytes::LoadU32(head.data() + 4);
            // The check starts from the size without the 8 leading bytes and takes in up to 64
            // stored words, inverted. Over all 64 words the inversions cancel out, leaving the
            // size XORed with the words themselves. In a shorter file an incomplete last word is
            // left out.
            uint32_t check = static_cast<uint32_t>(size - 8);
            for (size_t w = 0; w < 64 && 8 + 4 * w + 4 <= head.size(); ++w) {
                check ^= ~tess::bytes::LoadU32(head.data() + 8 + 4 * w);
            }
            if (check != stored) return false;
        }
    } else if (online) {
        return false;
    }
    ScenarioHeader header;
    std::string reason;
    if (!ReadScenarioHeaderFromBytes(start, header, reason)) return false;
    return ScanWordAccepts(LastScanWord(), header.Width(), header.PlayerCount());
}

// Finds the first line that starts with the key, ignoring case, and skips one separator character:
// "[SCEN_A.SCN] Island" gives "Island". A line with the key and no value still returns true, with
// `out` empty. `max` counts a terminator, so 65 allows 64 characters.
bool CfgFindKeyLine(const std::string& text, std::string_view key, std::string& out, size_t max) {
    out.clear();
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string_view line(text.data() + at, end - at);
        // After a last line without a newline this passes the end of the text, which ends the
        // loop.
        at = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.front() == '/') continue;
        if (line.size() < key.size() || !SameText(line.substr(0, key.size()), key)) continue;
        if (line.size() > key.size() + 1) {
            out = std::string(line.substr(key.size() + 1, max > 1 ? max - 1 : 1));
        }
        return true;
    }
    return false;
}

bool ScenarioList::Scan(uint16_t word) {
    word_ = word;
    // Must be set before FileList::Scan, whose filter reads it for every file.
    LastScanWord() = word;
    FileList::Scan(FolderScenarios, "*.SCN", ReadScenarioTitleHeader, 1);
    titles_.clear();
    shownTitles_.clear();
    const std::string cfg = ReadText(GetLanguageFolder() + "Scenario.cfg");
    for (size_t i = 0; i < entries_.size(); ++i) {
        const FileListEntry& e = entries_[i];
        std::string title = GetFileNameFromPath(e.name);
        std::string found;
        std::string shown;
        if (!cfg.empty() &&
            CfgFindKeyLine(cfg, "[SCEN_" + e.name + "]", found, ScenarioTitleLength + 1)) {
            title = found;
        } else {
            // A map the language's texts do not know, made in the editor, is shown by the title
            // its maker gave it; the list still names it by its file.
            shown = HeaderTitle(GetPath(static_cast<int>(i)));
        }
        titles_.push_back(title);
        shownTitles_.push_back(shown);
    }
    // Two rows that read alike could not be told apart: a title another map already shows gives
    // way to the file's name.
    for (size_t i = 0; i < shownTitles_.size(); ++i) {
        if (shownTitles_[i].empty()) continue;
        for (size_t j = 0; j < titles_.size(); ++j) {
            const std::string& other = shownTitles_[j].empty() ? titles_[j] : shownTitles_[j];
            // An earlier row always counts, a later one only if it has no shown title, since
            // otherwise it gives way on its own turn. If rows 0 and 1 both show "Island", row 0
            // keeps it and row 1 is cleared; if row 1 has "Island" from Scenario.cfg, row 0 is
            // cleared.
            if (j != i && (j < i || shownTitles_[j].empty()) && SameText(other, shownTitles_[i])) {
                shownTitles_[i].clear();
                break;
            }
        }
    }
    // Sorting comes before the extra row is added, so that row stays first whatever its text.
    if ((word & scan_word::SortByTitle) != 0) SortByTitle();
    if ((word & scan_word::AddNoneEntry) != 0 && Count() < FileListCapacity) {
        const std::string none = GetString(287, nullptr, 0);
        // This row's name is a display text, not a file, so its path must not be opened as a
        // scenario.
        entries_.insert(entries_.begin(), FileListEntry{0, 0, none.substr(0, FileListNameLength)});
        titles_.insert(titles_.begin(), none.substr(0, ScenarioTitleLength));
        shownTitles_.insert(shownTitles_.begin(), std::string());
    }
    return true;
}

// Sorts a list of indices and then rebuilds the three vectors from it, which keeps each row
// together. Titles "b", "A" give the order 1, 0. The key is the plain title, not the shown one.
void ScenarioList::SortByTitle() {
    std::vector<size_t> order(entries_.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    auto lower = [](std::string s) {
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    // Stable, so rows with equal titles keep their scan order.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return lower(titles_[a]) < lower(titles_[b]); });
    std::vector<FileListEntry> entries;
    std::vector<std::string> titles, shown;
    for (size_t i : order) {
        entries.push_back(entries_[i]);
        titles.push_back(titles_[i]);
        shown.push_back(shownTitles_[i]);
    }
    entries_ = std::move(entries);
    titles_ = std::move(titles);
    shownTitles_ = std::move(shown);
}

std::string ScenarioList::GetTitle(int index) const {
    if (index < 0 || index >= static_cast<int>(titles_.size())) return {};
    return titles_[static_cast<size_t>(index)];
}

// An empty shown title means that the plain title is the one to display.
std::string ScenarioList::GetShownTitle(int index) const {
    if (index < 0 || index >= static_cast<int>(shownTitles_.size())) return GetTitle(index);
    const std::string& shown = shownTitles_[static_cast<size_t>(index)];
    return shown.empty() ? GetTitle(index) : shown;
}

// Searches the plain titles only, so a text from GetShownTitle may not be found here. Of equal
// titles the first is returned.
uint16_t ScenarioList::FindTitle(std::string_view title) const {
    for (size_t i = 0; i < titles_.size(); ++i) {
        if (SameText(titles_[i], title)) return static_cast<uint16_t>(i);
    }
    return 0xFFFF;
}

ScenarioList& GetScenarioList() {
    static ScenarioList list;
    return list;
}

// A ".txt" beside the scenario takes precedence over Scenario.cfg. If it opens but yields no lines
// the result is false, and Scenario.cfg is not tried.
bool LoadScenarioDescription(const std::string& path, std::vector<std::string>& out) {
    out.clear();
    // Only a path ending in ".SCN" has a ".txt" beside it: replacing any last four characters
    // would name another file.
    if (path.size() >= 4 && SameText(std::string_view(path).substr(path.size() - 4), ".SCN")) {
        const std::string txt = path.substr(0, path.size() - 4) + ".txt";
        if (tess::files::CanOpenForReading(txt)) {
            const std::string text = ReadText(txt);
            size_t at = 0;
            while (at < text.size() && static_cast<int>(out.size()) < DescriptionLines) {
                size_t end = text.find('\n', at);
                if (end == std::string::npos) end = text.size();
                std::string line = text.substr(at, end - at);
                if (!line.empty() && line.back() == '\r') line.pop_back();
                out.push_back(line.substr(0, DescriptionLineLength));
                at = end + 1;
            }
            return !out.empty();
        }
    }
    const std::string cfg = ReadText(GetLanguageFolder() + "Scenario.cfg");
    if (cfg.empty()) return false;
    const std::string file = GetFileNameWithExtension(path);
    for (int n = 0; n < DescriptionLines; ++n) {
        char key[64];
        // Builds keys such as "[SCENTEXT00_NAME.SCN]", counting up from 00. The first missing
        // number ends the text, so the numbering must have no gaps.
        std::snprintf(key, sizeof key, "[SCENTEXT%02d_", n);
        std::string line;
        // The 1 added makes up for the terminator that CfgFindKeyLine counts in its limit.
        if (!CfgFindKeyLine(cfg, std::string(key) + file + "]", line, DescriptionLineLength + 1)) {
            break;
        }
        out.push_back(line);
    }
    return !out.empty();
}
