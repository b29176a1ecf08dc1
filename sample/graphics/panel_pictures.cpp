#include "sample/graphics/panel_pictures.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "sample/graphics/catalogue_writer.h"
#include "sample/graphics/sample_text.h"

namespace {

constexpr Rgb24 PanelStone = 0x3A3530;
constexpr Rgb24 PanelDark = 0x201C18;
constexpr Rgb24 PanelEdge = 0x8A7A60;
constexpr int32_t PanelPictureHeight = 195;
constexpr int32_t IconCount = 80;

PictureRecord Record(int32_t n, const std::string& fileName, int32_t width, int32_t height,
                     uint8_t keyed) {
    PictureRecord r;
    char label[32];
    std::snprintf(label, sizeof label, "Panel %d", n);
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

Rgb24 Hue(int32_t n, int32_t brightness) {
    const int32_t r = (n * 73) % 150 + brightness;
    const int32_t g = (n * 151) % 150 + brightness;
    const int32_t b = (n * 199) % 150 + brightness;
    auto c = [](int32_t v) { return static_cast<Rgb24>(v > 255 ? 255 : v); };
    return (c(r) << 16) | (c(g) << 8) | c(b);
}

// The panel background for a screen width: the 800-wide design centred (H), with recessed wells
// for the minimap, the portrait, the info area and the command grid, and side wells at 1024 and
// more. Row 45 lies on the panel top.
RgbImage PanelBackground(int32_t width) {
    RgbImage image(width, PanelPictureHeight, PanelDark);
    const int32_t h = (width - 800) / 2;
    const int32_t top = 45;
    image.Gradient(0, 0, width, PanelPictureHeight, PanelStone, PanelDark);
    // Above its edge the panel is see-through: the battlefield shows down to the panel's top.
    image.Fill(0, 0, width, top - 6, Magenta);
    image.Fill(0, top - 6, width, 2, PanelEdge);
    auto well = [&](int32_t x, int32_t y, int32_t w, int32_t ht) {
        image.Fill(x - 2, y - 2, w + 4, ht + 4, PanelEdge);
        image.Fill(x, y, w, ht, 0x0C0A08);
    };
    well(h + 20, top, 128, 128);
    well(h + 181, top + 5, 104, 122);
    well(h + 304, top - 4, 342, 144);
    well(h + 649, top - 3, 134, 134);
    if (width >= 1024) {
        well(h + 803, top - 2, 101, 132);
        well(h - 104, top - 2, 101, 132);
    }
    return image;
}

// Picture 188: ten 134 x 134 grid images side by side; image column k + 1 lights button k; row 0
// the lit look, row 1 the pressed look; the empty cells of the row below.
RgbImage CommandGrid() {
    RgbImage image(1340, 268, PanelDark);
    for (int32_t look = 0; look < 10; ++look) {
        for (int32_t row = 0; row < 2; ++row) {
            const int32_t ox = look * 134;
            const int32_t oy = row * 134;
            image.Fill(ox, oy, 134, 134, 0x2A2520);
            image.Frame(ox, oy, 134, 134, PanelEdge);
            for (int32_t s = 0; s < 9; ++s) {
                const int32_t cx = ox + 43 * (s % 3) + 6;
                const int32_t cy = oy + 43 * (s / 3) + 6;
                const bool lit = look == s + 1;
                image.Fill(cx, cy, 42, 42, lit ? (row == 0 ? 0xE0C060 : 0x806020) : 0x141210);
            }
        }
    }
    return image;
}

// The words on the command icons, one or two lines each: a button says what it does, as the
// info box beside it does at length (a bare number looked like a stray figure in the grid).
const char* IconWords(int32_t icon) {
    switch (icon) {
        case 1:
            return "Stop";
        case 2:
            return "Move";
        case 3:
            return "Attack";
        case 4:
            return "Guard";
        case 5:
            return "Patrol";
        case 6:
            return "Hold";
        case 7:
            return "Make";
        case 8:
            return "Spells";
        case 9:
        case 23:
        case 71:
            return "Cast";
        case 10:
            return "Take\ndead";
        case 13:
            return "Merge";
        case 14:
            return "Raise";
        case 16:
            return "Back";
        case 17:
            return "Repair";
        case 18:
            return "Form";
        case 19:
            return "Rally";
        case 20:
        case 68:
        case 73:
        case 74:
            return "Buy";
        case 21:
            return "Orders";
        case 22:
            return "Brew";
        case 24:
            return "Heal";
        case 26:
            return "Offer";
        case 27:
            return "Pupil";
        case 28:
            return "Next\nidle";
        case 29:
            return "Trade";
        case 31:
            return "Build";
        case 32:
            return "Out";
        case 33:
            return "Build\nmore";
        case 34:
            return "Line";
        case 35:
            return "Col";
        case 36:
            return "Wedge";
        case 37:
            return "Square";
        case 38:
            return "Circle";
        case 39:
            return "Spread";
        case 40:
            return "Two\nlines";
        case 41:
            return "Skirm";
        case 42:
            return "Turn\nright";
        case 43:
            return "Turn\nleft";
        case 44:
        case 45:
        case 46:
        case 47:
        case 48:
        case 55:
            return "Change";
        case 50:
            return "Fury";
        case 51:
            return "Area";
        case 54:
            return "Mark";
        case 76:
            return "Scrap";
        default:
            return "Skill";
    }
}

// Paints an icon's words centred in its 28-pixel body, each line in the largest of the painters
// that fits it.
void PaintIconWords(RgbImage& image, int32_t x, int32_t y, const std::string& words,
                    SampleTextPainter* const (&painters)[3], Rgb24 colour) {
    std::vector<std::string> lines;
    for (size_t at = 0;;) {
        const size_t end = words.find('\n', at);
        lines.push_back(words.substr(at, end - at));
        if (end == std::string::npos) break;
        at = end + 1;
    }
    const int32_t lineHeight = 28 / static_cast<int32_t>(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        for (SampleTextPainter* p : painters) {
            if (!p->Ok() || (p->Width(lines[i]) > 26 && p != painters[2])) continue;
            p->Centred(image, x, y + lineHeight * static_cast<int32_t>(i), 28, lineHeight, lines[i],
                       colour);
            break;
        }
    }
}

// Picture 189: icon i (1-80) at column (i - 1) x 32; rows normal, pressed and disabled.
RgbImage CommandIcons() {
    SampleTextPainter large(9), middle(8), small(7);
    SampleTextPainter* const painters[3] = {&large, &middle, &small};
    RgbImage image(IconCount * 32, 96, Magenta);
    for (int32_t i = 1; i <= IconCount; ++i) {
        const int32_t x = (i - 1) * 32;
        const Rgb24 colour = Hue(i * 7, 60);
        for (int32_t row = 0; row < 3; ++row) {
            const int32_t y = row * 32;
            const int32_t shift = row == 1 ? 1 : 0;
            const Rgb24 body = row == 2 ? 0x606060 : colour;
            image.Fill(x + 2 + shift, y + 2 + shift, 28, 28, body);
            image.Frame(x + 2, y + 2, 28, 28, row == 1 ? 0xFFFFFF : 0x101010);
            PaintIconWords(image, x + 2 + shift, y + 2 + shift, IconWords(i), painters,
                           row == 2 ? 0x303030 : 0xFFFFFF);
        }
    }
    return image;
}

// A 3 x 5 digit font painted into cells.
constexpr const char* Digits[10] = {
    "111101101101111", "010110010010111", "111001111100111", "111001111001111", "101101111001001",
    "111100111001111", "111100111101111", "111001001001001", "111101111101111", "111101111001111"};

void PaintDigit(RgbImage& image, int32_t x, int32_t y, int d, int32_t scale, Rgb24 colour) {
    for (int32_t r = 0; r < 5; ++r) {
        for (int32_t c = 0; c < 3; ++c) {
            if (Digits[d][r * 3 + c] == '1')
                image.Fill(x + c * scale, y + r * scale, scale, 1, colour);
        }
    }
}

// A diagonal stroke from (x0, y0) to (x1, y1), one pixel wide.
void Diagonal(RgbImage& image, int32_t x0, int32_t y0, int32_t x1, int32_t y1, Rgb24 colour) {
    const int32_t steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
    for (int32_t i = 0; i <= steps; ++i)
        image.At(x0 + (x1 - x0) * i / std::max(steps, 1), y0 + (y1 - y0) * i / std::max(steps, 1)) =
            colour;
}

// The info box's icon of an attack's damage type in its 17 x 14 cell at (x, y): a sword (0), an
// arrow (1), a hammer (2), a flame (3) and a magic star (4) on a dark tile.
void AttackIcon(RgbImage& image, int32_t x, int32_t y, int kind) {
    image.Fill(x, y, 17, 14, 0x1C1814);
    image.Frame(x, y, 17, 14, 0x6A5A40);
    switch (kind) {
        case 0:  // a sword, point up to the right
            Diagonal(image, x + 5, y + 9, x + 13, y + 2, 0xE0E8F0);
            Diagonal(image, x + 6, y + 9, x + 14, y + 2, 0x98A0B0);
            Diagonal(image, x + 3, y + 7, x + 7, y + 11, 0xE0B040);
            Diagonal(image, x + 3, y + 11, x + 5, y + 9, 0x906030);
            break;
        case 1:  // an arrow: shaft, head and feathers
            Diagonal(image, x + 3, y + 11, x + 12, y + 2, 0xB08050);
            image.Fill(x + 11, y + 2, 3, 2, 0xD0D8E0);
            image.Fill(x + 12, y + 2, 2, 3, 0xD0D8E0);
            Diagonal(image, x + 2, y + 10, x + 4, y + 12, 0xE04040);
            Diagonal(image, x + 3, y + 9, x + 5, y + 11, 0xE04040);
            break;
        case 2:  // a war hammer: handle and head
            Diagonal(image, x + 4, y + 11, x + 10, y + 5, 0xA07040);
            image.Fill(x + 8, y + 2, 6, 5, 0xA0A0A8);
            image.Fill(x + 8, y + 2, 6, 1, 0xE0E0E8);
            break;
        case 3:  // a flame: wide at the foot, yellow at its heart
            for (int32_t row = 0; row < 10; ++row) {
                const int32_t half = row < 3 ? row : 4 - (row - 3) / 3;
                image.Fill(x + 8 - half, y + 2 + row, 2 * half + 1, 1, 0xF06018);
            }
            image.Fill(x + 7, y + 7, 3, 4, 0xFFD040);
            break;
        default:  // a four-pointed star of magic
            image.Fill(x + 8, y + 2, 1, 10, 0x80C0FF);
            image.Fill(x + 4, y + 7, 9, 1, 0x80C0FF);
            image.Fill(x + 7, y + 5, 3, 5, 0x4080FF);
            image.Fill(x + 6, y + 6, 5, 3, 0x4080FF);
            image.At(x + 8, y + 7) = 0xFFFFFF;
            break;
    }
}

// The players button's picture in its 37 x 37 cell: two people, one behind the other.
void PlayersPictogram(RgbImage& image, int32_t x, int32_t y, Rgb24 ink) {
    for (const auto& [cx, cy, r] : {std::array<int32_t, 3>{23, 11, 5}, {14, 14, 6}}) {
        image.Disc(x + cx, y + cy, r, ink);
        for (int32_t row = 0; row < 12; ++row) {
            const int32_t half = std::min(r + 1 + row / 2, r + 5);
            image.Fill(x + cx - half, y + cy + r + 2 + row, 2 * half + 1, 1, ink);
        }
    }
}

// The save button's picture: a disk with its label and shutter.
void SavePictogram(RgbImage& image, int32_t x, int32_t y, Rgb24 ink, Rgb24 paper) {
    image.Fill(x + 8, y + 7, 22, 24, ink);
    image.Fill(x + 12, y + 7, 13, 8, paper);
    image.Fill(x + 20, y + 9, 3, 4, ink);
    image.Fill(x + 11, y + 19, 16, 10, 0xE8E0D0);
    image.Fill(x + 13, y + 22, 12, 1, ink);
    image.Fill(x + 13, y + 25, 9, 1, ink);
}

// Picture 190: the production queue's strip behind the waiting products (the panel draws the
// products 7 + 41 k pixels in and 21 down, 32 x 50 each), six slots in a row, the first one, in
// production, rimmed in gold.
RgbImage QueueStrip() {
    // The panel draws the strip whole, without a colour key: its ground is the panel's black.
    RgbImage image(302, 78, 0x000000);
    for (int32_t k = 0; k < 6; ++k) {
        const int32_t x = 7 + 41 * k;
        image.Fill(x - 2, 19, 36, 54, k == 0 ? 0xC09040 : 0x5A4C38);
        image.Fill(x - 1, 20, 34, 52, 0x141210);
        if (k > 0) {
            // A small arrow from each slot to the one before it: the queue moves forward.
            for (int32_t d = 0; d < 3; ++d) image.Fill(x - 6 + d, 44 - d, 1, 2 * d + 1, 0x8A7A60);
        }
    }
    return image;
}

// Picture 191: the production progress box, 36 x 36: a rim and, inside, the fill that the panel
// shows from the bottom up as the product nears its end.
RgbImage ProgressBox() {
    RgbImage image(36, 36, 0x6A5A40);
    image.Frame(0, 0, 36, 36, 0xC09040);
    image.Gradient(2, 2, 32, 32, 0xF0D060, 0x70A030);
    return image;
}

// Picture 321: the small pieces read by position (digits, gauges, icons, bars, badges, stars).
RgbImage SmallPieces() {
    RgbImage image(400, 180, Magenta);
    for (int d = 0; d < 10; ++d) {
        image.Fill((d + 32) * 5, 33, 5, 7, 0x101010);
        PaintDigit(image, (d + 32) * 5 + 1, 34, d, 1, 0xFFFFFF);
        image.Fill(184 + 6 * d, 25, 6, 8, 0x101010);
        PaintDigit(image, 184 + 6 * d + 1, 26, d, 1, 0xFFE080);
    }
    image.Gradient(306, 74, 17, 20, 0x4080FF, 0x1030A0);  // mana gauge
    image.Fill(306, 96, 12, 12, 0xFFD040);                // level star
    for (int kind = 0; kind < 5; ++kind) AttackIcon(image, 45 + 17 * kind, 128, kind);
    image.Disc(178, 133, 7, 0x4080FF);  // mana icon
    image.Fill(186, 125, 16, 16, 0x90A040);
    image.Fill(202, 125, 16, 16, 0x808080);  // garrison icon
    image.Fill(218, 125, 16, 16, 0xA06040);
    // The script icons and the rank badges are copied whole, without the key: they fill their
    // cells (a darker rim marks the edge).
    for (int s = 0; s < 20; ++s) {
        image.Fill((s + 5) * 16, 40, 16, 16, 0x101010);
        image.Fill((s + 5) * 16 + 1, 41, 14, 14, Hue(s + 40, 60));
    }
    for (int v = 0; v < 10; ++v) image.Fill(0, 108 + 6 * v, 5 + 4 * v, 5, 0x40C040);
    for (int c = 0; c < 6; ++c) image.Disc(208 + 16 * c, 8, 6, Hue(c + 20, 90));
    image.Fill(260, 19, 18, 21, 0xC0C0C0);
    image.Fill(278, 19, 18, 21, 0xE0A040);
    image.Fill(296, 19, 29, 21, 0x40A0E0);
    image.Fill(323, 74, 17, 17, 0xB08040);
    for (int l = 0; l < 8; ++l) {
        image.Fill(40 * l + 5, 142, 40, 32, 0x101010);
        image.Fill(40 * l + 7, 143, 36, 30, Hue(l + 60, 70));
    }
    image.Fill(130, 128, 14 * 5, 14, 0xE040E0);
    return image;
}

// Picture 324: the hero portrait sheet (colour, drained, no hero, then three page backgrounds).
RgbImage HeroPortraitSheet(int32_t portrait, SampleTextPainter& words) {
    RgbImage image(624, 122, 0);
    const Rgb24 face = Hue(portrait * 11 + 3, 90);
    for (int32_t k = 0; k < 6; ++k) {
        const int32_t x = 104 * k;
        const Rgb24 back = k == 1 ? 0x303030 : k == 2 ? 0x181018 : Hue(k + 30, 20);
        image.Fill(x, 0, 104, 122, back);
        image.Frame(x, 0, 104, 122, PanelEdge);
    }
    image.Disc(52, 50, 30, face);
    image.Disc(104 + 52, 50, 30, 0x707070);
    // Faces only: the hero's name is written by the panel, never painted into the portrait.
    image.Gradient(22, 84, 60, 30, face, 0x202020);
    if (words.Ok()) words.Centred(image, 208, 40, 104, 24, "No hero", 0x808080);
    return image;
}

void AddFile(CatalogueWriter& writer, int32_t number, const std::string& file,
             const RgbImage& image, uint8_t keyed) {
    writer.SetPictureFile(number, Record(number, file, image.width, image.height, keyed),
                          EncodeBmp16(image));
}

}  // namespace

void DrawPanelSheetPieces(RgbImage& sheet) {
    // A cell's frame runs from green (unhurt) to red (damage step 7); heroes and veterans have a
    // golden inner ring.
    auto cell = [&](int32_t x, int32_t y, int32_t w, int32_t h, int damage, bool golden) {
        const Rgb24 edge =
            static_cast<Rgb24>((40 + damage * 30) << 16 | (220 - damage * 25) << 8 | 0x30);
        sheet.Fill(x, y, w, h, 0x141210);
        sheet.Frame(x, y, w, h, edge);
        sheet.Frame(x + 1, y + 1, w - 2, h - 2, golden ? 0xE0C060 : edge);
    };
    for (int damage = 0; damage < 8; ++damage) {
        for (int golden = 0; golden < 2; ++golden) {
            cell(28 * golden, 491 + 28 * damage, 28, 28, damage, golden != 0);
            cell(28 * (damage / 4 + 2 * golden + 2), 491 + 56 * (damage % 4), 28, 56, damage,
                 golden != 0);
            cell(56 * (damage / 4 + 2 * golden + 3), 491 + 56 * (damage % 4), 56, 56, damage,
                 golden != 0);
        }
    }
    // Hit point strips: strip k is 15 - k fifteenths full.
    for (int k = 0; k < 16; ++k) {
        sheet.Fill(97, 7 * k, 44, 7, 0x181818);
        sheet.Fill(97, 7 * k + 1, 44 * (15 - k) / 15, 5, k < 8 ? 0x40C040 : 0xD04030);
    }
}

void AddPanelPictures(CatalogueWriter& writer) {
    SampleTextPainter words(11);
    AddFile(writer, 85, "ControlPanel_800.bmp", PanelBackground(800), 1);
    for (const int32_t width : {1024, 1280, 1600}) {
        writer.AddMember(SamplePictureArchive, "ControlPanel_" + std::to_string(width) + ".bmp",
                         EncodeBmp16(PanelBackground(width)));
    }
    AddFile(writer, 188, "Buttons_ControlPanel.bmp", CommandGrid(), 0);
    AddFile(writer, 189, "Icons_ControlPanel.bmp", CommandIcons(), 1);
    AddFile(writer, 321, "Pieces_ControlPanel.bmp", SmallPieces(), 1);

    AddFile(writer, 324, "HeroPic0_Panel.bmp", HeroPortraitSheet(0, words), 0);
    // Every portrait number a hero can show (the computer heroes' numbers reach 31).
    for (int32_t p = 1; p < 43; ++p) {
        writer.AddMember(SamplePictureArchive, "HeroPic" + std::to_string(p) + "_Panel.bmp",
                         EncodeBmp16(HeroPortraitSheet(p, words)));
    }

    // The players and save buttons: looks normal, under the pointer, pressed, unavailable.
    RgbImage buttons(164, 82, Magenta);
    for (int32_t look = 0; look < 4; ++look) {
        const Rgb24 shade = look == 3   ? 0x404040
                            : look == 2 ? 0x806020
                            : look == 1 ? 0xE0C060
                                        : 0xA08040;
        for (int32_t row = 0; row < 2; ++row) {
            buttons.Fill(41 * look + 2, 41 * row + 2, 37, 37, shade);
            buttons.Frame(41 * look + 2, 41 * row + 2, 37, 37, 0x101010);
            const Rgb24 ink = look == 3 ? 0x707070 : 0x201810;
            if (row == 0)
                PlayersPictogram(buttons, 41 * look + 2, 41 * row + 2, ink);
            else
                SavePictogram(buttons, 41 * look + 2, 41 * row + 2, ink, shade);
        }
    }
    AddFile(writer, 461, "Buttons_Players.bmp", buttons, 1);
    AddFile(writer, 190, "Queue_ControlPanel.bmp", QueueStrip(), 1);
    AddFile(writer, 191, "Progress_ControlPanel.bmp", ProgressBox(), 0);

    // The alert inset: sixteen frames of a widening ring, then the empty frame.
    RgbImage inset(64 * 18, 64, Magenta);
    for (int32_t k = 1; k <= 16; ++k) {
        inset.Disc(64 * k + 32, 32, 2 + k * 2, 0xFF4020);
        inset.Disc(64 * k + 32, 32, k * 2, Magenta);
    }
    AddFile(writer, 109, "AlertInset.bmp", inset, 1);

    // The races' power-up pictures: one 32 x 50 picture per entry of the race's list (small);
    // the building dialog's 90 x 90 icons (large), a row of bright ones for what can be ordered
    // and a row of dim ones below for what cannot.
    const char* const races[12] = {"Human",    "Dwarf", "Undead",    "Barbarian",
                                   "Minotaur", "Orc",   "HighElf",   "WoodElf",
                                   "DarkElf",  "Fey",   "DarkDwarf", "Daemon"};
    for (int race = 0; race < 12; ++race) {
        RgbImage small(32 * 24, 50, 0);
        RgbImage large(90 * 24, 180, 0);
        for (int32_t n = 0; n < 24; ++n) {
            small.Fill(32 * n + 1, 1, 30, 48, Hue(race * 24 + n, 50));
            const Rgb24 bright = Hue(race * 24 + n, 70);
            for (int32_t row = 0; row < 2; ++row) {
                large.Fill(90 * n, 90 * row, 90, 90, 0x303030);
                large.Fill(90 * n + 3, 90 * row + 3, 84, 84,
                           row == 0 ? bright : (bright >> 1) & 0x7F7F7F);
            }
        }
        const std::string name = std::string("Powerups") + races[race];
        if (race == 0) {
            AddFile(writer, 465, name + ".bmp", large, 0);
            AddFile(writer, 466, name + "_Small.bmp", small, 0);
        } else {
            writer.AddMember(SamplePictureArchive, name + ".bmp", EncodeBmp16(large));
            writer.AddMember(SamplePictureArchive, name + "_Small.bmp", EncodeBmp16(small));
        }
    }
}
