/*
 * Paints the hero and army screen's and the retinue viewer's pictures and stores them through the
 * CatalogueWriter. Put covers the usual case, a numbered file name and a record sized from the
 * image, while the two page backgrounds are stored under names of their own. Pictures with
 * see-through parts start out filled with Magenta and must be stored with the keyed flag set. One
 * SampleTextPainter is created first and passed to the helpers that write words.
 */
#include "sample/graphics/hero_screen_pictures.h"

#include <cstdio>
#include <string>

#include "sample/graphics/catalogue_writer.h"
#include "sample/graphics/sample_text.h"

namespace {

constexpr int32_t ScreenWidth = 800;
constexpr int32_t ScreenHeight = 600;
constexpr int32_t RowWidth = 96;
constexpr int32_t RowHeight = 118;
constexpr int32_t ButtonWidth = 132;
constexpr int32_t ButtonHeight = 40;
constexpr int32_t StripFrames = 24;

// Takes the file name from the caller because picture 394 does not follow the numbered pattern of
// FileName.
PictureRecord Record(int32_t n, const std::string& fileName, int32_t width, int32_t height,
                     uint8_t keyed) {
    PictureRecord r;
    char label[32];
    std::snprintf(label, sizeof label, "Hero screen %d", n);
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

std::string FileName(int32_t n) {
    char name[32];
    std::snprintf(name, sizeof name, "HeroScr%04d.BMP", n);
    return name;
}

// The default stores an opaque picture; a picture with Magenta in it has to pass 1 for keyed.
void Put(CatalogueWriter& writer, int32_t n, const RgbImage& image, uint8_t keyed = 0) {
    writer.SetPictureFile(n, Record(n, FileName(n), image.width, image.height, keyed),
                          EncodeBmp16(image));
}

// A page background: a gradient with the frames of the two row blocks and a heading.
RgbImage PageBackground(Rgb24 top, Rgb24 bottom, const char* heading, SampleTextPainter& words) {
    RgbImage image(ScreenWidth, ScreenHeight, 0);
    image.Gradient(0, 0, ScreenWidth, ScreenHeight, top, bottom);
    image.Frame(85, 115, 310, 380, 0xE0C080);
    image.Frame(409, 115, 310, 380, 0xE0C080);
    image.Frame(0, 0, ScreenWidth, ScreenHeight, 0xFFFFFF);
    words.Centred(image, 0, 545, ScreenWidth, 30, heading, 0xFFFFFF);
    return image;
}

// A shade over a row: every other pixel keyed out, so the row shows through.
RgbImage Shade(int32_t width, Rgb24 colour) {
    RgbImage image(width, RowHeight, Magenta);
    for (int32_t y = 0; y < RowHeight; ++y)
        for (int32_t x = (y % 2); x < width; x += 2) image.Fill(x, y, 1, 1, colour);
    return image;
}

// Stores two pictures for a button. The cover holds two looks side by side, the coloured one at x
// = 0 and a grey one at x = 132; the strip holds 24 frames of the same size in one row.
void AddButton(CatalogueWriter& writer, int32_t cover, int32_t strip, const char* word,
               Rgb24 colour, SampleTextPainter& words) {
    RgbImage still(2 * ButtonWidth, ButtonHeight, colour);
    still.Fill(ButtonWidth, 0, ButtonWidth, ButtonHeight, 0x404040);
    still.Frame(0, 0, ButtonWidth, ButtonHeight, 0xFFFFFF);
    still.Frame(ButtonWidth, 0, ButtonWidth, ButtonHeight, 0x808080);
    words.Centred(still, 0, 0, ButtonWidth, ButtonHeight, word, 0xFFFFFF);
    words.Centred(still, ButtonWidth, 0, ButtonWidth, ButtonHeight, word, 0x909090);
    Put(writer, cover, still);
    RgbImage frames(ButtonWidth * StripFrames, ButtonHeight, 0);
    for (int32_t f = 0; f < StripFrames; ++f) {
        const int32_t glow = f < 12 ? f : 23 - f;
        // Adds the same amount to all three channels without a cap. The glow peaks at 11, which
        // adds 66 (0x42), so 0x404060 becomes 0x8282A2. A button colour must keep each channel at
        // 0xBD or lower, or the sum carries into the next channel.
        const Rgb24 lit = colour + static_cast<Rgb24>(glow * 0x060606);
        frames.Fill(f * ButtonWidth, 0, ButtonWidth, ButtonHeight, lit);
        frames.Frame(f * ButtonWidth, 0, ButtonWidth, ButtonHeight, 0xFFFFC0);
        words.Centred(frames, f * ButtonWidth, 0, ButtonWidth, ButtonHeight, word, 0xFFFFC0);
    }
    Put(writer, strip, frames);
}

}  // namespace

void AddHeroScreenPictures(CatalogueWriter& writer) {
    SampleTextPainter words(18);
    // 394: the screen's background; its file is switched between the two pages.
    const RgbImage army = PageBackground(0x203050, 0x101020, "Army", words);
    // Only the army page gets the record of 394. The retinue page is added as an archive member of
    // the same size, ready to be switched to by file name.
    writer.SetPictureFile(394, Record(394, "ArmyPointsBG.bmp", ScreenWidth, ScreenHeight, 0),
                          EncodeBmp16(army));
    writer.AddMember(SamplePictureArchive, "RetinueBG.bmp",
                     EncodeBmp16(PageBackground(0x402818, 0x140a06, "Retinue", words)));

    // 395: a level star; 396: the plate under a carried unit's combat value.
    RgbImage star(14, 14, Magenta);
    star.Disc(7, 7, 6, 0xF0D040);
    // The small bright disc has to follow the large one, which would otherwise cover it.
    star.Disc(7, 7, 3, 0xFFF8C0);
    Put(writer, 395, star, 1);
    RgbImage plate(32, 20, 0x302010);
    plate.Frame(0, 0, 32, 20, 0xE0C080);
    Put(writer, 396, plate);

    // 397: a row's background; 400: the shades of a taken (frame 0) or unaffordable (from 132)
    // retinue row and of an unusable slot; 401: the shade of an unaffordable offer.
    RgbImage row(RowWidth, RowHeight, 0x283848);
    row.Gradient(0, 0, RowWidth, RowHeight, 0x405060, 0x182028);
    row.Frame(0, 0, RowWidth, RowHeight, 0xC0C0C0);
    Put(writer, 397, row);
    // Two frames 132 pixels apart, though a shade is only 96 wide: columns 96 to 131 and 228 to
    // 263 stay in the key colour.
    RgbImage shades(264, RowHeight, Magenta);
    const RgbImage taken = Shade(RowWidth, 0x103010);
    const RgbImage poor = Shade(RowWidth, 0x300808);
    for (int32_t y = 0; y < RowHeight; ++y) {
        for (int32_t x = 0; x < RowWidth; ++x) {
            // Copies the key pixels along with the coloured ones, so both checkerboards arrive
            // unchanged.
            shades.At(x, y) = taken.At(x, y);
            shades.At(132 + x, y) = poor.At(x, y);
        }
    }
    Put(writer, 400, shades, 1);
    // The same pattern as the second frame of 400, but in a picture of its own that starts at x =
    // 0.
    Put(writer, 401, Shade(RowWidth, 0x300808), 1);

    // 403: the viewer's scene: sky, ground and a plinth at each of the eleven places.
    RgbImage scene(ScreenWidth, ScreenHeight, 0);
    scene.Gradient(0, 0, ScreenWidth, 260, 0x304870, 0x8090A0);
    // Continues at row 260, where the sky ends, and its 340 rows reach the bottom edge at 600.
    scene.Gradient(0, 260, ScreenWidth, 340, 0x405030, 0x182010);
    scene.Frame(0, 0, ScreenWidth, ScreenHeight, 0xFFFFFF);
    words.Centred(scene, 0, 20, ScreenWidth, 40, "Hall of the fallen", 0xFFFFFF);
    constexpr int32_t places[11][2] = {{385, 154}, {101, 385}, {285, 382}, {516, 409},
                                       {634, 360}, {50, 309},  {209, 338}, {542, 309},
                                       {714, 328}, {146, 321}, {626, 269}};
    // The plinth's top lies 80 pixels below the place's own point: (385, 154) gives a slab from
    // (385, 234), 80 wide and 12 high. The rightmost place, x = 714, ends at 794, still inside the
    // scene.
    for (const auto& p : places) scene.Fill(p[0], p[1] + 80, 80, 12, 0x606060);
    scene.Frame(170, 465, 130, 130, 0xA0A0A0);
    Put(writer, 403, scene);
    // 122: the frame around the selected unit.
    RgbImage frame(120, 120, Magenta);
    frame.Frame(0, 0, 120, 120, 0xF0D040);
    // A second frame one pixel further in thickens the border; the middle stays in the key colour,
    // so the unit shows through.
    frame.Frame(1, 1, 118, 118, 0xF0D040);
    Put(writer, 122, frame, 1);

    AddButton(writer, ViewerCoverPicture, ViewerStripPicture, "Fallen", 0x404060, words);
    AddButton(writer, DoneCoverPicture, DoneStripPicture, "Done", 0x406040, words);
}
