/*
 * Works out the user's home, documents and cache folders by trying one source after another until
 * one gives an absolute path. The helpers return an empty string for no answer, and that is what
 * sends the lookup on to the next source. Folders are created only at the end, once the path is
 * chosen. Nothing is remembered, so a changed environment shows in the next call.
 */
#include "platform/system/system_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "platform/files/files.h"

namespace tess::system {
namespace {

std::string AbsoluteEnv(const char* name) {
    const char* value = std::getenv(name);
    // An empty value is caught here as well, since its first character is the terminator and not a
    // slash.
    if (!value || value[0] != '/') return {};
    return value;
}

// Reads XDG_DOCUMENTS_DIR="$HOME/Docs" from user-dirs.dirs; "" when absent.
std::string DocumentsFromUserDirs(const std::string& home) {
    std::string config = AbsoluteEnv("XDG_CONFIG_HOME");
    if (config.empty()) {
        if (home.empty()) return {};
        config = home + "/.config";
    }
    std::ifstream in(config + "/user-dirs.dirs");
    std::string line;
    const std::string key = "XDG_DOCUMENTS_DIR=";
    while (std::getline(in, line)) {
        size_t start = line.find_first_not_of(" \t");
        // Comparing at the first non-blank character passes over commented-out lines. The first
        // line with the key decides: if its value is refused below, later lines are not read.
        if (start == std::string::npos || line.compare(start, key.size(), key) != 0) continue;
        std::string value = line.substr(start + key.size());
        while (!value.empty() && (value.back() == '\r' || value.back() == ' ')) value.pop_back();
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
            value = value.substr(1, value.size() - 2);
        }
        // "$HOME/Docs" with a home of /home/user becomes /home/user plus "/Docs". No other
        // variable is expanded, so a value starting with one fails the slash test below.
        if (value.rfind("$HOME", 0) == 0) {
            if (home.empty()) return {};
            value = home + value.substr(5);
        }
        // "$HOME/" alone means the home folder itself, which is no documents folder.
        if (value.empty() || value[0] != '/' || value == home || value == home + "/") return {};
        return value;
    }
    return {};
}

std::string Prepared(std::string folder, bool create) {
    if (!folder.empty() && create) tess::files::CreateFolders(folder);
    return folder;
}

}  // namespace

std::string GetHomeFolder() {
    std::string home = AbsoluteEnv("HOME");
    if (!home.empty()) return home;
    // The entry lies in storage owned by libc that later lookups may overwrite; returning a
    // std::string copies the path out.
    if (struct passwd* pw = ::getpwuid(::getuid())) {
        if (pw->pw_dir && pw->pw_dir[0] == '/') return pw->pw_dir;
    }
    return {};
}

std::string GetDocumentsFolder(bool create) {
    std::string folder = AbsoluteEnv("XDG_DOCUMENTS_DIR");
    std::string home = GetHomeFolder();
    if (folder.empty()) folder = DocumentsFromUserDirs(home);
    if (folder.empty() && !home.empty()) folder = home + "/Documents";
    return Prepared(folder, create);
}

std::string GetCacheFolder(bool create) {
    std::string folder = AbsoluteEnv("XDG_CACHE_HOME");
    if (folder.empty()) {
        // The home folder is needed only for the fallback, so a set XDG_CACHE_HOME works for a
        // user without one.
        std::string home = GetHomeFolder();
        if (!home.empty()) folder = home + "/.cache";
    }
    return Prepared(folder, create);
}

}  // namespace tess::system
