// Any bytes as a video in memory: opening, decoding a few frames, drawing them partly off a
// surface and going back to the start must neither crash nor read or write out of bounds.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/sound/null_sound_device.h"
#include "platform/video/video.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static auto backend = tess::video::CreateFFmpegVideoBackend();
    tess::sound::NullSoundDevice sound;
    tess::video::OpenOptions options;
    options.sound = &sound;
    auto video = backend->OpenMemory(data, size, options);
    if (!video) return 0;
    constexpr int32_t Side = 64;
    std::vector<uint8_t> pixels(Side * Side * 2);
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < 8 && video->DoFrame(static_cast<uint32_t>(i * 40)); ++i) {
            video->CopyToBuffer(
                pixels.data(), Side * 2, Side, Side, -3, 5,
                i % 2 ? tess::display::PixelFormat::Rgb555 : tess::display::PixelFormat::Rgb565);
            if (video->IsLastFrame()) break;
            video->NextFrame();
        }
        if (!video->Goto(1)) break;
    }
    return 0;
}
