// Makes the sample start-up videos in the install folder's video folder: the maker's logo and
// the intro, each a few seconds of drawn shapes with a synthesised sound track.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "sample/video/video_encoder.h"

namespace {

constexpr double Pi = 3.14159265358979;
constexpr int Width = 640;
constexpr int Height = 480;
constexpr int Fps = 15;

// There is no bounds check: x must be below Width, y below Height, and rgb must hold Width *
// Height * 3 bytes. Rows follow each other without padding, so pixel (1, 1) starts at byte 641 * 3
// = 1923.
void Put(std::vector<uint8_t>& rgb, int x, int y, uint8_t r, uint8_t g, uint8_t b) {
    uint8_t* p = &rgb[(static_cast<size_t>(y) * Width + x) * 3];
    p[0] = r;
    p[1] = g;
    p[2] = b;
}

// A golden diamond that grows out of a dark blue field, with a ring closing round it.
void DrawLogo(int index, std::vector<uint8_t>& rgb, int frames) {
    // Runs from 0 at the first picture to exactly 1 at the last, so at least two pictures are
    // needed. The three-second logo has 45, and index 44 gives 1.
    const double t = static_cast<double>(index) / (frames - 1);
    // Grows from 40 to 180 and stops there once t reaches two thirds. The ring shrinks from 260 to
    // 200 and is 6 thick either way, so its inner edge stays outside the diamond.
    const double size = 40.0 + 140.0 * std::min(1.0, t * 1.5);
    const double ring = 260.0 - 60.0 * t;
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
            const double dx = x - Width / 2.0;
            const double dy = y - Height / 2.0;
            // The sum of the two distances is constant along a diamond, while r below is constant
            // along a circle.
            const double d = std::abs(dx) + std::abs(dy);
            const double r = std::sqrt(dx * dx + dy * dy);
            if (d < size) {
                // 255 at the centre, falling towards 200 at the edge; d < size keeps it within a
                // byte.
                const auto shade = static_cast<uint8_t>(200 + 55 * (1.0 - d / size));
                Put(rgb, x, y, shade, static_cast<uint8_t>(shade * 0.75), 40);
            } else if (std::abs(r - ring) < 6.0) {
                Put(rgb, x, y, 230, 230, 240);
            } else {
                Put(rgb, x, y, 10, 20, static_cast<uint8_t>(60 + 40 * y / Height));
            }
        }
    }
}

// Evening sky over green hills with the sun going down across it.
void DrawIntro(int index, std::vector<uint8_t>& rgb, int frames) {
    const double t = static_cast<double>(index) / (frames - 1);
    const double sunX = 80.0 + 480.0 * t;
    const double sunY = 120.0 + 140.0 * t;
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
            // The skyline waves between rows 315 and 365. The sun's centre ends at row 260 with a
            // radius of 45, so the sun stays above the hills and the order of the two tests does
            // not matter.
            const double ground = 340.0 + 25.0 * std::sin(x * 0.015);
            if (y > ground) {
                Put(rgb, x, y, 30, static_cast<uint8_t>(110 + (y - ground) / 3), 40);
                continue;
            }
            const double dx = x - sunX;
            const double dy = y - sunY;
            if (dx * dx + dy * dy < 45.0 * 45.0) {
                Put(rgb, x, y, 255, 220, 90);
                continue;
            }
            // 0 at the top of the picture and 1 at the skyline, which takes red from 40 to 240 and
            // blue from 160 down to 60, all within a byte.
            const double k = static_cast<double>(y) / ground;
            Put(rgb, x, y, static_cast<uint8_t>(40 + 200 * k), static_cast<uint8_t>(60 + 80 * k),
                static_cast<uint8_t>(160 - 100 * k));
        }
    }
}

// Full scale maps to 12000 rather than 32767, and anything beyond -1..1 is clipped before the
// cast.
int16_t Sample(double v) {
    return static_cast<int16_t>(std::clamp(v, -1.0, 1.0) * 12000.0);
}

// A chord that swells and fades.
void LogoSound(int64_t first, int count, std::vector<int16_t>& stereo, double seconds) {
    for (int i = 0; i < count; ++i) {
        // Time comes from the absolute sample position, not from i, so the wave runs on unbroken
        // from one call to the next.
        const double t = static_cast<double>(first + i) / 44100.0;
        // Rises over the first quarter second while a straight fade reaches zero at `seconds`. In
        // a three-second track, t = 0.125 gives 0.5 * 0.958, about 0.48.
        const double envelope = std::min(1.0, t * 4.0) * std::max(0.0, 1.0 - t / seconds);
        const double v = (std::sin(2 * Pi * 220.0 * t) + std::sin(2 * Pi * 277.2 * t) +
                          std::sin(2 * Pi * 329.6 * t)) /
                         3.0 * envelope;
        stereo[2 * i] = stereo[2 * i + 1] = Sample(v);
    }
}

// A low tone that wavers from one side to the other.
void IntroSound(int64_t first, int count, std::vector<int16_t>& stereo, double seconds) {
    for (int i = 0; i < count; ++i) {
        const double t = static_cast<double>(first + i) / 44100.0;
        const double envelope = std::min(1.0, t * 2.0) * std::max(0.0, 1.0 - t / seconds);
        const double v = std::sin(2 * Pi * (110.0 + 4.0 * std::sin(2 * Pi * 0.5 * t)) * t);
        // 0 is fully left and 1 fully right. It starts in the middle, moves right first and takes
        // about 3.3 seconds for a full swing; the two channel weights add up to 1.
        const double pan = 0.5 + 0.5 * std::sin(2 * Pi * 0.3 * t);
        stereo[2 * i] = Sample(v * envelope * (1.0 - pan));
        stereo[2 * i + 1] = Sample(v * envelope * pan);
    }
}

bool Make(const std::filesystem::path& path, int seconds, bool logo) {
    tess::sample::VideoRecipe recipe;
    recipe.width = Width;
    recipe.height = Height;
    recipe.framesPerSecond = Fps;
    recipe.frameCount = seconds * Fps;
    const int frames = recipe.frameCount;
    // WriteVideo calls this once per picture, in order, with a buffer of the recipe's width and
    // height. Those are set from Width and Height above, which Put and both drawing functions rely
    // on.
    recipe.drawFrame = [logo, frames](int i, std::vector<uint8_t>& rgb) {
        if (logo)
            DrawLogo(i, rgb, frames);
        else
            DrawIntro(i, rgb, frames);
    };
    recipe.makeSound = [logo, seconds](int64_t first, int count, std::vector<int16_t>& stereo) {
        if (logo)
            LogoSound(first, count, stereo, seconds);
        else
            IntroSound(first, count, stereo, seconds);
    };
    std::string error;
    if (!tess::sample::WriteVideo(path.string(), recipe, &error)) {
        std::fprintf(stderr, "make_video_sample: %s\n", error.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_video_sample INSTALL_FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / "Video";
    std::error_code ec;
    // A folder that is already there is not an error.
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        std::fprintf(stderr, "make_video_sample: %s: %s\n", folder.c_str(), ec.message().c_str());
        return 1;
    }
    // The content is AVI whatever the extension says, because WriteVideo names the container
    // itself. If the logo fails, the intro is not attempted.
    if (!Make(folder / "KPL.bik", 3, true)) return 1;
    if (!Make(folder / "VTQ2Intro.bik", 4, false)) return 1;
    return 0;
}
