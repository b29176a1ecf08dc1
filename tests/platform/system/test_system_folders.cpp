/*
 * Checks how the home, documents and cache folders are chosen from environment variables, the
 * user-dirs file and defaults under the home folder. The fixture points HOME into a fresh
 * temporary folder and clears the XDG variables, so each test starts from the defaults and adds
 * one source at a time. The flag passed to the getters decides whether the folder is also created.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "platform/system/system_folders.h"

namespace fs = std::filesystem;
using namespace tess::system;

namespace {

// Sets (or with nullptr unsets) environment variables for one test and restores them after.
class PlatformSystem : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X characters, so it needs a writable string.
        std::string pattern = (fs::temp_directory_path() / "tesssys-XXXXXX").string();
        root = ::mkdtemp(pattern.data());
        for (const char* name :
             {"HOME", "XDG_DOCUMENTS_DIR", "XDG_CACHE_HOME", "XDG_CONFIG_HOME"}) {
            const char* v = std::getenv(name);
            saved.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
            ::unsetenv(name);
        }
        // HOME is replaced only after the loop has saved the real one. The folder itself is not
        // created, so the tests also cover a home that does not exist yet.
        Set("HOME", (root / "home").c_str());
    }
    void TearDown() override {
        for (auto& [name, value] : saved) {
            if (value)
                ::setenv(name, value->c_str(), 1);
            else
                ::unsetenv(name);
        }
        fs::remove_all(root);
    }
    static void Set(const char* name, const char* value) { ::setenv(name, value, 1); }

    fs::path root;
    // Holds nullopt for a variable that was not set, so that TearDown unsets it again instead of
    // leaving it empty.
    std::vector<std::pair<const char*, std::optional<std::string>>> saved;
};

TEST_F(PlatformSystem, DocumentsFolderFromTheEnvironmentOrTheHomeFolder) {
    EXPECT_EQ(GetHomeFolder(), (root / "home").string());
    EXPECT_EQ(GetDocumentsFolder(false), (root / "home/Documents").string());
    EXPECT_FALSE(fs::exists(root / "home/Documents"));
    EXPECT_EQ(GetDocumentsFolder(true), (root / "home/Documents").string());
    EXPECT_TRUE(fs::is_directory(root / "home/Documents"));

    Set("XDG_DOCUMENTS_DIR", (root / "elsewhere/Docs").c_str());
    EXPECT_EQ(GetDocumentsFolder(true), (root / "elsewhere/Docs").string());
    EXPECT_TRUE(fs::is_directory(root / "elsewhere/Docs"));
    Set("XDG_DOCUMENTS_DIR", "relative/Docs");  // not absolute: ignored
    EXPECT_EQ(GetDocumentsFolder(false), (root / "home/Documents").string());
}

TEST_F(PlatformSystem, DocumentsFolderFromUserDirsFile) {
    fs::create_directories(root / "home/.config");
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before the getter reads it. The write further down truncates the file and leaves one entry.
    std::ofstream(root / "home/.config/user-dirs.dirs")
        << "# written by xdg-user-dirs-update\n"
        << "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
        << "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n";
    EXPECT_EQ(GetDocumentsFolder(false), (root / "home/Dokumente").string());
    // "$HOME/" alone would put the game folder into the home folder: the default is used instead.
    std::ofstream(root / "home/.config/user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"$HOME/\"\n";
    EXPECT_EQ(GetDocumentsFolder(false), (root / "home/Documents").string());
    fs::create_directories(root / "cfg");
    std::ofstream(root / "cfg/user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"/srv/docs\"\n";
    // XDG_CONFIG_HOME replaces ~/.config as the place of user-dirs.dirs. The getter is called with
    // false because /srv/docs lies outside the temporary folder.
    Set("XDG_CONFIG_HOME", (root / "cfg").c_str());
    EXPECT_EQ(GetDocumentsFolder(false), "/srv/docs");
}

TEST_F(PlatformSystem, CacheFolder) {
    EXPECT_EQ(GetCacheFolder(true), (root / "home/.cache").string());
    EXPECT_TRUE(fs::is_directory(root / "home/.cache"));
    Set("XDG_CACHE_HOME", (root / "c").c_str());
    EXPECT_EQ(GetCacheFolder(false), (root / "c").string());
    // An empty variable counts as unset; the result falls back to .cache under the home folder.
    Set("XDG_CACHE_HOME", "");
    EXPECT_EQ(GetCacheFolder(false), (root / "home/.cache").string());
}

}  // namespace
