// Encodes PCM as MPEG audio (MP3 when the encoder is there, else layer 2, which the game reads the
// same way): the sample music, and the long tracks the tests and the benchmark play.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/sound/sound_device.h"

namespace tess::sample {

// The encoded frames of `sound` (1 or 2 channels); a raw frame sequence is a complete file.
// Empty when no encoder takes it.
std::vector<uint8_t> EncodeMpeg(const sound::DecodedSound& sound, int bitRate = 128000);
bool WriteMpegFile(const std::string& path, const sound::DecodedSound& sound, int bitRate = 128000);

}  // namespace tess::sample
