// Plays sounds through OpenAL Soft with its wave-file output driver and checks what reached the
// file: that sound comes out at all, that stereo stays stereo unless the sound is placed by its
// pan, and that long compressed sounds, decoded a piece at a time by the serving thread, play to
// their end. A program of its own, since the driver is chosen when the library first starts.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/sound/sound_device.h"
#include "sample/sound/mpeg_writer.h"

namespace fs = std::filesystem;
namespace snd = tess::sound;

namespace {

class PlatformSoundOpenAL : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("tess-openal-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        const fs::path conf = dir_ / "alsoft.conf";
        std::ofstream(conf) << "[general]\ndrivers=wave\nsample-type=int16\nchannels=stereo\n"
                               "frequency=44100\n[wave]\nfile="
                            << Out().string() << "\n";
        ::setenv("ALSOFT_CONF", conf.c_str(), 1);
        ::unsetenv("ALSOFT_DRIVERS");
        device_ = snd::CreateOpenALSoundDevice();
        ASSERT_TRUE(device_);
        ASSERT_TRUE(device_->OpenOutput(44100, 2, 16)) << "the wave writer could not be opened";
    }
    void TearDown() override {
        StopServing();
        device_.reset();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    fs::path Out() const { return dir_ / "out.wav"; }

    // Calls Serve every 60 ms from a thread of its own, as the music thread does.
    void StartServing() {
        serving_ = std::thread([this] {
            while (!stop_.load()) {
                device_->Serve();
                std::this_thread::sleep_for(std::chrono::milliseconds(60));
            }
        });
    }
    void StopServing() {
        stop_.store(true);
        if (serving_.joinable()) serving_.join();
    }

    // Plays `h` to its end (at most `seconds`), closes the output and reads what was written.
    snd::DecodedSound PlayToEnd(snd::SoundHandle h, double seconds) {
        device_->Start(h);
        EXPECT_EQ(device_->Status(h), snd::StatusPlaying);
        const auto deadline = std::chrono::steady_clock::now() +
                              std::chrono::milliseconds(static_cast<int>(seconds * 1000));
        while (device_->Status(h) != snd::StatusFinished &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(device_->Status(h), snd::StatusFinished);
        StopServing();
        device_->CloseOutput();
        std::ifstream in(Out(), std::ios::binary);
        const std::vector<uint8_t> written{std::istreambuf_iterator<char>(in), {}};
        snd::DecodedSound heard;
        std::string error;
        EXPECT_TRUE(snd::ReadWaveImage(written.data(), written.size(), heard, &error)) << error;
        EXPECT_EQ(heard.channels, 2);
        return heard;
    }

    std::unique_ptr<snd::SoundDevice> device_;

private:
    fs::path dir_;
    std::thread serving_;
    std::atomic<bool> stop_{false};
};

// A 440 Hz tone on the left channel only (the right one silent), or in mono.
snd::DecodedSound Tone(double seconds, int channels, int rate = 22050) {
    snd::DecodedSound tone;
    tone.rate = rate;
    tone.channels = channels;
    const int n = static_cast<int>(seconds * rate);
    for (int i = 0; i < n; ++i) {
        tone.samples.push_back(static_cast<int16_t>(12000 * std::sin(2 * M_PI * 440 * i / rate)));
        if (channels == 2) tone.samples.push_back(0);
    }
    return tone;
}

struct Levels {
    int left = 0;
    int right = 0;
    double loudSeconds = 0;  // time during which the left or right channel is loud
};

Levels Measure(const snd::DecodedSound& heard) {
    Levels l;
    size_t loudBlocks = 0;
    constexpr size_t Block = 441;
    for (size_t b = 0; b * Block < heard.FrameCount(); ++b) {
        int peak = 0;
        for (size_t i = b * Block; i < std::min(heard.FrameCount(), (b + 1) * Block); ++i) {
            const int left = std::abs(static_cast<int>(heard.samples[2 * i]));
            const int right = std::abs(static_cast<int>(heard.samples[2 * i + 1]));
            l.left = std::max(l.left, left);
            l.right = std::max(l.right, right);
            peak = std::max({peak, left, right});
        }
        if (peak > 2000) ++loudBlocks;
    }
    l.loudSeconds = loudBlocks * Block / 44100.0;
    return l;
}

TEST_F(PlatformSoundOpenAL, PlayedSoundReachesTheWaveWriterOutput) {
    const std::vector<uint8_t> image = snd::WriteWaveImage(Tone(0.2, 1));
    const snd::SoundHandle h = device_->AllocateSample();
    ASSERT_NE(h, 0u);
    ASSERT_TRUE(device_->AttachImage(h, image.data(), image.size(), false));
    device_->SetVolume(h, 127);
    device_->SetPan(h, 20);
    const Levels l = Measure(PlayToEnd(h, 3));
    EXPECT_GT(std::max(l.left, l.right), 2000) << "the tone did not reach the output";
    EXPECT_GT(l.left, l.right) << "panned left";
}

TEST_F(PlatformSoundOpenAL, StereoStaysStereoAtTheCentre) {
    const std::vector<uint8_t> image = snd::WriteWaveImage(Tone(0.3, 2));
    const snd::SoundHandle h = device_->AllocateSample();
    ASSERT_TRUE(device_->AttachImage(h, image.data(), image.size(), false));
    const Levels l = Measure(PlayToEnd(h, 3));
    EXPECT_GT(l.left, 5000);
    EXPECT_LT(l.right, 200) << "the left channel leaked into the right";
}

TEST_F(PlatformSoundOpenAL, PannedStereoPlaysItsDownmixWhereThePanPutsIt) {
    const std::vector<uint8_t> image = snd::WriteWaveImage(Tone(0.3, 2));
    const snd::SoundHandle h = device_->AllocateSample();
    ASSERT_TRUE(device_->AttachImage(h, image.data(), image.size(), false));
    device_->SetPan(h, 127);
    const Levels l = Measure(PlayToEnd(h, 3));
    EXPECT_GT(l.right, 2000);
    EXPECT_GT(l.right, 2 * l.left) << "a left-only sound panned right must sound on the right";
}

// A pan that moves while a stereo sound plays switches it to its placed downmix at the point it
// has reached: the sound goes on from there, on the side the pan names, and is not started again.
TEST_F(PlatformSoundOpenAL, PanMovedWhilePlayingSwitchesToTheDownmixInPlace) {
    const std::vector<uint8_t> image = snd::WriteWaveImage(Tone(1.0, 2));
    const snd::SoundHandle h = device_->AllocateSample();
    ASSERT_TRUE(device_->AttachImage(h, image.data(), image.size(), false));
    std::thread mover([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        device_->SetPan(h, 127);
    });
    const snd::DecodedSound heard = PlayToEnd(h, 4);
    mover.join();
    const Levels l = Measure(heard);
    EXPECT_GT(l.left, 5000) << "played on the left before the pan moved";
    EXPECT_GT(l.right, 2000) << "played on the right after";
    EXPECT_NEAR(l.loudSeconds, 1.0, 0.15) << "the sound was started again or cut";
}

// A stereo MP3 large enough to be decoded while it plays, looped twice: all of it comes out, in
// stereo, and the sound finishes only after its last piece.
TEST_F(PlatformSoundOpenAL, LongCompressedSoundIsDecodedWhileItPlays) {
    const std::vector<uint8_t> mp3 = tess::sample::EncodeMpeg(Tone(1.8, 2, 44100), 320000);
    ASSERT_GT(mp3.size(), 64u * 1024) << "too small to be decoded in pieces";
    StartServing();
    const snd::SoundHandle h = device_->AllocateSample();
    ASSERT_TRUE(device_->AttachImage(h, mp3.data(), mp3.size(), true));
    device_->SetLoopCount(h, 2);
    const Levels l = Measure(PlayToEnd(h, 8));
    EXPECT_GT(l.left, 5000);
    EXPECT_LT(l.right, l.left / 10) << "stereo was lost";
    EXPECT_NEAR(l.loudSeconds, 3.6, 0.3);
}

// A stream opened by its path is decoded while it plays too, WAV as well as MPEG audio.
TEST_F(PlatformSoundOpenAL, StreamOpenedByPathPlaysToItsEndInStereo) {
    const fs::path file =
        fs::temp_directory_path() / ("tess-stream-" + std::to_string(::getpid()) + ".wav");
    const std::vector<uint8_t> image = snd::WriteWaveImage(Tone(1.2, 2, 44100));
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()),
               static_cast<std::streamsize>(image.size()));
    StartServing();
    const snd::SoundHandle h = device_->OpenStream(file.string());
    ASSERT_NE(h, 0u);
    const Levels l = Measure(PlayToEnd(h, 5));
    fs::remove(file);
    EXPECT_GT(l.left, 5000);
    EXPECT_LT(l.right, 200);
    EXPECT_NEAR(l.loudSeconds, 1.2, 0.2);
}

}  // namespace
