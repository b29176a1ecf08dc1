// Any bytes as a sound image: the WAV reader and the FFmpeg sound path decode it whole, and the
// piece-by-piece decoder reads a little, goes back to the start and reads again, as a looping
// sound does. None of it may crash or read or write out of bounds.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/sound/sound_device.h"
#include "platform/sound/sound_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tess::sound::DecodedSound whole;
    tess::sound::DecodeSoundImage(data, size, whole);
    tess::sound::SoundStreamDecoder pieces;
    if (!pieces.Open(tess::media::Source::Memory(data, size))) return 0;
    std::vector<int16_t> out;
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < 4 && pieces.Read(1024, out); ++i) {
        }
        if (!pieces.Rewind()) break;
    }
    return 0;
}
