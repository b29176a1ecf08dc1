// The video layer on videos that the test writes: every frame comes out in both 16-bit layouts at
// the place asked for, from a file or from memory; pacing, going back, the sound track; broken
// input gives no video or a video that ends, never a crash.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/display/display_device.h"
#include "platform/sound/null_sound_device.h"
#include "platform/video/video.h"
#include "sample/video/video_encoder.h"

namespace {

namespace fs = std::filesystem;
namespace d = tess::display;
namespace v = tess::video;

constexpr int Width = 160;
constexpr int Height = 120;
constexpr int Frames = 6;
constexpr int Fps = 10;
// Fills a surface before drawing; a pixel that still holds it afterwards was not written.
constexpr uint16_t Canary = 0x1234;

struct Rgb {
    int r, g, b;
};
// Frame i has a left and a right half of its own colours.
Rgb LeftColour(int i) {
    // Red climbs by 40 a frame, five steps of a 5-bit component, so the tolerance of two steps in
    // Near can't confuse neighbouring frames. Frame 5 reaches 220, but frame 6 would give 260 and
    // no longer fit a byte: raising Frames needs new formulas.
    return {40 * i + 20, 200 - 30 * i, 100};
}
Rgb RightColour(int i) {
    // Red falls by 30 a frame, at least three 5-bit steps, again more than Near forgives.
    return {220 - 30 * i, 60 + 20 * i, 200 - 20 * i};
}

// A file that can't be opened gives an empty vector and no error, so callers that cut the bytes up
// must check the size first.
std::vector<uint8_t> ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Writes one test video for the whole suite and removes it at the end. The tests share that file
// and must only read it, while each gets its own backend, since the fixture object is built anew
// for every test.
class VideoDecoding : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string pattern = (fs::temp_directory_path() / "tess-video-XXXXXX").string();
        folder_ = ::mkdtemp(pattern.data());
        tess::sample::VideoRecipe recipe;
        recipe.width = Width;
        recipe.height = Height;
        recipe.framesPerSecond = Fps;
        recipe.frameCount = Frames;
        recipe.drawFrame = [](int i, std::vector<uint8_t>& rgb) {
            for (int y = 0; y < Height; ++y) {
                for (int x = 0; x < Width; ++x) {
                    const Rgb c = x < Width / 2 ? LeftColour(i) : RightColour(i);
                    // Three bytes per pixel, rows from the top without padding: pixel 80 of row 0,
                    // the first of the right half, starts at byte 240. The buffer must arrive with
                    // its full size, as nothing here resizes it.
                    uint8_t* p = &rgb[(static_cast<size_t>(y) * Width + x) * 3];
                    p[0] = static_cast<uint8_t>(c.r);
                    p[1] = static_cast<uint8_t>(c.g);
                    p[2] = static_cast<uint8_t>(c.b);
                }
            }
        };
        recipe.makeSound = [](int64_t first, int count, std::vector<int16_t>& stereo) {
            // Only the left channel is written. It holds a ramp, first + i, that runs on from one
            // block to the next as long as first advances by the count.
            for (int i = 0; i < count; ++i) stereo[2 * i] = static_cast<int16_t>(first + i);
        };
        std::string error;
        ASSERT_TRUE(tess::sample::WriteVideo(VideoPath().string(), recipe, &error)) << error;
    }
    static void TearDownTestSuite() {
        // The error_code form keeps a failed removal from throwing during teardown.
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }
    static fs::path VideoPath() { return folder_ / "test.avi"; }

    // True when the pixel is within two steps per component of the colour.
    static ::testing::AssertionResult Near(uint16_t pixel, Rgb c, d::PixelFormat format) {
        // Splits the pixel by its layout, 5-6-5 or 5-5-5 bits, and cuts the 8-bit colour down to
        // the same widths. Left frame 0 is (20, 200, 100): it is expected as 2, 50, 12 in 565,
        // pixel 0x164C, and as 2, 25, 12 in 555, pixel 0x0B2C. Two steps allow for what lossy
        // coding and colour conversion change.
        const bool is555 = format == d::PixelFormat::Rgb555;
        const int r = is555 ? (pixel >> 10) & 31 : (pixel >> 11) & 31;
        const int g = is555 ? (pixel >> 5) & 31 : (pixel >> 5) & 63;
        const int b = pixel & 31;
        const int er = c.r >> 3;
        const int eg = is555 ? c.g >> 3 : c.g >> 2;
        const int eb = c.b >> 3;
        if (std::abs(r - er) <= 2 && std::abs(g - eg) <= 2 && std::abs(b - eb) <= 2)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "pixel " << r << "," << g << "," << b
                                             << " expected " << er << "," << eg << "," << eb;
    }

    // Decodes every frame onto a surface; the number of frames that came out.
    static int PlayAll(v::VideoFile& video, d::Surface& surface, int32_t x, int32_t y,
                       std::vector<std::vector<uint16_t>>* pictures = nullptr) {
        int frames = 0;
        // The limit stops a video that never reports its last frame; the count of 100 then fails
        // the caller's comparison. Wait is not asked, so frames come as fast as they decode,
        // whatever the frame rate.
        for (int guard = 0; guard < 100; ++guard) {
            if (!video.DoFrame(0)) break;
            ++frames;
            EXPECT_TRUE(video.CopyToSurface(surface, x, y));
            if (pictures) {
                std::vector<uint16_t> picture;
                // Copies row by row, so that any padding between rows stays out of the comparison.
                for (int row = 0; row < surface.Height(); ++row)
                    picture.insert(picture.end(), surface.Row(row),
                                   surface.Row(row) + surface.Width());
                pictures->push_back(std::move(picture));
            }
            // Tested before NextFrame, so the video is left standing on its last frame.
            if (video.IsLastFrame()) break;
            video.NextFrame();
        }
        return frames;
    }

    std::unique_ptr<v::VideoBackend> backend_ = v::CreateFFmpegVideoBackend();
    static inline fs::path folder_;
};

TEST_F(VideoDecoding, EveryFrameLandsAtItsPlaceInBothPixelLayouts) {
    struct Case {
        d::PixelFormat format;
        int32_t x, y;
    };
    const Case cases[] = {
        {d::PixelFormat::Rgb565, 8, 4},  // inside
        {d::PixelFormat::Rgb555, 8, 4},
        {d::PixelFormat::Rgb565, -10, -6},  // cut at the top left
        {d::PixelFormat::Rgb555, 100, 80},  // cut at the bottom right
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.format == d::PixelFormat::Rgb555 ? "555" : "565")
                                        << " at " << c.x << "," << c.y);
        std::string error;
        auto video = backend_->OpenFile(VideoPath().string(), {}, &error);
        ASSERT_NE(video, nullptr) << error;
        EXPECT_EQ(video->Width(), Width);
        EXPECT_EQ(video->Height(), Height);
        EXPECT_DOUBLE_EQ(video->FrameRate(), Fps);
        EXPECT_EQ(video->AnnouncedFrameCount(), static_cast<uint32_t>(Frames));

        d::Surface surface(200, 150, c.format, 512);  // a pitch wider than the rows
        surface.Fill(nullptr, Canary);
        int frames = 0;
        // The index counts from 0 as the colour functions do, while CurrentFrame counts from 1.
        // The break on the last frame skips the increment, so the loop ends with 5 and the check
        // below adds one.
        for (; frames < 100; ++frames) {
            ASSERT_TRUE(video->DoFrame(0));
            EXPECT_EQ(video->CurrentFrame(), static_cast<uint32_t>(frames + 1));
            ASSERT_TRUE(video->CopyToSurface(surface, c.x, c.y));
            // Away from the edge between the halves, where colours bleed.
            const int32_t leftX = c.x + 20, rightX = c.x + Width - 20, rowY = c.y + Height / 2;
            if (leftX >= 0 && leftX < 200 && rowY >= 0 && rowY < 150) {
                EXPECT_TRUE(Near(surface.PixelAt(leftX, rowY), LeftColour(frames), c.format));
            }
            // A probe that the cut leaves outside the surface is skipped. At 100,80 the left probe
            // is at 120,140 and is checked, but the right one would be at x 240 on a surface 200
            // wide.
            if (rightX >= 0 && rightX < 200 && rowY >= 0 && rowY < 150) {
                EXPECT_TRUE(Near(surface.PixelAt(rightX, rowY), RightColour(frames), c.format));
            }
            if (video->IsLastFrame()) break;
            video->NextFrame();
        }
        EXPECT_EQ(frames + 1, Frames);
        // Nothing outside the video's rectangle was touched.
        for (int32_t y = 0; y < 150; ++y) {
            for (int32_t x = 0; x < 200; ++x) {
                const bool inside = x >= c.x && x < c.x + Width && y >= c.y && y < c.y + Height;
                if (!inside) {
                    // ASSERT ends the test at the first stray pixel; EXPECT could report thousands
                    // of them.
                    ASSERT_EQ(surface.PixelAt(x, y), Canary) << x << "," << y;
                }
            }
        }
    }
}

TEST_F(VideoDecoding, MemoryGivesTheSamePicturesAsTheFile) {
    // Declared before the video that reads from it, so the buffer is destroyed after that video.
    const std::vector<uint8_t> bytes = ReadBytes(VideoPath());
    auto fromFile = backend_->OpenFile(VideoPath().string(), {});
    auto fromMemory = backend_->OpenMemory(bytes.data(), bytes.size(), {});
    ASSERT_NE(fromFile, nullptr);
    ASSERT_NE(fromMemory, nullptr);
    d::Surface a(Width, Height, d::PixelFormat::Rgb565);
    d::Surface b(Width, Height, d::PixelFormat::Rgb565);
    std::vector<std::vector<uint16_t>> filePictures, memoryPictures;
    EXPECT_EQ(PlayAll(*fromFile, a, 0, 0, &filePictures), Frames);
    EXPECT_EQ(PlayAll(*fromMemory, b, 0, 0, &memoryPictures), Frames);
    // The pictures must be equal to the bit, without the tolerance of Near, because both videos
    // decode the same bytes.
    EXPECT_EQ(filePictures, memoryPictures);
}

TEST_F(VideoDecoding, GotoStartsAgainFromTheFrameAsked) {
    auto video = backend_->OpenFile(VideoPath().string(), {});
    ASSERT_NE(video, nullptr);
    d::Surface surface(Width, Height, d::PixelFormat::Rgb565);
    ASSERT_EQ(PlayAll(*video, surface, 0, 0), Frames);
    // Frame numbers count from 1. Each round ends on the last frame, so every Goto here goes back
    // from frame 6.
    for (uint32_t target : {1u, 4u, 1u}) {
        SCOPED_TRACE(target);
        ASSERT_TRUE(video->Goto(target));
        EXPECT_EQ(video->CurrentFrame(), target);
        ASSERT_TRUE(video->DoFrame(0));
        ASSERT_TRUE(video->CopyToSurface(surface, 0, 0));
        EXPECT_TRUE(Near(surface.PixelAt(20, 60), LeftColour(static_cast<int>(target) - 1),
                         d::PixelFormat::Rgb565));
        video->NextFrame();
        // With target 4, frame 4 is checked above, NextFrame moves on to 5, and PlayAll delivers 5
        // and 6: two frames, 6 - 4.
        EXPECT_EQ(PlayAll(*video, surface, 0, 0), Frames - static_cast<int>(target));
    }
}

// At 10 frames a second each frame is due 100 ms after the one before. Wait returns true while it
// is still too early, and the times are passed in, so the test never sleeps.
TEST_F(VideoDecoding, FramesFallDueAtTheFrameRate) {
    auto video = backend_->OpenFile(VideoPath().string(), {});
    ASSERT_NE(video, nullptr);
    EXPECT_FALSE(video->Wait(5000)) << "the first frame is due at once";
    ASSERT_TRUE(video->DoFrame(5000));
    video->NextFrame();
    // The first frame was shown at 5000, so the second is due at 5100: 5099 is still too early and
    // 5100 is not.
    EXPECT_TRUE(video->Wait(5000));
    EXPECT_TRUE(video->Wait(5099));
    EXPECT_FALSE(video->Wait(5100));
    ASSERT_TRUE(video->DoFrame(5100));
    video->NextFrame();
    // Far behind: the schedule starts again from now instead of racing through frames.
    EXPECT_FALSE(video->Wait(9000));
    // The third frame was due at 5200 and comes 3800 ms late. Kept to the old schedule, the next
    // would be overdue already; counted from now, it is due at 9100.
    ASSERT_TRUE(video->DoFrame(9000));
    video->NextFrame();
    EXPECT_TRUE(video->Wait(9050));
    EXPECT_FALSE(video->Wait(9100));
    // The millisecond clock wraps without a stall.
    auto wrapped = backend_->OpenFile(VideoPath().string(), {});
    // This is 64 ms before the 32-bit clock wraps, so the next frame is due 36 ms after it, at
    // 0x24. A plain comparison of the two times would get the order wrong.
    ASSERT_TRUE(wrapped->DoFrame(0xFFFFFFC0u));
    wrapped->NextFrame();
    EXPECT_TRUE(wrapped->Wait(0xFFFFFFF0u));
    EXPECT_FALSE(wrapped->Wait(0x24u));
}

TEST_F(VideoDecoding, SoundTrackGoesToAPcmStreamThatStartsWithThePicture) {
    // The device is declared outside the inner block because it must outlive the video, whose end
    // is what releases the stream.
    tess::sound::NullSoundDevice sound;
    v::OpenOptions options;
    options.sound = &sound;
    {
        auto video = backend_->OpenFile(VideoPath().string(), options);
        ASSERT_NE(video, nullptr);
        ASSERT_EQ(sound.LiveHandles(), 1u);
        EXPECT_TRUE(sound.played.empty()) << "nothing sounds before the first frame";
        ASSERT_TRUE(video->DoFrame(0));
        ASSERT_EQ(sound.played.size(), 1u);
        const tess::sound::NullVoice* voice = sound.Voice(sound.played[0].handle);
        ASSERT_NE(voice, nullptr);
        EXPECT_EQ(voice->kind, tess::sound::NullVoiceKind::PcmStream);
        EXPECT_EQ(voice->pcmRate, 44100);
        EXPECT_EQ(voice->pcmChannels, 2);
        // The track (0.6 s) is shorter than the lead: all of it is queued at once.
        EXPECT_EQ(voice->pcmFrames, static_cast<size_t>(44100 * Frames / Fps));
        // A repeat queues the track again.
        ASSERT_TRUE(video->Goto(1));
        ASSERT_TRUE(video->DoFrame(0));
        // The count is a running total on the same voice: 26460 from the first pass and as many
        // again after Goto make 52920.
        EXPECT_EQ(voice->pcmFrames, static_cast<size_t>(2 * 44100 * Frames / Fps));
    }
    EXPECT_EQ(sound.LiveHandles(), 0u) << "the stream ends with the video";
}

TEST_F(VideoDecoding, BrokenInputGivesNoVideoOrOneThatEnds) {
    const std::vector<uint8_t> good = ReadBytes(VideoPath());
    // Guards the cuts below, which take the first 2048 bytes and the first half by iterator and
    // would run past the end of a short file.
    ASSERT_GT(good.size(), 8192u);
    std::vector<uint8_t> flipped = good;
    // The first 4096 bytes stay intact so that the damage falls behind the start of the file. XOR
    // with a non-zero value changes every byte it touches.
    for (size_t i = 4096; i < flipped.size(); i += 97) flipped[i] ^= 0x5A;
    const std::string playlist = "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1,\n" +
                                 VideoPath().string() + "\n#EXT-X-ENDLIST\n";
    // Names relative to the working folder, which is the video's folder meanwhile.
    const std::string concat = "ffconcat version 1.0\nfile 'test.avi'\n";
    // Three picture headers of another video format: a 22-byte file like this one, saved in place
    // of a game video, once reached a decoder the game has no use for and crashed it.
    const std::vector<uint8_t> otherCodec = {0, 0, 0x80, 0x02, 0x08, 0, 0, 0,
                                             0, 0, 0x80, 0x06, 0x08, 0, 0, 0,
                                             0, 0, 0x80, 0x0a, 0x08, 0};
    std::vector<uint8_t> picture = {'B', 'M', 0x46, 0, 0, 0, 0, 0, 0, 0, 0x36, 0, 0, 0,  40,
                                    0,   0,   0,    4, 0, 0, 0, 4, 0, 0, 0,    1, 0, 24, 0};
    picture.resize(0x46, 0x7F);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool mayOpen;  // the damage leaves something that can be played
    };
    const Case cases[] = {
        {"empty", {}, false},
        {"text", std::vector<uint8_t>(64, 'x'), false},
        {"header only", std::vector<uint8_t>(good.begin(), good.begin() + 2048), false},
        {"first half", std::vector<uint8_t>(good.begin(), good.begin() + good.size() / 2), true},
        {"flipped bytes", flipped, true},
        // Lists of other files are data, not places to read from.
        {"playlist naming a file", std::vector<uint8_t>(playlist.begin(), playlist.end()), false},
        {"concat list naming a file", std::vector<uint8_t>(concat.begin(), concat.end()), false},
        // Formats the game does not play are refused before any of their code runs.
        {"another video format", otherCodec, false},
        {"a picture", picture, false},
    };
    tess::sound::NullSoundDevice sound;
    v::OpenOptions options;
    // With a sound device given, a damaged sound track is decoded as well as the pictures.
    options.sound = &sound;
    const fs::path working = fs::current_path();
    // Makes the bare name in the concat list point to a real video, so only a refusal to follow
    // lists can pass. The loop must not use ASSERT, since returning early would skip the way back
    // to the old folder.
    fs::current_path(folder_);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        auto video = backend_->OpenMemory(c.bytes.data(), c.bytes.size(), options, &error);
        // No video is accepted for every case, but it must come with an error text. Where mayOpen
        // is true, both outcomes are allowed.
        if (!video) {
            EXPECT_FALSE(error.empty());
            continue;
        }
        EXPECT_TRUE(c.mayOpen) << "opened";
        d::Surface surface(Width, Height, d::PixelFormat::Rgb565);
        // A damaged video may lose frames but not gain any; one that never ends would reach
        // PlayAll's limit of 100 and fail here.
        EXPECT_LE(PlayAll(*video, surface, 0, 0), Frames);
    }
    fs::current_path(working);

    std::string error;
    EXPECT_EQ(backend_->OpenFile((folder_ / "missing.bik").string(), {}, &error), nullptr);
    EXPECT_NE(error.find("missing.bik"), std::string::npos) << error;
}

// The null backend needs no file: any name gives a 640 by 480 video whose only frame is due at
// once. Playing code thus runs its normal path and finishes after one frame.
TEST(VideoNullBackend, EveryVideoOpensAndEndsAfterItsFirstFrame) {
    auto backend = v::CreateNullVideoBackend();
    auto video = backend->OpenFile("VIDEO\\nothing.bik", {});
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->Width(), 640);
    EXPECT_EQ(video->Height(), 480);
    EXPECT_FALSE(video->Wait(0));
    EXPECT_TRUE(video->DoFrame(0));
    EXPECT_TRUE(video->IsLastFrame());
    d::Surface surface(8, 8, d::PixelFormat::Rgb565);
    surface.Fill(nullptr, Canary);
    // Copying reports success although nothing is written, so a caller does not take it for a
    // failure.
    EXPECT_TRUE(video->CopyToSurface(surface, 0, 0));
    EXPECT_EQ(surface.PixelAt(3, 3), Canary) << "draws nothing";
}

}  // namespace
