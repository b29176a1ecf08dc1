// The game's sound as a person hears it: the real executable on a copy of the sample content with
// OpenAL Soft's wave-file output driver, so that what is mixed lands in a file the test reads;
// and the same game with no usable audio device, which must start and end normally, silent.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "tests/programs/program_harness.h"

namespace {

using namespace tess_test;

// The start-up videos come before the first screen; without them the menu opens at once.
void RemoveVideos(const GameFolders& folders) {
    std::vector<fs::path> videos;
    for (const auto& entry : fs::directory_iterator(folders.Install())) {
        std::string name = entry.path().filename().string();
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        if (name == "video") videos.push_back(entry.path());
    }
    for (const fs::path& v : videos) fs::remove_all(v);
}

// The largest sample value of a 16-bit WAV file being written (its sizes are only filled in when
// the writer closes it, so the samples run to the end of the file).
int PeakOfWave(const fs::path& path) {
    const std::string bytes = ReadFile(path);
    const size_t data = bytes.find("data", 12);
    if (bytes.compare(0, 4, "RIFF") != 0 || data == std::string::npos) return -1;
    int peak = 0;
    for (size_t i = data + 8; i + 1 < bytes.size(); i += 2) {
        const auto lo = static_cast<uint8_t>(bytes[i]);
        const auto hi = static_cast<uint8_t>(bytes[i + 1]);
        const int v = static_cast<int16_t>(static_cast<uint16_t>(lo | hi << 8));
        peak = std::max(peak, std::abs(v));
    }
    return peak;
}

// The largest difference between the left and the right sample of one frame: 0 for sound that
// was mixed down to one channel and placed in the middle.
int StereoDifference(const fs::path& path) {
    const std::string bytes = ReadFile(path);
    const size_t data = bytes.find("data", 12);
    if (bytes.compare(0, 4, "RIFF") != 0 || data == std::string::npos) return -1;
    auto sample = [&](size_t at) {
        return static_cast<int>(static_cast<int16_t>(static_cast<uint16_t>(
            static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8)));
    };
    int most = 0;
    for (size_t i = data + 8; i + 3 < bytes.size(); i += 4)
        most = std::max(most, std::abs(sample(i) - sample(i + 2)));
    return most;
}

struct RunningGame {
    XServer server;
    GameFolders folders;
    std::map<std::string, std::optional<std::string>> env;
    std::unique_ptr<Child> game;

    RunningGame() {
        RemoveVideos(folders);
        env = GameEnvironment(folders);
        env["DISPLAY"] = server.Name();
        env["SDL_VIDEODRIVER"] = std::string("x11");
    }
    void Start() {
        game = std::make_unique<Child>(std::vector<std::string>{ProgramPath()}, folders.Install(),
                                       env, true);
    }
    // Asks the window to close; the game's exit status, or nothing when it did not end.
    std::optional<int> Close() {
        Display* x = XOpenDisplay(server.Name().c_str());
        if (x == nullptr) return std::nullopt;
        Window window = 0;
        for (int i = 0; i < 100 && !window; ++i) {
            window = FindWindow(x, DefaultRootWindow(x), WindowTitle);
            if (!window) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (window) SendCloseRequest(x, window);
        const std::optional<int> status = game->Wait(30);
        XCloseDisplay(x);
        return status;
    }
};

TEST(ProgramSound, TheTitleMusicReachesTheAudioOutput) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    RunningGame run;
    ASSERT_FALSE(run.server.Name().empty()) << "no X server large enough for the game";
    const fs::path wave = run.folders.Runtime() / "out.wav";
    const fs::path conf = run.folders.Home() / "alsoft.conf";
    std::ofstream(conf) << "[general]\ndrivers=wave\nsample-type=int16\nchannels=stereo\n"
                        << "[wave]\nfile=" << wave.string() << "\n";
    run.env["ALSOFT_CONF"] = conf.string();
    run.env["ALSOFT_DRIVERS"] = std::string("wave");
    run.Start();
    ASSERT_TRUE(run.game->Started());
    ASSERT_TRUE(WaitForLogLine(run.folders, *run.game, "Enter through main menu...", 30))
        << ReadFile(run.folders.StartupLog()) << run.game->Stderr();

    // The output is mixed in real time: wait until the music has been written.
    int peak = -1;
    const auto end = Clock::now() + std::chrono::seconds(20);
    while (Clock::now() < end && run.game->Running()) {
        peak = PeakOfWave(wave);
        if (peak > 1000) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    const std::optional<int> status = run.Close();
    ASSERT_TRUE(status.has_value()) << "the game did not end after the close request";
    ASSERT_TRUE(WIFEXITED(*status)) << run.game->Stderr();
    EXPECT_EQ(WEXITSTATUS(*status), 0) << run.game->Stderr();
    EXPECT_GT(peak, 1000) << "the output file holds silence (peak " << peak << ")\n"
                          << ReadFile(run.folders.StartupLog());
    // The title music is stereo, and stays so.
    EXPECT_GT(StereoDifference(wave), 1000) << "the music came out in mono";
}

TEST(ProgramSound, WithoutAnAudioDeviceTheGameStartsAndEndsSilent) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    // The silent driver, and a driver list that names no driver this machine has.
    for (const char* drivers : {"null", "no-such-driver"}) {
        SCOPED_TRACE(drivers);
        RunningGame run;
        ASSERT_FALSE(run.server.Name().empty()) << "no X server large enough for the game";
        run.env["ALSOFT_CONF"] = (run.folders.Home() / "none.conf").string();
        run.env["ALSOFT_DRIVERS"] = std::string(drivers);
        run.Start();
        ASSERT_TRUE(run.game->Started());
        ASSERT_TRUE(WaitForLogLine(run.folders, *run.game, "Enter through main menu...", 30))
            << ReadFile(run.folders.StartupLog()) << run.game->Stderr();
        const std::optional<int> status = run.Close();
        ASSERT_TRUE(status.has_value()) << "the game did not end after the close request";
        ASSERT_TRUE(WIFEXITED(*status)) << run.game->Stderr();
        EXPECT_EQ(WEXITSTATUS(*status), 0) << run.game->Stderr();
        const std::string log = ReadFile(run.folders.StartupLog());
        EXPECT_NE(log.find("Sound system complete"), std::string::npos) << log;
    }
}

}  // namespace
