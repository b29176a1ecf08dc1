#include "sample/graphics/sample_pictures.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "sample/graphics/campaign_pictures.h"
#include "sample/graphics/catalogue_writer.h"
#include "sample/graphics/editor_pictures.h"
#include "sample/graphics/frontend_pictures.h"
#include "sample/graphics/hero_screen_pictures.h"
#include "sample/graphics/item_dialog_pictures.h"
#include "sample/graphics/menu_pictures.h"
#include "sample/graphics/minimap_pictures.h"
#include "sample/graphics/online_pictures.h"
#include "sample/graphics/panel_pictures.h"
#include "sample/graphics/result_pictures.h"
#include "sample/graphics/roster_pictures.h"
#include "sample/graphics/sample_text.h"
#include "sample/graphics/selection_mark_pictures.h"
#include "sample/scenario/tutorial_scenario.h"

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
    {85, 1600, 64, 0},  {102, 1120, 816, 1}, {321, 256, 48, 1},  {486, 320, 200, 0},
    {531, 192, 192, 1}, {532, 192, 192, 1},  {533, 256, 64, 1},  {537, 800, 600, 0},
    {538, 800, 600, 0}, {540, 256, 64, 1},   {549, 160, 120, 1}, {572, 320, 200, 0},
};

constexpr int32_t DrawnNumbers[] = {
    1,   18,  30,  32,  39,  48,  75,  94,  95,  96,  97,  98,  99,  105, 106, 107,
    108, 109, 110, 122, 144, 188, 189, 190, 191, 255, 282, 285, 286, 287, 289, 290,
    292, 293, 295, 296, 297, 299, 301, 302, 304, 307, 323, 324, 388, 392, 394, 395,
    396, 397, 400, 401, 403, 430, 453, 461, 463, 464, 465, 466, 475, 479, 497, 498,
    499, 500, 501, 502, 503, 504, 505, 506, 507, 515, 516, 517, 518, 632, 633};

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

// --- hero creation -----------------------------------------------------------------------------

// The page picture of the hero pages: its file is replaced by the race, portrait, class or
// profession shown, all of them members of the portrait archive.
constexpr int32_t HeroPagePicture = 560;
constexpr const char* HeroPictureArchive = "HeroFaces.rsq";
constexpr int32_t HeroPictureWidth = 240;
constexpr int32_t HeroPictureHeight = 300;
constexpr int32_t HeroPortraitCount = 43;
constexpr int32_t SmallPortraitSheet = 75;
constexpr int32_t SmallPortraitSize = 20;
constexpr int32_t SmallPortraitColumns = 10;
constexpr int32_t HeroStripFrames = 24;
constexpr int32_t HeroButtonHeight = 40;

constexpr const char* HeroPageFiles[] = {
    // Races.
    "Human.bmp", "Dwarf.bmp", "Undead.bmp", "Barbarianr.bmp", "Minotaur.bmp", "Orc.bmp",
    "HighElf.bmp", "WoodElf.bmp", "DarkElf.bmp", "Faery.bmp", "Darkdwarf.bmp", "Daemon.bmp",
    // Classes.
    "Warrior.bmp", "Thief.bmp", "Wizard.bmp", "Priest.bmp",
    // Professions.
    "Archmage.bmp", "Necromancer.bmp", "Illusionist.bmp", "Pyromancer.bmp", "Alchemist.bmp",
    "Summoner.bmp", "Priests.bmp", "Druid.bmp", "Warriors.bmp", "Barbarian.bmp", "Ranger.bmp",
    "Thiefs.bmp", "Assassin.bmp", "Bard.bmp", "Runemaster.bmp", "Healer.bmp", "Shaman.bmp",
    "Merchant.bmp", "IceMage.bmp", "DeathKnight.bmp"};

// A page picture: a figure from the shoulders up before a coloured field, in a frame. Each
// picture's colours, build and headgear differ, so that the pages tell their races, classes and
// professions apart; no words are written on it (the page names what it shows).
RgbImage HeroPageImage(int32_t n) {
    RgbImage image(HeroPictureWidth, HeroPictureHeight, 0);
    image.Gradient(0, 0, HeroPictureWidth, HeroPictureHeight, Hue(n * 11, 70), Hue(n * 5 + 3, 10));
    const int32_t cx = HeroPictureWidth / 2;
    // Skin tones: fair to dark, and a green and a grey one for the races that have them.
    static constexpr Rgb24 Skins[] = {0xF0D0A8, 0xD8A878, 0xB07850, 0x8C5A3C, 0x98B070, 0xC8C8D0};
    const Rgb24 cloth = Hue(n * 17 + 9, 40), skin = Skins[n % 6], dark = 0x202020;
    // Shoulders and chest: a wide disc cut by the picture's bottom.
    const int32_t shoulders = 84 + (n % 3) * 10;
    image.Disc(cx, HeroPictureHeight + 40, shoulders + 40, cloth);
    image.Fill(cx - 14, 150, 28, 40, skin);  // the neck
    // The head, with eyes and a mouth.
    const int32_t headY = 118, head = 44 + (n % 4) * 3;
    image.Disc(cx, headY, head, skin);
    image.Disc(cx - head / 3, headY - 6, 5, 0xFFFFFF);
    image.Disc(cx + head / 3, headY - 6, 5, 0xFFFFFF);
    image.Disc(cx - head / 3, headY - 6, 2, dark);
    image.Disc(cx + head / 3, headY - 6, 2, dark);
    image.Fill(cx - head / 4, headY + head / 2 - 4, head / 2, 3, dark);
    // Headgear by number: a helmet with its brim, a hood, a pair of horns or a crown's points.
    // Helmet and hood cover the head down to above the eyes.
    auto cap = [&](int32_t reach, Rgb24 colour) {
        const int32_t bottom = headY - head / 3;
        for (int32_t y = headY - reach; y < bottom; ++y)
            for (int32_t x = cx - reach; x <= cx + reach; ++x)
                if ((x - cx) * (x - cx) + (y - headY) * (y - headY) <= reach * reach)
                    image.At(x, y) = colour;
        return bottom;
    };
    switch (n % 4) {
        case 0: {
            const int32_t brim = cap(head + 4, Hue(n * 3, 120));
            image.Fill(cx - head - 8, brim - 6, 2 * head + 16, 6, Hue(n * 3, 90));
            break;
        }
        case 1:
            cap(head + 10, cloth);
            break;
        case 2:
            image.Disc(cx - head, headY - head, 10, 0xE0D8C0);
            image.Disc(cx + head, headY - head, 10, 0xE0D8C0);
            break;
        default:
            for (int32_t k = -2; k <= 2; ++k) image.Disc(cx + k * 14, headY - head, 7, 0xE8C040);
            break;
    }
    image.Frame(0, 0, HeroPictureWidth, HeroPictureHeight, 0xFFFFFF);
    return image;
}

// A button of the hero pages: its cover (the still look, then the disabled look) and its strip.
void AddSmallButton(CatalogueWriter& writer, int32_t cover, int32_t strip, const char* word,
                    Rgb24 colour, SampleTextPainter& words, int32_t w = 83) {
    RgbImage still(2 * w, HeroButtonHeight, colour);
    still.Fill(w, 0, w, HeroButtonHeight, 0x404040);
    still.Frame(0, 0, w, HeroButtonHeight, 0xFFFFFF);
    still.Frame(w, 0, w, HeroButtonHeight, 0x808080);
    words.Centred(still, 0, 0, w, HeroButtonHeight, word, 0xFFFFFF);
    words.Centred(still, w, 0, w, HeroButtonHeight, word, 0x909090);
    writer.SetPictureFile(cover, Record(cover, FileName(cover, "BMP"), 2 * w, HeroButtonHeight, 0),
                          EncodeBmp16(still));
    // The highlight glows in the button's own colour, a little lighter at its height, under
    // white letters with a dark shadow: they read on every frame.
    RgbImage frames(w * HeroStripFrames, HeroButtonHeight, 0);
    for (int32_t f = 0; f < HeroStripFrames; ++f) {
        const int32_t glow = f < 12 ? f : 23 - f;
        auto lighter = [&](int32_t shift) {
            return static_cast<Rgb24>(std::min<int32_t>(255, ((colour >> shift) & 0xFF) + glow * 4)
                                      << shift);
        };
        frames.Fill(f * w, 0, w, HeroButtonHeight, lighter(16) | lighter(8) | lighter(0));
        frames.Frame(f * w, 0, w, HeroButtonHeight, 0xFFFFC0);
        frames.Frame(f * w + 1, 1, w - 2, HeroButtonHeight - 2, 0xFFFFC0);
        words.Centred(frames, f * w + 1, 1, w, HeroButtonHeight, word, 0x101010);
        words.Centred(frames, f * w, 0, w, HeroButtonHeight, word, 0xFFFFFF);
    }
    writer.SetPictureFile(
        strip, Record(strip, FileName(strip, "BMP"), w * HeroStripFrames, HeroButtonHeight, 0),
        EncodeBmp16(frames));
}

void AddHeroPictures(CatalogueWriter& writer) {
    SampleTextPainter words(18);
    int32_t n = 0;
    for (const char* file : HeroPageFiles) {
        const std::string name = file;
        const std::vector<uint8_t> bytes = EncodeBmp16(HeroPageImage(n++));
        if (name == HeroPageFiles[0]) {
            PictureRecord r = Record(HeroPagePicture, name, HeroPictureWidth, HeroPictureHeight, 0);
            r.archiveName = HeroPictureArchive;
            writer.SetPictureFile(HeroPagePicture, r, bytes);
        } else {
            writer.AddMember(HeroPictureArchive, name, bytes);
        }
    }
    // Portraits are faces: a written number on them reads as the hero's name wherever they show.
    // The lobby's rows and the new online hero's window show each one small, 20 by 20, from a
    // sheet of ten to a row, in the colours of its large picture.
    RgbImage small(
        SmallPortraitSize * SmallPortraitColumns,
        SmallPortraitSize * ((HeroPortraitCount + SmallPortraitColumns - 1) / SmallPortraitColumns),
        0);
    for (int32_t p = 0; p < HeroPortraitCount; ++p) {
        const std::string name = "HeroPic" + std::to_string(p) + ".bmp";
        writer.AddMember(HeroPictureArchive, name, EncodeBmp16(HeroPageImage(100 + p)));
        const int32_t n = 100 + p, x = (p % SmallPortraitColumns) * SmallPortraitSize,
                      y = (p / SmallPortraitColumns) * SmallPortraitSize;
        small.Gradient(x, y, SmallPortraitSize, SmallPortraitSize, Hue(n * 11, 70),
                       Hue(n * 5 + 3, 10));
        small.Disc(x + SmallPortraitSize / 2, y + 8, 5 + (n % 4) / 2, Hue(n * 17 + 9, 90));
        small.Frame(x, y, SmallPortraitSize, SmallPortraitSize, 0xFFFFFF);
    }
    writer.SetPictureFile(SmallPortraitSheet,
                          Record(SmallPortraitSheet, FileName(SmallPortraitSheet, "BMP"),
                                 small.width, small.height, 0),
                          EncodeBmp16(small));
    // The profession icons side by side, 46 pixels each.
    RgbImage icons(46 * 20, 46, 0);
    for (int32_t p = 0; p < 20; ++p) {
        icons.Fill(p * 46, 0, 46, 46, Hue(p * 13, 40));
        icons.Frame(p * 46, 0, 46, 46, 0xFFFFFF);
        words.Centred(icons, p * 46, 0, 46, 46, std::to_string(p), 0xFFFFFF);
    }
    writer.SetPictureFile(638, Record(638, FileName(638, "BMP"), 46 * 20, 46, 0),
                          EncodeBmp16(icons));
    AddSmallButton(writer, 634, 635, "Next", 0x406080, words);
    AddSmallButton(writer, 636, 637, "Prev", 0x406080, words);
    // The hero sheet's Accept and its four tabs.
    AddSmallButton(writer, 641, 642, "Accept", 0x406040, words, 132);
    AddSmallButton(writer, 643, 644, "Attributes", 0x604020, words, 107);
    AddSmallButton(writer, 645, 646, "Skills", 0x604020, words, 112);
    AddSmallButton(writer, 647, 648, "Specials", 0x604020, words, 111);
    AddSmallButton(writer, 649, 650, "Spells", 0x604020, words, 108);
}

// The tutorial pages' pictures (128 x 160), one file per page name beside the page's picture
// number, which the page points at its own file: a keep on a meadow under the sky, with a banner
// in the page's own colour, so that the page's left column is not left empty.
constexpr int32_t TutorialPagePicture = 463;
constexpr int32_t TutorialPictureWidth = 128, TutorialPictureHeight = 160;

RgbImage TutorialPageImage(int32_t n) {
    RgbImage image(TutorialPictureWidth, TutorialPictureHeight, 0);
    image.Gradient(0, 0, TutorialPictureWidth, 100, 0x6090D0, 0xB0D0F0);
    image.Gradient(0, 100, TutorialPictureWidth, 60, 0x4C8A38, 0x2E5A22);
    image.Fill(34, 52, 60, 62, 0x9A968C);  // the keep's wall
    for (int32_t t = 0; t < 5; ++t) image.Fill(34 + 13 * t, 44, 8, 8, 0x9A968C);
    image.Fill(56, 88, 16, 26, 0x5A3A20);  // its door
    image.Fill(62, 20, 2, 24, 0x303030);   // the banner's pole
    image.Fill(64, 20, 16, 10, Hue(n * 29 + 5, 60));
    image.Frame(0, 0, TutorialPictureWidth, TutorialPictureHeight, 0xE0C060);
    image.Frame(1, 1, TutorialPictureWidth - 2, TutorialPictureHeight - 2, 0x604820);
    return image;
}

void AddTutorialPictures(CatalogueWriter& writer) {
    std::vector<std::string> names = {"Welcome", "TrialWelcome", "TrialCrossing", "Gathering"};
    for (const samplescenario::TutorialPage& page : samplescenario::TutorialPages)
        names.emplace_back(page.name);
    int32_t n = 0;
    for (const std::string& name : names)
        writer.AddMember(SamplePictureArchive, name + ".bmp", EncodeBmp16(TutorialPageImage(n++)));
    writer.SetPictureFile(TutorialPagePicture,
                          Record(TutorialPagePicture, FileName(TutorialPagePicture, "BMP"),
                                 TutorialPictureWidth, TutorialPictureHeight, 0),
                          EncodeBmp16(TutorialPageImage(n)));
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
        const int32_t format = index++ % 4;
        // The small portraits are drawn with the portraits (below).
        if (n == SmallPortraitSheet) continue;
        switch (format) {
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
    // Picture 30: the screens' help panel (460 x 360), drawn over the screen under its texts: a
    // golden double rim round a see-through middle, so that the screen stays readable below.
    {
        RgbImage panel(460, 360, Magenta);
        panel.Frame(4, 4, 452, 352, 0xC0A050);
        panel.Frame(5, 5, 450, 350, 0xC0A050);
        panel.Frame(8, 8, 444, 344, 0x806830);
        writer.SetPictureFile(30, Record(30, FileName(30, "BMP"), 460, 360, 1), EncodeBmp16(panel));
    }
    for (const SheetSize& s : Sheets) {
        // The shared sheet of selection marks and panel pieces shows nothing but its pieces: the
        // battle view copies rings from it wherever something is selected.
        RgbImage sheet = s.number == ItemDialogSheetPicture
                             ? RgbImage(s.width, s.height, Magenta)
                             : DrawPicture(s.number, s.width, s.height, s.colourKeyed != 0);
        if (s.number == ItemDialogSheetPicture) {
            DrawSelectionMarks(sheet);
            DrawItemDialogPieces(sheet);
            DrawPanelSheetPieces(sheet);
        }
        writer.SetPictureFile(
            s.number, Record(s.number, FileName(s.number, "BMP"), s.width, s.height, s.colourKeyed),
            EncodeBmp16(sheet));
    }
    // The hero sheet's row, slot, node and school tab looks, read from the top left corner at
    // the offsets its pages choose: their own picture, so that the selection rings at the same
    // place of sheet 102 stay clear of them.
    {
        const RgbImage whole = DrawPicture(ItemDialogSheetPicture, 1120, 816, true);
        RgbImage looks(HeroSheetLooksWidth, HeroSheetLooksHeight, Magenta);
        for (int32_t y = 0; y < looks.height; ++y)
            for (int32_t x = 0; x < looks.width; ++x) looks.At(x, y) = whole.At(x, y);
        writer.SetPictureFile(HeroSheetLooksPicture,
                              Record(HeroSheetLooksPicture, FileName(HeroSheetLooksPicture, "BMP"),
                                     looks.width, looks.height, 1),
                              EncodeBmp16(looks));
    }
    // The saved game's preview frame (242 x 173): its black inside is where the preview shows.
    RgbImage previewFrame(242, 173, 0);
    for (int32_t ring = 0; ring < 3; ++ring) {
        previewFrame.Frame(ring, ring, 242 - 2 * ring, 173 - 2 * ring,
                           ring == 1 ? 0xE0C060 : 0x806020);
    }
    writer.SetPictureFile(126, Record(126, FileName(126, "BMP"), 242, 173, 1),
                          EncodeBmp16(previewFrame));

    // Animated picture 1: a lamp of four frames side by side in picture 39, 16 x 16 each.
    AnimatedPictureRecord lamp;
    lamp.label = "Lamp";
    lamp.picture = 39;
    lamp.frameCount = 4;
    lamp.width = 16;
    lamp.height = 16;
    for (int32_t f = 0; f < 4; ++f) lamp.frames[static_cast<size_t>(f)] = {f * 16, 0, 150};
    writer.SetAnimatedPicture(1, lamp);

    AddMinimapPictures(writer);
    AddMenuPictures(writer);
    AddFrontEndPictures(writer);
    AddHeroPictures(writer);
    AddPanelPictures(writer);
    AddHeroScreenPictures(writer);
    AddRosterPictures(writer);
    AddResultPictures(writer);
    AddOnlinePictures(writer);
    AddEditorPictures(writer);
    AddCampaignPictures(writer);
    AddTutorialPictures(writer);
}
