// Writes the sample terrain tiles and their bitmaps and adds them to "Terrain.rsq" of the install
// folder: a passable ground tile, an animated grass tile, a two-by-two dirt tile, water, a
// blocking rock tile, an overlay whose cells are mostly see-through, rippling water, snow and ice.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "frame/archives/archive_manager.h"
#include "map/view/map_view.h"
#include "platform/bytes/bytes.h"

namespace {

using tess::bytes::ByteWriter;
using tess::bytes::FourCC;

// The colour a terrain is painted in; the bitmap shades it from dark to light.
struct Colour {
    int red, green, blue;
};

// How the bitmap varies the shade: ground is mottled, water has moving ripples, rock has
// coarse light and dark patches.
enum class Surface { Ground, Water, Rock };

struct TileRecipe {
    const char* name;  // member name without ".ter"
    const char* code;
    uint8_t kind, passability, height, footprint, frames;
    bool overlay;
    Colour colour;
    Surface surface;
};

const TileRecipe Tiles[] = {
    {"Grass01", "TGR1", 0, 1, 1, 0, 0, false, {74, 128, 52}, Surface::Ground},
    {"Grass02", "TGR2", 1, 1, 1, 0, 4, false, {86, 138, 58}, Surface::Ground},
    {"Dirt01", "TDI1", 2, 1, 2, 1, 0, false, {128, 92, 58}, Surface::Ground},
    {"Water01", "TWA1", 3, 1, 0, 0, 0, false, {44, 92, 164}, Surface::Water},
    {"Rock01", "TRK1", 10, 0, 4, 0, 0, false, {124, 122, 118}, Surface::Rock},
    // A mossy boulder in the middle of its square.
    {"Overlay01", "TOV1", 5, 0, 3, 0, 0, true, {104, 112, 92}, Surface::Rock},
    // Water that follows the common animation cycle (frame count 9: four frames are drawn).
    {"Water02", "TWA2", 3, 1, 0, 0, 9, false, {40, 86, 158}, Surface::Water},
    // The arctic grounds: drifted snow and a sheet of pale ice (the second letter of their codes
    // names the climate).
    {"Snow01", "TIX1", 0, 1, 1, 0, 0, false, {224, 230, 238}, Surface::Ground},
    {"Ice01", "TIF1", 1, 1, 1, 0, 0, false, {158, 196, 224}, Surface::Rock},
};

// Deterministic noise in 0..255 for a lattice point (or a pixel), from an integer hash.
int Hash(int x, int y, int seed) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                 static_cast<uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<int>((h ^ (h >> 16)) & 0xFF);
}

// Smooth noise in 0..255 with a lattice of `cell` pixels that repeats across the bitmap's
// width and height, so that neighbouring tiles meet without a seam.
int SmoothNoise(int x, int y, int cell, int width, int height, int seed) {
    const int columns = std::max(1, width / cell), rows = std::max(1, height / cell);
    const int cx = x / cell, cy = y / cell;
    const int fx = x % cell, fy = y % cell;
    const int x0 = cx % columns, x1 = (cx + 1) % columns;
    const int y0 = cy % rows, y1 = (cy + 1) % rows;
    const int top = Hash(x0, y0, seed) * (cell - fx) + Hash(x1, y0, seed) * fx;
    const int bottom = Hash(x0, y1, seed) * (cell - fx) + Hash(x1, y1, seed) * fx;
    return (top * (cell - fy) + bottom * fy) / (cell * cell);
}

// The shade (0 dark .. 254 light) of one pixel of one animation frame.
int Shade(const TileRecipe& recipe, int x, int y, int frame, int width, int height) {
    const int coarse = SmoothNoise(x, y, 40, width, height, 1);
    const int fine = SmoothNoise(x, y, 8, width, height, 2);
    const int grain = Hash(x, y, 3 + frame);
    int shade = 0;
    switch (recipe.surface) {
        case Surface::Ground:
            // Patches, tufts and a little grain; an animated tile sways its tufts per frame.
            shade =
                128 + (coarse - 128) / 3 + (fine - 128) / 3 + (grain - 128) / 6 +
                (recipe.frames > 1 ? (SmoothNoise(x + frame * 8, y, 8, width, height, 4) - 128) / 6
                                   : 0);
            break;
        case Surface::Water: {
            // Bands of ripples that drift with the frame; the period divides the tile's size.
            const double pi = 3.14159265358979;
            const double phase = 2 * pi * (x / 40.0 + y / 30.0 + frame / 4.0) + (fine - 128) / 64.0;
            shade = 120 + (coarse - 128) / 4 + static_cast<int>(28 * std::sin(phase)) +
                    (grain - 128) / 12;
            break;
        }
        case Surface::Rock:
            shade = 128 + (coarse - 128) / 2 + (fine - 128) / 2 + (grain - 128) / 5;
            break;
    }
    return std::clamp(shade, 0, 254);
}

// An 8-bit bottom-up BMP of width x height with a palette of shades of the recipe's colour;
// overlay pixels outside a central blob are index 255 (transparent).
std::vector<uint8_t> MakeBitmap(const TileRecipe& recipe, int width, int height, int frames) {
    const int fullHeight = height * frames;
    ByteWriter w;
    const uint32_t pixelBytes = static_cast<uint32_t>(width) * fullHeight;
    w.U8('B');
    w.U8('M');
    w.U32(54 + 1024 + pixelBytes);
    w.U32(0);
    w.U32(54 + 1024);
    w.U32(40);
    w.I32(width);
    w.I32(fullHeight);
    w.U16(1);
    w.U16(8);
    w.U32(0);
    w.U32(pixelBytes);
    w.U32(2835);
    w.U32(2835);
    w.U32(256);
    w.U32(0);
    for (int i = 0; i < 256; ++i) {
        // Shade 0 is about two thirds of the colour, shade 254 an eighth brighter: the ground
        // stays duller than the figures standing on it (a green-skinned figure stays told
        // apart from grass).
        const auto scaled = [i](int c) { return std::clamp(c * (160 + i / 2) / 255, 0, 255); };
        w.U8(static_cast<uint8_t>(scaled(recipe.colour.blue)));
        w.U8(static_cast<uint8_t>(scaled(recipe.colour.green)));
        w.U8(static_cast<uint8_t>(scaled(recipe.colour.red)));
        w.U8(0);
    }
    for (int row = fullHeight - 1; row >= 0; --row) {
        const int frame = row / height;
        const int y = row % height;
        for (int x = 0; x < width; ++x) {
            uint8_t index = static_cast<uint8_t>(Shade(recipe, x, y, frame, width, height));
            if (recipe.overlay) {
                // A ragged outline: the blob's edge moves with the noise.
                const int dx = x - width / 2, dy = y - height / 2;
                const int edge =
                    width * width * 2 * (192 + SmoothNoise(x, y, 16, width, height, 5) / 2) / 256;
                if (dx * dx * 9 + dy * dy * 16 > edge) index = 255;
            }
            w.U8(index);
        }
    }
    return w.Take();
}

bool WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_terrain_sample <install folder>\n");
        return 2;
    }
    const std::filesystem::path root = argv[1];
    const std::filesystem::path archive = root / "Terrain.rsq";
    if (!std::filesystem::exists(archive)) {
        std::fprintf(stderr, "make_terrain_sample: %s does not exist\n", archive.c_str());
        return 1;
    }
    const std::filesystem::path work = root / "terrain-tiles.tmp";
    std::filesystem::create_directories(work);
    ArchiveManager archives;
    if (!archives.InitArchiveManager()) {
        std::fprintf(stderr, "make_terrain_sample: the archive manager did not start\n");
        return 1;
    }
    for (const TileRecipe& recipe : Tiles) {
        TileDefinition tile;
        tile.code = FourCC(recipe.code);
        tile.footprint = recipe.footprint;
        tile.animated = recipe.frames > 1 ? 1 : 0;
        tile.frameCount = recipe.frames > 1 ? recipe.frames : 1;
        for (int i = 0; i < recipe.frames && i < TileAnimationFrames; ++i) {
            tile.frameDurations[i] = 150 + 50 * i;
        }
        for (int column = 0; column < TileCellsPerSide; ++column) {
            for (int row = 0; row < TileCellsPerSide; ++row) {
                TileCell& c = tile.cells[column * TileCellsPerSide + row];
                c = {recipe.height, recipe.kind, recipe.passability, 0};
                // The overlay covers a 6 x 6 block in the middle of its square; the rest shows
                // the base tile.
                if (recipe.overlay && !(column >= 2 && column < 8 && row >= 2 && row < 8)) {
                    c = {0, SeeThroughKind, 1, 0};
                }
            }
        }
        ByteWriter ter;
        WriteTileDefinition(ter, tile);
        const std::filesystem::path terPath = work / (std::string(recipe.name) + ".ter");
        const int squares = recipe.footprint == 1 ? 2 : 1;
        const std::filesystem::path bmpPath = work / (std::string(recipe.code) + ".BMP");
        if (!WriteFile(terPath, ter.Buffer()) ||
            !WriteFile(bmpPath, MakeBitmap(recipe, 320 * squares, 240 * squares,
                                           std::max<int>(1, recipe.frames)))) {
            std::fprintf(stderr, "make_terrain_sample: cannot write %s\n", terPath.c_str());
            return 1;
        }
        for (const auto& member : {terPath, bmpPath}) {
            if (!archives.AddArchiveEntry(archive.string(), member.string(), 0, 1, 0)) {
                std::fprintf(stderr, "make_terrain_sample: %s\n",
                             archives.GetArchiveErrorText().c_str());
                return 1;
            }
        }
    }
    archives.ShutdownArchiveManager();
    std::filesystem::remove_all(work);
    return 0;
}
