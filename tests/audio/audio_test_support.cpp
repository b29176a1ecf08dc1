/*
 * Builds the common ground of the sound tests: each test gets its own temporary working folder,
 * reset global state and a sound system on a device that makes no noise. Tones are computed in
 * memory and written either as loose files or as archive members, so no recorded sound is needed.
 * The global audio state owns the sound system, which owns the device; the fixture keeps plain
 * pointers to both. SetUp has to come first, because the relative archive and member names resolve
 * against the folder it makes current.
 */
#include "tests/audio/audio_test_support.h"

#include <unistd.h>

#include <cmath>
#include <fstream>

#include "frame/archives/archive_format.h"
#include "frame/archives/archive_manager.h"
#include "frame/frame_state.h"
#include "platform/bytes/bytes.h"
#include "records/options_record.h"

namespace fs = std::filesystem;

std::vector<uint8_t> ToneWave(int frames, int channels) {
    tess::sound::DecodedSound s;
    s.rate = 22050;
    s.channels = channels;
    // The index counts samples, not frames, so 32 frames in 2 channels give 64 values. The peak of
    // 8000 fits well inside 16 bits.
    for (int i = 0; i < frames * channels; ++i)
        s.samples.push_back(static_cast<int16_t>(8000 * std::sin(i * 0.2)));
    return tess::sound::WriteWaveImage(s);
}

namespace {

void WriteFile(const fs::path& path, const std::vector<uint8_t>& data) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data.data()),
              static_cast<std::streamsize>(data.size()));
}

void WriteEmptyArchive(const fs::path& path) {
    tess::bytes::ByteWriter w;
    WriteArchiveHeader(w, 0, ArchiveHeaderSize);
    WriteFile(path, w.Buffer());
}

}  // namespace

void AudioFixture::SetUp() {
    ResetAudioState();
    ResetFrameState();
    ResetProgramOptions();
    oldFolder = fs::current_path();
    // Process id and test name together keep tests that run at the same time out of each other's
    // folders.
    folder = fs::temp_directory_path() /
             ("tess-audio-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder);
    fs::create_directories(folder);
    fs::current_path(folder);
}

void AudioFixture::TearDown() {
    ResetAudioState();
    ResetFrameState();
    // The working folder is left before it is deleted, since some platforms refuse to remove the
    // current directory.
    fs::current_path(oldFolder);
    std::error_code ec;
    // With an error code the removal reports failure instead of throwing out of TearDown.
    fs::remove_all(folder, ec);
}

SoundSystem& AudioFixture::MakeSoundSystem(int32_t channels, uint8_t enabled, bool open,
                                           bool autoFinish) {
    auto dev = std::make_unique<tess::sound::NullSoundDevice>(autoFinish);
    // Taken before the move below, which leaves `dev` empty.
    device = dev.get();
    AudioState& state = GetAudioState();
    state.sound = std::make_unique<SoundSystem>(channels, enabled, std::move(dev));
    sound = state.sound.get();
    if (open) sound->OpenSoundOutput(1, -1, nullptr);
    return *sound;
}

std::string AudioFixture::WriteSound(const std::string& name, int frames) {
    WriteFile(folder / name, ToneWave(frames));
    return name;
}

void AudioFixture::MakeArchives(const std::vector<std::string>& effects,
                                const std::vector<std::string>& speech) {
    GetFrameState().archiveManager = std::make_unique<ArchiveManager>();
    ArchiveManager& archives = *GetArchiveManager();
    archives.InitArchiveManager();
    WriteEmptyArchive(folder / "SoundFX.rsq");
    WriteEmptyArchive(folder / "English" / "GameSpeech.rsq");
    fs::create_directories(folder / "members");
    auto add = [&](const std::string& archive, const std::string& name) {
        WriteFile(folder / "members" / name, ToneWave(32));
        // A failed ASSERT returns from this lambda only, so the loops below go on to the next
        // name.
        ASSERT_TRUE(archives.AddArchiveEntry(archive, "members/" + name, 0, 0, 0))
            << archives.GetArchiveErrorText();
    };
    for (const std::string& n : effects) add("SoundFX.rsq", n);
    for (const std::string& n : speech) add("English\\GameSpeech.rsq", n);
    ASSERT_GE(archives.OpenArchive("SoundFX.rsq", false, true), 0);
    ASSERT_GE(archives.OpenArchive("English\\GameSpeech.rsq", false, true), 0);
}
