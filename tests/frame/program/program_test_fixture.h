// A program environment for the tests of the entry, the loop and the window procedure: a copy of
// the sample install folder as the working folder, a home folder of its own (so "Startup.log"
// and the user's files land in the test's folder), a manual clock, manual timers, the null
// window and screen backends and an in-process network for the game's session.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "audio/video/video_player.h"
#include "frame/frame_state.h"
#include "frame/system/logs.h"
#include "graphics/display/display.h"
#include "messages/messages_state.h"
#include "platform/clock/clock.h"
#include "platform/display/display_device.h"
#include "platform/session/session.h"
#include "platform/window/null_window_system.h"
#include "program/entry.h"
#include "program/entry_state.h"
#include "records/options_record.h"

#ifndef TESS_SAMPLE_DIR
#error "TESS_SAMPLE_DIR must name the sample install folder"
#endif

namespace programtest {

namespace fs = std::filesystem;

class ProgramEnvironment {
public:
    ProgramEnvironment() : clock_(100000), timers_(clock_), windows_(clock_) {
        std::string pattern = (fs::temp_directory_path() / "tessprogram-XXXXXX").string();
        root_ = ::mkdtemp(pattern.data());
        install_ = root_ / "install";
        home_ = root_ / "home";
        fs::create_directories(home_);
        fs::copy(TESS_SAMPLE_DIR, install_, fs::copy_options::recursive);
        // Without the start-up videos the program goes straight to its menu; the videos have
        // tests of their own, and a test that wants them puts its own files there.
        fs::remove_all(install_ / "Video");

        for (const char* name :
             {"HOME", "XDG_DOCUMENTS_DIR", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"}) {
            const char* value = std::getenv(name);
            if (value) savedEnv_[name] = value;
            ::unsetenv(name);
        }
        ::setenv("HOME", home_.c_str(), 1);
        previous_ = fs::current_path();
        fs::current_path(install_);

        tess::clock::InstallClock(&clock_);
        FreshState();
        windows_.SetEchoMessageBoxes(false);
        CreateStartupLog();
        instance_.windows = &windows_;
        instance_.displayDevice = &screen_;
        instance_.timers = &timers_;
        instance_.transports = &network_;
        SetProgramInstance(&instance_);
    }

    ~ProgramEnvironment() {
        // Stops the render thread and the timer of a run the test left running.
        ReleaseAfterFailedStartup();
        FreshState();
        tess::clock::InstallClock(nullptr);
        std::error_code ec;
        fs::current_path(previous_, ec);
        ::unsetenv("HOME");
        for (const auto& [name, value] : savedEnv_) ::setenv(name.c_str(), value.c_str(), 1);
        fs::remove_all(root_, ec);
    }

    ProgramEnvironment(const ProgramEnvironment&) = delete;
    ProgramEnvironment& operator=(const ProgramEnvironment&) = delete;

    // Runs WinMain on the environment with a command line.
    int RunWinMain(std::string commandLine = "") {
        return WinMain(&instance_, nullptr, commandLine.data(), tess::window::SW_SHOWNORMAL);
    }
    // Runs both start-up stages as WinMain does; 0 when both succeeded.
    int Start(std::string commandLine = "") {
        ProgramState& state = GetProgramState();
        state.commandLine = commandLine;
        if (StartupStage1() != 0) return -1;
        return StartupStage2();
    }

    // The lines of "Startup.log" after its header.
    std::vector<std::string> LogLines() const {
        std::ifstream in(UserFolder() / "Startup.log");
        std::vector<std::string> lines;
        std::string line;
        int dashes = 0;
        while (std::getline(in, line)) {
            if (dashes < 2) {
                if (line.rfind("-----", 0) == 0) ++dashes;
                continue;
            }
            lines.push_back(line);
        }
        return lines;
    }

    fs::path UserFolder() const { return home_ / "Documents" / "Vornhalt Tessarund II"; }
    const fs::path& Install() const { return install_; }
    tess::clock::ManualClock& Clock() { return clock_; }
    tess::clock::ManualTimerService& Timers() { return timers_; }
    tess::window::NullWindowSystem& Windows() { return windows_; }
    tess::display::NullDisplayDevice& Screen() { return screen_; }
    platform::session::LoopbackNetwork& Network() { return network_; }
    ProgramInstance& Instance() { return instance_; }

private:
    static void FreshState() {
        DeleteDisplay();
        // The video system keeps the display it was started with.
        ResetVideoSystemState();
        ResetMessagesState();
        ResetProgramState();
        ResetFrameState();
        ResetProgramOptions();
        // No second-long processor measurement in tests.
        static tess::system::FixedSystemFacts facts;
        GetFrameState().system.facts = &facts;
    }

    fs::path root_;
    fs::path install_;
    fs::path home_;
    fs::path previous_;
    std::map<std::string, std::string> savedEnv_;
    tess::clock::ManualClock clock_;
    tess::clock::ManualTimerService timers_;
    tess::window::NullWindowSystem windows_;
    tess::display::NullDisplayDevice screen_;
    platform::session::LoopbackNetwork network_;
    ProgramInstance instance_;
};

// A line of 80 dashes, as LogIndent (3) writes it.
inline std::string Dashes() {
    return std::string(80, '-');
}

}  // namespace programtest
