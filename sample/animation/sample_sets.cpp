#include "sample/animation/sample_sets.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <tuple>
#include <utility>

#include "platform/bytes/bytes.h"
#include "sample/animation/animation_writer.h"
#include "sample/animation/dialog_picture_sets.h"
#include "sample/animation/item_dialog_sets.h"
#include "sample/gamedata/sample_gamedata.h"
#include "sample/gamedata/sample_races.h"

namespace sampleanim {
namespace {

constexpr double Pi = 3.14159265358979323846;

void Ellipse(SpriteSheet& s, int ox, int oy, double cx, double cy, double rx, double ry,
             uint8_t index, int shadeSpan = 0) {
    for (int y = static_cast<int>(cy - ry); y <= static_cast<int>(cy + ry); ++y) {
        for (int x = static_cast<int>(cx - rx); x <= static_cast<int>(cx + rx); ++x) {
            const double dx = (x - cx) / rx;
            const double dy = (y - cy) / ry;
            if (dx * dx + dy * dy > 1.0) continue;
            int v = index;
            if (shadeSpan > 0) v += static_cast<int>((1.0 - dx) * 0.5 * shadeSpan);
            s.Put(ox + x, oy + y, static_cast<uint8_t>(v));
        }
    }
}

void Line(SpriteSheet& s, int ox, int oy, double x0, double y0, double x1, double y1,
          uint8_t index) {
    const int steps = static_cast<int>(std::max(std::abs(x1 - x0), std::abs(y1 - y0))) + 1;
    for (int i = 0; i <= steps; ++i) {
        const double t = static_cast<double>(i) / steps;
        s.Put(ox + static_cast<int>(std::lround(x0 + (x1 - x0) * t)),
              oy + static_cast<int>(std::lround(y0 + (y1 - y0) * t)), index);
    }
}

void Rect(SpriteSheet& s, int x, int y, int w, int h, uint8_t index) {
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) s.Put(x + i, y + j, index);
}

SpriteSheet NewSheet(int w, int h) {
    SpriteSheet s(w, h);
    SetShadeBanks(s, SamplePalette());
    return s;
}

Member Record(const std::string& code, const AnimationRecord& r) {
    return {code + ".ANI", WriteAnimationRecord(r)};
}

Member Picture(const std::string& code, int action, const SpriteSheet& s, char kind) {
    if (kind == 'B') return {code + ActionBmpSuffix[action], EncodeBitmap(s)};
    return {code + ActionRleSuffix[action], EncodeRunLength(s, kind == 'S')};
}

// One figure in a 48 x 48 cell: the shadow, legs, a body in team colours, a head and a weapon
// pointing along the facing.
struct FigureLook {
    uint8_t weapon;  // palette index of the weapon
    double size;     // body scale
    uint8_t skin;
    bool aura;        // a glow ring around the feet
    uint8_t hat = 0;  // palette index of a cap over the head, 0 for none
    bool horns = false;
};

// The figures of a race: its workers, fighters and hero share the skin and stature.
struct RaceLook {
    uint8_t skin;
    double size;
    uint8_t weapon;
    uint8_t hat;
    bool horns;
};

void DrawFigure(SpriteSheet& s, int ox, int oy, const FigureLook& look, int facing, int action,
                int frame, bool shadowRuns) {
    const double cx = 24;
    const double feet = 40;
    const double angle = facing * Pi / 4;
    const double fx = std::sin(angle);
    const double fy = -std::cos(angle) * 0.5;
    if (action == 3) {  // dying: the figure sinks to the ground
        const double sink = frame * 5.0;
        Ellipse(s, ox, oy, cx + 3, feet + 1, 13, 4, shadowRuns ? ShadowRun : ShadowFirst + 3);
        Ellipse(s, ox, oy, cx, feet - 10 + sink * 0.6, 9 * look.size,
                (10 - sink) * look.size * 0.8 + 2, TeamFirst + 3, 8);
        Ellipse(s, ox, oy, cx + fx * sink, feet - 22 + sink * 1.8, 4.5, 4.5, look.skin + 6);
        return;
    }
    if (look.aura)
        for (int i = 0; i < 8; ++i)
            Ellipse(s, ox, oy, cx, feet, 15 - i, 5 - i * 0.5, static_cast<uint8_t>(GlowFirst + i));
    Ellipse(s, ox, oy, cx + 4, feet + 1, 12, 4, shadowRuns ? ShadowRun : ShadowFirst + 3);
    const double step = action == 1 ? std::sin(frame * Pi / 2) * 3 : 0;
    Line(s, ox, oy, cx - 3, feet - 8, cx - 3 + step, feet, 48 + 4);
    Line(s, ox, oy, cx + 3, feet - 8, cx + 3 - step, feet, 48 + 4);
    Ellipse(s, ox, oy, cx, feet - 16, 8 * look.size, 10 * look.size, TeamFirst + 2, 11);
    Ellipse(s, ox, oy, cx, feet - 29 * look.size, 5, 5, look.skin + 8, 6);
    const double head = feet - 29 * look.size;
    if (look.hat != 0) Ellipse(s, ox, oy, cx, head - 2.5, 5.5, 3, look.hat, 3);
    if (look.horns) {
        // Kept inside the cell: a tall figure's horns would show under the feet of the facing
        // drawn above it in the sheet.
        const double bend = std::max(1.0, head - 6), tip = std::max(0.0, head - 9);
        for (const int side : {-1, 1}) {
            Line(s, ox, oy, cx + side * 4, head - 2, cx + side * 7, bend, 26);
            Line(s, ox, oy, cx + side * 7, bend, cx + side * 6, tip, 28);
        }
    }
    const double reach = action == 2 ? 10 + frame * 5 : 10;
    Line(s, ox, oy, cx + fx * 6, feet - 18, cx + fx * (6 + reach), feet - 18 + fy * reach - 6,
         look.weapon);
    Line(s, ox, oy, cx + fx * 6 + 1, feet - 18, cx + fx * (6 + reach) + 1,
         feet - 18 + fy * reach - 6, look.weapon + 4);
}

// The grey of a palette index: ramps keep their shade, the team and glow colours a middle grey.
uint8_t Grey(uint8_t index) {
    if (index < 32) return index;
    if (index < TeamFirst) return static_cast<uint8_t>(8 + index % 16);
    return 20;
}

// Action 8: a row of small portraits, then the extra pictures addressed by columns 1..5.
SpriteSheet IconSheet(const FigureLook& look, int16_t frameHeight) {
    SpriteSheet s = NewSheet(140, frameHeight + 230);
    DrawFigure(s, 0, frameHeight - 48, look, 4, 0, 0, false);
    // Columns 1 and 2: the figure itself on a 32 x 50 tile (the production queue's picture of
    // the unit), over a band in the side's colours; column 2 on a lighter ground.
    SpriteSheet figure = NewSheet(48, 48);
    DrawFigure(figure, 0, 0, look, 4, 0, 0, false);
    for (int column = 0; column < 2; ++column) {
        const int x0 = 33 * column;
        Rect(s, x0, frameHeight, 32, 50, static_cast<uint8_t>(column == 0 ? 64 + 2 : 64 + 6));
        Rect(s, x0, frameHeight + 42, 32, 8, TeamFirst + 6);
        for (int y = 0; y < 48; ++y) {
            for (int x = 8; x < 40; ++x) {
                const uint8_t index = figure.At(x, y);
                if (index == Transparent || index >= ShadowFirst) continue;
                s.Put(x0 + x - 8, frameHeight + 1 + y, index);
            }
        }
    }
    Rect(s, 0, frameHeight + 50, 90, 90, 16);  // column 3: a large portrait
    DrawFigure(s, 21, frameHeight + 70, look, 4, 0, 0, false);
    // Column 4: the same in greys, for a unit out of reach in the building dialog and one seen
    // through the fog on the side panel.
    for (int y = 0; y < 90; ++y)
        for (int x = 0; x < 90; ++x)
            s.Put(x, frameHeight + 140 + y, Grey(s.At(x, frameHeight + 50 + y)));
    // Column 5: the selection tile's portrait, 22 x 19 (the action's byte-22 value is 0): head
    // and shoulders on a dark ground, the shoulders in team colours.
    Rect(s, 90, frameHeight + 50, 22, 19, 2);
    Ellipse(s, 90, frameHeight + 50, 11, 18, 8, 5, TeamFirst + 8);
    Ellipse(s, 90, frameHeight + 50, 11, 8, 5, 5, look.skin + 8, 6);
    return s;
}

void AddFigure(SampleSets& out, const std::string& code, const FigureLook& look) {
    AnimationRecord r;
    const int frames[4] = {1, 4, 3, 3};
    for (int action = 0; action < 4; ++action) {
        const bool runs = action <= 1;  // standing and walking carry shadow runs
        SpriteSheet s = NewSheet(48 * frames[action], 48 * 8);
        for (int facing = 0; facing < 8; ++facing)
            for (int f = 0; f < frames[action]; ++f)
                DrawFigure(s, 48 * f, 48 * facing, look, facing, action, f, runs);
        r.actions[static_cast<size_t>(action)] = MakeAction(
            48, 48, 24, 40, static_cast<uint8_t>(frames[action]), 1, look.aura ? 2 : 0, 120);
        out.pictures.push_back(Picture(code, action, s, runs ? 'S' : 'L'));
    }
    r.actions[0].spriteValueA = 24;  // health bar above the head
    r.actions[0].spriteValueB = 44;
    // The selection frame (ring class 0, 44 x 33) is drawn with its corner at the position less
    // the standing sequence's point: centred on the body, which stands 40 pixels above the feet.
    r.actions[0].param = 0;
    r.actions[0].pointX = 22;
    r.actions[0].pointY = 32;
    r.actions[3].frameTime = 200;
    // The attack's blow lands as its second frame shows (the world reads the field as a frame).
    r.actions[2].frameTime = 2;
    r.actions[8] = MakeAction(48, 48, 0, 0, 1, 0, 0, 100);
    r.actions[8].extraSize = 0;
    out.pictures.push_back(Picture(code, 8, IconSheet(look, 48), 'L'));
    out.records.push_back(Record(code, r));
}

// A building's look in a 90 x 90 cell: a frame in its body colour, sky over a strip of ground,
// and the building scaled down to stand on the ground; in greys when `grey`.
void LargePicture(SpriteSheet& s, int ox, int oy, const SpriteSheet& look, uint8_t body,
                  bool grey) {
    constexpr int Size = 90, Border = 4, GroundTop = 64;
    const auto put = [&](int x, int y, uint8_t index) {
        s.Put(ox + x, oy + y, grey ? Grey(index) : index);
    };
    for (int y = 0; y < Size; ++y) {
        for (int x = 0; x < Size; ++x) {
            const bool frame = x < Border || y < Border || x >= Size - Border || y >= Size - Border;
            const uint8_t sky = static_cast<uint8_t>(112 + 13 - y / 16);
            put(x, y, frame ? static_cast<uint8_t>(body + 9) : y >= GroundTop ? 128 + 4 : sky);
        }
    }
    // The masonry stands from row 4 to row 82 of the look; it is fitted into the sky at the
    // cell's right, clear of most of the costs drawn up its left side, its foot a little into
    // the ground strip.
    constexpr int MaxWidth = 52, MaxHeight = 60;
    const int top = 4, bottom = 82;
    const double scale =
        std::min(double(MaxWidth) / look.width, double(MaxHeight) / (bottom - top));
    const int width = static_cast<int>(look.width * scale);
    const int height = static_cast<int>((bottom - top) * scale);
    const int left = Size - Border - 2 - width, up = GroundTop + 4 - height;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint8_t index = look.At(std::min(look.width - 1, static_cast<int>(x / scale)),
                                          std::min(95, top + static_cast<int>(y / scale)));
            if (index == Transparent || index >= ShadowFirst) continue;
            put(left + x, up + y, index);
        }
    }
}

// The rows a building's footprint covers (the building tables' height; 1 for a code they lack).
int FootprintRows(const std::string& code) {
    for (const samplegamedata::BuildingSample& b : samplegamedata::Buildings())
        if (b.code == code) return std::max<int>(b.stats.height, 1);
    return 1;
}

// A building: a block of masonry in its body colour with towers, windows and a flag when whole;
// sequence 0 whole, 1 its other look (half fallen: a ruin), 3 destroyed (rubble), 4 worked out
// (a resource building whose stocks are spent still stands, its windows dark), 5 three pictures
// of construction (also the quest sign's hidden look).
void AddStructure(SampleSets& out, const std::string& code, uint8_t body, int width,
                  bool banners = true, uint8_t trim = 0) {
    AnimationRecord r;
    // The sprite stands on the top row of its footprint and the footprint reaches down from
    // there: the masonry's foot (row 80 of the frame) lies on the footprint's bottom row, so the
    // building covers its own cells, and a figure on the rows above it stands in front.
    const int w = width, ax = w / 2, ay = 80 - 24 * (FootprintRows(code) - 1);
    // A banner in the side's colours: shaded from its staff outwards, so that the ramp shows.
    auto banner = [](SpriteSheet& s, int x, int top, int bw, int bh) {
        for (int i = 0; i < bw; ++i)
            Rect(s, x + i, top, 1, bh - (i % 2), static_cast<uint8_t>(TeamFirst + 12 - i * 8 / bw));
    };
    auto draw = [&](SpriteSheet& s, int ox, int built, bool lit = true) {
        Ellipse(s, ox, 0, ax + 4, 86, ax - 4, 9, ShadowFirst + 3);
        const int top = 80 - built * 60 / 100;
        Rect(s, ox + 14, top, w - 28, 80 - top, static_cast<uint8_t>(body + 6));
        for (int y = top; y < 80; y += 8)
            Line(s, ox, 0, 14, y, w - 15, y, static_cast<uint8_t>(body + 2));
        if (built >= 100) {
            Rect(s, ox + 8, 14, 20, 66, static_cast<uint8_t>(body + 9));
            Rect(s, ox + w - 28, 14, 20, 66, static_cast<uint8_t>(body + 9));
            for (int i = 0; i < 3; ++i)
                Rect(s, ox + ax - 24 + i * 18, 40, 8, 12,
                     lit ? static_cast<uint8_t>(GlowFirst + 2 + i * 2) : uint8_t{48 + 3});
            Rect(s, ox + ax - 8, 62, 16, 18, 48 + 3);
            // A roof over the middle and a lintel over the door in the trim's colour.
            if (trim != 0) {
                for (int y = 0; y < 10; ++y)
                    Rect(s, ox + 14 + y, 20 + y, w - 28 - 2 * y, 1,
                         static_cast<uint8_t>(trim + 4 + y / 2));
                Rect(s, ox + ax - 10, 58, 20, 4, static_cast<uint8_t>(trim + 10));
            }
            Rect(s, ox + ax - 4, 4, 3, 14, 48 + 2);
            Rect(s, ox + ax - 1, 4, 12, 7, TeamFirst + 8);
            // Whose it is reads from afar: the towers' battlements and their banners.
            if (banners) {
                Rect(s, ox + 8, 14, 20, 4, TeamFirst + 6);
                Rect(s, ox + w - 28, 14, 20, 4, TeamFirst + 6);
                banner(s, ox + 12, 22, 12, 22);
                banner(s, ox + w - 24, 22, 12, 22);
            }
        } else {
            for (int x = 14; x < w - 14; x += 12) Line(s, ox, 0, x, top, x, top - 10, 48 + 6);
        }
    };
    // The selection frame is drawn with its corner at the anchor less the sequence's point: a
    // frame class a little wider than the walls (2: 97 x 73, 3: 141 x 105), its middle on the
    // middle of the masonry, which stands from 76 pixels above its foot to 6 below it.
    const uint8_t ringClass = w > 80 ? 3 : 2;
    const int16_t ringWidth = ringClass == 3 ? 141 : 97;
    const int16_t ringHeight = ringClass == 3 ? 105 : 73;
    auto framed = [&](ActionRecord a) {
        a.param = ringClass;
        a.pointX = static_cast<uint16_t>(ringWidth / 2);
        a.pointY = static_cast<uint16_t>(ringHeight / 2 + 35 - (80 - ay));
        return a;
    };
    auto single = [&](int sequence, int built, bool lit = true) {
        SpriteSheet sheet = NewSheet(w, 96);
        draw(sheet, 0, built, lit);
        r.actions[static_cast<size_t>(sequence)] = framed(MakeAction(w, 96, ax, ay, 1, 1, 12, 100));
        out.pictures.push_back(Picture(code, sequence, sheet, 'L'));
    };
    single(0, 100);
    single(1, 50);
    single(3, 10);
    single(4, 100, false);
    SpriteSheet building = NewSheet(w * 3, 96);  // construction as an 8-bit sheet
    for (int f = 0; f < 3; ++f) draw(building, w * f, 30 + f * 30);
    r.actions[5] = framed(MakeAction(w, 96, ax, ay, 3, 1, 0, 400));
    out.pictures.push_back(Picture(code, 5, building, 'B'));
    r.actions[8] = MakeAction(48, 48, 0, 0, 1, 0, 0, 100);
    r.actions[8].extraSize = 1;
    SpriteSheet icon = NewSheet(140, 48 + 230);
    draw(icon, 0, 100);
    // The large pictures of the building dialog's cells: 3 the building offered, 4 out of reach
    // (the same in greys).
    SpriteSheet whole = NewSheet(w, 96);
    draw(whole, 0, 100);
    LargePicture(icon, 0, 48 + 50, whole, body, false);
    LargePicture(icon, 0, 48 + 140, whole, body, true);
    out.pictures.push_back(Picture(code, 8, icon, 'L'));
    out.records.push_back(Record(code, r));
}

void AddKeep(SampleSets& out, const std::string& code) {
    AddStructure(out, code, 64, 96);
}

// The ten other races: their hero, worker, fighters and buildings, variants of the Human ones in
// the race's skin, stature, weapons and masonry.
void AddRaceSets(SampleSets& out) {
    static constexpr const char* Heroes[12] = {"AHHX", "ADHX", "AUHX", "AMHX", "ABHX", "AOHX",
                                               "AEHX", "AWHX", "AKHX", "AFHX", "AAHX", "AVHX"};
    RaceLook looks[12] = {};
    looks[0] = {32, 1.1, 160 + 8, 0, false};
    looks[5] = {128, 1.15, 160 + 8, 0, false};
    for (const samplegamedata::RaceKit& k : samplegamedata::RaceKits()) {
        // A head above 1.15 times the Human's would leave the 48-pixel cell.
        looks[k.race] = {k.skin, std::min(k.size * 1.1, 1.15), static_cast<uint8_t>(160 + 8), k.hat,
                         k.horns};
        const double size = k.size;
        AddFigure(out, k.worker, {48 + 8, 0.9 * size, k.skin, false, k.hat, k.horns});
        AddFigure(out, k.melee, {k.weapon, size, k.skin, false, k.hat, k.horns});
        AddFigure(out, k.ranged, {64 + 8, 0.95 * size, k.skin, false, k.hat, k.horns});
        // The keep plain, the barracks under a roof and the gold works trimmed in gold, each in
        // a colour its masonry does not have.
        AddStructure(out, k.keep, k.masonry, 96);
        AddStructure(out, k.works, k.masonry, 96, true, k.masonry == 160 ? 96 : 160);
        AddStructure(out, k.barracks, k.masonry, 96, true, k.masonry == 144 ? 48 : 144);
    }
    // Every race's hero glows about its feet, as the Human one does.
    for (int race = 0; race < 12; ++race) {
        const RaceLook& l = looks[race];
        AddFigure(out, Heroes[race], {l.weapon, l.size, l.skin, true, l.hat, l.horns});
    }
}

// A burst of fire or magic: rings of glow pixels that grow over six frames.
void AddEffect(SampleSets& out, const std::string& code, uint8_t colour, uint8_t glowMode) {
    constexpr int Frames = 6;
    SpriteSheet s = NewSheet(48 * Frames, 48);
    for (int f = 0; f < Frames; ++f) {
        const double r = 4 + f * 3.5;
        for (int i = 7; i >= 0; --i)
            Ellipse(s, 48 * f, 0, 24, 24, r * (8 - i) / 8 + 2, r * (8 - i) / 8 + 2,
                    static_cast<uint8_t>(GlowFirst + i));
        Ellipse(s, 48 * f, 0, 24, 24, std::max(1.0, 6 - f * 1.0), std::max(1.0, 6 - f * 1.0),
                colour + 12);
    }
    AnimationRecord r;
    r.actions[0] = MakeAction(48, 48, 24, 24, Frames, 0, glowMode, 60);
    out.pictures.push_back(Picture(code, 0, s, 'L'));
    out.records.push_back(Record(code, r));
}

// A popup dialog's picture: a framed panel, one frame per look (the close button's three looks,
// the shield's side colours), its top-left corner at the drawing point.
void AddDialogFrame(SampleSets& out, const std::string& code, int w, int h, int frames,
                    uint8_t colour) {
    SpriteSheet s = NewSheet(w * frames, h);
    for (int f = 0; f < frames; ++f) {
        Rect(s, w * f, 0, w, h, static_cast<uint8_t>(colour + 14));
        Rect(s, w * f + 2, 2, w - 4, h - 4, static_cast<uint8_t>(colour + 2 + 2 * f));
    }
    AnimationRecord r;
    r.actions[0] = MakeAction(w, h, 0, 0, frames, 0, 0, 100);
    out.pictures.push_back(Picture(code, 0, s, 'L'));
    out.records.push_back(Record(code, r));
}

void AddOutcomeBox(SampleSets& out, const std::string& code, bool victory) {
    AnimationRecord r;
    r.actions[0] = MakeAction(OutcomeBoxWidth, OutcomeBoxHeight, 0, 0, 1, 0, 0, 100);
    out.pictures.push_back(Picture(code, 0, OutcomeBoxSheet(victory), 'L'));
    out.records.push_back(Record(code, r));
}

// The building dialog's frame, with a well under each cell and its texts.
void AddProductDialog(SampleSets& out) {
    AnimationRecord r;
    r.actions[0] = MakeAction(ProductDialogWidth, ProductDialogHeight, 0, 0, 1, 0, 0, 100);
    out.pictures.push_back(Picture("EMDP", 0, ProductDialogSheet(), 'L'));
    out.records.push_back(Record("EMDP", r));
}

// The repair dialog's frame and its two offers, with the icons of what each number counts.
void AddRepairDialog(SampleSets& out) {
    AnimationRecord frame;
    frame.actions[0] = MakeAction(RepairWidth, RepairHeight, 0, 0, 1, 0, 0, 100);
    out.pictures.push_back(Picture("EMDR", 0, RepairFrameSheet(), 'L'));
    out.records.push_back(Record("EMDR", frame));
    AnimationRecord offers;
    offers.actions[0] = MakeAction(RepairOfferWidth, RepairOfferHeight, 0, 0, 2, 0, 0, 100);
    out.pictures.push_back(Picture("EMDF", 0, RepairOfferSheet(), 'L'));
    out.records.push_back(Record("EMDF", offers));
}

// A digit of seven segments in a 7 x 11 cell whose top-left corner is (x, y).
void SegmentDigit(SpriteSheet& s, int x, int y, int digit, uint8_t ink) {
    // Segments a (top), b, c (right), d (bottom), e, f (left), g (middle) of each digit.
    static const char* const segments[10] = {"abcdef", "bc",     "abged", "abgcd",   "fgbc",
                                             "afgcd",  "afgedc", "abc",   "abcdefg", "abcdfg"};
    for (const char* c = segments[digit % 10]; *c; ++c) {
        switch (*c) {
            case 'a':
                Rect(s, x + 1, y, 5, 1, ink);
                break;
            case 'b':
                Rect(s, x + 5, y, 1, 6, ink);
                break;
            case 'c':
                Rect(s, x + 5, y + 5, 1, 6, ink);
                break;
            case 'd':
                Rect(s, x + 1, y + 10, 5, 1, ink);
                break;
            case 'e':
                Rect(s, x + 1, y + 5, 1, 6, ink);
                break;
            case 'f':
                Rect(s, x + 1, y, 1, 6, ink);
                break;
            default:
                Rect(s, x + 1, y + 5, 5, 1, ink);
                break;
        }
    }
}

// The players dialog's picture: a dark stone box whose left part holds the gifts' choices, the
// amounts 50 to 500 in a column of framed cells (48 x 27 from (48, 128)) and the four resources as
// icons in their counters' colours (52 x 46 from (119, 120)); the sides' rows stand to their right
// and the summary line in a band at the foot.
void AddGiftsDialog(SampleSets& out, const std::string& code) {
    constexpr int W = 400, H = 431;
    constexpr int Amounts[6] = {50, 100, 200, 300, 400, 500};
    constexpr uint8_t ResourceColours[4] = {96, 128, 112, 144};  // gold, metal, stone, crystal
    constexpr uint8_t Ground = 64 + 2, Rim = 64 + 14, Cell = 64, Ink = 30;
    SpriteSheet s = NewSheet(W, H);
    Rect(s, 0, 0, W, H, Rim);
    Rect(s, 2, 2, W - 4, H - 4, Ground);
    for (int i = 0; i < 6; ++i) {
        const int y = 128 + 27 * i;
        Rect(s, 49, y + 1, 46, 25, Rim);
        Rect(s, 50, y + 2, 44, 23, Cell);
        const std::string digits = std::to_string(Amounts[i]);
        const int left = 49 + (46 - 7 * static_cast<int>(digits.size())) / 2;
        for (size_t d = 0; d < digits.size(); ++d)
            SegmentDigit(s, left + 7 * static_cast<int>(d), y + 8, digits[d] - '0', Ink);
    }
    for (int j = 0; j < 4; ++j) {
        const int y = 120 + 46 * j;
        Rect(s, 120, y + 1, 51, 44, Rim);
        Rect(s, 121, y + 2, 49, 42, Cell);
        Rect(s, 133, y + 10, 26, 26, static_cast<uint8_t>(ResourceColours[j] + 12));
    }
    Rect(s, 66, 328, 254, 33, Cell);
    AnimationRecord r;
    r.actions[0] = MakeAction(W, H, 0, 0, 1, 0, 0, 100);
    out.pictures.push_back(Picture(code, 0, s, 'L'));
    out.records.push_back(Record(code, r));
}

// The side shields of the players dialog and the network window, frame k for side k: each in the
// middle of its side's colours (red, blue, green, purple, black, orange, the neutral grey,
// yellow) on a dark rim, so that a row's shield names its player's colour.
void AddSideShields(SampleSets& out, const std::string& code) {
    constexpr int W = 20, H = 24, Frames = 8;
    constexpr uint8_t Fills[Frames] = {144 + 10, 112 + 8, 128 + 8, 176 + 10,
                                       6,        96 + 6,  20,      160 + 8};
    SpriteSheet s = NewSheet(W * Frames, H);
    for (int f = 0; f < Frames; ++f) {
        Rect(s, W * f, 0, W, H, 2);
        Rect(s, W * f + 2, 2, W - 4, H - 4, Fills[f]);
    }
    AnimationRecord r;
    r.actions[0] = MakeAction(W, H, 0, 0, Frames, 0, 0, 100);
    out.pictures.push_back(Picture(code, 0, s, 'L'));
    out.records.push_back(Record(code, r));
}

// The popup dialogs' close button: the framed square of each look with a dark cross on it, so
// that it reads as the button that closes.
void AddCloseButton(SampleSets& out, const std::string& code, int size, int frames,
                    uint8_t colour) {
    SpriteSheet s = NewSheet(size * frames, size);
    for (int f = 0; f < frames; ++f) {
        Rect(s, size * f, 0, size, size, static_cast<uint8_t>(colour + 14));
        Rect(s, size * f + 2, 2, size - 4, size - 4, static_cast<uint8_t>(colour + 2 + 2 * f));
        const double lo = size * 0.28, hi = size * 0.72 - 1;
        for (int t = 0; t < 3; ++t) {  // three pixels thick
            Line(s, size * f, 0, lo + t - 1, lo, hi + t - 1, hi, 3);
            Line(s, size * f, 0, hi + t - 1, lo, lo + t - 1, hi, 3);
        }
    }
    AnimationRecord r;
    r.actions[0] = MakeAction(static_cast<int16_t>(size), static_cast<int16_t>(size), 0, 0,
                              static_cast<uint8_t>(frames), 0, 0, 100);
    out.pictures.push_back(Picture(code, 0, s, 'L'));
    out.records.push_back(Record(code, r));
}

// A grid of plain frames: `frames` looks side by side in each of `rows` rows (a row per school
// tab or row icon), each framed and lit a little more from frame to frame.
void AddSheetGrid(SampleSets& out, const std::string& code, int w, int h, int frames, int rows,
                  uint8_t colour) {
    SpriteSheet s = NewSheet(w * frames, h * rows);
    for (int row = 0; row < rows; ++row) {
        for (int f = 0; f < frames; ++f) {
            const uint8_t tone = static_cast<uint8_t>(colour + (row % 8));
            Rect(s, w * f, h * row, w, h, static_cast<uint8_t>(tone + 8));
            Rect(s, w * f + 2, h * row + 2, w - 4, h - 4, static_cast<uint8_t>(tone + f % 6));
        }
    }
    AnimationRecord r;
    r.actions[0] = MakeAction(static_cast<int16_t>(w), static_cast<int16_t>(h), 0, 0,
                              static_cast<uint8_t>(frames), 0, 0, 100);
    out.pictures.push_back(Picture(code, 0, s, 'L'));
    out.records.push_back(Record(code, r));
}

// The digits of the on-map displays: frames 0 to 9 the digits as seven segments, 10 a slash,
// 11 a colon, each 7 x 11 with its top-left corner at the drawing point.
void AddDigits(SampleSets& out, const std::string& code, uint8_t ink) {
    constexpr int W = 7, H = 11, Frames = 12;
    SpriteSheet s = NewSheet(W * Frames, H);
    for (int f = 0; f < 10; ++f) SegmentDigit(s, W * f, 0, f, ink);
    Line(s, W * 10, 0, 5, 1, 1, 9, ink);
    Rect(s, W * 11 + 3, 3, 1, 1, ink);
    Rect(s, W * 11 + 3, 7, 1, 1, ink);
    AnimationRecord r;
    r.actions[0] = MakeAction(W, H, 0, 0, Frames, 0, 0, 100);
    out.pictures.push_back(Picture(code, 0, s, 'L'));
    out.records.push_back(Record(code, r));
}

// The icons and backgrounds of the on-map displays, one row per kind: 0 to 3 the resource
// counters, 4 to 7 the cost icons, 8 the population, 9 the countdown, 10 to 15 the sides' counter
// rows; each 60 x 20 (the cost icons 15 x 15 in it, the resource counters as wide as their 50-pixel
// box, so that the next one's icon is not cut). A resource's counter ground is a dark shade of its
// colour (gold orange, stone blue, metal green, crystal red) under the light digits; the counters
// and the price tags show the resource's own icon (a coin, a stone, an ingot, a crystal), the
// counters' left of the fourth digit from the right.
void AddDisplayPanels(SampleSets& out, const std::string& code) {
    constexpr int W = 60, H = 20;
    AnimationRecord r;
    r.actions[0] = MakeAction(W, H, 0, 0, 1, 0, 0, 100);
    out.pictures.push_back(Picture(code, 0, DisplayPanelSheet(), 'L'));
    out.records.push_back(Record(code, r));
}

}  // namespace

SpriteSheet DisplayPanelSheet() {
    constexpr int W = 60, H = 20, Rows = 16, CounterWidth = 50;
    const uint8_t colours[Rows] = {96,  112, 128, 144, 96, 112, 128, 144,
                                   160, 64,  48,  64,  80, 96,  112, 128};
    SpriteSheet s = NewSheet(W, H * Rows);
    for (int row = 0; row < Rows; ++row) {
        if (colours[row] == 0) continue;
        if (row >= 4 && row < 8) {
            // The cost icons stand on the product pictures of the building dialog with their
            // amounts beside them: only the framed icon is opaque, the picture shows around it.
            Rect(s, 0, H * row + 2, 15, 15, 3);
            ResourceIcon(s, 0, H * row + 2, row - 4, false);
            continue;
        }
        if (row < 4) {
            Rect(s, 0, H * row, CounterWidth, H, static_cast<uint8_t>(colours[row]));
            ResourceIcon(s, -1, H * row + 3, row, false);
            continue;
        }
        Rect(s, 0, H * row, W, H, static_cast<uint8_t>(colours[row] + 2));
        // The population's count, bar and limit take the whole row: it has no icon.
        if (row == 8) continue;
        Rect(s, 2, H * row + 2, 16, H - 4, static_cast<uint8_t>(colours[row] + 12));
    }
    return s;
}

namespace {

// Marks left on the ground: footprints (a pair per facing, the ninth row hooves), two looks of
// blood, and the building marks of fire, rubble and ice; each frame is a variant.
void AddGroundMark(SampleSets& out, const std::string& code, int w, int h, int rows, int frames,
                   const std::function<void(SpriteSheet&, int, int, int)>& draw) {
    SpriteSheet s = NewSheet(w * frames, h * rows);
    for (int row = 0; row < rows; ++row)
        for (int f = 0; f < frames; ++f) draw(s, w * f, h * row, row * frames + f);
    AnimationRecord r;
    r.actions[0] =
        MakeAction(static_cast<int16_t>(w), static_cast<int16_t>(h), static_cast<int16_t>(w / 2),
                   static_cast<int16_t>(h / 2), static_cast<uint8_t>(frames), 0, 0, 100);
    out.pictures.push_back(Picture(code, 0, s, 'L'));
    out.records.push_back(Record(code, r));
}

void AddGroundMarks(SampleSets& out) {
    AddGroundMark(out, "EDFS", 32, 32, 9, 4, [](SpriteSheet& s, int ox, int oy, int n) {
        const int facing = n / 4;
        const double a = facing * Pi / 4, side = 5 + n % 4;
        const double fx = std::sin(a), fy = -std::cos(a);
        for (int foot = -1; foot <= 1; foot += 2) {
            const double x = 16 + foot * side * -fy + fx * 4 * foot;
            const double y = 16 + foot * side * fx + fy * 4 * foot;
            Ellipse(s, ox, oy, x, y, facing == 8 ? 4 : 3, facing == 8 ? 4 : 5, 48 + 1);
        }
    });
    AddGroundMark(out, "EDBL", 32, 32, 2, 8, [](SpriteSheet& s, int ox, int oy, int n) {
        Ellipse(s, ox, oy, 16, 16, 7 + n % 3, 5 + n % 2, 144 + 2, 4);
        for (int i = 0; i < 3 + n % 4; ++i)
            Ellipse(s, ox, oy, 6 + (i * 7 + n * 3) % 20, 6 + (i * 5 + n) % 20, 2, 2, 144 + 4);
    });
    const std::pair<const char*, uint8_t> marks[] = {{"EDBA", 0}, {"EDBD", 64}, {"EDBI", 80}};
    for (const auto& [code, tone] : marks) {
        AddGroundMark(out, code, 64, 48, 1, 10, [t = tone](SpriteSheet& s, int ox, int oy, int n) {
            Ellipse(s, ox, oy, 32, 24, 26 - n % 3, 18 - n % 4, static_cast<uint8_t>(t + 2), 6);
            for (int i = 0; i < 5; ++i)
                Ellipse(s, ox, oy, 14 + (i * 11 + n * 5) % 36, 12 + (i * 7 + n * 3) % 24, 3, 2,
                        static_cast<uint8_t>(t + 1));
        });
    }
}

// The scenario editor's markers: a pole with a waving pennant, four frames, the pennant in the
// palette colour `pennant`: the player's (start positions), the event number's, the event
// action's or the site kind's.
void AddEditorMarker(SampleSets& out, const std::string& code, uint8_t pennant) {
    AddGroundMark(out, code, 32, 40, 1, 4, [pennant](SpriteSheet& s, int ox, int oy, int n) {
        Rect(s, ox + 10, oy + 4, 2, 34, 48 + 2);
        for (int y = 0; y < 12; ++y) {
            const int wave = (y + n) % 4 < 2 ? 0 : 1;
            Rect(s, ox + 12, oy + 4 + y, 14 - wave - y / 2, 1, pennant);
        }
        Ellipse(s, ox, oy, 11, 37, 5, 2, 48 + 1);
    });
}

void AddEditorMarkers(SampleSets& out) {
    // A start flag in its side's colour, as the side shields have it: red, blue, green, purple,
    // black and orange for the colours 0 to 5.
    const uint8_t players[6] = {144 + 10, 112 + 8, 128 + 8, 176 + 10, 6, 96 + 6};
    const char* starts[6] = {"EOSR", "EOSB", "EOSG", "EOSP", "EOSK", "EOSY"};
    for (int i = 0; i < 6; ++i) AddEditorMarker(out, starts[i], players[i]);
    for (int n = 0; n < 10; ++n)
        AddEditorMarker(out, "EEE" + std::to_string(n), static_cast<uint8_t>(58 + 16 * (n % 8)));
    AddEditorMarker(out, "EEBX", 176 + 10);
    for (int k = 0; k < 7; ++k)
        AddEditorMarker(out, "ENC" + std::to_string(k), static_cast<uint8_t>(74 + 16 * (k % 7)));
}

}  // namespace

std::vector<Member> BuildFogPictures() {
    constexpr int W = 96, H = 72, CellW = 32, CellH = 24;
    // Each picture is the fog of one set of unseen ring cells of a block (0 top left, then
    // clockwise: 1 top, 2 top right, 3 right, 4 bottom right, 5 bottom, 6 bottom left, 7 left);
    // the pieces' mirrors and inversion make the other edge shapes from them. The block's three
    // by three cells are sampled at their centres (the middle one counts the share of seen ring
    // cells) and blended between: along a block's side the density depends on that side's three
    // ring cells only, which the neighbouring block across it sees alike, so that the edges of
    // two blocks meet without a seam, and a side whose cells are all unseen is wholly dark where
    // it meets a block that is dark all over.
    struct Shape {
        const char* name;
        std::array<bool, 8> unseen;
    };
    const Shape shapes[] = {
        {"fog1", {1, 0, 0, 0, 0, 0, 0, 0}}, {"fog2", {1, 1, 0, 0, 0, 0, 0, 0}},
        {"fog3", {0, 1, 1, 1, 1, 1, 1, 0}}, {"fog4", {0, 0, 1, 1, 1, 1, 1, 0}},
        {"fog5", {1, 1, 1, 1, 1, 1, 1, 0}}, {"fog6", {0, 1, 1, 1, 1, 1, 0, 0}},
        {"fog7", {0, 1, 1, 1, 1, 0, 0, 0}}, {"fog8", {1, 0, 1, 1, 1, 1, 1, 1}},
        {"fog9", {1, 1, 1, 0, 0, 0, 0, 0}}, {"fogA", {1, 1, 1, 1, 0, 0, 0, 0}},
        {"fogB", {1, 1, 1, 1, 1, 1, 1, 1}},
    };
    // The ring position of each cell of the block, row by row (-1 the middle).
    constexpr int RingOfCell[3][3] = {{0, 1, 2}, {7, -1, 3}, {6, 5, 4}};
    std::vector<Member> out;
    for (const Shape& shape : shapes) {
        double seen[3][3];
        double share = 0;
        for (int k = 0; k < 8; ++k) share += shape.unseen[static_cast<size_t>(k)] ? 0 : 1;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                const int k = RingOfCell[r][c];
                seen[r][c] = k < 0 ? share / 8 : (shape.unseen[static_cast<size_t>(k)] ? 0 : 1);
            }
        SpriteSheet s = NewSheet(W, H);
        for (int y = 0; y < H; ++y) {
            // The position between the cells' centres, held at the outer centres near the sides.
            const double fy = std::clamp((y + 0.5 - CellH / 2.0) / CellH, 0.0, 2.0);
            const int r0 = std::min(static_cast<int>(fy), 1);
            const double ty = fy - r0;
            for (int x = 0; x < W; ++x) {
                const double fx = std::clamp((x + 0.5 - CellW / 2.0) / CellW, 0.0, 2.0);
                const int c0 = std::min(static_cast<int>(fx), 1);
                const double tx = fx - c0;
                const double top = seen[r0][c0] * (1 - tx) + seen[r0][c0 + 1] * tx;
                const double bottom = seen[r0 + 1][c0] * (1 - tx) + seen[r0 + 1][c0 + 1] * tx;
                const double t = top * (1 - ty) + bottom * ty;
                // Densities 0 (wholly fogged) to 7 (clear).
                s.Put(x, y, static_cast<uint8_t>(std::clamp(static_cast<int>(t * 8), 0, 7)));
            }
        }
        out.push_back(Member{std::string(shape.name) + ".BMP", EncodeBitmap(s)});
    }
    return out;
}

SampleSets BuildSampleSets() {
    SampleSets out;
    AddEditorMarkers(out);
    AddFigure(out, "AHPX", {48 + 8, 0.9, 32, false});     // peasant with a pitchfork
    AddFigure(out, "AHSX", {80 + 10, 1.0, 32, false});    // swordsman
    AddFigure(out, "AHAX", {64 + 8, 0.95, 32, false});    // archer
    AddFigure(out, "AHKX", {112 + 8, 1.2, 32, false});    // knight
    AddFigure(out, "AOWX", {80 + 4, 1.15, 128, false});   // orc warrior, green skin
    AddFigure(out, "AOPX", {48 + 8, 1.0, 128, false});    // peon
    AddFigure(out, "AOCX", {48 + 10, 1.05, 128, false});  // spear thrower
    AddFigure(out, "AOMX", {80 + 4, 1.3, 128, false});    // marauder
    AddKeep(out, "BKHX");
    AddStructure(out, "BBHX", 80, 96);   // barracks
    AddStructure(out, "BWTC", 112, 64);  // the temple tower
    AddStructure(out, "BWTP", 64, 48);   // the watch tower, stone like the keep
    // The mines: timber under a roof in the colour of what they yield (a stone quarry has stone
    // walls under a timber roof); the large ones three cells wide, the others two.
    for (const auto& [kind, body, trim] : {std::tuple{'C', 48, 112}, std::tuple{'G', 48, 160},
                                           std::tuple{'M', 48, 80}, std::tuple{'S', 64, 48}}) {
        for (int size = 0; size <= 2; ++size) {
            AddStructure(out, std::string("BR") + kind + std::to_string(size),
                         static_cast<uint8_t>(body), size == 2 ? 96 : 64, false,
                         static_cast<uint8_t>(trim));
        }
    }
    AddStructure(out, "BMSH", 160, 64, false);  // the wayside shrine that gives quests
    // The Orcs build in timber; the Human gold works is stone like their keep.
    AddStructure(out, "BKOX", 48, 96);  // keep
    AddStructure(out, "BBOX", 48, 96);  // barracks
    AddStructure(out, "BWTO", 48, 64);  // shrine
    AddStructure(out, "BROG", 48, 96);  // gold pit
    AddStructure(out, "BRHG", 64, 96);  // gold works
    AddRaceSets(out);  // the heroes of all twelve and the other races' troops and buildings
    const char* fire[] = {"EMS0", "EMS1", "EMS2", "EMS3", "EMS4", "EMS5", "EDTH",
                          "EDT1", "EDT2", "EDB0", "EDB1", "EDB2", "EF01", "EF02",
                          "EF03", "EMX0", "EMX1", "EMA0", "EX01", "EX02", "ESMR"};
    for (const char* code : fire) AddEffect(out, code, 96, 15);
    // "EZ51" and "EZ52" rise from a unit that falls poisoned or diseased.
    const char* magic[] = {"EZ12", "EZDW", "EZ03", "EZ04", "EZ10", "EZ51", "EZ52"};
    for (const char* code : magic) AddEffect(out, code, 112, 13);
    // The missiles (arrows, bolts, fire, magic; "EMA0" is drawn with the fire above), the
    // particle carriers of the playback tables, the level-up light and two more glows.
    const char* flying[] = {"EMA1", "EMM0", "EMM1", "EMF0", "EMA2", "EMC0", "EMM2", "EMM3", "EMA4",
                            "EMC1", "EMA3", "EMA5", "EMM4", "EMF1", "EMM5", "EDUM", "EMA6"};
    for (const char* code : flying) AddEffect(out, code, 64, 15);
    const char* carriers[] = {"EPA0", "EPA1", "EPA2", "EPA3", "EPA4",
                              "EPA5", "EPA6", "EZ06", "EZ07", "ELIT"};
    for (const char* code : carriers) AddEffect(out, code, 144, 13);
    AddEffect(out, "FWTR", 128, 13);  // the fountain: a feature whose six frames play in turn
    AddItemDialogSets(out);
    // The popup dialogs' pictures: close button, game menu, confirmation, tutorial page and quest,
    // options, victory and defeat boxes and the side shields.
    AddCloseButton(out, "EMDC", 30, 3, 160);
    AddDialogFrame(out, "EMDG", 400, 431, 1, 144);
    AddDialogFrame(out, "EMDM", 376, 269, 1, 144);
    AddDialogFrame(out, "EMDQ", 376, 417, 1, 144);  // the tutorial's pages and the quests
    AddDialogFrame(out, "EMDV", 600, 348, 1, 48);   // the battle's objectives
    AddDialogFrame(out, "EMDO", 400, 431, 1, 144);
    AddDialogFrame(out, "EMDL", 400, 431, 1, 150);
    AddOutcomeBox(out, "EZDV", true);  // blue under the golden title
    AddOutcomeBox(out, "EZDD", false);
    AddSideShields(out, "ESHD");
    // The on-map displays: digits, icons and the info box's background.
    // Near-white digits: every display they stand on is dark.
    AddDigits(out, "ERNX", 30);
    AddDisplayPanels(out, "ERIX");
    // The info box stands at the top of the view even while it shows no text: in the brown of
    // the counters beside it, not in an alarming red.
    AddDialogFrame(out, "EMDH", 500, 40, 1, 96);
    // The boxes of the battle view's screen messages, one per placement.
    for (const char* code : {"ETX0", "ETX1", "ETX2", "ETX3"})
        AddDialogFrame(out, code, 480, 30, 1, 128);
    // The spell book, its school tabs and row icons, and the effects the spells show.
    AddDialogFrame(out, "EMDS", 600, 434, 1, 136);
    // The spells' option choice and the transmute dialog.
    AddDialogFrame(out, "EMD4", 320, 431, 1, 112);
    AddDialogFrame(out, "EMDX", 400, 431, 1, 112);
    // The order dialogs: building grid, its cell overlays (owned, -, in production), repair and
    // its two offers (a row per look: can be ordered, cannot), the players' gifts and the unit
    // script list's five strips.
    // Each frame's colour starts a ramp, so that its inside is a dark shade under light texts.
    AddProductDialog(out);
    AddDialogFrame(out, "EMDT", 98, 98, 3, 176);
    AddRepairDialog(out);
    AddGiftsDialog(out, "EMDA");
    AddDialogFrame(out, "EMDB", 200, 16, 5, 144);
    AddSheetGrid(out, "EMDZ", 27, 30, 17, 11, 160);
    AddSheetGrid(out, "EMDI", 14, 14, 10, 22, 112);
    const char* spellEffects[] = {"EZ00", "EZ05", "EZ08", "EZ09", "EZ11", "EZ13", "EZ14", "EZ15",
                                  "EZ16", "EZ17", "EZ18", "EZ19", "EZ20", "EZ22", "EZ23", "EZ24",
                                  "EZ25", "EZ26", "EZ27", "EZ28", "EZ29", "EZ30", "EZ31", "EZ32",
                                  "EZ33", "EZ34", "EZ35", "EZ36", "EZ37", "EZ39", "EZ40", "EZ44",
                                  "EF04", "EBLS", "EILU", "EILE", "ERUC", "EISP", "EIST", "EIAR",
                                  "EIFM", "EMIF", "ECHC", "ECHW", "EMIS", "EWTH"};
    for (const char* code : spellEffects) AddEffect(out, code, 112, 13);
    AddGroundMarks(out);
    return out;
}

}  // namespace sampleanim
