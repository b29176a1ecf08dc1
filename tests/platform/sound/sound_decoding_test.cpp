/*
 * Feeds sound images built in memory to the decoders, and drives the null sound device through its
 * handle calls. Wave writes a small WAV, which the tests pass whole, cut or altered to
 * ReadWaveImage directly, or to DecodeSoundImage, which must also take MPEG audio and refuse lists
 * and video. A refused WAV has to name the damaged field in its error text. The null device test
 * follows handles from allocation through start, pause and finish to release, reading back what
 * the device recorded.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/bytes/bytes.h"
#include "platform/sound/null_sound_device.h"
#include "platform/sound/sound_device.h"
#include "sample/sound/mpeg_writer.h"

namespace fs = std::filesystem;
namespace snd = tess::sound;

namespace {

// Builds a PCM WAV at 11025 Hz from interleaved values, given in the stored form: 0 to 255 for 8
// bits, signed for 16. The tests patch bytes by position, so the layout must stay fixed: LIST size
// at 16, format tag at 30, the data chunk's header at 46, its size at 50, samples from 54.
std::vector<uint8_t> Wave(int channels, int bits, const std::vector<int>& values) {
    tess::bytes::ByteWriter w;
    const uint32_t dataSize = static_cast<uint32_t>(values.size() * bits / 8);
    w.Bytes("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 54 bytes of headers less 8 is 46, of which
    // 10 belong to the LIST chunk (8 of header, 1 of content, 1 of padding).
    w.U32(36 + 10 + dataSize);
    w.Bytes("WAVE", 4);
    w.Bytes("LIST", 4);  // a chunk the reader must step over, odd-sized and padded
    w.U32(1);
    w.Zeros(2);
    w.Bytes("fmt ", 4);
    w.U32(16);
    w.U16(1);
    w.U16(static_cast<uint16_t>(channels));
    w.U32(11025);
    w.U32(11025 * channels * bits / 8);
    w.U16(static_cast<uint16_t>(channels * bits / 8));
    w.U16(static_cast<uint16_t>(bits));
    w.Bytes("data", 4);
    w.U32(dataSize);
    for (int v : values) {
        if (bits == 8)
            w.U8(static_cast<uint8_t>(v));
        else
            w.I16(static_cast<int16_t>(v));
    }
    return w.Take();
}

TEST(PlatformSoundWave, ReadsPcmOf8And16Bits) {
    snd::DecodedSound s;
    std::vector<uint8_t> img = Wave(2, 16, {1000, -1000, 32767, -32768});
    ASSERT_TRUE(snd::ReadWaveImage(img.data(), img.size(), s));
    EXPECT_EQ(s.rate, 11025);
    EXPECT_EQ(s.channels, 2);
    EXPECT_EQ(s.samples, (std::vector<int16_t>{1000, -1000, 32767, -32768}));
    img = Wave(1, 8, {128, 255, 0});
    ASSERT_TRUE(snd::DecodeSoundImage(img.data(), img.size(), s));
    // Stored 8-bit samples are unsigned around 128 and come out as (v - 128) * 256: 128 gives 0,
    // 255 gives 32512 and 0 gives -32768.
    EXPECT_EQ(s.samples, (std::vector<int16_t>{0, 127 << 8, -128 << 8}));
    // A round trip through the writer.
    const std::vector<uint8_t> again = snd::WriteWaveImage(s);
    snd::DecodedSound back;
    ASSERT_TRUE(snd::ReadWaveImage(again.data(), again.size(), back));
    EXPECT_EQ(back.samples, s.samples);
}

TEST(PlatformSoundWave, DamagedImagesAreRefusedWithTheField) {
    const std::vector<uint8_t> good = Wave(1, 16, {1, 2, 3, 4});
    struct Case {
        const char* what;
        std::vector<uint8_t> image;
        const char* field;
    };
    std::vector<Case> cases;
    // Ten bytes end in the middle of the WAVE tag, which takes bytes 8 to 11.
    cases.push_back({"cut in the header", {good.begin(), good.begin() + 10}, "WAVE tag"});
    std::vector<uint8_t> fmtLate = good;
    fmtLate[30] = 3;  // format tag: float
    cases.push_back({"not PCM", fmtLate, "format tag"});
    std::vector<uint8_t> bigChunk = good;
    bigChunk[16] = 0xFF;  // the LIST chunk claims more than there is
    cases.push_back({"chunk past the end", bigChunk, "chunk size"});
    // Byte 46 is where the data chunk's header begins, so this copy ends cleanly after a complete
    // fmt chunk.
    std::vector<uint8_t> noData(good.begin(), good.begin() + 46);
    cases.push_back({"no data", noData, "no data chunk"});
    for (const Case& c : cases) {
        snd::DecodedSound s;
        std::string error;
        EXPECT_FALSE(snd::ReadWaveImage(c.image.data(), c.image.size(), s, &error, "Test.wav"))
            << c.what;
        EXPECT_NE(error.find(c.field), std::string::npos) << c.what << ": " << error;
    }
    // A data chunk whose size was never filled in is cut to what the file holds.
    std::vector<uint8_t> open = good;
    // This is byte 50 of 62, the low byte of the data size: the chunk now claims 255 bytes where 8
    // follow, and those 8 still give four samples.
    open[open.size() - 12] = 0xFF;
    snd::DecodedSound s;
    ASSERT_TRUE(snd::ReadWaveImage(open.data(), open.size(), s));
    EXPECT_EQ(s.samples.size(), 4u);
    // Something that is neither WAV nor anything FFmpeg reads.
    const std::vector<uint8_t> junk(300, 0x5A);
    EXPECT_FALSE(snd::DecodeSoundImage(junk.data(), junk.size(), s));
}

// Only sound formats reach a decoder, and a sound file is never a list of other files: a list
// naming a WAV that lies beside it must not play that WAV.
TEST(PlatformSoundDecoding, ListsOfOtherFilesAndOtherFormatsAreRefused) {
    const fs::path folder =
        fs::temp_directory_path() / ("tess-sound-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::vector<uint8_t> other = Wave(1, 16, std::vector<int>(4000, 1000));
    std::ofstream(folder / "other.wav", std::ios::binary)
        .write(reinterpret_cast<const char*>(other.data()),
               static_cast<std::streamsize>(other.size()));
    const std::string concat = "ffconcat version 1.0\nfile other.wav\n";
    // The playlist names the WAV by its full path, while the concat list above uses a bare name
    // that resolves only from inside the folder.
    const std::string playlist = "#EXTM3U\n#EXTINF:1,\n" + (folder / "other.wav").string() + "\n";
    const std::vector<uint8_t> video = {0,    0,    0x80, 0x02, 0x08, 0, 0, 0,    0,    0,    0x80,
                                        0x06, 0x08, 0,    0,    0,    0, 0, 0x80, 0x0a, 0x08, 0};
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"concat list", {concat.begin(), concat.end()}},
        {"playlist", {playlist.begin(), playlist.end()}},
        {"video frames", video},
    };
    const fs::path working = fs::current_path();
    // Working inside the folder makes other.wav reachable, so a refusal can't be mistaken for a
    // file that was not found. The loop uses EXPECT, not ASSERT, because an early return would
    // leave the whole process in this folder.
    fs::current_path(folder);
    for (const Case& c : cases) {
        snd::DecodedSound s;
        std::string error;
        EXPECT_FALSE(snd::DecodeSoundImage(c.bytes.data(), c.bytes.size(), s, &error)) << c.name;
        EXPECT_EQ(s.samples.size(), 0u) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
    fs::current_path(working);
    fs::remove_all(folder);
}

// MPEG audio in mono and stereo comes out with its channels, its rate and its length.
TEST(PlatformSoundDecoding, MpegAudioKeepsItsChannels) {
    for (int channels : {1, 2}) {
        snd::DecodedSound tone;
        tone.rate = 44100;
        tone.channels = channels;
        // One second of a sine in the first channel, with silence in the second if there is one.
        // The samples are interleaved, so the channel loop must be the inner one.
        for (int i = 0; i < 44100; ++i)
            for (int c = 0; c < channels; ++c)
                tone.samples.push_back(c == 0 ? static_cast<int16_t>(10000 * std::sin(i * 0.06))
                                              : 0);
        const std::vector<uint8_t> mp3 = tess::sample::EncodeMpeg(tone);
        ASSERT_FALSE(mp3.empty());
        snd::DecodedSound s;
        std::string error;
        ASSERT_TRUE(snd::DecodeSoundImage(mp3.data(), mp3.size(), s, &error)) << error;
        EXPECT_EQ(s.channels, channels);
        EXPECT_EQ(s.rate, 44100);
        // The length is only near 44100 because MPEG audio is coded in whole blocks, which adds
        // padding; the tolerance of 2500 frames is about 57 ms.
        EXPECT_NEAR(static_cast<double>(s.FrameCount()), 44100.0, 2500.0);
    }
}

TEST(PlatformSoundNull, RecordsStartsAndFinishesOnRequest) {
    snd::NullSoundDevice d;
    ASSERT_TRUE(d.OpenOutput(44100, 2, 16));
    const snd::SoundHandle h = d.AllocateSample();
    const std::vector<uint8_t> img = Wave(1, 16, {1, 2, 3, 4});
    ASSERT_TRUE(d.AttachImage(h, img.data(), img.size(), false));
    // Twenty bytes end right after the LIST chunk's size, before any format is known, so attaching
    // must fail.
    EXPECT_FALSE(d.AttachImage(h, img.data(), 20, false));
    d.SetLoopCount(h, 3);
    d.SetVolume(h, 200);
    d.SetPan(h, 10);
    d.Start(h);
    ASSERT_EQ(d.played.size(), 1u);
    EXPECT_EQ(d.played[0].loopCount, 3);
    // The volume is limited to 127, so the 200 set above is recorded as 127.
    EXPECT_EQ(d.played[0].volume, 127);
    EXPECT_EQ(d.played[0].pan, 10);
    EXPECT_EQ(d.Status(h), snd::StatusPlaying);
    d.Pause(h);
    EXPECT_EQ(d.Status(h), snd::StatusStopped);
    d.Resume(h);
    d.MarkFinished(h);
    EXPECT_EQ(d.Status(h), snd::StatusFinished);
    d.Release(h);
    EXPECT_EQ(d.Status(h), snd::StatusFree);
    EXPECT_EQ(d.Allocate3DSample(), 0u);  // no provider open
    ASSERT_TRUE(d.OpenProvider(0));
    EXPECT_NE(d.Allocate3DSample(), 0u);

    snd::NullSoundDevice silent(true);
    silent.OpenOutput(44100, 2, 16);
    const snd::SoundHandle once = silent.AllocateSample();
    const snd::SoundHandle loop = silent.AllocateSample();
    // A loop count of 0 means repeat without end: this voice stays playing after Start, while the
    // one with its loop count left alone is finished at once on a silent device.
    silent.SetLoopCount(loop, 0);
    silent.Start(once);
    silent.Start(loop);
    EXPECT_EQ(silent.Status(once), snd::StatusFinished);
    EXPECT_EQ(silent.Status(loop), snd::StatusPlaying);
}

}  // namespace
