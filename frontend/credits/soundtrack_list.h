// The soundtracks the options screen offers: the soundtrack description files ("*.ini" with a
// [SOUNDTRACK] Title) of the music folders, and which of them the options record names.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

inline constexpr size_t SoundtrackScanLimit = 20;
inline constexpr size_t SoundtrackTitleSize = 64;

struct SoundtrackEntry {
    std::string path;   // the description file, as the options record stores it
    std::string title;  // at most 63 characters
};

struct SoundtrackListState {
    // The last file of the folder listing first.
    std::vector<SoundtrackEntry> entries;
    int32_t selected = -1;
};
SoundtrackListState& GetSoundtrackList();

// Rebuilds the list from the music folders (the user's first, then the install folder's): at
// most the first 20 files with a title, in reverse order, and selects the entry whose path equals
// the options record's soundtrack byte for byte (none: -1).
void ScanSoundtracks();
void FreeSoundtrackList();
// Whether the file's [SOUNDTRACK] Title is not empty.
bool SoundtrackHasTitle(const std::string& path);
