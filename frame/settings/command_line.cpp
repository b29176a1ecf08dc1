/*
 * Turns the command line into the switches and language kept in FrameState. ParseCommandLine
 * capitalises the text, cuts it into bare words and tests each known switch against them; words
 * that match nothing are ignored. If the language index is still 0 after that, the language
 * folders on disk decide. The checksum code serves the "CRC" switch and leaves the settings alone.
 */
#include "frame/settings/command_line.h"

#include <cstring>
#include <string_view>
#include <vector>

#include "frame/frame_state.h"
#include "frame/system/system_info.h"
#include "platform/blockcodec/blockcodec.h"
#include "platform/files/files.h"

namespace {

struct Language {
    const char* switchName;
    const char* folder;
    const char* code;
};

// Indexed by LanguageIndex.
const Language Languages[LanguageCount] = {
    {"ENGLISH", "English\\", "en"},     {"FRENCH", "French\\", "fr"},
    {"GERMAN", "German\\", "ge"},       {"SPANISH", "Spanish\\", "sp"},
    {"ITALIAN", "Italian\\", "it"},     {"KOREAN", "Korean\\", "ko"},
    {"TAIWANESE", "Taiwanese\\", "ta"}, {"POLISH", "Polish\\", "po"},
    {"RUSSIAN", "Russian\\", "ru"},     {"JAPANESE", "Japanese\\", "ja"},
};

// The order in which the language switches are tested: for several of them the last wins.
const int SwitchOrder[LanguageCount] = {0, 1, 2, 3, 4, 5, 6, 8, 7, 9};
// The order in which the language folders are tried when no switch chose a language.
const int FallbackOrder[LanguageCount] = {0, 2, 1, 3, 4, 5, 6, 7, 8, 9};

CommandLineState& State() {
    return GetFrameState().commandLine;
}

// Sets index, folder and code together so that they always agree. The index is not checked here:
// it must lie in 0..LanguageCount - 1, as the entries of both order tables do.
void SetLanguage(int index) {
    CommandLineState& s = State();
    s.languageIndex = static_cast<uint16_t>(index);
    s.languageFolder = Languages[index].folder;
    s.languageCode = Languages[index].code;
}

char UpperAscii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// The words are views into the text, which must outlive them unchanged. Quotes come off before the
// leading "-" or "/", so "-LOG" in quotes gives LOG.
std::vector<std::string_view> Words(std::string_view text) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
        size_t start = i;
        while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
        std::string_view word = text.substr(start, i - start);
        while (!word.empty() && word.front() == '"') word.remove_prefix(1);
        while (!word.empty() && word.back() == '"') word.remove_suffix(1);
        while (!word.empty() && (word.front() == '-' || word.front() == '/')) word.remove_prefix(1);
        // Trailing blanks, a lone "-" or an empty pair of quotes leave nothing, and are dropped.
        if (!word.empty()) words.push_back(word);
    }
    return words;
}

// The comparison is exact, so it relies on the caller having capitalised the text first.
bool HasSwitch(const std::vector<std::string_view>& words, std::string_view name) {
    for (std::string_view w : words) {
        if (w == name) return true;
    }
    return false;
}

// Writes the program file's checksum to "C.TXT" in the working folder.
void WriteProgramChecksum() {
    tess::files::File out;
    if (!out.Open("C.TXT", "w")) return;
    uint32_t checksum = 0;
    const std::string program = GetSystemFacts().ExecutablePath();
    // A program file that cannot be found or opened is written as 0.
    if (program.empty() || !ComputeProgramChecksum(program, checksum)) checksum = 0;
    // Written as a signed 32-bit decimal, as the program that compares the file expects.
    std::string text = std::to_string(static_cast<int32_t>(checksum)) + "\n";
    out.Write(text.data(), text.size());
    out.Close();
}

}  // namespace

const char* GetLanguageFolderName(int languageIndex) {
    return languageIndex >= 0 && languageIndex < LanguageCount ? Languages[languageIndex].folder
                                                               : nullptr;
}

const char* GetLanguageCode(int languageIndex) {
    return languageIndex >= 0 && languageIndex < LanguageCount ? Languages[languageIndex].code
                                                               : nullptr;
}

// The reference points into the current FrameState: a later language choice changes the text
// behind it, and ResetFrameState() ends its life.
const std::string& GetLanguageFolder() {
    return State().languageFolder;
}

// A file of 5000 bytes is read as 4096 and 904 bytes, folded with shifts 0 and 1. One of 8192
// needs a third, empty read, which folds the second block's value again with shift 2. An empty
// file gives the start value. When the file does not open, the checksum is left untouched.
bool ComputeProgramChecksum(const std::string& path, uint32_t& checksum) {
    tess::files::File file;
    if (!file.Open(path, "rb")) return false;
    uint32_t value = ProgramChecksumStart;
    uint32_t blockCrc = 0;
    unsigned shift = 0;
    std::vector<uint8_t> block(4096);
    for (;;) {
        int64_t n = file.Read(block.data(), block.size());
        // A failed read counts as the end of the file, and the function still answers true.
        if (n < 0) n = 0;
        if (n > 0) blockCrc = tess::blockcodec::CRCBlock(block.data(), static_cast<size_t>(n));
        // A last read of nothing folds the previous block's check value once more.
        value ^= blockCrc << shift;
        shift = (shift + 1) % 4;
        // Tested after the folding, so that the last, shorter block is included.
        if (n < static_cast<int64_t>(block.size())) break;
    }
    checksum = value;
    return true;
}

void ParseCommandLine(char* commandLine) {
    if (commandLine == nullptr) return;
    // Done before the words are cut, so that switches match however they were typed.
    for (char* p = commandLine; *p; ++p) *p = UpperAscii(*p);

    CommandLineState& s = State();
    std::vector<std::string_view> words = Words(commandLine);
    if (HasSwitch(words, "NOSOUND")) {
        s.soundEnabled = 0;
        s.musicEnabled = 0;
    }
    if (HasSwitch(words, "NOMUSIC")) s.musicEnabled = 0;
    if (HasSwitch(words, "NODELETE")) s.savedGameDeleteEnabled = 0;
    // Each match overwrites the one before: Russian is tested ahead of Polish, so with both
    // switches given Polish stays.
    for (int index : SwitchOrder) {
        if (HasSwitch(words, Languages[index].switchName)) SetLanguage(index);
    }
    if (HasSwitch(words, "SIMPLESOUND")) s.simpleSoundMode = 1;
    if (HasSwitch(words, "LOG")) s.commsLogEnabled = 1;
    if (HasSwitch(words, "CRC")) WriteProgramChecksum();

    // No language chosen: take the first whose folder holds the credits.
    if (s.languageIndex == 0) {
        // German is tried second, ahead of French. If no folder has the file, English stays in
        // force.
        for (int index : FallbackOrder) {
            std::string credits = std::string(Languages[index].folder) + "Credits.txt";
            if (tess::files::CanOpenForReading(credits)) {
                SetLanguage(index);
                break;
            }
        }
    }
}
