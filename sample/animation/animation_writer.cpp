/*
 * Turns sheets of palette indices into the bytes of picture members, and fills in action records.
 * A caller makes a sheet, gives it colours with SetShadeBanks and draws indices into it, in either
 * order, then passes it to one of the two encoders, which only read it. EncodeRunLength stores
 * every shade bank, EncodeBitmap only bank 0. A sheet whose banks were never set encodes as all
 * black.
 */
#include "sample/animation/animation_writer.h"

#include <algorithm>

#include "platform/bytes/bytes.h"

namespace sampleanim {

uint16_t Rgb565(uint8_t r, uint8_t g, uint8_t b) {
    return static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | b >> 3);
}

void SetShadeBanks(SpriteSheet& sheet, const std::array<uint16_t, PaletteSize>& base) {
    for (int bank = 0; bank < ShadeBankCount; ++bank) {
        for (int i = 0; i < PaletteSize; ++i) {
            const uint16_t c = base[static_cast<size_t>(i)];
            // Each channel is scaled by itself and rounded down, so no bits spill into its
            // neighbour: a red of 31 in bank 3 becomes 31 * 7 / 10 = 21.
            const int keep = 10 - bank;
            const int r = ((c >> 11) & 31) * keep / 10;
            const int g = ((c >> 5) & 63) * keep / 10;
            const int b = (c & 31) * keep / 10;
            sheet.palettes[static_cast<size_t>(bank * PaletteSize + i)] =
                static_cast<uint16_t>(r << 11 | g << 5 | b);
        }
    }
}

std::array<uint16_t, PaletteSize> SamplePalette() {
    std::array<uint16_t, PaletteSize> p{};
    for (int i = 0; i < 32; ++i) {  // 0..31 greys
        const uint8_t v = static_cast<uint8_t>(i * 8);
        p[static_cast<size_t>(i)] = Rgb565(v, v, v);
    }
    auto ramp = [&](int first, uint8_t r, uint8_t g, uint8_t b) {  // 16 shades of a colour
        for (int i = 0; i < 16; ++i) {
            // The factor runs from 6/16 to 21/16 and passes the given colour at i = 10. Above that
            // channels clip at 255: a red of 230 starts at 86 and would end at 301.
            const int k = 6 + i;
            p[static_cast<size_t>(first + i)] =
                Rgb565(static_cast<uint8_t>(std::min(255, r * k / 16)),
                       static_cast<uint8_t>(std::min(255, g * k / 16)),
                       static_cast<uint8_t>(std::min(255, b * k / 16)));
        }
    };
    ramp(32, 230, 180, 140);   // skin
    ramp(48, 150, 100, 50);    // wood and leather
    ramp(64, 150, 150, 140);   // stone
    ramp(80, 190, 200, 215);   // metal
    ramp(96, 255, 160, 40);    // fire
    ramp(112, 90, 160, 255);   // magic blue
    ramp(128, 110, 200, 80);   // green
    ramp(144, 200, 40, 40);    // red roofs and blood
    ramp(160, 240, 220, 120);  // gold
    ramp(176, 190, 70, 190);   // purple
    for (int i = 0; i < 15; ++i) {
        const uint8_t v = static_cast<uint8_t>(60 + i * 12);
        p[static_cast<size_t>(TeamFirst + i)] = Rgb565(v, v, v);
    }
    return p;
}

namespace {

// Writes (code, count) pairs. A count stops at 254 because a transparent run of 255 would read 255
// 255, the bytes that end a row.
void PutRun(std::vector<uint8_t>& out, uint8_t code, int32_t n) {
    while (n > 0) {
        const int32_t part = std::min(n, 254);
        out.push_back(code);
        out.push_back(static_cast<uint8_t>(part));
        n -= part;
    }
}

}  // namespace

std::vector<uint8_t> EncodeRunLength(const SpriteSheet& sheet, bool shadowRuns) {
    const int32_t strips = (sheet.width + RleStripWidth - 1) / RleStripWidth;
    const size_t entries = static_cast<size_t>(strips) * sheet.height;
    // The offset table comes first, strip by strip with one entry per row, so offsets count from
    // the table's start and not from the member's.
    std::vector<uint8_t> rows(entries * 4, 0);
    for (int32_t y = 0; y < sheet.height; ++y) {
        int32_t x = 0;
        while (x < sheet.width) {
            if (x % RleStripWidth == 0) {
                const size_t entry = static_cast<size_t>(x / RleStripWidth) * sheet.height + y;
                tess::bytes::StoreU32(rows.data() + entry * 4, static_cast<uint32_t>(rows.size()));
            }
            // Clamping runs here makes x land on every strip's first column, where its offset is
            // stored. In a sheet 300 wide, a run from x = 130 stops at 256 and one from 260 at
            // 300.
            const int32_t stripEnd = std::min(sheet.width, (x / RleStripWidth + 1) * RleStripWidth);
            const uint8_t v = sheet.At(x, y);
            if (v == Transparent || (shadowRuns && v == ShadowRun)) {
                int32_t n = 0;
                while (x + n < stripEnd && sheet.At(x + n, y) == v) ++n;
                PutRun(rows, v, n);
                x += n;
            } else {
                rows.push_back(v);
                ++x;
            }
        }
        rows.push_back(255);
        rows.push_back(255);
    }
    tess::bytes::ByteWriter w;
    w.U8('R');
    w.U8(shadowRuns ? 'S' : 'L');
    w.U32(static_cast<uint32_t>(rows.size()));
    w.I16(static_cast<int16_t>(sheet.width));
    w.I16(static_cast<int16_t>(sheet.height));
    for (uint16_t c : sheet.palettes) w.U16(c);
    w.Zeros(12);
    w.Bytes(rows.data(), rows.size());
    return w.Take();
}

std::vector<uint8_t> EncodeBitmap(const SpriteSheet& sheet) {
    // Bitmap rows are padded to a multiple of 4 bytes: a width of 46 gives a stride of 48.
    const int32_t stride = (sheet.width + 3) & ~3;
    const uint32_t size = static_cast<uint32_t>(54 + 1024 + stride * sheet.height);
    tess::bytes::ByteWriter w;
    w.U8('B');
    w.U8('M');
    w.U32(size);
    w.U32(0);
    w.U32(54 + 1024);
    w.U32(40);
    w.I32(sheet.width);
    w.I32(sheet.height);
    w.U16(1);
    w.U16(8);
    w.U32(0);
    w.U32(static_cast<uint32_t>(stride * sheet.height));
    w.U32(2835);
    w.U32(2835);
    w.U32(256);
    w.U32(0);
    for (int i = 0; i < PaletteSize; ++i) {
        const uint16_t c = sheet.palettes[static_cast<size_t>(i)];
        // Palette entries go out as blue, green, red and a zero byte. Shifting back leaves the low
        // bits zero, so a full 31 becomes 248.
        w.U8(static_cast<uint8_t>((c & 31) << 3));
        w.U8(static_cast<uint8_t>(((c >> 5) & 63) << 2));
        w.U8(static_cast<uint8_t>(((c >> 11) & 31) << 3));
        w.U8(0);
    }
    // A positive height means the bottom row comes first.
    for (int32_t y = sheet.height - 1; y >= 0; --y) {
        w.Bytes(sheet.indices.data() + static_cast<size_t>(y) * sheet.width,
                static_cast<size_t>(sheet.width));
        w.Zeros(static_cast<size_t>(stride - sheet.width));
    }
    return w.Take();
}

ActionRecord MakeAction(int16_t frameWidth, int16_t frameHeight, int16_t anchorX, int16_t anchorY,
                        uint8_t frameCount, uint8_t shadowMode, uint8_t glowMode,
                        int16_t frameTime) {
    ActionRecord a;
    a.present = 1;
    a.frameCount = frameCount;
    a.shadowMode = shadowMode;
    a.glowMode = glowMode;
    a.anchorX = anchorX;
    a.anchorY = anchorY;
    a.frameWidth = frameWidth;
    a.frameHeight = frameHeight;
    a.frameTime = frameTime;
    return a;
}

}  // namespace sampleanim
