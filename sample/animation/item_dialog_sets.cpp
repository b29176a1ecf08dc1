#include "sample/animation/item_dialog_sets.h"

#include <cmath>
#include <string>

#include "sample/animation/animation_writer.h"

namespace sampleanim {
namespace {

constexpr int DialogWidth = 400, DialogHeight = 431;
constexpr int IconSize = 46;
constexpr int IconTypes = 13;
constexpr int IconVariants = 4;
// The slot wells' corners in the panel: hero slots 0-10, then the four offers.
constexpr int Wells[15][2] = {{48, 64},   {48, 122},  {48, 190},  {168, 190}, {48, 248},
                              {168, 248}, {48, 316},  {233, 64},  {291, 64},  {233, 122},
                              {291, 122}, {233, 258}, {291, 258}, {233, 316}, {291, 316}};

void Fill(SpriteSheet& s, int x, int y, int w, int h, uint8_t index) {
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) s.Put(x + i, y + j, index);
}

SpriteSheet NewSheet(int w, int h) {
    SpriteSheet s(w, h);
    SetShadeBanks(s, SamplePalette());
    return s;
}

void AddSet(SampleSets& out, const std::string& code, const SpriteSheet& s,
            const ActionRecord& action) {
    AnimationRecord r;
    r.actions[0] = action;
    out.pictures.push_back({code + ActionRleSuffix[0], EncodeRunLength(s, false)});
    out.records.push_back({code + ".ANI", WriteAnimationRecord(r)});
}

// The panel: a frame, a field, a band between the hero's slots and the offers, and a dark well
// with a light rim under every slot.
SpriteSheet DialogPanel() {
    SpriteSheet s = NewSheet(DialogWidth, DialogHeight);
    Fill(s, 0, 0, DialogWidth, DialogHeight, 134);
    Fill(s, 3, 3, DialogWidth - 6, DialogHeight - 6, 122);
    Fill(s, 20, 236, DialogWidth - 40, 6, 130);
    for (const auto& w : Wells) {
        Fill(s, w[0] - 1, w[1] - 1, 52, 52, 140);
        Fill(s, w[0] + 1, w[1] + 1, 48, 48, 100);
    }
    return s;
}

// An icon per item type (a shape of its own) in a colour per picture variant.
SpriteSheet Icons() {
    SpriteSheet s = NewSheet(IconSize * IconVariants, IconSize * IconTypes);
    for (int type = 0; type < IconTypes; ++type) {
        for (int variant = 0; variant < IconVariants; ++variant) {
            const int ox = variant * IconSize, oy = type * IconSize;
            const uint8_t body = static_cast<uint8_t>(40 + 16 * ((type + variant) % 10));
            const uint8_t edge = static_cast<uint8_t>(body + 10);
            const int sides = 3 + type % 5;
            const double radius = 14 + type % 3 * 2;
            for (int y = 0; y < IconSize; ++y) {
                for (int x = 0; x < IconSize; ++x) {
                    const double dx = x - IconSize / 2.0, dy = y - IconSize / 2.0;
                    const double a = std::atan2(dy, dx);
                    // A rounded polygon of `sides` corners.
                    const double reach =
                        radius * (0.8 + 0.2 * std::cos(sides * a + type * 0.7 + variant));
                    const double d = std::hypot(dx, dy);
                    if (d <= reach) s.Put(ox + x, oy + y, d > reach - 2 ? edge : body);
                }
            }
        }
    }
    return s;
}

// An item pile on the map: a sack with a glint, in every row and frame the piles may name.
SpriteSheet PileSprites() {
    constexpr int Size = 32, Rows = 8, Frames = 8;
    SpriteSheet s = NewSheet(Size * Frames, Size * Rows);
    for (int row = 0; row < Rows; ++row) {
        for (int f = 0; f < Frames; ++f) {
            const int ox = f * Size, oy = row * Size;
            for (int y = 0; y < Size; ++y) {
                for (int x = 0; x < Size; ++x) {
                    const double dx = (x - 16) / 11.0, dy = (y - 19) / 9.0;
                    if (dx * dx + dy * dy <= 1.0) s.Put(ox + x, oy + y, dy < -0.6 ? 76 : 70);
                }
            }
            Fill(s, ox + 13, oy + 6, 6, 5, 74);  // the sack's neck
            Fill(s, ox + 10 + (f + row) % 8, oy + 16, 2, 2, 200);
        }
    }
    return s;
}

}  // namespace

void AddItemDialogSets(SampleSets& out) {
    AddSet(out, "IMAP", PileSprites(), MakeAction(32, 32, 16, 16, 8, 0, 0, 80));
    AddSet(out, "EMDD", DialogPanel(), MakeAction(DialogWidth, DialogHeight, 0, 0, 1, 0, 0, 100));
    AddSet(out, "IDLG", Icons(), MakeAction(IconSize, IconSize, 0, 0, IconVariants, 0, 0, 100));
}

}  // namespace sampleanim
