/*
 * Turns personality files into names the editor can show. The first bytes of a file become a head,
 * the head and the file name become a display name, and CollectPersonalities runs that chain over
 * many paths and sorts the result, while FindSlotPersonalityName runs it for one name. Nothing is
 * kept here between calls, so each lookup reads the file again.
 */
#include "editor/players/personality_list.h"

#include <algorithm>
#include <cctype>

#include "frame/system/user_folders.h"
#include "platform/bytes/bytes.h"
#include "platform/files/files.h"
#include "records/computer_heroes.h"
#include "world/types/display_names.h"

namespace {

std::string LowerCase(std::string_view text) {
    std::string out(text);
    // tolower is undefined for negative values, which letters beyond ASCII have where char is
    // signed, hence the cast to unsigned char first.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

bool ReadPersonalityHead(const uint8_t* bytes, size_t size, PersonalityHead& out) {
    if (bytes == nullptr || size < PersonalityHeadSize) return false;
    const uint8_t* name = bytes + PersonalityHeadNameOffset;
    // Without a NUL, find returns the end of the field, so the length is then the full 22 bytes
    // and never runs into the race.
    const size_t length =
        static_cast<size_t>(std::find(name, name + PersonalityHeadNameSize, uint8_t{0}) - name);
    out.name.assign(reinterpret_cast<const char*>(name), length);
    // The race takes bytes 52-55, the last of the head, and a stored FFFFFFFF becomes -1, which is
    // PersonalityAnyRace.
    out.race = static_cast<int32_t>(tess::bytes::LoadU32(bytes + PersonalityHeadRaceOffset));
    return true;
}

bool ReadPersonalityHeadFile(const std::string& path, PersonalityHead& out) {
    std::vector<uint8_t> bytes;
    if (path.empty() || !tess::files::ReadFileStart(path, bytes, PersonalityHeadSize)) return false;
    return ReadPersonalityHead(bytes.data(), bytes.size(), out);
}

bool PersonalityFitsRace(int32_t headRace, uint16_t sideRace) {
    return headRace == PersonalityAnyRace || headRace == static_cast<int16_t>(sideRace);
}

std::string PersonalityDisplayName(std::string_view fileName, const PersonalityHead& head) {
    const char* text = FindCustomAiText(GetFileNameFromPath(fileName));
    std::string_view name = text != nullptr && *text != 0 ? std::string_view(text) : head.name;
    // The names file separates key and text with blanks that are not part of the name.
    const size_t first = name.find_first_not_of(' ');
    // A name made only of blanks gives an empty string.
    return first == std::string_view::npos ? std::string() : std::string(name.substr(first));
}

bool FindSlotPersonalityName(std::string_view fileName, std::string& displayName) {
    if (!IsSafePersonalityFileName(fileName)) return false;
    PersonalityHead head;
    if (!ReadPersonalityHeadFile(FindGameFile(fileName, FolderCustomAI, false), head)) {
        return false;
    }
    displayName = PersonalityDisplayName(fileName, head);
    return true;
}

void SortPersonalities(std::vector<PersonalityEntry>& entries) {
    std::stable_sort(entries.begin(), entries.end(),
                     [](const PersonalityEntry& a, const PersonalityEntry& b) {
                         return LowerCase(a.displayName) < LowerCase(b.displayName);
                     });
}

std::vector<PersonalityEntry> CollectPersonalities(const std::vector<std::string>& paths) {
    std::vector<PersonalityEntry> entries;
    for (const std::string& path : paths) {
        // The limit counts accepted entries before sorting, so the first 1000 in scan order stay,
        // not the first 1000 by name.
        if (entries.size() >= MaxPersonalityEntries) break;
        const std::string fileName = GetFileNameWithExtension(path);
        if (!IsSafePersonalityFileName(fileName)) continue;
        PersonalityHead head;
        if (!ReadPersonalityHeadFile(path, head)) continue;
        entries.push_back({PersonalityDisplayName(fileName, head), fileName});
    }
    SortPersonalities(entries);
    return entries;
}
