// A fresh frame state whose user folder and working folder are one temporary folder, with a
// "Game.ini" of the test's own loaded as the program's settings file.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "frame/frame_state.h"
#include "frame/settings/ini_file.h"

namespace onlinetest {

class OnlineTestFolder {
public:
    OnlineTestFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tessonline-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(path_);
        ResetFrameState();
        GetFrameState().folders.userRoot = path_.string();
        GetFrameState().folders.installFolder = path_.string();
    }
    ~OnlineTestFolder() {
        ResetFrameState();
        std::error_code ec;
        std::filesystem::current_path(previous_, ec);
        std::filesystem::remove_all(path_, ec);
    }
    void Write(const std::string& name, const std::string& text) const {
        std::filesystem::create_directories((path_ / name).parent_path());
        std::ofstream(path_ / name, std::ios::binary | std::ios::trunc) << text;
    }
    std::string Read(const std::string& name) const {
        std::ifstream in(path_ / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    bool Has(const std::string& name) const { return std::filesystem::exists(path_ / name); }
    // Writes and loads "Game.ini" as the program's settings file.
    void UseGameIni(const std::string& text) const {
        Write("Game.ini", text);
        auto ini = std::make_unique<IniFile>();
        ini->Parse((path_ / "Game.ini").string(), false, false, true, false);
        GetFrameState().gameIni = std::move(ini);
    }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
    std::filesystem::path previous_;
};

}  // namespace onlinetest
