/*
 * Paints the main menu's pictures and hands them to the CatalogueWriter with records that give
 * their size and file name. The Buttons table drives the work: its order ties each button to its
 * entry in DescriptionCell, and its fields supply the numbers, colour and words of the button's
 * two pictures. The background and the description sheet are painted whole before they are stored,
 * then each button adds a still picture and a glow strip. Two text painters, a larger one for
 * titles and a smaller one for the rest, are shared throughout.
 */
#include "sample/graphics/menu_pictures.h"

#include <cstdio>
#include <iterator>
#include <string>

#include "sample/graphics/catalogue_writer.h"
#include "sample/graphics/sample_text.h"

namespace {

// One menu button. The first two fields are catalogue picture numbers; the word is painted on both
// of those pictures and heads the button's description cell.
struct ButtonPictures {
    int32_t still;
    int32_t strip;
    // Goes into the strip's record as it stands, in place of a name made by FileName.
    const char* stripFile;
    Rgb24 colour;
    const char* word;
    const char* description;
};

// By menu index: campaign, skirmish, multiplayer, exit, tutorial, editor, options.
constexpr ButtonPictures Buttons[] = {
    {286, 285, "butt_camp1anim.bmp", 0xB08030, "Campaign", "Lead a hero from land to land"},
    {287, 301, "butt_skirm1anim.bmp", 0x3080B0, "Skirmish", "One battle against the computer"},
    {290, 295, "butt_multi1anim.bmp", 0x30B060, "Multiplayer", "Battle other players"},
    {293, 292, "butt_exit1anim.bmp", 0xB03030, "Exit", "Leave the game"},
    {297, 304, "butt_tute1anim.bmp", 0x8030B0, "Tutorial", "Learn how to play"},
    {299, 289, "butt_edit1anim.bmp", 0xB0B030, "Editor", "Build scenarios of your own"},
    {302, 296, "butt_options1anim.bmp", 0x30B0B0, "Options", "Sound, pictures and play"},
};
// The description cell of each button in picture 516 (two columns of four 440 x 270 cells).
constexpr int32_t DescriptionCell[][2] = {{0, 0},     {0, 270},   {0, 540}, {440, 0},
                                          {440, 270}, {440, 540}, {0, 810}};
constexpr int32_t ButtonWidth = 156;
constexpr int32_t ButtonHeight = 60;
constexpr int32_t StripFrames = 24;

// Works on each channel separately and caps it at 255, so that a bright one cannot spill into its
// neighbour. At 178 per cent, 0xB08030 has its red 176 raised to 313 and capped to 255, while
// green becomes 227 and blue 85.
Rgb24 Scale(Rgb24 c, int32_t percent) {
    auto ch = [&](int shift) {
        const int32_t v = static_cast<int32_t>((c >> shift) & 0xFF) * percent / 100;
        return static_cast<Rgb24>(v > 255 ? 255 : v) << shift;
    };
    return ch(16) | ch(8) | ch(0);
}

PictureRecord Record(int32_t n, const std::string& fileName, int32_t width, int32_t height) {
    PictureRecord r;
    char label[32];
    std::snprintf(label, sizeof label, "Menu %d", n);
    r.label = label;
    r.archiveName = SamplePictureArchive;
    r.fileName = fileName;
    r.width = width;
    r.height = height;
    r.releasePriority = 2;
    r.purgeable = 1;
    return r;
}

std::string FileName(int32_t n) {
    char name[32];
    std::snprintf(name, sizeof name, "Menu%04d.BMP", n);
    return name;
}

}  // namespace

void AddMenuPictures(CatalogueWriter& writer) {
    // 517: the background, two frames 545 pixels apart.
    RgbImage background(800, 1090, MenuBackgroundRest);
    // Recolours the lower half, which is frame 1; the upper half keeps the resting colour.
    background.Fill(0, 545, 800, 545, MenuBackgroundLit);
    for (int32_t frame = 0; frame < 2; ++frame) {
        background.Frame(0, frame * 545, 800, 545, 0xFFFFFF);
        background.Fill(250, frame * 545 + 30, 300, 40, 0xD0D0E0);
    }
    SampleTextPainter title(22);
    SampleTextPainter words(18);
    title.Centred(background, 250, 30, 300, 40, "Vornhalt Tessarund II", 0x202040);
    // The title sits at the same offset in both frames, so it stays in place when the menu changes
    // from one to the other.
    title.Centred(background, 250, 545 + 30, 300, 40, "Vornhalt Tessarund II", 0x202040);
    writer.SetPictureFile(517, Record(517, FileName(517), 800, 1090), EncodeBmp16(background));
    RgbImage cells(880, 1080, 0x101010);
    // Paints all eight cells column by column, each a little brighter than the last: i = 5 lands
    // at (440, 270) with 80 per cent. There are seven buttons, so the last cell, at (440, 810),
    // gets no words.
    for (int32_t i = 0; i < 8; ++i) {
        const int32_t x = (i / 4) * 440;
        const int32_t y = (i % 4) * 270;
        cells.Fill(x + 10, y + 10, 420, 250, Scale(0x6080A0, 40 + 8 * i));
        cells.Frame(x, y, 440, 270, 0xFFFFFF);
    }
    for (size_t i = 0; i < std::size(Buttons); ++i) {
        // The place comes from the table, not from the index: Exit, index 3, is at (440, 0), while
        // Options, index 6, is at (0, 810). A new button needs an entry in both tables.
        const int32_t x = DescriptionCell[i][0], y = DescriptionCell[i][1];
        title.Centred(cells, x, y + 60, 440, 60, Buttons[i].word, 0xF0E0A0);
        words.Centred(cells, x, y + 140, 440, 40, Buttons[i].description, 0xFFFFFF);
    }
    writer.SetPictureFile(516, Record(516, FileName(516), 880, 1080), EncodeBmp16(cells));
    for (const ButtonPictures& b : Buttons) {
        RgbImage still(ButtonWidth, ButtonHeight, Scale(b.colour, 70));
        still.Frame(0, 0, ButtonWidth, ButtonHeight, 0xFFFFFF);
        words.Centred(still, 0, 0, ButtonWidth, ButtonHeight, b.word, 0xFFFFFF);
        writer.SetPictureFile(b.still,
                              Record(b.still, FileName(b.still), ButtonWidth, ButtonHeight),
                              EncodeBmp16(still));
        // The glow brightens and fades again over the 24 frames.
        RgbImage strip(ButtonWidth * StripFrames, ButtonHeight, 0);
        for (int32_t f = 0; f < StripFrames; ++f) {
            // Climbs from 0 to 11 over the first twelve frames and falls back over the rest, so
            // the colour scale runs from 90 to 178 per cent and the last frame matches the first.
            const int32_t glow = f < 12 ? f : 23 - f;
            strip.Fill(f * ButtonWidth, 0, ButtonWidth, ButtonHeight,
                       Scale(b.colour, 90 + glow * 8));
            strip.Frame(f * ButtonWidth, 0, ButtonWidth, ButtonHeight, 0xFFFFFF);
            words.Centred(strip, f * ButtonWidth, 0, ButtonWidth, ButtonHeight, b.word, 0xFFFFC0);
        }
        writer.SetPictureFile(b.strip,
                              Record(b.strip, b.stripFile, ButtonWidth * StripFrames, ButtonHeight),
                              EncodeBmp16(strip));
    }
}
