#include "sample/graphics/sample_pictures.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "sample/graphics/catalogue_writer.h"
#include "sample/graphics/frontend_pictures.h"
#include "sample/graphics/menu_pictures.h"

namespace {

// The picture numbers the game draws, with the size each needs (sheets that are read by
// source position are large enough for every cell read from them).
struct SheetSize {
    int32_t number;
    int32_t width;
    int32_t height;
    uint8_t colourKeyed;
};

constexpr SheetSize Sheets[] = {
    {85, 1600, 64, 0},  {102, 1120, 816, 1}, {126, 242, 173, 1}, {321, 256, 48, 1},
    {486, 320, 200, 0}, {531, 192, 192, 1},  {532, 192, 192, 1}, {533, 256, 64, 1},
    {537, 800, 600, 0}, {538, 800, 600, 0},  {540, 256, 64, 1},  {549, 160, 120, 1},
    {560, 800, 600, 0}, {572, 320, 200, 0},
};

constexpr int32_t DrawnNumbers[] = {
    1,   18,  30,  32,  39,  48,  75,  94,  95,  96,  97,  98,  99,  105, 106, 107,
    108, 109, 110, 122, 144, 188, 189, 190, 191, 255, 282, 285, 286, 287, 289, 290,
    292, 293, 295, 296, 297, 299, 301, 302, 304, 307, 323, 324, 388, 392, 394, 395,
    396, 397, 400, 401, 403, 430, 453, 461, 463, 464, 465, 466, 475, 479, 497, 498,
    499, 500, 501, 502, 503, 504, 505, 506, 507, 514, 515, 516, 517, 518, 632, 633};

// A colour from a number, so that neighbouring pictures look different.
Rgb24 Hue(int32_t n, int32_t brightness) {
    const int32_t r = (n * 73) % 160 + brightness;
    const int32_t g = (n * 151) % 160 + brightness;
    const int32_t b = (n * 199) % 160 + brightness;
    auto c = [](int32_t v) { return static_cast<Rgb24>(v > 255 ? 255 : v); };
    return (c(r) << 16) | (c(g) << 8) | c(b);
}

// A picture drawn for number `n`: a vertical gradient, a frame, a grid of cells and a disc;
// keyed pictures keep magenta around the disc.
RgbImage DrawPicture(int32_t n, int32_t width, int32_t height, bool keyed) {
    RgbImage image(width, height, keyed ? Magenta : 0);
    if (!keyed) image.Gradient(0, 0, width, height, Hue(n, 60), Hue(n + 7, 0));
    for (int32_t y = 0; y + 8 <= height; y += 16) {
        for (int32_t x = (y / 16) % 2 * 16; x + 8 <= width; x += 32) {
            image.Fill(x + 2, y + 2, 12, 12, Hue(n + x + y, 40));
        }
    }
    image.Disc(width / 2, height / 2, std::min(width, height) / 3, Hue(n + 3, 80));
    image.Frame(0, 0, width, height, 0xFFFFFF);
    return image;
}

PictureRecord Record(int32_t n, const std::string& fileName, int32_t width, int32_t height,
                     uint8_t keyed) {
    PictureRecord r;
    char label[32];
    std::snprintf(label, sizeof label, "Picture %d", n);
    r.label = label;
    r.archiveName = SamplePictureArchive;
    r.fileName = fileName;
    r.width = width;
    r.height = height;
    r.releasePriority = 2;
    r.colourKeyed = keyed;
    r.purgeable = 1;
    return r;
}

std::string FileName(int32_t n, const char* ending) {
    char name[32];
    std::snprintf(name, sizeof name, "Pict%04d.%s", n, ending);
    return name;
}

// An 8-bit picture: palette 4 runs from dark to light in the picture's hue; index 0 is
// transparent, so the corners stay clear.
std::vector<uint8_t> PalettedPicture(int32_t n, int32_t width, int32_t height) {
    std::vector<uint16_t> palettes(32 * 256, 0);
    for (int32_t p = 0; p < 32; ++p) {
        for (int32_t i = 0; i < 256; ++i) {
            const int32_t r = (i * ((n * 3 + p) % 8 + 8)) / 16;
            const int32_t g = (i * ((n * 5 + p) % 8 + 8)) / 16;
            const int32_t b = i / 2 + 64;
            palettes[static_cast<size_t>(p) * 256 + i] =
                static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
        }
    }
    std::vector<uint8_t> indices(static_cast<size_t>(width) * height, 0);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const int32_t dx = x - width / 2;
            const int32_t dy = y - height / 2;
            if (dx * dx + dy * dy > (width * width) / 4) continue;
            indices[static_cast<size_t>(y) * width + x] = static_cast<uint8_t>(1 + (x + y) % 255);
        }
    }
    return EncodeKpl8(width, height, palettes, indices);
}

}  // namespace

void AddSamplePictures(CatalogueWriter& writer) {
    // Blank pictures everywhere first; the drawn ones replace them.
    for (int32_t n = 1; n <= SamplePictureCount; ++n) {
        char label[32];
        std::snprintf(label, sizeof label, "Blank %d", n);
        writer.SetBlankPicture(n, label, 32, 32);
    }
    int32_t index = 0;
    for (const int32_t n : DrawnNumbers) {
        // The small pictures use the file formats in turn: 16-bit, 24-bit, 8-bit BMP and the
        // 8-bit paletted form.
        const int32_t size = 64;
        switch (index++ % 4) {
            case 0:
                writer.SetPictureFile(n, Record(n, FileName(n, "BMP"), size, size, 0),
                                      EncodeBmp16(DrawPicture(n, size, size, false)));
                break;
            case 1:
                writer.SetPictureFile(n, Record(n, FileName(n, "BMP"), size, size, 0),
                                      EncodeBmp24(DrawPicture(n, size, size, false)));
                break;
            case 2: {
                std::vector<Rgb24> palette(256);
                for (int32_t i = 0; i < 256; ++i) palette[i] = Hue(n + i / 32, i / 2);
                std::vector<uint8_t> pixels(static_cast<size_t>(size) * size);
                for (int32_t y = 0; y < size; ++y) {
                    for (int32_t x = 0; x < size; ++x) {
                        pixels[static_cast<size_t>(y) * size + x] =
                            static_cast<uint8_t>((x / 8 + y / 8) * 16 + y / 4);
                    }
                }
                writer.SetPictureFile(n, Record(n, FileName(n, "BMP"), size, size, 0),
                                      EncodeBmp8(size, size, palette, pixels));
                break;
            }
            default:
                writer.SetPictureFile(n, Record(n, FileName(n, "KPS"), size, size, 0),
                                      PalettedPicture(n, size, size));
                break;
        }
    }
    for (const SheetSize& s : Sheets) {
        writer.SetPictureFile(
            s.number, Record(s.number, FileName(s.number, "BMP"), s.width, s.height, s.colourKeyed),
            EncodeBmp16(DrawPicture(s.number, s.width, s.height, s.colourKeyed != 0)));
    }

    // Animated picture 1: a lamp of four frames side by side in picture 39, 16 x 16 each.
    AnimatedPictureRecord lamp;
    lamp.label = "Lamp";
    lamp.picture = 39;
    lamp.frameCount = 4;
    lamp.width = 16;
    lamp.height = 16;
    for (int32_t f = 0; f < 4; ++f) lamp.frames[static_cast<size_t>(f)] = {f * 16, 0, 150};
    writer.SetAnimatedPicture(1, lamp);

    AddMenuPictures(writer);
    AddFrontEndPictures(writer);
}
