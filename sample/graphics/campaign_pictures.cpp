/*
 * Draws the campaign screen's pictures in memory and registers them with a CatalogueWriter under
 * fixed numbers. The Draw functions return plain RGB sheets, and Put encodes such a sheet as a
 * 16-bit BMP and pairs it with a record of the same size. Sheets of cells that need see-through
 * parts start out in Magenta and are stored as colour keyed. The animated strips lay their frames
 * side by side, so a frame's left edge is its index times the frame width.
 */
#include "sample/graphics/campaign_pictures.h"

#include <cstdio>
#include <string>
#include <vector>

#include "sample/graphics/catalogue_writer.h"
#include "sample/graphics/sample_text.h"
#include "sample/scenario/sample_campaign.h"

namespace {

// Catalogue numbers, which also go into the labels and file names. The composed map is the one
// among them that gets a record but no image file.
constexpr int32_t ComposedMap = 518;
constexpr int32_t LargeBanners = 531;
constexpr int32_t SmallBanners = 532;
constexpr int32_t SelectionStrip = 533;
constexpr int32_t MapStyleA = 537;
constexpr int32_t MapStyleB = 538;
constexpr int32_t MarkerStrip = 540;
constexpr int32_t ButtonHeight = 40;
constexpr int32_t GlowFrames = 25;

// The races' colours, as the standings bars show them.
constexpr Rgb24 RaceColours[12] = {0xFFFFFF, 0x000080, 0x0A0A0A, 0x00DCDC, 0xC89664, 0xDC0000,
                                   0xDCDC00, 0x00DC00, 0xDC00DC, 0x007800, 0x787878, 0xDC5000};

// The number fixes both names, zero-padded to four digits in the file name: 537 gives "Campaign
// 537" and "Camp0537.BMP". Different numbers therefore never share a file in the archive.
PictureRecord Record(int32_t n, int32_t width, int32_t height, uint8_t keyed) {
    PictureRecord r;
    char text[32];
    std::snprintf(text, sizeof text, "Campaign %d", n);
    r.label = text;
    std::snprintf(text, sizeof text, "Camp%04d.BMP", n);
    r.archiveName = SamplePictureArchive;
    r.fileName = text;
    r.width = width;
    r.height = height;
    r.colourKeyed = keyed;
    r.releasePriority = 2;
    r.purgeable = 1;
    return r;
}

// Takes the record's size from the image itself, so that the catalogue and the stored file cannot
// disagree about it.
void Put(CatalogueWriter& writer, int32_t n, const RgbImage& image, uint8_t keyed) {
    writer.SetPictureFile(n, Record(n, image.width, image.height, keyed), EncodeBmp16(image));
}

// Blends in sixteenths: share 0 gives a, 16 gives b, and values outside that range would spill
// between channels. With share 2 towards black, a channel of 30 becomes 30 * 14 / 16 = 26.
Rgb24 Mix(Rgb24 a, Rgb24 b, int32_t share) {
    auto channel = [&](int shift) {
        const int32_t x = static_cast<int32_t>((a >> shift) & 0xFF);
        const int32_t y = static_cast<int32_t>((b >> shift) & 0xFF);
        return static_cast<Rgb24>((x * (16 - share) + y * share) / 16) << shift;
    };
    return channel(16) | channel(8) | channel(0);
}

// A map style drawn from the sample campaign's province map, so that what the player sees is
// what the game reads: the sea, each province in a shade of its own, the borders (pixels of no
// province between two provinces), the frame and the two dark bands for the texts and buttons.
RgbImage DrawMap(const std::vector<uint8_t>& provinces, bool styleA) {
    RgbImage map(800, 600, 0);
    const Rgb24 sea = styleA ? 0x1E4C7A : 0x2A3A4A;
    // The map is stored column by column, 600 bytes for each x. Points outside it read as 255, the
    // value for no province, so the neighbour tests below need no edge checks of their own.
    auto at = [&](int32_t x, int32_t y) -> uint8_t {
        if (x < 0 || y < 0 || x >= 800 || y >= 600) return 255;
        return provinces[static_cast<size_t>(x) * 600 + static_cast<size_t>(y)];
    };
    for (int32_t y = 0; y < 600; ++y) {
        for (int32_t x = 0; x < 800; ++x) {
            const uint8_t p = at(x, y);
            Rgb24 c;
            if (p != 255) {
                const Rgb24 base = styleA ? 0x8CB45A : 0xB4A078;
                // The province number picks one of three tints and a strength of 4 to 7
                // sixteenths. Province 5 gets the third tint at 4 + 5 % 4 = 5 sixteenths.
                c = Mix(base,
                        (p % 3 == 0)   ? 0xE0D090
                        : (p % 3 == 1) ? 0x507030
                                       : 0xA07040,
                        4 + p % 4);
            } else if (at(x - 6, y) != 255 || at(x + 6, y) != 255 || at(x, y - 6) != 255 ||
                       at(x, y + 6) != 255) {
                // Reached when a pixel of no province has a province exactly six pixels to its
                // left, right, above or below. Coasts get this outline as well, not just the gaps
                // between two provinces.
                c = 0x3A2A1A;  // a border
            } else {
                // The sea is a checkerboard of 40 x 30 cells, every other one darkened by two
                // sixteenths.
                c = Mix(sea, 0x000000, ((x / 40 + y / 30) % 2) * 2);
            }
            map.At(x, y) = c;
        }
    }
    // The bands go on after the land and cover it. They leave rows 60 to 543 free, which is just
    // the 484 rows that the frame encloses.
    map.Fill(0, 0, 800, 60, 0x201810);
    map.Fill(0, 544, 800, 56, 0x201810);
    map.Frame(0, 60, 800, 484, 0xC0A060);
    map.Frame(1, 61, 798, 482, 0x806020);
    return map;
}

// The races fill the sheet row by row, three to a row, so race 5 sits in column 2 of row 1. The
// cloth's size follows the cell: a 32 x 65 cell gives 28 x 39, a 20 x 25 cell 16 x 15.
RgbImage DrawBanners(int32_t cellWidth, int32_t cellHeight) {
    RgbImage sheet(3 * cellWidth, 4 * cellHeight, Magenta);
    for (int32_t race = 0; race < 12; ++race) {
        const int32_t x = cellWidth * (race % 3), y = cellHeight * (race / 3);
        sheet.Fill(x + 1, y, 2, cellHeight, 0x604020);  // the pole
        sheet.Fill(x + 3, y + 1, cellWidth - 4, cellHeight * 3 / 5, RaceColours[race]);
        sheet.Frame(x + 3, y + 1, cellWidth - 4, cellHeight * 3 / 5, 0x000000);
    }
    return sheet;
}

RgbImage DrawSelection() {
    RgbImage strip(25 * 8, 60, Magenta);
    for (int32_t f = 0; f < 8; ++f) {
        // The lift runs 0, 1, 2, 3, 4, 3, 2, 1, so the arrow bobs and the last frame leads back
        // into the first without a jump.
        const int32_t lift = f < 4 ? f : 8 - f;
        const int32_t x = 25 * f;
        // An arrow pointing down at the province's point.
        for (int32_t row = 0; row < 12; ++row)
            strip.Fill(x + row, 40 - lift + row, 25 - 2 * row, 1, 0xFFE000);
        // The shaft's 30 rows end just above the head, which starts at 40 - lift. Both must move
        // by the same lift or a gap opens between them.
        strip.Fill(x + 9, 10 - lift, 7, 30, 0xFFE000);
    }
    return strip;
}

RgbImage DrawMarkers() {
    RgbImage strip(19 * 8, 19, Magenta);
    for (int32_t f = 0; f < 8; ++f) {
        // The radius swells from 4 to 8 and shrinks again. Around centre 9 the largest disc covers
        // pixels 1 to 17 of a 19-pixel frame, so it cannot run into its neighbour.
        const int32_t radius = 4 + (f < 4 ? f : 8 - f);
        strip.Disc(19 * f + 9, 9, radius, 0xE02020);
        strip.Disc(19 * f + 9, 9, radius / 2, 0xFFD0D0);
    }
    return strip;
}

// A map button: the cover (normal, then greyed beside it) and the glow strip of 25 frames.
void AddButton(CatalogueWriter& writer, int32_t cover, int32_t width, const char* word,
               Rgb24 colour, SampleTextPainter& words) {
    RgbImage still(2 * width, ButtonHeight, colour);
    still.Fill(width, 0, width, ButtonHeight, 0x404040);
    still.Frame(0, 0, width, ButtonHeight, 0xFFFFFF);
    still.Frame(width, 0, width, ButtonHeight, 0x808080);
    words.Centred(still, 0, 0, width, ButtonHeight, word, 0xFFFFFF);
    words.Centred(still, width, 0, width, ButtonHeight, word, 0x909090);
    Put(writer, cover, still, 0);
    RgbImage strip(width * GlowFrames, ButtonHeight, 0);
    for (int32_t f = 0; f < GlowFrames; ++f) {
        // The glow climbs from 0 to 12 at the middle frame and falls back to 0 at frame 24. At its
        // peak the button is twelve sixteenths of the way to the glow colour.
        const int32_t glow = f < 12 ? f : 24 - f;
        strip.Fill(f * width, 0, width, ButtonHeight, Mix(colour, 0xFFFFC0, glow));
        strip.Frame(f * width, 0, width, ButtonHeight, 0xFFFFC0);
        words.Centred(strip, f * width, 0, width, ButtonHeight, word, 0x202020);
    }
    // The strip takes the number after the cover, so button covers must be at least two numbers
    // apart.
    Put(writer, cover + 1, strip, 0);
}

// The offers' and events' pictures: cells of 128 x 160, the event kinds along the top row and
// the offers' army pictures after them.
RgbImage DrawOfferPictures(SampleTextPainter& words) {
    RgbImage sheet(128 * 6, 320, 0x202020);
    const char* names[] = {"Raid", "Attack", "Claim", "Quest", "Item", "Army"};
    for (int32_t k = 0; k < 6; ++k) {
        // Steps of five through the twelve colours give six different ones: 0, 5, 10, 3, 8 and 1.
        sheet.Gradient(128 * k, 0, 128, 160, RaceColours[(k * 5) % 12], 0x101010);
        sheet.Frame(128 * k, 0, 128, 160, 0xC0A060);
        words.Centred(sheet, 128 * k, 60, 128, 40, names[k], 0xFFFFFF);
    }
    for (int32_t k = 0; k < 6; ++k) {
        sheet.Gradient(128 * k, 160, 128, 160, 0x406080, 0x101010);
        // The radius grows from 30 to 50, which sets the six placeholders apart and still fits the
        // 128-pixel cell.
        sheet.Disc(128 * k + 64, 240, 30 + 4 * k, 0xC0C0C0);
    }
    return sheet;
}

}  // namespace

void AddCampaignPictures(CatalogueWriter& writer) {
    // Both styles are drawn from this one copy of the map, so their provinces match pixel for
    // pixel.
    const std::vector<uint8_t> provinces = samplescenario::CampaignProvinceMap();
    Put(writer, MapStyleA, DrawMap(provinces, true), 0);
    Put(writer, MapStyleB, DrawMap(provinces, false), 0);
    writer.SetBlankPicture(ComposedMap, "Composed campaign map", 800, 600);
    Put(writer, LargeBanners, DrawBanners(32, 65), 1);
    Put(writer, SmallBanners, DrawBanners(20, 25), 1);
    Put(writer, SelectionStrip, DrawSelection(), 1);
    Put(writer, MarkerStrip, DrawMarkers(), 1);
    SampleTextPainter words(14);
    AddButton(writer, CampaignMenuCover, 132, "Main menu", 0x604020, words);
    AddButton(writer, CampaignFightCover, 132, "Fight", 0x802020, words);
    AddButton(writer, CampaignStandingsCover, 156, "Standings", 0x205060, words);
    AddButton(writer, CampaignBonusCover, 156, "Bonuses", 0x206030, words);
    RgbImage options(32, 32, 0x404060);
    options.Frame(0, 0, 32, 32, 0xFFFFFF);
    options.Disc(16, 16, 8, 0xE0E0E0);
    Put(writer, CampaignOptionsPicture, options, 0);
    Put(writer, CampaignOfferPicture, DrawOfferPictures(words), 0);
}
