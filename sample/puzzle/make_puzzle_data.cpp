// Draws and synthesises the puzzle's data files into a folder: the bitmap font (glyphs rendered
// with FreeType from a TrueType font, the cursor drawn), the three block pictures, the two
// backgrounds, the window icon and the five sound effects.
//
//   make_puzzle_data OUTPUT_FOLDER FONT.ttf
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr double Pi = 3.14159265358979323846;

struct Colour {
    double r = 0, g = 0, b = 0, a = 1;  // 0 to 1
};

Colour Mix(Colour x, Colour y, double t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t,
            x.a + (y.a - x.a) * t};
}

uint8_t Byte(double v) {
    return static_cast<uint8_t>(std::clamp(v, 0.0, 1.0) * 255.0 + 0.5);
}

// A picture being drawn, rows from the top.
struct Canvas {
    int width, height;
    std::vector<Colour> pixels;
    Canvas(int w, int h, Colour fill = {}) : width(w), height(h), pixels(size_t(w) * h, fill) {}
    Colour& At(int x, int y) { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
    void Each(const std::function<Colour(int, int, Colour)>& shade) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) At(x, y) = shade(x, y, At(x, y));
    }
};

// --- File writers ------------------------------------------------------------------------------

struct Bytes {
    std::vector<uint8_t> data;
    void U8(uint32_t v) { data.push_back(uint8_t(v)); }
    void U16(uint32_t v) {
        U8(v);
        U8(v >> 8);
    }
    void U32(uint32_t v) {
        U16(v);
        U16(v >> 16);
    }
    void Text(const char* s) {
        while (*s) U8(uint8_t(*s++));
    }
};

bool Save(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data.data()), std::streamsize(bytes.data.size()));
    out.close();
    if (!out) std::fprintf(stderr, "make_puzzle_data: cannot write %s\n", path.c_str());
    return bool(out);
}

// A 24-bit uncompressed BMP, rows from the bottom, padded to four bytes.
Bytes EncodeBmp(Canvas& c) {
    const uint32_t stride = (uint32_t(c.width) * 3 + 3) / 4 * 4;
    const uint32_t imageSize = stride * uint32_t(c.height);
    Bytes b;
    b.Text("BM");
    b.U32(54 + imageSize);
    b.U16(0);
    b.U16(0);
    b.U32(54);
    b.U32(40);
    b.U32(uint32_t(c.width));
    b.U32(uint32_t(c.height));
    b.U16(1);
    b.U16(24);
    b.U32(0);
    b.U32(imageSize);
    for (int i = 0; i < 4; ++i) b.U32(i < 2 ? 2835 : 0);  // 72 dots per inch, no palette
    for (int y = c.height - 1; y >= 0; --y) {
        for (int x = 0; x < c.width; ++x) {
            const Colour p = c.At(x, y);
            b.U8(Byte(p.b));
            b.U8(Byte(p.g));
            b.U8(Byte(p.r));
        }
        for (uint32_t k = uint32_t(c.width) * 3; k < stride; ++k) b.U8(0);
    }
    return b;
}

// A 32-bit uncompressed TGA with 8 alpha bits, rows from the top.
Bytes EncodeTga(Canvas& c) {
    Bytes b;
    b.U8(0);  // no identifier
    b.U8(0);  // no colour map
    b.U8(2);  // uncompressed true colour
    b.U16(0);
    b.U16(0);
    b.U8(0);
    b.U16(0);
    b.U16(0);
    b.U16(uint32_t(c.width));
    b.U16(uint32_t(c.height));
    b.U8(32);
    b.U8(0x28);  // top-left origin, 8 alpha bits
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            const Colour p = c.At(x, y);
            b.U8(Byte(p.b));
            b.U8(Byte(p.g));
            b.U8(Byte(p.r));
            b.U8(Byte(p.a));
        }
    return b;
}

constexpr int SampleRate = 22050;

// Signed 16-bit mono PCM at 22050 Hz.
Bytes EncodeWav(const std::vector<double>& samples) {
    Bytes b;
    const uint32_t dataSize = uint32_t(samples.size()) * 2;
    b.Text("RIFF");
    b.U32(36 + dataSize);
    b.Text("WAVE");
    b.Text("fmt ");
    b.U32(16);
    b.U16(1);
    b.U16(1);
    b.U32(SampleRate);
    b.U32(SampleRate * 2);
    b.U16(2);
    b.U16(16);
    b.Text("data");
    b.U32(dataSize);
    for (double s : samples) {
        const long v = std::lround(std::clamp(s, -1.0, 1.0) * 32767.0);
        b.U16(uint32_t(uint16_t(int16_t(v))));
    }
    return b;
}

// --- Shapes ------------------------------------------------------------------------------------

// Coverage (0 to 1) of a pixel by a region, sampled 4 by 4 within the pixel.
double Coverage(int x, int y, const std::function<bool(double, double)>& inside) {
    int hits = 0;
    for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx) hits += inside(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4);
    return hits / 16.0;
}

// Distance from a point inside a rounded square (side s, corner radius r) to its edge;
// negative outside.
double RoundedSquareDepth(double x, double y, double side, double radius) {
    const double cx = std::clamp(x, radius, side - radius);
    const double cy = std::clamp(y, radius, side - radius);
    const double inCorner = radius - std::hypot(x - cx, y - cy);
    return std::min({inCorner, x, y, side - x, side - y});
}

bool InPolygon(double x, double y, const std::vector<std::pair<double, double>>& points) {
    bool inside = false;
    for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
        const auto [xi, yi] = points[i];
        const auto [xj, yj] = points[j];
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
    }
    return inside;
}

// A small deterministic generator, so every build draws the same pictures.
struct Noise {
    uint32_t state;
    double Next() {  // 0 to 1
        state = state * 1664525u + 1013904223u;
        return double(state >> 8) / double(1u << 24);
    }
};

// --- Pictures ----------------------------------------------------------------------------------

// The font: white glyphs (red is the coverage) on black in 16 by 16 cells, the cursor in the
// top-left 32 by 32 pixels and a full block for code 127.
bool DrawFont(const std::string& fontFile, Canvas& font) {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        std::fprintf(stderr, "make_puzzle_data: FreeType does not start\n");
        return false;
    }
    FT_Face face = nullptr;
    if (FT_New_Face(library, fontFile.c_str(), 0, &face) != 0) {
        std::fprintf(stderr, "make_puzzle_data: cannot open the font %s\n", fontFile.c_str());
        FT_Done_FreeType(library);
        return false;
    }
    FT_Set_Pixel_Sizes(face, 0, 13);
    for (int code = 33; code < 127; ++code) {
        if (FT_Load_Char(face, FT_ULong(code), FT_LOAD_RENDER) != 0) continue;
        const FT_GlyphSlot g = face->glyph;
        const FT_Bitmap& bitmap = g->bitmap;
        const int cellX = (code % 16) * 16, cellY = (code / 16) * 16;
        // Centred on the glyph's advance; the baseline three pixels above the cell's bottom.
        const int advance = int(g->advance.x >> 6);
        const int left = cellX + (16 - advance) / 2 + g->bitmap_left;
        const int top = cellY + 13 - g->bitmap_top;
        for (unsigned row = 0; row < bitmap.rows; ++row)
            for (unsigned column = 0; column < bitmap.width; ++column) {
                const int x = left + int(column), y = top + int(row);
                if (x < cellX || x >= cellX + 16 || y < cellY || y >= cellY + 16) continue;
                const double v = bitmap.buffer[int(row) * bitmap.pitch + int(column)] / 255.0;
                font.At(x, y) = {v, v, v, 1};
            }
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);

    for (int y = 0; y < 16; ++y)  // code 127: a full block
        for (int x = 0; x < 16; ++x) font.At(15 * 16 + x, 7 * 16 + y) = {1, 1, 1, 1};

    // The cursor is drawn centred on the mouse: the arrow's tip is the picture's centre.
    const std::vector<std::pair<double, double>> arrow = {
        {16, 16}, {16, 31}, {19.6, 27.4}, {22.3, 31.6}, {25, 30.4}, {22.4, 26.2}, {27.5, 26.2}};
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const double v =
                Coverage(x, y, [&](double px, double py) { return InPolygon(px, py, arrow); });
            font.At(x, y) = {v, v, v, 1};
        }
    return true;
}

// A block picture: a rounded, bevelled square, light so that the block colour tints it.
// kind 0 normal, 1 just hit (a bright ring), 2 lit (glowing from the middle).
Canvas DrawBlock(int kind) {
    constexpr int Side = 64;
    Canvas c(Side, Side, {0, 0, 0, 0});
    c.Each([kind](int x, int y, Colour) {
        const double alpha = Coverage(
            x, y, [](double px, double py) { return RoundedSquareDepth(px, py, Side, 10) > 0; });
        if (alpha == 0) return Colour{0, 0, 0, 0};
        const double px = x + 0.5, py = y + 0.5;
        const double depth = RoundedSquareDepth(px, py, Side, 10);
        // The bevel: lit from the top left, shaded at the bottom right.
        double level = 0.78;
        if (depth < 6) level += (px + py < Side ? 0.22 : -0.3) * (1 - depth / 6);
        const double dx = px - Side * 0.38, dy = py - Side * 0.34;
        level += 0.15 * std::exp(-(dx * dx + dy * dy) / 180.0);  // a soft highlight
        const double centre = std::hypot(px - Side / 2.0, py - Side / 2.0);
        if (kind == 1) level += 0.35 * std::exp(-std::pow((centre - 18) / 4.0, 2));
        if (kind == 2) level = 0.75 + 0.45 * std::exp(-centre * centre / 300.0);
        const double white = kind == 2 ? 0.3 * std::exp(-centre * centre / 120.0) : 0.0;
        return Colour{level + white, level + white, level + white, alpha};
    });
    return c;
}

// The title background: a night sky from deep blue to violet with soft glows and stars.
Canvas DrawTitleBackground() {
    Canvas c(640, 480);
    Noise noise{12345};
    c.Each([](int x, int y, Colour) {
        const double t = y / 479.0;
        Colour sky = Mix({0.02, 0.03, 0.12}, {0.16, 0.05, 0.22}, t);
        const double glow1 = std::exp(-(std::pow(x - 480, 2) + std::pow(y - 380, 2)) / 30000.0);
        const double glow2 = std::exp(-(std::pow(x - 120, 2) + std::pow(y - 90, 2)) / 18000.0);
        sky = Mix(sky, {0.35, 0.12, 0.45}, 0.45 * glow1);
        sky = Mix(sky, {0.08, 0.25, 0.45}, 0.4 * glow2);
        return sky;
    });
    for (int i = 0; i < 260; ++i) {
        const int x = int(noise.Next() * 640), y = int(noise.Next() * 480);
        const double b = 0.35 + 0.65 * noise.Next();
        c.At(x, y) = Mix(c.At(x, y), {1, 1, 0.9}, b);
        if (b > 0.85 && x > 0 && x < 639 && y > 0 && y < 479)
            for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
                c.At(x + dx, y + dy) = Mix(c.At(x + dx, y + dy), {1, 1, 0.9}, 0.35);
    }
    // A low range of hills.
    c.Each([](int x, int y, Colour p) {
        const double ridge = 430 - 22 * std::sin(x / 70.0) - 12 * std::sin(x / 23.0 + 1);
        if (y < ridge) return p;
        return Mix({0.05, 0.02, 0.08}, {0.01, 0.0, 0.02}, std::min(1.0, (y - ridge) / 60.0));
    });
    return c;
}

// The game background: dark slate with a faint diagonal weave.
Canvas DrawGameBackground() {
    Canvas c(640, 480);
    c.Each([](int x, int y, Colour) {
        const double t = y / 479.0;
        Colour base = Mix({0.12, 0.2, 0.27}, {0.05, 0.08, 0.13}, t);
        const double weave = 0.5 + 0.5 * std::sin((x + y) * Pi / 16) * std::sin((x - y) * Pi / 16);
        base = Mix(base, {0.2, 0.3, 0.38}, 0.3 * weave);
        const double vignette = std::hypot(x - 320, y - 240) / 400.0;
        return Mix(base, {0, 0, 0}, std::min(0.5, vignette * vignette));
    });
    return c;
}

// The window icon: four rounded squares in block colours, matching the icon mask.
Canvas DrawIcon() {
    Canvas c(32, 32);
    const Colour colours[4] = {
        {0.9, 0.15, 0.1}, {0.15, 0.8, 0.2}, {0.2, 0.35, 0.95}, {0.95, 0.85, 0.1}};
    c.Each([&](int x, int y, Colour) {
        const Colour base = colours[(y / 16) * 2 + x / 16];
        const int lx = x % 16, ly = y % 16;
        const double shade = lx + ly < 8 ? 1.25 : lx + ly > 24 ? 0.65 : 1.0;
        return Colour{base.r * shade, base.g * shade, base.b * shade, 1};
    });
    return c;
}

// --- Sounds ------------------------------------------------------------------------------------

std::vector<double> Synthesise(double seconds, const std::function<double(double, int)>& wave) {
    std::vector<double> s(size_t(seconds * SampleRate));
    for (size_t i = 0; i < s.size(); ++i) s[i] = wave(double(i) / SampleRate, int(i));
    return s;
}

std::vector<double> Lightning() {
    Noise noise{777};
    double low = 0;
    return Synthesise(0.6, [&](double t, int) {
        const double crackle = noise.Next() * 2 - 1;
        low += (crackle - low) * 0.08;  // a rumble under the crackle
        const double bursts = 0.6 + 0.4 * std::sin(t * 2 * Pi * 23) * std::sin(t * 2 * Pi * 7);
        return (0.45 * crackle * bursts + 0.6 * low) * std::exp(-t * 5);
    });
}

std::vector<double> Points() {
    return Synthesise(0.07, [](double t, int) {
        return 0.45 * std::sin(2 * Pi * 1320 * t) * std::exp(-t * 45) * std::min(1.0, t * 2000);
    });
}

std::vector<double> LevelUp() {
    const double notes[4] = {523.25, 659.25, 783.99, 1046.5};
    return Synthesise(0.72, [&](double t, int) {
        const int n = std::min(3, int(t / 0.15));
        const double local = t - n * 0.15;
        const double f = notes[n];
        const double tone = std::sin(2 * Pi * f * t) + 0.3 * std::sin(4 * Pi * f * t);
        return 0.35 * tone * std::exp(-local * (n == 3 ? 4 : 9)) * std::min(1.0, local * 400);
    });
}

std::vector<double> Warning() {
    return Synthesise(0.4, [](double t, int) {
        const bool on = t < 0.15 || (t > 0.22 && t < 0.37);
        if (!on) return 0.0;
        const double square = std::sin(2 * Pi * 880 * t) > 0 ? 1.0 : -1.0;
        return 0.25 * (0.6 * square + 0.4 * std::sin(2 * Pi * 880 * t));
    });
}

std::vector<double> Collide() {
    Noise noise{4242};
    double phase = 0;
    return Synthesise(0.12, [&](double t, int) {
        const double f = 180 - 120 * t / 0.12;
        phase += 2 * Pi * f / SampleRate;
        const double thud = std::sin(phase) * std::exp(-t * 30);
        return 0.5 * thud + 0.15 * (noise.Next() * 2 - 1) * std::exp(-t * 90);
    });
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_puzzle_data OUTPUT_FOLDER FONT.ttf\n");
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/";
    bool ok = true;

    Canvas font(256, 128);
    if (!DrawFont(argv[2], font)) return 1;
    ok &= Save(folder + "font.bmp", EncodeBmp(font));
    const char* blocks[3] = {"1.tga", "2.tga", "3.tga"};
    for (int kind = 0; kind < 3; ++kind) {
        Canvas block = DrawBlock(kind);
        ok &= Save(folder + blocks[kind], EncodeTga(block));
    }
    Canvas title = DrawTitleBackground();
    ok &= Save(folder + "bgtitle.bmp", EncodeBmp(title));
    Canvas game = DrawGameBackground();
    ok &= Save(folder + "bg.bmp", EncodeBmp(game));
    Canvas icon = DrawIcon();
    ok &= Save(folder + "pelmoran.bmp", EncodeBmp(icon));

    ok &= Save(folder + "lightnin.wav", EncodeWav(Lightning()));
    ok &= Save(folder + "points.wav", EncodeWav(Points()));
    ok &= Save(folder + "levelup.wav", EncodeWav(LevelUp()));
    ok &= Save(folder + "warning.wav", EncodeWav(Warning()));
    ok &= Save(folder + "collide.wav", EncodeWav(Collide()));
    return ok ? 0 : 1;
}
