// User folders and game-file lookup.
//
// The user's data lives in "Vornhalt Tessarund II" under the documents folder; the installed
// data in the working folder the game was started in. Paths are built the game's way, folders
// joined with "\" (the files layer resolves them). Results are returned as strings the caller
// owns.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct UserFolderState {
    std::string userRoot;    // documents folder + "\Vornhalt Tessarund II", or the working folder
    std::string tempFolder;  // the cache folder, or the working folder
    std::string installFolder;    // the working folder at start-up
    bool useUserFolders = false;  // the argument of CreateUserFolders
};

// Folder kinds of FindGameFile.
enum FolderKind : int {
    FolderInstallRoot = 0,
    FolderScenarios = 1,
    FolderMusic = 2,
    FolderCustomAI = 3,
    FolderCustomUnitAI = 4,
    FolderVideos = 5,
    FolderTutorial = 6,
    FolderCampaignScenarios = 7,
    FolderUserRoot = 8,
    FolderSavedGames = 9,
};

inline constexpr const char* UserFolderName = "Vornhalt Tessarund II";

void CreateUserFolders(uint8_t useDocuments);
std::string GetUserFolder();
std::string GetTempFolder();
std::string GetInstallFolder();
std::string GetSavedGamesFolder();
// 0 install "Scenario", 1 user "Scenario", 2 install "CampaignScenario", 3 install "Tutorial".
std::string GetScenarioFolder(int alternative);
// 0 under the install folder, 1 under the user root.
std::string GetMusicFolder(int alternative);
std::string GetCustomAIFolder(int alternative);
std::string GetCustomUnitAIFolder(int alternative);
// 0 install "Video".
std::string GetVideoFolder(int alternative);
std::string GetFolderByKind(int kind, int alternative);
// The alternative for the n-th place a kind is looked for, or -1 when it has no n-th place.
int GetFolderAlternative(int kind, uint16_t n);
// The first place where `name` opens for reading, trying the kind's folders in order; "" when
// none. With `useFirst` a missing file gives the path in the kind's first folder instead.
std::string FindGameFile(std::string_view name, int kind, bool useFirst);
// "C:\Games\Map.SCN" -> "Map".
std::string GetFileNameFromPath(std::string_view path);
// "C:\Games\Map.SCN" -> "Map.SCN".
std::string GetFileNameWithExtension(std::string_view path);
