// Plays a tone through OpenAL Soft with its wave-file output driver and checks that it reached
// the file. A program of its own, since the driver is chosen when the library first starts.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/sound/sound_device.h"

namespace fs = std::filesystem;
namespace snd = tess::sound;

TEST(PlatformSoundOpenAL, PlayedSoundReachesTheWaveWriterOutput) {
    const fs::path dir = fs::temp_directory_path() / ("tess-openal-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path out = dir / "out.wav";
    const fs::path conf = dir / "alsoft.conf";
    std::ofstream(conf) << "[general]\ndrivers=wave\nsample-type=int16\nchannels=stereo\n[wave]\nfile=" << out.string() << "\n";
    ::setenv("ALSOFT_CONF", conf.c_str(), 1);
    ::unsetenv("ALSOFT_DRIVERS");

    std::unique_ptr<snd::SoundDevice> device = snd::CreateOpenALSoundDevice();
    ASSERT_TRUE(device);
    ASSERT_TRUE(device->OpenOutput(44100, 2, 16)) << "the wave writer could not be opened";
    EXPECT_TRUE(device->IsAudible());

    snd::DecodedSound tone;
    tone.rate = 22050;
    tone.channels = 1;
    for (int i = 0; i < 22050 / 5; ++i)  // 0.2 s of 440 Hz
        tone.samples.push_back(static_cast<int16_t>(12000 * std::sin(2 * M_PI * 440 * i / 22050.0)));
    const std::vector<uint8_t> image = snd::WriteWaveImage(tone);
    const snd::SoundHandle h = device->AllocateSample();
    ASSERT_NE(h, 0u);
    ASSERT_TRUE(device->AttachImage(h, image.data(), image.size(), false));
    device->SetVolume(h, 127);
    device->SetPan(h, 20);
    device->Start(h);
    EXPECT_EQ(device->Status(h), snd::StatusPlaying);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (device->Status(h) != snd::StatusFinished && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(device->Status(h), snd::StatusFinished);
    device->CloseOutput();

    std::vector<uint8_t> written;
    {
        std::ifstream in(out, std::ios::binary);
        written.assign(std::istreambuf_iterator<char>(in), {});
    }
    snd::DecodedSound heard;
    std::string error;
    ASSERT_TRUE(snd::ReadWaveImage(written.data(), written.size(), heard, &error)) << error;
    int peak = 0;
    for (int16_t s : heard.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    EXPECT_GT(peak, 2000) << "the tone did not reach the output";
    fs::remove_all(dir);
}
