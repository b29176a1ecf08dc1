// The computer personalities the player settings dialog offers: the ".ai" files of the custom AI
// folders, read by their 56-byte head (the stored name and the race the personality plays), named
// by the language's custom AI texts, and ordered by name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr size_t PersonalityHeadSize = 56;
inline constexpr size_t PersonalityHeadNameOffset = 30;
inline constexpr size_t PersonalityHeadNameSize = 22;
inline constexpr size_t PersonalityHeadRaceOffset = 52;
// The race of a personality that every race may use.
inline constexpr int32_t PersonalityAnyRace = -1;
// The list holds at most this many personalities besides its first row (no personality).
inline constexpr size_t MaxPersonalityEntries = 1000;

struct PersonalityHead {
    std::string name;  // bytes 30-51, up to the first NUL (the field need not hold one)
    int32_t race = PersonalityAnyRace;
};

// The head of a personality file from its first bytes; false when fewer than 56 are given.
bool ReadPersonalityHead(const uint8_t* bytes, size_t size, PersonalityHead& out);
// The head of the file at `path`; false when it does not open or is shorter than a head.
bool ReadPersonalityHeadFile(const std::string& path, PersonalityHead& out);
// Whether a personality of `headRace` may play a side of race `sideRace`.
bool PersonalityFitsRace(int32_t headRace, uint16_t sideRace);

// The name the dialog shows for a personality file: the custom AI text of its title (the name
// without extension), else the name stored in its head.
std::string PersonalityDisplayName(std::string_view fileName, const PersonalityHead& head);

// A personality of a slot as a scenario names it: only a bare ".ai" file name that fits the
// slot's field is looked up, and only in the custom AI folders. False when the name is refused
// or the file does not open.
bool FindSlotPersonalityName(std::string_view fileName, std::string& displayName);

struct PersonalityEntry {
    std::string displayName;
    std::string fileName;  // with extension, without folder
};

// The entries of the files at `paths` (in scan order) that the list may hold: a file whose name
// does not fit a slot's personality field whole (or is not a bare ".ai" name) is skipped rather
// than cut, since a cut name would name another file; a file whose head does not read is
// skipped; at most 1000 entries are kept. The result is ordered by display name, ignoring case,
// and personalities of equal names keep their scan order.
std::vector<PersonalityEntry> CollectPersonalities(const std::vector<std::string>& paths);

// Sorts by display name ignoring case; equal names keep their order.
void SortPersonalities(std::vector<PersonalityEntry>& entries);
