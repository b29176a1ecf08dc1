// The game's sound as a person hears it: the real executable on a copy of the sample content with
// OpenAL Soft's wave-file output driver, so that what is mixed lands in a file the test reads;
// and the same game with no usable audio device, which must start and end normally, silent.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "tests/programs/program_run.h"
#include "tests/programs/program_wave.h"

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

struct RunningGame : OwnRun {
    RunningGame() { RemoveVideos(folders); }
};

TEST(ProgramSound, TheTitleMusicReachesTheAudioOutput) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    RunningGame run;
    const fs::path wave = run.folders.Runtime() / "out.wav";
    run.environment = WaveOutput(run.folders.Home() / "alsoft.conf", wave);
    ASSERT_TRUE(run.StartUp());

    // The output is mixed in real time: wait until the music has been written.
    int peak = -1;
    const auto end = Clock::now() + std::chrono::seconds(20);
    while (Clock::now() < end && run.game->Running()) {
        peak = PeakOfWave(wave);
        if (peak > 1000) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    run.CloseAndExpectCleanExit();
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
        run.environment["ALSOFT_CONF"] = (run.folders.Home() / "none.conf").string();
        run.environment["ALSOFT_DRIVERS"] = std::string(drivers);
        ASSERT_TRUE(run.StartUp());
        run.CloseAndExpectCleanExit();
        const std::string log = ReadFile(run.folders.StartupLog());
        EXPECT_NE(log.find("Sound system complete"), std::string::npos) << log;
    }
}

}  // namespace
