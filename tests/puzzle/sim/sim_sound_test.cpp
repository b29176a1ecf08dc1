#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "puzzle/sim/sound.h"
#include "tests/puzzle/sim/sim_support.h"

namespace {

std::vector<uint8_t> Samples(std::initializer_list<int16_t> values) {
    std::vector<uint8_t> bytes;
    for (int16_t value : values) {
        bytes.push_back(static_cast<uint8_t>(value & 0xFF));
        bytes.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
    }
    return bytes;
}

int16_t SampleAt(const std::vector<uint8_t>& bytes, size_t index) {
    return static_cast<int16_t>(bytes[2 * index] | (bytes[2 * index + 1] << 8));
}

class PuzzleSimSound : public ::testing::Test {
protected:
    void SetUp() override { ListenToSounds(); }
    void TearDown() override { ResetMixer(); }
};

TEST_F(PuzzleSimSound, ChannelRules) {
    SoundMixer& mixer = Mixer();
    // At most five collisions overlap; the sixth is refused though channels are free.
    for (int i = 0; i < 6; ++i) PlaySound(SoundCollide, 0.5f);
    EXPECT_EQ(ChannelsPlaying(SoundCollide), MaxOverlappingCollisions);

    // The score tick restarts on its own channel.
    PlaySound(SoundPoints, 1.0f);
    mixer.channels[5].position = 4096;
    PlaySound(SoundPoints, 1.0f);
    EXPECT_EQ(ChannelsPlaying(SoundPoints), 1);
    EXPECT_EQ(mixer.channels[5].sound, SoundPoints);
    EXPECT_EQ(mixer.channels[5].position, 0u);

    // Other sounds pile up until the sixteen channels are busy; then new sounds are dropped.
    for (int i = 0; i < 20; ++i) PlaySound(SoundLightning, 1.0f);
    EXPECT_EQ(ChannelsPlaying(SoundLightning), ChannelCount - 6);
    PlaySound(SoundWarning, 1.0f);
    EXPECT_EQ(ChannelsPlaying(SoundWarning), 0);
    PlaySound(SoundPoints, 0.3f);  // the tick still finds its own channel
    EXPECT_FLOAT_EQ(mixer.channels[5].volume, 0.3f);
}

TEST_F(PuzzleSimSound, VolumeIsLimitedAndBadRequestsAreIgnored) {
    SoundMixer& mixer = Mixer();
    PlaySound(SoundLevelUp, 2.0f);
    EXPECT_FLOAT_EQ(mixer.channels[0].volume, 1.0f);
    PlaySound(SoundLevelUp, std::nanf(""));
    EXPECT_FLOAT_EQ(mixer.channels[1].volume, 0.0f);
    PlaySound(-1, 1.0f);
    PlaySound(SoundCount, 1.0f);
    mixer.sounds[SoundWarning].loaded = 0;  // a missing file
    PlaySound(SoundWarning, 1.0f);
    EXPECT_FALSE(mixer.channels[2].active);
    mixer.audioReady = 0;  // no device
    PlaySound(SoundLightning, 1.0f);
    EXPECT_FALSE(mixer.channels[2].active);
}

TEST_F(PuzzleSimSound, CallbackMixesAndFreesFinishedChannels) {
    SoundMixer& mixer = Mixer();
    std::vector<uint8_t> shortSound = Samples({1000, -1000, 30000, -30000});
    std::vector<uint8_t> oneThousandBytes(1000, 0);
    mixer.sounds[SoundPoints] = {1, shortSound.data(), static_cast<uint32_t>(shortSound.size())};
    mixer.sounds[SoundLevelUp] = {1, oneThousandBytes.data(), 1000};
    PlaySound(SoundPoints, 1.0f);  // mixed at 64 of 128: half strength
    PlaySound(SoundPoints, 1.0f);  // restarts on the same channel
    PlaySound(SoundLevelUp, 1.0f);
    PlaySound(SoundLightning, 1.0f);  // long silence, stays on its channel

    std::vector<uint8_t> stream(2048, 0xAB);
    MixChannels(stream.data(), static_cast<int>(stream.size()));
    EXPECT_EQ(SampleAt(stream, 0), 500);
    EXPECT_EQ(SampleAt(stream, 1), -500);
    EXPECT_EQ(SampleAt(stream, 2), 15000);
    EXPECT_EQ(SampleAt(stream, 3), -15000);
    EXPECT_EQ(SampleAt(stream, 4), 0);  // cleared past the end of the sound
    EXPECT_EQ(SampleAt(stream, 1023), 0);
    EXPECT_EQ(ChannelsPlaying(SoundPoints), 0);
    EXPECT_EQ(ChannelsPlaying(SoundLevelUp), 0);  // 1000 bytes end in the first callback
    EXPECT_EQ(ChannelsPlaying(SoundLightning), 1);
    EXPECT_EQ(mixer.channels[2].position, 2048u);
}

TEST_F(PuzzleSimSound, MixingClipsAndKeepsToTheBuffer) {
    std::vector<uint8_t> dst = Samples({30000, -30000, 100});
    std::vector<uint8_t> src = Samples({30000, -30000, 100});
    src.pop_back();  // an odd length: the half sample at the end is left alone
    MixSamples(dst.data(), src.data(), static_cast<uint32_t>(src.size()), 128);
    EXPECT_EQ(SampleAt(dst, 0), 32767);
    EXPECT_EQ(SampleAt(dst, 1), -32768);
    EXPECT_EQ(SampleAt(dst, 2), 100);
    MixSamples(dst.data(), src.data(), 4, 0);  // volume 0 adds nothing
    EXPECT_EQ(SampleAt(dst, 0), 32767);
}

// The SDL side, on SDL's dummy audio driver (there is no sound card).
class PuzzleSimSoundDevice : public ::testing::Test {
protected:
    void SetUp() override {
        ResetMixer();
        original_ = std::filesystem::current_path();
        folder_ =
            std::filesystem::temp_directory_path() / ("puzzle-sound-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        std::filesystem::current_path(folder_);
    }
    void TearDown() override {
        CloseAudio();
        SDL_Quit();
        ResetMixer();
        std::filesystem::current_path(original_);
        std::filesystem::remove_all(folder_);
    }

    static void WriteWav(const char* name, uint32_t dataBytes) {
        std::vector<uint8_t> bytes;
        auto u32 = [&](uint32_t v) {
            for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
        };
        auto u16 = [&](uint16_t v) {
            bytes.push_back(static_cast<uint8_t>(v));
            bytes.push_back(static_cast<uint8_t>(v >> 8));
        };
        auto tag = [&](const char* t) { bytes.insert(bytes.end(), t, t + 4); };
        tag("RIFF");
        u32(36 + dataBytes);
        tag("WAVE");
        tag("fmt ");
        u32(16);
        u16(1);  // PCM
        u16(1);  // mono
        u32(22050);
        u32(44100);  // bytes per second
        u16(2);      // block align
        u16(16);     // bits
        tag("data");
        u32(dataBytes);
        bytes.resize(bytes.size() + dataBytes, 0);
        std::ofstream(name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }

    std::filesystem::path original_;
    std::filesystem::path folder_;
};

TEST_F(PuzzleSimSoundDevice, PlaysLoadedSoundsAndSkipsMissingFiles) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
    WriteWav("points.wav", 1000);
    WriteWav("collide.wav", 4410);
    OpenAudio();
    SoundMixer& mixer = Mixer();
    ASSERT_TRUE(mixer.audioReady);
    EXPECT_TRUE(mixer.sounds[SoundPoints].loaded);
    EXPECT_EQ(mixer.sounds[SoundPoints].length, 1000u);
    EXPECT_TRUE(mixer.sounds[SoundCollide].loaded);
    EXPECT_FALSE(mixer.sounds[SoundLightning].loaded);

    PlaySound(SoundLightning, 1.0f);  // its file is missing: silent
    PlaySound(SoundPoints, 1.0f);
    auto busy = [&] {
        SDL_LockAudio();
        bool active = mixer.channels[0].active != 0;
        SDL_UnlockAudio();
        return active;
    };
    // The device's own thread plays the sound to its end and frees the channel.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (busy() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_FALSE(busy());
}

// A WAV of `frames` frames whose every sample is `value` (scaled to 8 bits for 8-bit files).
void WriteWavOf(const char* name, uint16_t formatTag, int channels, int rate, int bits, int frames,
                int16_t value) {
    std::vector<uint8_t> bytes;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
        bytes.push_back(static_cast<uint8_t>(v));
        bytes.push_back(static_cast<uint8_t>(v >> 8));
    };
    auto tag = [&](const char* t) { bytes.insert(bytes.end(), t, t + 4); };
    const uint32_t dataBytes = static_cast<uint32_t>(frames * channels * bits / 8);
    tag("RIFF");
    u32(36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(formatTag);
    u16(static_cast<uint16_t>(channels));
    u32(static_cast<uint32_t>(rate));
    u32(static_cast<uint32_t>(rate * channels * bits / 8));
    u16(static_cast<uint16_t>(channels * bits / 8));
    u16(static_cast<uint16_t>(bits));
    tag("data");
    u32(dataBytes);
    for (int i = 0; i < frames * channels; ++i) {
        if (bits == 8)
            bytes.push_back(static_cast<uint8_t>(128 + (value >> 8)));
        else
            u16(static_cast<uint16_t>(value));
    }
    std::ofstream(name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// Every sound reaches the mixer as 22050 Hz signed 16-bit mono, whatever its file holds; what the
// converter cannot take is refused with the file named, never played as noise.
TEST_F(PuzzleSimSoundDevice, SoundsAreConvertedToTheMixFormatOrRefused) {
    struct Case {
        const char* what;
        uint16_t formatTag;
        int channels, rate, bits;
        bool plays;
    };
    const Case cases[] = {
        {"the mix format", 1, 1, 22050, 16, true},   {"44.1 kHz stereo", 1, 2, 44100, 16, true},
        {"11 kHz 8-bit mono", 1, 1, 11025, 8, true}, {"22 kHz 8-bit stereo", 1, 2, 22050, 8, true},
        {"floating point", 3, 1, 22050, 32, false},  {"compressed", 0x55, 2, 44100, 16, false},
    };
    constexpr int Seconds100 = 50;  // half a second
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteWavOf("points.wav", c.formatTag, c.channels, c.rate, c.bits, c.rate * Seconds100 / 100,
                   8192);
        std::vector<uint8_t> samples;
        std::string error;
        ASSERT_EQ(LoadMixSound("points.wav", samples, error), c.plays) << error;
        if (!c.plays) {
            EXPECT_FALSE(error.empty());
            ::setenv("SDL_AUDIODRIVER", "dummy", 1);
            ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
            testing::internal::CaptureStderr();
            OpenAudio();
            const std::string said = testing::internal::GetCapturedStderr();
            EXPECT_NE(said.find("points.wav"), std::string::npos) << said;
            EXPECT_FALSE(Mixer().sounds[SoundPoints].loaded);
            CloseAudio();
            SDL_Quit();
            continue;
        }
        // Half a second at 22050 Hz, two bytes a sample, the level kept.
        EXPECT_NEAR(static_cast<double>(samples.size()), 22050.0, 64.0);
        const int16_t middle = SampleAt(samples, samples.size() / 4);
        EXPECT_NEAR(middle, 8192, 300);
    }
}

TEST_F(PuzzleSimSoundDevice, WithoutADeviceTheGameStaysSilent) {
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    SDL_Init(SDL_INIT_AUDIO);  // fails; the game goes on
    WriteWav("points.wav", 1000);
    OpenAudio();
    EXPECT_FALSE(Mixer().audioReady);
    PlaySound(SoundPoints, 1.0f);
    EXPECT_EQ(ChannelsPlaying(SoundPoints), 0);
}

}  // namespace
