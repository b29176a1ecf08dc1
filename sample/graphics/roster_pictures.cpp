/*
 * Draws the roster window's pictures in code and hands them to a CatalogueWriter as 16-bit
 * bitmaps. AddRosterPictures is the single entry point: it makes four buttons, a column of mode
 * icons, a drip mask and a run of portrait sheets. Buttons, icons and mask are entered under
 * picture numbers, each with a Record that repeats the image's size, while the portrait sheets go
 * into the same archive by file name alone.
 */
#include "sample/graphics/roster_pictures.h"

#include <cstdio>
#include <string>

#include "sample/graphics/catalogue_writer.h"
#include "sample/graphics/sample_text.h"

namespace {

constexpr int32_t ButtonHeight = 40;
constexpr int32_t StripFrames = 24;
constexpr int32_t DripMaskPicture = 18;
// The drip runs over the portrait, inside (270, 140) to (530, 410).
constexpr int32_t DripMaskWidth = 530;
constexpr int32_t DripMaskHeight = 410;
constexpr int32_t ModeIconPicture = 689;
constexpr int32_t ModeIconSize = 32;
// An exclusive bound: the last sheet made is 42.
constexpr int32_t PortraitCount = 43;
constexpr int32_t FirstUndrawnPanelPortrait = 10;  // 0-9 come with the control panel

// Width and height must be those of the encoded image, as nothing here compares them.
PictureRecord Record(int32_t n, const std::string& fileName, int32_t width, int32_t height) {
    PictureRecord r;
    char label[32];
    std::snprintf(label, sizeof label, "Picture %d", n);
    r.label = label;
    r.archiveName = SamplePictureArchive;
    r.fileName = fileName;
    r.width = width;
    r.height = height;
    r.releasePriority = 2;
    r.purgeable = 1;
    return r;
}

// Pads the number to four digits, so 18 gives "Pict0018.BMP".
std::string FileName(int32_t n) {
    char name[32];
    std::snprintf(name, sizeof name, "Pict%04d.BMP", n);
    return name;
}

// A button's cover (the still look, then the disabled look side by side) and its strip of 24
// glowing frames.
void AddButton(CatalogueWriter& writer, int32_t cover, int32_t width, const char* word,
               Rgb24 colour, SampleTextPainter& words) {
    RgbImage still(2 * width, ButtonHeight, colour);
    still.Fill(width, 0, width, ButtonHeight, 0x404040);
    still.Frame(0, 0, width, ButtonHeight, 0xFFFFFF);
    still.Frame(width, 0, width, ButtonHeight, 0x808080);
    words.Centred(still, 0, 0, width, ButtonHeight, word, 0xFFFFFF);
    words.Centred(still, width, 0, width, ButtonHeight, word, 0x909090);
    writer.SetPictureFile(cover, Record(cover, FileName(cover), 2 * width, ButtonHeight),
                          EncodeBmp16(still));
    RgbImage strip(width * StripFrames, ButtonHeight, 0);
    for (int32_t f = 0; f < StripFrames; ++f) {
        // Rises 0 to 11, then falls 11 to 0. Frames 23 and 0 are equally dark, so the strip can
        // repeat without a jump.
        const int32_t glow = f < 12 ? f : 23 - f;
        // Runs from 48 to 136, within one byte, so the shifts below cannot spill into the
        // neighbouring channel.
        const Rgb24 shade = static_cast<Rgb24>(0x30 + glow * 8);
        strip.Fill(f * width, 0, width, ButtonHeight, (shade << 16) | (shade << 8) | 0x40);
        strip.Frame(f * width, 0, width, ButtonHeight, 0xFFFFC0);
        words.Centred(strip, f * width, 0, width, ButtonHeight, word, 0xFFFFC0);
    }
    // The strip takes the number after its cover, so covers must stand at least two apart: 681
    // brings 682, and the next cover is 683.
    const int32_t number = cover + 1;
    writer.SetPictureFile(number,
                          Record(number, FileName(number), width * StripFrames, ButtonHeight),
                          EncodeBmp16(strip));
}

// A detail panel portrait sheet: six cells of 104 x 122, the first with the face.
RgbImage PanelPortrait(int32_t portrait) {
    RgbImage image(624, 122, 0x202020);
    // Each remainder plus 40 lies in 40 to 239, which keeps a channel to one byte and off black.
    // Portrait 10 gives red 530 % 200 + 40 = 170 and green 970 % 200 + 40 = 210.
    const Rgb24 face = static_cast<Rgb24>(((portrait * 53) % 200 + 40) << 16 |
                                          ((portrait * 97) % 200 + 40) << 8 | 0x60);
    for (int32_t k = 0; k < 6; ++k) image.Frame(104 * k, 0, 104, 122, 0xC0A060);
    image.Disc(52, 50, 30, face);
    // Fades into the sheet's background colour, so the shoulders have no hard lower edge.
    image.Gradient(22, 84, 60, 30, face, 0x202020);  // shoulders
    return image;
}

}  // namespace

void AddRosterPictures(CatalogueWriter& writer) {
    SampleTextPainter words(16);
    AddButton(writer, 681, 156, "New hero", 0x405080, words);
    AddButton(writer, 683, 156, "Load", 0x405080, words);
    AddButton(writer, 685, 83, "Next", 0x406080, words);
    AddButton(writer, 687, 83, "Prev", 0x406080, words);

    // Modes 1 to 3, one 32 x 32 icon under the other.
    RgbImage icons(ModeIconSize, 3 * ModeIconSize, 0);
    for (int32_t m = 0; m < 3; ++m) {
        const int32_t y = m * ModeIconSize;
        // The third icon is red, the first two green.
        icons.Fill(2, y + 2, ModeIconSize - 4, ModeIconSize - 4, m == 2 ? 0xA02020 : 0x208040);
        icons.Frame(0, y, ModeIconSize, ModeIconSize, 0xFFFFFF);
        words.Centred(icons, 0, y, ModeIconSize, ModeIconSize, std::to_string(m + 1), 0xFFFFFF);
    }
    writer.SetPictureFile(
        ModeIconPicture,
        Record(ModeIconPicture, FileName(ModeIconPicture), ModeIconSize, 3 * ModeIconSize),
        EncodeBmp16(icons));

    // Open (blue) everywhere: the drip's depths alone shape the reveal.
    const RgbImage mask(DripMaskWidth, DripMaskHeight, 0x0000FF);
    writer.SetPictureFile(
        DripMaskPicture,
        Record(DripMaskPicture, FileName(DripMaskPicture), DripMaskWidth, DripMaskHeight),
        EncodeBmp16(mask));

    for (int32_t p = FirstUndrawnPanelPortrait; p < PortraitCount; ++p) {
        writer.AddMember(SamplePictureArchive, "HeroPic" + std::to_string(p) + "_Panel.bmp",
                         EncodeBmp16(PanelPortrait(p)));
    }
}
