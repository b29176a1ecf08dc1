// A sound file decoded a piece at a time: WAV or MPEG audio from a file or from memory, as
// interleaved signed 16-bit samples of one or two channels at the file's own rate. Internal to
// the platform layer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/sound/media_input.h"

namespace tess::sound {

class SoundStreamDecoder {
public:
    SoundStreamDecoder();
    ~SoundStreamDecoder();
    SoundStreamDecoder(const SoundStreamDecoder&) = delete;
    SoundStreamDecoder& operator=(const SoundStreamDecoder&) = delete;

    // False with a reason when the source is no sound that can be played.
    bool Open(const media::Source& source, std::string* error = nullptr);
    int Rate() const { return converter_.Rate(); }
    int Channels() const { return converter_.Channels(); }
    // Appends at least `frames` frames to `out` unless the sound ends first; false once nothing
    // more comes (the end, or data too broken to go on).
    bool Read(size_t frames, std::vector<int16_t>& out);
    bool AtEnd() const { return ended_; }
    // Back to the start of the sound.
    bool Rewind();

private:
    media::Source source_;
    media::Input input_;
    media::PcmConverter converter_;
    AVFrame* frame_ = nullptr;
    bool ended_ = false;
};

}  // namespace tess::sound
