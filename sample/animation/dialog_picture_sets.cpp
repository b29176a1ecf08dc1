#include "sample/animation/dialog_picture_sets.h"

#include <algorithm>
#include <cmath>

namespace sampleanim {
namespace {

constexpr double Pi = 3.14159265358979323846;

// Palette ramps of the sample palette (16 shades each, darkest first).
constexpr uint8_t Stone = 64;
constexpr uint8_t Metal = 80;
constexpr uint8_t Fire = 96;
constexpr uint8_t Blue = 112;
constexpr uint8_t Green = 128;
constexpr uint8_t Red = 144;
constexpr uint8_t Gold = 160;
constexpr uint8_t Black = 2;

void Fill(SpriteSheet& s, int x, int y, int w, int h, uint8_t index) {
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) s.Put(x + i, y + j, index);
}

// A filled ellipse turned by `angle` (radians), lit from the upper left across `shades` steps.
void Oval(SpriteSheet& s, double cx, double cy, double rx, double ry, double angle, uint8_t index,
          int shades = 0) {
    const double r = std::max(rx, ry);
    const double c = std::cos(angle), sn = std::sin(angle);
    for (int y = static_cast<int>(cy - r) - 1; y <= static_cast<int>(cy + r) + 1; ++y) {
        for (int x = static_cast<int>(cx - r) - 1; x <= static_cast<int>(cx + r) + 1; ++x) {
            const double dx = x - cx, dy = y - cy;
            const double u = (dx * c + dy * sn) / rx, v = (-dx * sn + dy * c) / ry;
            if (u * u + v * v > 1.0) continue;
            const int lit =
                shades > 0 ? static_cast<int>((1.0 - (dx + dy) / (2 * r)) * shades / 2) : 0;
            s.Put(x, y, static_cast<uint8_t>(index + std::clamp(lit, 0, shades)));
        }
    }
}

// A straight stroke of the given thickness.
void Stroke(SpriteSheet& s, double x0, double y0, double x1, double y1, double thickness,
            uint8_t index) {
    const int steps = static_cast<int>(std::max(std::abs(x1 - x0), std::abs(y1 - y0))) + 1;
    for (int i = 0; i <= steps; ++i) {
        const double t = static_cast<double>(i) / steps;
        Oval(s, x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, thickness / 2, thickness / 2, 0, index);
    }
}

// A sword from its pommel to its point: grip and cross-guard in gold, the blade in steel with a
// light edge.
void Sword(SpriteSheet& s, double px, double py, double tx, double ty, bool broken) {
    const double len = std::hypot(tx - px, ty - py);
    const double ux = (tx - px) / len, uy = (ty - py) / len;
    const double gx = px + ux * 30, gy = py + uy * 30;  // the guard
    Oval(s, px, py, 6, 6, 0, Gold + 10);
    Stroke(s, px, py, gx, gy, 6, Fire + 4);
    Stroke(s, gx - uy * 22, gy + ux * 22, gx + uy * 22, gy - ux * 22, 7, Gold + 12);
    const double end = broken ? 0.55 : 1.0;
    const double bx = px + (tx - px) * end, by = py + (ty - py) * end;
    Stroke(s, gx, gy, bx, by, 10, Metal + 8);
    Stroke(s, gx - uy * 2, gy + ux * 2, bx - uy * 2, by + ux * 2, 3, Metal + 14);
    if (broken) {
        // The snapped-off point lies a little apart, turned.
        const double ox = bx + ux * 18 + uy * 14, oy = by + uy * 18 - ux * 14;
        Stroke(s, ox, oy, ox + ux * len * 0.3 + uy * 12, oy + uy * len * 0.3 - ux * 12, 9,
               Metal + 6);
    }
}

// The banner: rounded top corners, a broad rim and a thin inner rule open at the foot.
void Banner(SpriteSheet& s, int column, uint8_t body, uint8_t rim) {
    const int left = column - BannerHalfWidth, right = column + BannerHalfWidth;
    constexpr int Round = 28;
    for (int y = 0; y < OutcomeBoxHeight; ++y) {
        for (int x = left; x < right; ++x) {
            const int cornerX = x < left + Round     ? left + Round
                                : x >= right - Round ? right - Round - 1
                                                     : x;
            if (y < Round && x != cornerX && std::hypot(x - cornerX, y - Round) > Round) continue;
            const double edge = std::min(
                {static_cast<double>(x - left), static_cast<double>(right - 1 - x),
                 static_cast<double>(OutcomeBoxHeight - 1 - y),
                 y < Round ? Round - std::hypot(x - cornerX, y - Round) : static_cast<double>(y)});
            uint8_t index = body;
            if (edge < 4) index = static_cast<uint8_t>(rim + 2 * (3 - static_cast<int>(edge)));
            // The inner rule runs round the top and down the sides; along the foot it would cross
            // the hint lines, which the box lifts only to a few pixels above its edge.
            else if (edge >= 10 && edge < 11.5 && OutcomeBoxHeight - 1 - y > 11)
                index = static_cast<uint8_t>(rim + 2);
            // The body darkens in steps behind the emblem and stays one colour behind the words,
            // which stand out on it alone.
            else
                index = static_cast<uint8_t>(body + std::min(2, (y * 5) / OutcomeBoxHeight));
            s.Put(x, y, index);
        }
    }
}

// The rule over the title: a line with a diamond at its middle.
void TitleRule(SpriteSheet& s, int column, uint8_t ink) {
    Fill(s, column - 110, OutcomeTitleTop - 14, 220, 2, ink);
    for (int d = 0; d < 7; ++d) Fill(s, column - d, OutcomeTitleTop - 20 + d, 2 * d + 1, 1, ink);
    for (int d = 0; d < 7; ++d) Fill(s, column - d, OutcomeTitleTop - 7 - d, 2 * d + 1, 1, ink);
}

void VictoryEmblem(SpriteSheet& s, int cx) {
    constexpr int Cy = 165;
    // The laurel wreath: two branches of leaves up the sides of a circle.
    constexpr double Radius = 100;
    for (int side = -1; side <= 1; side += 2) {
        for (int k = 0; k < 14; ++k) {
            const double a = (200.0 + 10.5 * k) * Pi / 180.0;  // from the foot up the side
            const double x = cx + side * Radius * std::sin(a), y = Cy - Radius * std::cos(a);
            const double tangent = std::atan2(side * std::cos(a), std::sin(a) * -1.0);
            Oval(s, x - side * 9 * std::cos(a), y - 9 * std::sin(a), 6, 13, tangent + side * 0.6,
                 Green + 4, 8);
            Oval(s, x + side * 9 * std::cos(a), y + 9 * std::sin(a), 6, 13, tangent - side * 0.6,
                 Green + 3, 8);
        }
    }
    Stroke(s, cx - 20, Cy + 100, cx + 20, Cy + 100, 6, Red + 10);  // the ribbon tying them
    Oval(s, cx, Cy + 100, 9, 7, 0, Red + 12);
    // Crossed swords behind the crown.
    Sword(s, cx - 70, Cy + 70, cx + 70, Cy - 85, false);
    Sword(s, cx + 70, Cy + 70, cx - 70, Cy - 85, false);
    // The crown: a band with five points, each with a pearl, and jewels on the band.
    Fill(s, cx - 50, Cy + 10, 100, 28, Gold + 9);
    Fill(s, cx - 50, Cy + 10, 100, 4, Gold + 14);
    Fill(s, cx - 50, Cy + 34, 100, 4, Gold + 6);
    for (int p = 0; p < 5; ++p) {
        const int px = cx - 50 + 25 * p, top = p == 2 ? Cy - 48 : p % 2 ? Cy - 30 : Cy - 38;
        for (int y = top; y < Cy + 10; ++y) {
            const int half = 1 + (y - top) * 11 / (Cy + 10 - top);
            Fill(s, px - half, y, 2 * half + 1, 1, static_cast<uint8_t>(Gold + 8 + (p % 2) * 3));
        }
        Oval(s, px, top - 4, 5, 5, 0, 12 + 18, 0);
    }
    for (int j = 0; j < 3; ++j)
        Oval(s, cx - 30 + 30 * j, Cy + 24, 7, 6, 0, j == 1 ? Blue + 10 : Red + 10, 4);
}

void DefeatEmblem(SpriteSheet& s, int cx) {
    constexpr int Top = 70, Straight = 170, Foot = 260, Half = 78;
    // The shield: straight sides, then a point; a rim, a faded red cross and a crack through it.
    for (int y = Top; y < Foot; ++y) {
        const int half = y < Straight ? Half : Half * (Foot - y) / (Foot - Straight);
        for (int x = cx - half; x <= cx + half; ++x) {
            const bool rim = x - (cx - half) < 6 || cx + half - x < 6 || y - Top < 6;
            const bool cross = std::abs(x - cx) < 12 || std::abs(y - (Top + 70)) < 12;
            s.Put(x, y,
                  rim     ? static_cast<uint8_t>(Stone + 9)
                  : cross ? static_cast<uint8_t>(Red + 3)
                          : static_cast<uint8_t>(Stone + 2 + (x - cx + Half) / 40));
        }
    }
    const int crack[][2] = {{cx + 14, Top},
                            {cx - 2, Top + 40},
                            {cx + 16, Top + 80},
                            {cx - 6, Top + 130},
                            {cx + 6, Foot - 20}};
    for (int k = 0; k + 1 < 5; ++k)
        Stroke(s, crack[k][0], crack[k][1], crack[k + 1][0], crack[k + 1][1], 3, Black);
    // The broken sword across its foot.
    Sword(s, cx - 110, Foot + 10, cx + 120, Foot - 60, true);
}

// The icons of the repair dialog, each in a 14 x 14 cell whose top-left corner is (x, y); `grey`
// draws them in the grey ramp for an offer that cannot be ordered.
uint8_t Tone(uint8_t ramp, int shade, bool grey) {
    return grey ? static_cast<uint8_t>(8 + shade) : static_cast<uint8_t>(ramp + shade);
}

void Coin(SpriteSheet& s, int x, int y, bool grey) {
    Oval(s, x + 7, y + 7, 6.5, 6.5, 0, Tone(Gold, 6, grey));
    Oval(s, x + 7, y + 7, 4.5, 4.5, 0, Tone(Gold, 11, grey));
    Fill(s, x + 6, y + 4, 2, 6, Tone(Gold, 6, grey));
}

void Rock(SpriteSheet& s, int x, int y, bool grey) {
    Oval(s, x + 7, y + 8, 6.5, 5, 0.3, Tone(Stone, 5, grey), 6);
    Stroke(s, x + 5, y + 6, x + 8, y + 10, 1, Tone(Stone, 1, grey));
}

void Ingot(SpriteSheet& s, int x, int y, bool grey) {
    for (int row = 0; row < 8; ++row)
        Fill(s, x + 3 - row / 3, y + 4 + row, 8 + 2 * (row / 3), 1,
             Tone(Metal, row < 3 ? 14 : 8, grey));
}

void Gem(SpriteSheet& s, int x, int y, bool grey) {
    for (int row = 0; row < 12; ++row) {
        const int half = row < 4 ? 3 + row : 6 - (row - 4) * 6 / 8;
        Fill(s, x + 7 - half, y + 1 + row, 2 * half + 1, 1,
             Tone(176, row < 4 ? 13 : 8 - row / 4, grey));
    }
}

void Hourglass(SpriteSheet& s, int x, int y, bool grey) {
    Fill(s, x + 2, y, 11, 2, Tone(48, 8, grey));
    Fill(s, x + 2, y + 12, 11, 2, Tone(48, 8, grey));
    for (int row = 0; row < 10; ++row) {
        const int half = row < 5 ? 4 - row : row - 5;
        Fill(s, x + 7 - half, y + 2 + row, 2 * half + 1, 1, Tone(Metal, 12, grey));
        if (row >= 6)
            Fill(s, x + 7 - half + 1, y + 2 + row, std::max(2 * half - 1, 1), 1,
                 Tone(Gold, 12, grey));
    }
}

void Heart(SpriteSheet& s, int x, int y) {
    Oval(s, x + 4.5, y + 5, 3.5, 3.5, 0, Red + 11);
    Oval(s, x + 9.5, y + 5, 3.5, 3.5, 0, Red + 11);
    for (int row = 0; row < 7; ++row)
        Fill(s, x + 1 + row, y + 6 + row, 12 - 2 * row, 1, static_cast<uint8_t>(Red + 9 - row / 2));
    Fill(s, x + 3, y + 3, 2, 2, Red + 15);  // a gleam on the left lobe
}

// A hammer over a wrench: the normal repair; the fast one adds a bolt beside them.
void RepairPicture(SpriteSheet& s, int x, int y, bool fast, bool grey) {
    Stroke(s, x + 20, y + 80, x + 70, y + 20, 7, Tone(Metal, 9, grey));  // the wrench's handle
    Oval(s, x + 72, y + 18, 12, 12, 0, Tone(Metal, 11, grey));
    Oval(s, x + 78, y + 12, 6, 6, 0, Transparent);                        // its open jaw
    Stroke(s, x + 70, y + 82, x + 28, y + 28, 7, Tone(48, 8, grey));      // the hammer's handle
    Stroke(s, x + 14, y + 38, x + 40, y + 14, 13, Tone(Metal, 6, grey));  // its head
    if (fast) {
        const int bolt[][2] = {{96, 6}, {84, 40}, {98, 40}, {86, 80}};
        for (int k = 0; k + 1 < 4; ++k)
            Stroke(s, x + bolt[k][0], y + bolt[k][1], x + bolt[k + 1][0], y + bolt[k + 1][1], 4,
                   Tone(Gold, 13, grey));
    }
}

}  // namespace

void ResourceIcon(SpriteSheet& s, int x, int y, int resource, bool grey) {
    switch (resource) {
        case 0:
            Coin(s, x, y, grey);
            break;
        case 1:
            Rock(s, x, y, grey);
            break;
        case 2:
            Ingot(s, x, y, grey);
            break;
        default:
            Gem(s, x, y, grey);
            break;
    }
}

SpriteSheet ProductDialogSheet() {
    constexpr uint8_t Wood = 48;
    SpriteSheet s(ProductDialogWidth, ProductDialogHeight);
    SetShadeBanks(s, SamplePalette());
    Fill(s, 0, 0, ProductDialogWidth, ProductDialogHeight, Wood + 14);
    Fill(s, 2, 2, ProductDialogWidth - 4, ProductDialogHeight - 4, Wood + 2);
    // A sunken well: dark above and to the left, lit below and to the right.
    const auto well = [&](int x, int y, int w, int h) {
        Fill(s, x - 3, y - 3, w + 6, h + 6, Wood + 9);
        Fill(s, x - 3, y - 3, w + 3, h + 3, 4);
        Fill(s, x, y, w, h, Wood);
    };
    for (int cell = 0; cell < 9; ++cell)
        well(ProductGridLeft + ProductCellStep * (cell % 4),
             ProductGridTop + ProductCellStep * (cell / 4), ProductPictureSize, ProductPictureSize);
    well(160, 278, 352, 72);
    return s;
}

SpriteSheet RepairFrameSheet() {
    SpriteSheet s(RepairWidth, RepairHeight);
    SetShadeBanks(s, SamplePalette());
    Fill(s, 0, 0, RepairWidth, RepairHeight, Red + 14);
    Fill(s, 2, 2, RepairWidth - 4, RepairHeight - 4, Red + 2);
    Heart(s, 192 - RepairIconSize - 3, 346);
    Hourglass(s, 306 - RepairIconSize - 3, 346, false);
    return s;
}

SpriteSheet RepairOfferSheet() {
    SpriteSheet s(2 * RepairOfferWidth, 2 * RepairOfferHeight);
    SetShadeBanks(s, SamplePalette());
    for (int row = 0; row < 2; ++row) {
        const bool grey = row == 1;
        for (int frame = 0; frame < 2; ++frame) {
            const int ox = RepairOfferWidth * frame, oy = RepairOfferHeight * row;
            Fill(s, ox, oy, RepairOfferWidth, RepairOfferHeight, Tone(Green, 8, grey));
            Fill(s, ox + 2, oy + 2, RepairOfferWidth - 4, RepairOfferHeight - 4,
                 Tone(Green, frame, grey));
            RepairPicture(s, ox + 14, oy + 12, frame == 1, grey);
            const OfferNumber* n = RepairOfferNumbers[frame];
            auto at = [&](int k, void (*icon)(SpriteSheet&, int, int, bool)) {
                icon(s, ox + n[k].x - RepairIconSize - 3, oy + n[k].y, grey);
            };
            at(0, Coin);
            at(1, Rock);
            at(2, Ingot);
            at(3, Gem);
            at(4, Hourglass);
        }
    }
    return s;
}

SpriteSheet OutcomeBoxSheet(bool victory) {
    SpriteSheet s(OutcomeBoxWidth, OutcomeBoxHeight);
    SetShadeBanks(s, SamplePalette());
    const int column = victory ? VictoryColumn : DefeatColumn;
    if (victory) {
        Banner(s, column, Blue + 1, Gold + 8);
        VictoryEmblem(s, column);
        TitleRule(s, column, Gold + 12);
    } else {
        Banner(s, column, Red, Stone + 6);
        DefeatEmblem(s, column);
        TitleRule(s, column, Stone + 12);
    }
    return s;
}

}  // namespace sampleanim
