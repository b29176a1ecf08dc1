/*
 * Draws textured quads in fixed point and brings the finished frame to a screen surface.
 * RasterizeQuad checks its input, picks the top corner and steps two edges down the quad line by
 * line; FillSpan turns each pair of edge positions into a clipped run of pixels, copied or
 * blended. The buffer needs its size before drawing, since quads are clipped to it.
 * CopyFrameToSurface converts through a lookup table kept between calls, so conversions must not
 * overlap on two threads.
 */
#include "puzzle/draw/rasterizer.h"

#include <algorithm>
#include <cstring>

// Negative sizes become 0. The old picture is lost even when the size stays the same.
void FrameBuffer::Allocate(int w, int h) {
    width = std::max(w, 0);
    height = std::max(h, 0);
    pixels.assign(size_t(width) * size_t(height), 0);
}

void FrameBuffer::Fill(uint16_t value) {
    std::fill(pixels.begin(), pixels.end(), value);
}

namespace {

constexpr int32_t FullColour = 255 << 16;

// A corner in the form the edges walk: x in 16.16, everything wider than needed so that the
// walk of an odd quad can never overflow.
struct FixedCorner {
    int y = 0;
    int64_t x = 0, u = 0, v = 0, a = 0, r = 0, g = 0, b = 0;
};

// One side of the quad: the values on the current scan line and their change per line. Start jumps
// exactly to a corner, while Aim only changes the direction.
struct Edge {
    int64_t x = 0, u = 0, v = 0, a = 0, r = 0, g = 0, b = 0;
    int64_t dx = 0, du = 0, dv = 0, da = 0, dr = 0, dg = 0, db = 0;

    // Keeps the current values and takes the steps that lead to the corner, one per scan line
    // from fromY, over (lines + 1) divisions.
    void Aim(const FixedCorner& to, int fromY) {
        const int64_t divisor = std::max<int64_t>(1, int64_t(to.y) - fromY + 1);
        dx = (to.x - x) / divisor;
        du = (to.u - u) / divisor;
        dv = (to.v - v) / divisor;
        da = (to.a - a) / divisor;
        dr = (to.r - r) / divisor;
        dg = (to.g - g) / divisor;
        db = (to.b - b) / divisor;
    }
    void Start(const FixedCorner& from, const FixedCorner& to) {
        x = from.x;
        u = from.u;
        v = from.v;
        a = from.a;
        r = from.r;
        g = from.g;
        b = from.b;
        Aim(to, from.y);
    }
    void Advance() {
        x += dx;
        u += du;
        v += dv;
        a += da;
        r += dr;
        g += dg;
        b += db;
    }
};

struct SpanContext {
    const RasterTexture* texture;
    int mode;
    int left, right;
    int32_t uMin, uMax, vMin, vMax;
    int rightNeighbour;  // offsets of the texels right of and below the sampled one
    int lowerNeighbour;
    uint16_t* buffer;
    int bufferWidth;
};

int32_t Limit(int64_t value, int32_t low, int32_t high) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, low, high));
}

// Edge a has to be the left one, and y must already lie inside the buffer, as only x is clipped
// here.
void FillSpan(const SpanContext& s, int y, const Edge& a, const Edge& b) {
    const int64_t start64 = a.x >> 16;
    // Both ends count: x from 10.0 to 12.0 gives 3 pixels. The shift rounds down, so a crossing by
    // a fraction of a pixel already gives 0.
    const int64_t count64 = ((b.x - a.x) >> 16) + 1;
    if (count64 <= 0) return;  // the edges crossed: the quad turns the other way
    if (start64 >= s.right || start64 + count64 <= s.left) return;

    // The span's ends, held inside the texture and the colour range; everything between them
    // then stays inside as well.
    int32_t u = Limit(a.u, s.uMin, s.uMax), v = Limit(a.v, s.vMin, s.vMax);
    int32_t al = Limit(a.a, 0, FullColour), r = Limit(a.r, 0, FullColour);
    int32_t g = Limit(a.g, 0, FullColour), bl = Limit(a.b, 0, FullColour);
    const int32_t uEnd = Limit(b.u, s.uMin, s.uMax), vEnd = Limit(b.v, s.vMin, s.vMax);
    const int32_t aEnd = Limit(b.a, 0, FullColour), rEnd = Limit(b.r, 0, FullColour);
    const int32_t gEnd = Limit(b.g, 0, FullColour), bEnd = Limit(b.b, 0, FullColour);

    int64_t start = start64;
    int64_t count = count64;
    // Dividing by the full count keeps the last pixel short of the end value: 16 pixels from u 0.5
    // to 15.5 step by 0.9375 and finish at 14.5625. The steps are taken before clipping, so a
    // clipped span shows the same texels in the same places.
    const int32_t su = int32_t((int64_t(uEnd) - u) / count);
    const int32_t sv = int32_t((int64_t(vEnd) - v) / count);
    const int32_t sa = int32_t((int64_t(aEnd) - al) / count);
    const int32_t sr = int32_t((int64_t(rEnd) - r) / count);
    const int32_t sg = int32_t((int64_t(gEnd) - g) / count);
    const int32_t sb = int32_t((int64_t(bEnd) - bl) / count);

    if (start < s.left) {
        const int64_t skip = s.left - start;
        u = int32_t(u + su * skip);
        v = int32_t(v + sv * skip);
        al = int32_t(al + sa * skip);
        r = int32_t(r + sr * skip);
        g = int32_t(g + sg * skip);
        bl = int32_t(bl + sb * skip);
        count -= skip;
        start = s.left;
    }
    if (start + count >= s.right) count = s.right - start;
    if (count <= 0) return;

    const uint32_t* texels = s.texture->texels;
    const int texWidth = s.texture->width;
    uint16_t* out = s.buffer + size_t(y) * size_t(s.bufferWidth) + size_t(start);
    const int n = static_cast<int>(count);

    // Opaque wins when both mode bits are set. It takes the nearest texel and ignores the vertex
    // colour and alpha.
    if (s.mode & DrawOpaque) {
        for (int i = 0; i < n; ++i) {
            const uint32_t t = texels[(v >> 16) * texWidth + (u >> 16)];
            if (t >> 24) out[i] = static_cast<uint16_t>(t);
            u += su;
            v += sv;
        }
        return;
    }

    const int right = s.rightNeighbour;
    const int lower = s.lowerNeighbour;
    for (int i = 0; i < n; ++i) {
        // Weights count from texel centres, half a texel off: u 1.25 lies 0.75 of the way from
        // texel 0 to texel 1. Adding or subtracting 0x8000 gives the same low 16 bits.
        const uint32_t fu = uint32_t(u + 0x8000) & 0xFFFF;
        const uint32_t fv = uint32_t(v + 0x8000) & 0xFFFF;
        const int iu = (u - 0x8000) >> 16;
        const int iv = (v - 0x8000) >> 16;
        const uint32_t* p = texels + iv * texWidth + iu;
        // The four weights add up to slightly less than 0x10000, so a solid texel gives coverage
        // 254; with full alpha c becomes 254 * 255 >> 8 = 253.
        const uint32_t w00 = ((0xFFFF - fu) * (0xFFFF - fv)) >> 16;
        const uint32_t w10 = (fu * (0xFFFF - fv)) >> 16;
        const uint32_t w11 = (fu * fv) >> 16;
        const uint32_t w01 = ((0xFFFF - fu) * fv) >> 16;
        const uint32_t sum = w00 * (p[0] >> 24) + w10 * (p[right] >> 24) +
                             w11 * (p[lower + right] >> 24) + w01 * (p[lower] >> 24);
        const uint32_t coverage = (sum >> 16) & 0xFF;
        const uint32_t c = (coverage * uint32_t(al >> 16)) >> 8;
        const uint32_t d = out[i];
        const uint32_t keep = 256 - c;
        // Each channel is mixed as a 16-bit sum whose top bits form the new field. The weights c
        // and keep add up to 256, so the sum cannot carry out of its field, and c = 0 gives the
        // old pixel back exactly.
        const uint32_t redBits = (uint32_t(r >> 16) * c + (d >> 11) * 8 * keep) & 0xF800;
        const uint32_t greenBits = ((uint32_t(g >> 16) * c + ((d >> 5) & 0x3F) * 4 * keep) >> 10)
                                   << 5;
        const uint32_t blueBits = (uint32_t(bl >> 16) * c + (d & 0x1F) * 8 * keep) >> 11;
        out[i] = static_cast<uint16_t>(redBits + greenBits + blueBits);
        u += su;
        v += sv;
        al += sa;
        r += sr;
        g += sg;
        bl += sb;
    }
}

}  // namespace

// Edge a follows the corners backwards from the top one and edge b forwards, until they meet.
void RasterizeQuad(const RasterCorner (&corners)[4], const RasterTexture& texture, int mode,
                   const ClipRect& clip, FrameBuffer& target) {
    if ((mode & (DrawOpaque | DrawBlended)) == 0) return;
    if (texture.texels == nullptr || texture.width <= 0 || texture.height <= 0 ||
        texture.width > MaxTextureSide || texture.height > MaxTextureSide)
        return;
    if (target.pixels.size() < size_t(target.width) * size_t(target.height)) return;

    SpanContext s{};
    s.texture = &texture;
    s.mode = mode;
    s.left = std::max(clip.left, 0);
    s.right = std::min(clip.right, target.width);
    const int clipTop = std::max(clip.top, 0);
    const int clipBottom = std::min(clip.bottom, target.height);
    if (s.left >= s.right || clipTop >= clipBottom) return;
    // Texture coordinates stay between the first and the last texel centre's half-texel margin,
    // as the bilinear filter needs for its right and lower neighbours.
    s.uMin = 0x8000;
    s.vMin = 0x8000;
    // At the maximum the filter reads texel width - 2 and its right neighbour, the last one. With
    // a single texel across, the maximum is raised to 0x8000 and the neighbour offset is 0, so
    // that texel is read alone.
    s.uMax = std::max(s.uMin, (texture.width - 1) * 65536 + 0x7FFF);
    s.vMax = std::max(s.vMin, (texture.height - 1) * 65536 + 0x7FFF);
    s.rightNeighbour = texture.width > 1 ? 1 : 0;
    s.lowerNeighbour = texture.height > 1 ? texture.width : 0;
    s.buffer = target.pixels.data();
    s.bufferWidth = target.width;

    FixedCorner c[4];
    for (int i = 0; i < 4; ++i) {
        const RasterCorner& in = corners[i];
        c[i].y = std::clamp(in.y, -MaxPixelCoordinate, MaxPixelCoordinate);
        c[i].x = int64_t(std::clamp(in.x, -MaxPixelCoordinate, MaxPixelCoordinate)) * 65536;
        c[i].u = in.u;
        c[i].v = in.v;
        c[i].a = in.alpha;
        c[i].r = in.red;
        c[i].g = in.green;
        c[i].b = in.blue;
    }

    // The top corner: the smallest y, the last of equals in corner order.
    int t = 0;
    for (int i = 1; i < 4; ++i)
        if (c[i].y <= c[t].y) t = i;
    // For an upright rectangle the top is corner 1, so before is corner 0 and after is corner 2.
    const int before = (t + 3) & 3;
    const int after = (t + 1) & 3;
    const int opposite = (t + 2) & 3;
    const int lastY = std::max({c[before].y, c[after].y, c[opposite].y});

    Edge a, b;
    a.Start(c[t], c[before]);
    b.Start(c[t], c[after]);
    // The walk begins at the top corner even above the clip, because the edges reach their values
    // only by stepping.
    for (int y = c[t].y; y <= lastY && y < clipBottom; ++y) {
        // A fresh start at a corner drops the shortfall of the edge before it. In an upright
        // rectangle edge a does this on the first line, moving from the top right corner to the
        // top left.
        if (y == c[before].y) a.Start(c[before], c[opposite]);
        if (y == c[after].y) b.Start(c[after], c[opposite]);
        if (y == c[opposite].y) {
            // The edge that reached the opposite corner heads for the corner the other still seeks.
            if (c[before].y > c[opposite].y)
                b.Aim(c[before], y);
            else
                a.Aim(c[after], y);
        }
        if (y >= clipTop) FillSpan(s, y, a, b);
        a.Advance();
        b.Advance();
    }
}

bool IsRgb565(const SurfaceFormat& f) {
    return f.bytesPerPixel == 2 && f.redShift == 11 && f.greenShift == 5 && f.blueShift == 0 &&
           f.redLoss == 3 && f.greenLoss == 2 && f.blueLoss == 3;
}

// The frame's pixels must hold width times height values, as Allocate leaves them. Nothing is
// written for a depth outside 2 to 4 bytes or a pitch shorter than the copied row.
void CopyFrameToSurface(const FrameBuffer& frame, uint8_t* surfacePixels, int surfaceWidth,
                        int surfaceHeight, int pitch, const SurfaceFormat& format) {
    if (surfacePixels == nullptr) return;
    const int width = std::min(frame.width, surfaceWidth);
    const int height = std::min(frame.height, surfaceHeight);
    if (width <= 0 || height <= 0) return;
    const int bytes = format.bytesPerPixel;
    if (bytes < 2 || bytes > 4 || pitch < width * bytes) return;

    if (IsRgb565(format)) {
        for (int y = 0; y < height; ++y)
            std::memcpy(surfacePixels + size_t(y) * size_t(pitch),
                        frame.pixels.data() + size_t(y) * size_t(frame.width), size_t(width) * 2);
        return;
    }
    // One surface value per RGB565 value, made once per surface format.
    static SurfaceFormat tableFormat;
    static std::vector<uint32_t> table;
    const bool sameFormat =
        tableFormat.bytesPerPixel == format.bytesPerPixel &&
        tableFormat.redShift == format.redShift && tableFormat.greenShift == format.greenShift &&
        tableFormat.blueShift == format.blueShift && tableFormat.redLoss == format.redLoss &&
        tableFormat.greenLoss == format.greenLoss && tableFormat.blueLoss == format.blueLoss;
    if (table.empty() || !sameFormat) {
        table.resize(65536);
        for (uint32_t p = 0; p < 65536; ++p) {
            // Widen each channel to 8 bits, repeating its top bits so that full stays full.
            const uint32_t r5 = p >> 11, g6 = (p >> 5) & 0x3F, b5 = p & 0x1F;
            const uint32_t r8 = (r5 << 3) | (r5 >> 2);
            const uint32_t g8 = (g6 << 2) | (g6 >> 4);
            const uint32_t b8 = (b5 << 3) | (b5 >> 2);
            // With shifts 16, 8, 0 and no loss, pure red 0xF800 becomes 0x00FF0000; bits outside
            // the three channels stay 0.
            table[p] = ((r8 >> format.redLoss) << format.redShift) |
                       ((g8 >> format.greenLoss) << format.greenShift) |
                       ((b8 >> format.blueLoss) << format.blueShift);
        }
        tableFormat = format;
    }
    for (int y = 0; y < height; ++y) {
        const uint16_t* in = frame.pixels.data() + size_t(y) * size_t(frame.width);
        uint8_t* out = surfacePixels + size_t(y) * size_t(pitch);
        if (bytes == 4) {
            for (int x = 0; x < width; ++x) {
                const uint32_t value = table[in[x]];
                std::memcpy(out + size_t(x) * 4, &value, 4);
            }
        } else if (bytes == 2) {
            for (int x = 0; x < width; ++x) {
                const uint16_t value = static_cast<uint16_t>(table[in[x]]);
                std::memcpy(out + size_t(x) * 2, &value, 2);
            }
        } else {
            for (int x = 0; x < width; ++x, out += 3) {
                const uint32_t value = table[in[x]];
                out[0] = static_cast<uint8_t>(value);
                out[1] = static_cast<uint8_t>(value >> 8);
                out[2] = static_cast<uint8_t>(value >> 16);
            }
        }
    }
}
