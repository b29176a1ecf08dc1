// The game's audio output captured in a wave file, for the whole-program tests that listen to it:
// OpenAL Soft's wave-file driver writes what is mixed to a file the test reads while it grows.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include "tests/programs/program_harness.h"

namespace tess_test {

// Writes the audio library's configuration `conf` for 16-bit stereo into `wave`; the
// environment settings that make the game use it.
inline std::map<std::string, std::optional<std::string>> WaveOutput(const fs::path& conf,
                                                                    const fs::path& wave) {
    std::ofstream(conf) << "[general]\ndrivers=wave\nsample-type=int16\nchannels=stereo\n"
                        << "[wave]\nfile=" << wave.string() << "\n";
    return {{"ALSOFT_CONF", conf.string()}, {"ALSOFT_DRIVERS", std::string("wave")}};
}

// The largest sample value of a 16-bit wave file being written (its sizes are only filled in
// when the writer closes it, so the samples run to the end of the file); -1 without one.
inline int PeakOfWave(const fs::path& path) {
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

}  // namespace tess_test
