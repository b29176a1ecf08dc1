/*
 * Decides where user data, temporary files and installed data live, and looks up game files there.
 * CreateUserFolders has to run first, since it fills the folder state from which the getters build
 * their paths. FindGameFile walks the places of a kind: GetFolderAlternative turns the search
 * position into a folder number, GetFolderByKind turns that into a folder, and the files layer
 * tells whether the file opens. The two file name functions at the end only cut up text and need
 * no state.
 */
#include "frame/system/user_folders.h"

#include "frame/frame_state.h"
#include "platform/files/files.h"
#include "platform/system/system_folders.h"

namespace {

UserFolderState& Folders() {
    return GetFrameState().folders;
}

// "%s\%s". An empty folder (nothing set up yet) leaves the name relative to the working folder
// rather than turning it into a name at the root of the file system.
std::string Join(const std::string& folder, std::string_view name) {
    if (folder.empty()) return std::string(name);
    std::string path = folder;
    path += '\\';
    path += name;
    return path;
}

// Both separators count: paths under the documents folder carry "/" on this system.
bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

// All but "HeroData" are spelled again in the getters below; a changed name must be changed in
// both places.
const char* const UserSubfolders[] = {"Saved Games", "HeroData", "Scenario",
                                      "Music",       "CustomAI", "CustomUnitAI"};

}  // namespace

void CreateUserFolders(uint8_t useDocuments) {
    UserFolderState& f = Folders();
    f.useUserFolders = useDocuments != 0;
    const std::string working = tess::files::GetWorkingFolder();

    std::string documents = tess::system::GetDocumentsFolder(f.useUserFolders);
    if (!documents.empty()) {
        // With the flag off, the user root and the temporary folder are both the working folder,
        // and nothing is created.
        if (f.useUserFolders) {
            f.userRoot = Join(documents, UserFolderName);
            tess::files::CreateFolder(f.userRoot);
            f.tempFolder = tess::system::GetCacheFolder(true);
            // Without a cache folder, temporary files go to the working folder, so the path is not
            // left empty.
            if (f.tempFolder.empty()) f.tempFolder = working;
        } else {
            f.userRoot = working;
            f.tempFolder = working;
        }
    } else {
        // No home folder at all: the working folder takes the documents folder's place.
        f.userRoot = Join(working, UserFolderName);
        tess::files::CreateFolder(f.userRoot);
        f.tempFolder = working;
    }

    // The flag decides alone: without it no subfolders are made, even if the user root was just
    // created for want of a documents folder.
    if (f.useUserFolders) {
        for (const char* sub : UserSubfolders) tess::files::CreateFolder(Join(f.userRoot, sub));
    }
    f.installFolder = working;
}

std::string GetUserFolder() {
    return Folders().userRoot;
}
std::string GetTempFolder() {
    return Folders().tempFolder;
}
std::string GetInstallFolder() {
    return Folders().installFolder;
}
std::string GetSavedGamesFolder() {
    return Join(Folders().userRoot, "Saved Games");
}

std::string GetScenarioFolder(int alternative) {
    switch (alternative) {
        case 0:
            return Join(Folders().installFolder, "Scenario");
        case 1:
            return Join(Folders().userRoot, "Scenario");
        case 2:
            return Join(Folders().installFolder, "CampaignScenario");
        case 3:
            return Join(Folders().installFolder, "Tutorial");
        default:
            return {};
    }
}

static std::string InstallOrUser(int alternative, const char* sub) {
    if (alternative == 0) return Join(Folders().installFolder, sub);
    if (alternative == 1) return Join(Folders().userRoot, sub);
    return {};
}

std::string GetMusicFolder(int alternative) {
    return InstallOrUser(alternative, "Music");
}
std::string GetCustomAIFolder(int alternative) {
    return InstallOrUser(alternative, "CustomAI");
}
std::string GetCustomUnitAIFolder(int alternative) {
    return InstallOrUser(alternative, "CustomUnitAI");
}

std::string GetVideoFolder(int alternative) {
    return alternative == 0 ? Join(Folders().installFolder, "Video") : std::string();
}

// Only scenarios, music, custom AI, custom unit AI and videos look at `alternative`; the other
// kinds have one fixed folder. An unknown kind gives an empty path.
std::string GetFolderByKind(int kind, int alternative) {
    switch (kind) {
        case FolderInstallRoot:
            return Folders().installFolder;
        case FolderScenarios:
            return GetScenarioFolder(alternative);
        case FolderMusic:
            return GetMusicFolder(alternative);
        case FolderCustomAI:
            return GetCustomAIFolder(alternative);
        case FolderCustomUnitAI:
            return GetCustomUnitAIFolder(alternative);
        case FolderVideos:
            return GetVideoFolder(alternative);
        case FolderTutorial:
            return GetScenarioFolder(3);
        case FolderCampaignScenarios:
            return GetScenarioFolder(2);
        case FolderUserRoot:
            return Folders().userRoot;
        case FolderSavedGames:
            return GetSavedGamesFolder();
        default:
            return {};
    }
}

// Maps search order to folder number. The two can differ: for scenarios n = 0 gives alternative 1
// and n = 1 gives 0. Each kind must reach -1 at some n, because that is what ends the loop in
// FindGameFile when no file opens.
int GetFolderAlternative(int kind, uint16_t n) {
    switch (kind) {
        case FolderInstallRoot:
            return n == 0 ? 0 : -1;
        case FolderScenarios:
            return n == 0 ? 1 : n == 1 ? 0 : -1;  // the user's own first
        case FolderMusic:
        case FolderCustomAI:
        case FolderCustomUnitAI:
            if (n == 0) return 0;
            // Without user folders the user root can be the working folder itself, and a second
            // look would search the same place again.
            if (n == 1 && Folders().useUserFolders) return 1;
            return -1;
        case FolderVideos:
            return n == 0 ? 0 : -1;
        case FolderTutorial:
            return n == 0 ? 3 : -1;
        case FolderCampaignScenarios:
            return n == 0 ? 2 : -1;
        case FolderUserRoot:
        case FolderSavedGames:
            return n == 0 ? 1 : -1;
        default:
            return -1;
    }
}

std::string FindGameFile(std::string_view name, int kind, bool useFirst) {
    std::string first;
    for (uint16_t n = 0;; ++n) {
        int alternative = GetFolderAlternative(kind, n);
        if (alternative < 0) break;
        std::string path = Join(GetFolderByKind(kind, alternative), name);
        // Kept for `useFirst`. An unknown kind has no first place, so its result is empty even
        // then.
        if (n == 0) first = path;
        if (tess::files::CanOpenForReading(path)) return path;
    }
    return useFirst ? first : std::string();
}

std::string GetFileNameFromPath(std::string_view path) {
    if (path.size() < 2) return {};
    size_t separator = std::string_view::npos;
    size_t dot = std::string_view::npos;
    // Both scans run backwards and stop at index 1, which keeps the unsigned index from wrapping
    // below 0. A leading dot therefore starts no extension: ".cfg" stays whole.
    for (size_t i = path.size() - 1; i >= 1 && separator == std::string_view::npos; --i) {
        if (IsSeparator(path[i])) separator = i;
    }
    for (size_t i = path.size() - 1; i >= 1 && dot == std::string_view::npos; --i) {
        if (path[i] == '.') dot = i;
    }
    size_t start = separator == std::string_view::npos ? 0 : separator + 1;
    size_t end = path.size();
    // A dot counts only behind the last separator: "C:\Games.old\Map" gives "Map", not a cut at
    // the folder's dot.
    if (dot != std::string_view::npos && (separator == std::string_view::npos || dot > separator)) {
        end = dot;
    }
    return std::string(path.substr(start, end - start));
}

std::string GetFileNameWithExtension(std::string_view path) {
    if (path.size() < 2) return {};
    for (size_t i = path.size() - 1; i >= 1; --i) {
        if (IsSeparator(path[i])) return std::string(path.substr(i + 1));
    }
    // The loop leaves out index 0, so a leading separator is removed here: "/Map.SCN" gives
    // "Map.SCN".
    return std::string(IsSeparator(path[0]) ? path.substr(1) : path);
}
