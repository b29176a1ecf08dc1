/*
 * Builds the list of soundtracks from the description files in the music folders. ScanSoundtracks
 * empties the shared list, gathers the paths of files with a title, reads each title again to make
 * the entries, and last looks up the one named by the options record. A file that does not parse
 * gives an empty title and is left out like one without a title.
 */
#include "frontend/credits/soundtrack_list.h"

#include "frame/settings/ini_file.h"
#include "frame/system/user_folders.h"
#include "platform/files/files.h"
#include "records/options_record.h"

namespace {

std::string ReadTitle(const std::string& path) {
    IniFile ini;
    if (!ini.Parse(path, false, false, true, false)) return {};
    std::string title = ini.GetString("SOUNDTRACK", "Title", "").Text();
    if (title.size() >= SoundtrackTitleSize) title.resize(SoundtrackTitleSize - 1);
    return title;
}

}  // namespace

SoundtrackListState& GetSoundtrackList() {
    static SoundtrackListState state;
    return state;
}

void FreeSoundtrackList() {
    GetSoundtrackList().entries.clear();
}

bool SoundtrackHasTitle(const std::string& path) {
    return !ReadTitle(path).empty();
}

void ScanSoundtracks() {
    SoundtrackListState& list = GetSoundtrackList();
    FreeSoundtrackList();
    list.selected = -1;
    // The files in the order the music folders are searched, each folder's names sorted.
    std::vector<std::string> files;
    // Folders are taken by number until the alternative is negative; an empty folder name is
    // passed over without ending the search.
    for (uint16_t n = 0; files.size() < SoundtrackScanLimit; ++n) {
        const int alternative = GetFolderAlternative(FolderMusic, n);
        if (alternative < 0) break;
        const std::string folder = GetFolderByKind(FolderMusic, alternative);
        if (folder.empty()) continue;
        for (const tess::files::FoundFile& found : tess::files::FindFiles(folder + "\\*.ini")) {
            if (found.isFolder) continue;
            const std::string path = folder + "\\" + found.name;
            if (!SoundtrackHasTitle(path)) continue;
            files.push_back(path);
            // Leaves the loop over this folder; the outer condition then ends the scan.
            if (files.size() == SoundtrackScanLimit) break;
        }
    }
    for (const std::string& path : files) {
        std::string title = ReadTitle(path);
        if (title.empty()) continue;
        // Inserting at the front turns the files A, B, C into C, B, A. The selection is looked up
        // afterwards because each insertion shifts the indexes.
        list.entries.insert(list.entries.begin(), SoundtrackEntry{path, std::move(title)});
    }
    const std::string& current = GetProgramOptions().options.soundtrack;
    for (size_t i = 0; i < list.entries.size(); ++i) {
        if (list.entries[i].path == current) {
            list.selected = static_cast<int32_t>(i);
            break;
        }
    }
}
