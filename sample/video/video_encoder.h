// Writes short videos with FFmpeg's own encoders (MPEG-4 picture, 16-bit PCM sound, in an AVI
// container): the sample content's start-up videos, and the videos the tests decode.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tess::sample {

struct VideoRecipe {
    int width = 640;
    int height = 480;
    int framesPerSecond = 15;
    int frameCount = 30;
    // Fills frame `index` (from 0) as packed RGB, 3 bytes a pixel, rows of width * 3 bytes.
    std::function<void(int index, std::vector<uint8_t>& rgb)> drawFrame;
    // Sound track: 44100 Hz stereo; none when null. Fills `count` interleaved stereo frames that
    // start `first` frames into the track.
    std::function<void(int64_t first, int count, std::vector<int16_t>& stereo)> makeSound;
};

// False with a reason when the file cannot be written.
bool WriteVideo(const std::string& path, const VideoRecipe& recipe, std::string* error = nullptr);

}  // namespace tess::sample
