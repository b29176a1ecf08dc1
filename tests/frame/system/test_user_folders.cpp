/*
 * Checks how the user's folders are created, how a folder kind turns into paths, and how a file is
 * searched for across those paths. The fixture points the environment variables and the working
 * folder into a temporary tree, and this must happen before CreateUserFolders, which takes its
 * locations from them. The folder getters and the search then answer from the frame state that
 * call filled, so the state is reset around each test. Returned paths use the game's own spelling
 * and are resolved to real ones before they are compared with the disk. The file name helpers work
 * on strings alone and need none of this.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "frame/frame_state.h"
#include "frame/system/user_folders.h"
#include "platform/files/files.h"
#include "tests/frame/frame_test_util.h"

using namespace frametest;
namespace fs = std::filesystem;

namespace {

// Sets an environment variable for the object's lifetime and puts the former state back
// afterwards. The name is kept as a pointer, so it must outlive the object, as a string literal
// does.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        // Copied before setenv, which may change or free the text that getenv points to.
        if (const char* old = std::getenv(name)) old_ = old;
        had_ = std::getenv(name) != nullptr;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (had_)
            ::setenv(name_, old_.c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    const char* name_;
    std::string old_;
    // Tells a variable that was set to an empty text from one that was not set; the first is
    // restored, the second removed.
    bool had_ = false;
};

class FrameUserFolders : public ::testing::Test {
protected:
    FrameUserFolders()
        : home("HOME", (folder.Path() / "home").string()),
          docs("XDG_DOCUMENTS_DIR", (folder.Path() / "home/Docs").string()),
          cache("XDG_CACHE_HOME", (folder.Path() / "home/cache").string()) {
        fs::create_directories(folder.Path() / "install");
        // The install folder is expected to be the working folder, so this has to come before any
        // call to CreateUserFolders.
        fs::current_path(folder.Path() / "install");
        ResetFrameState();
    }
    ~FrameUserFolders() override { ResetFrameState(); }

    fs::path Install() const { return folder.Path() / "install"; }
    fs::path UserRoot() const { return folder.Path() / "home/Docs/Vornhalt Tessarund II"; }
    // Game paths may hold backslashes and differ in case from the disk, so comparing them directly
    // with a file system path would fail.
    static fs::path OnDisk(const std::string& gamePath) {
        return tess::files::ResolvePath(gamePath);
    }

    // Declared before the variables because their values are built from its path, and members are
    // initialized in order of declaration.
    TempWorkFolder folder;
    ScopedEnv home, docs, cache;
};

TEST_F(FrameUserFolders, CreatesTheGameFolderWithItsSubfolders) {
    CreateUserFolders(1);
    EXPECT_EQ(OnDisk(GetUserFolder()), UserRoot());
    for (const char* sub :
         {"Saved Games", "HeroData", "Scenario", "Music", "CustomAI", "CustomUnitAI"}) {
        EXPECT_TRUE(fs::is_directory(UserRoot() / sub)) << sub;
    }
    // The temporary folder is the cache folder itself, with no subfolder named after the game.
    EXPECT_EQ(OnDisk(GetTempFolder()), folder.Path() / "home/cache");
    EXPECT_TRUE(fs::is_directory(folder.Path() / "home/cache"));
    EXPECT_EQ(GetInstallFolder(), Install().string());
    EXPECT_EQ(OnDisk(GetSavedGamesFolder()), UserRoot() / "Saved Games");
    EXPECT_EQ(GetFolderAlternative(FolderMusic, 1), 1);
    CreateUserFolders(1);  // existing folders are fine
    EXPECT_TRUE(fs::is_directory(UserRoot() / "HeroData"));
}

TEST_F(FrameUserFolders, WithoutUserFoldersEverythingIsTheWorkingFolder) {
    CreateUserFolders(0);
    EXPECT_EQ(GetUserFolder(), Install().string());
    EXPECT_EQ(GetTempFolder(), Install().string());
    EXPECT_FALSE(fs::exists(folder.Path() / "home/Docs"));
    // Falling back to the working folder must not create the subfolders there.
    EXPECT_TRUE(fs::is_empty(Install()));
    // With no user folder there is no second place to look, so position 1 gives -1 where it gave 1
    // before.
    EXPECT_EQ(GetFolderAlternative(FolderMusic, 1), -1);
    EXPECT_EQ(GetFolderAlternative(FolderCustomAI, 1), -1);
}

// A position in the search order yields a folder number, and that number yields the path. For
// scenarios position 0 gives number 1, the user's folder, and position 1 gives number 0, the
// install folder; music goes the other way round. The number is not a position: the tutorial has a
// single entry, numbered 3.
TEST_F(FrameUserFolders, FolderKindsAndTheirOrder) {
    CreateUserFolders(1);
    struct Case {
        int kind;
        std::vector<int> alternatives;
        std::vector<std::string> folders;  // relative to install ("I/") or user root ("U/")
    } cases[] = {
        {FolderInstallRoot, {0}, {"I/"}},
        {FolderScenarios, {1, 0}, {"U/Scenario", "I/Scenario"}},
        {FolderMusic, {0, 1}, {"I/Music", "U/Music"}},
        {FolderCustomAI, {0, 1}, {"I/CustomAI", "U/CustomAI"}},
        {FolderCustomUnitAI, {0, 1}, {"I/CustomUnitAI", "U/CustomUnitAI"}},
        {FolderVideos, {0}, {"I/Video"}},
        {FolderTutorial, {3}, {"I/Tutorial"}},
        {FolderCampaignScenarios, {2}, {"I/CampaignScenario"}},
        {FolderUserRoot, {1}, {"U/"}},
        {FolderSavedGames, {1}, {"U/Saved Games"}},
        {10, {}, {}},
        {-1, {}, {}},
    };
    for (const Case& c : cases) {
        std::vector<int> got;
        // Five tries go past the longest list of two, so a surplus entry would show up in the
        // comparison.
        for (uint16_t n = 0; n < 5; ++n) {
            int alternative = GetFolderAlternative(c.kind, n);
            if (alternative < 0) break;
            got.push_back(alternative);
        }
        EXPECT_EQ(got, c.alternatives) << "kind " << c.kind;
        // Bounded by both lists, because a length mismatch reported above does not stop the test.
        for (size_t n = 0; n < got.size() && n < c.folders.size(); ++n) {
            const std::string& f = c.folders[n];
            fs::path base = f[0] == 'I' ? Install() : UserRoot();
            // "I/Music" becomes the install folder plus "Music", while "I/" has nothing after the
            // slash and stands for the folder itself.
            fs::path expected = f.size() > 2 ? base / f.substr(2) : base;
            EXPECT_EQ(fs::path(OnDisk(GetFolderByKind(c.kind, got[n]))).lexically_normal(),
                      expected.lexically_normal())
                << "kind " << c.kind;
        }
    }
    EXPECT_EQ(GetFolderByKind(11, 0), "");
    EXPECT_EQ(GetScenarioFolder(4), "");
    EXPECT_EQ(GetMusicFolder(2), "");
    EXPECT_EQ(GetVideoFolder(1), "");
}

TEST_F(FrameUserFolders, FindGameFileTriesTheFoldersInOrder) {
    CreateUserFolders(1);
    WriteBytes(UserRoot() / "Scenario/Both.scn", Text("user"));
    WriteBytes(Install() / "Scenario/Both.scn", Text("install"));
    WriteBytes(Install() / "Scenario/InstallOnly.SCN", Text("install"));
    WriteBytes(UserRoot() / "Music/Both.ini", Text("user"));
    WriteBytes(Install() / "Music/Both.ini", Text("install"));
    WriteBytes(UserRoot() / "Music/Mine.ini", Text("user"));
    WriteBytes(Install() / "Data/Game.ini", Text("x"));

    // Tells the two copies apart by size: "user" is 4 bytes long, "install" 7. A file that is not
    // found gives an empty text.
    auto found = [](const std::string& name, int kind, bool useFirst) {
        std::string path = FindGameFile(name, kind, useFirst);
        return path.empty()                          ? std::string()
               : ReadBytes(OnDisk(path)).size() == 4 ? "user"
                                                     : "install";
    };
    EXPECT_EQ(found("Both.scn", FolderScenarios, false), "user");
    EXPECT_EQ(found("installonly.scn", FolderScenarios, false), "install");  // any case
    EXPECT_EQ(found("Both.ini", FolderMusic, false), "install");
    EXPECT_EQ(found("Mine.ini", FolderMusic, false), "user");
    // The result keeps the caller's spelling, although the file on disk is Data/Game.ini.
    EXPECT_EQ(FindGameFile("DATA\\game.ini", FolderInstallRoot, false),
              Install().string() + "\\DATA\\game.ini");

    // The user root's settings file, whether or not it exists yet.
    EXPECT_EQ(FindGameFile("Options.dat", FolderUserRoot, true), GetUserFolder() + "\\Options.dat");
    EXPECT_EQ(FindGameFile("Options.dat", FolderUserRoot, false), "");
    // With the flag set, the first folder in the order is used without looking for the file; for
    // scenarios that is number 1, the user's.
    EXPECT_EQ(FindGameFile("New.scn", FolderScenarios, true), GetScenarioFolder(1) + "\\New.scn");
    // A kind without folders has no first one either, so the flag changes nothing.
    EXPECT_EQ(FindGameFile("x", 12, true), "");
    // A folder of that name is no file.
    EXPECT_EQ(FindGameFile("Scenario", FolderInstallRoot, false), "");
}

// Slashes and backslashes both separate folders, and a dot before the last separator starts no
// extension: "C:\a.b\c" gives "c" twice. The helpers differ on a backslash in first place, which
// only the one with the extension drops.
TEST(FrameFileNames, NameHelpers) {
    struct Case {
        const char* path;
        const char* name;
        const char* withExtension;
    } cases[] = {
        {"C:\\Games\\Map.SCN", "Map", "Map.SCN"},
        {"Map", "Map", "Map"},
        {"Map.SCN", "Map", "Map.SCN"},
        {"C:\\a.b\\c", "c", "c"},
        {"\\Map.SCN", "\\Map", "Map.SCN"},
        {"x", "", ""},
        {"", "", ""},
        {"/home/u/Docs\\Vornhalt Tessarund II\\Saved Games\\Game 1.ZV2", "Game 1", "Game 1.ZV2"},
        {"/home/u/save.ZV2", "save", "save.ZV2"},
        {"Folder\\", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetFileNameFromPath(c.path), c.name) << c.path;
        EXPECT_EQ(GetFileNameWithExtension(c.path), c.withExtension) << c.path;
    }
}

}  // namespace
