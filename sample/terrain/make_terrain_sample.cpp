// Writes the sample terrain tiles and their bitmaps and adds them to "Terrain.rsq" of the install
// folder: a passable ground tile, an animated grass tile, a two-by-two dirt tile, water, a
// blocking rock tile, an overlay whose cells are mostly see-through and rippling water.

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

struct TileRecipe {
    const char* name;  // member name without ".ter"
    const char* code;
    uint8_t kind, passability, height, footprint, frames;
    bool overlay;
};

const TileRecipe Tiles[] = {
    {"Grass01", "TGR1", 0, 1, 1, 0, 0, false},
    {"Grass02", "TGR2", 1, 1, 1, 0, 4, false},
    {"Dirt01", "TDI1", 2, 1, 2, 1, 0, false},
    {"Water01", "TWA1", 3, 1, 0, 0, 0, false},
    {"Rock01", "TRK1", 10, 0, 4, 0, 0, false},
    {"Overlay01", "TOV1", 5, 0, 3, 0, 0, true},
    // Water that follows the common animation cycle (frame count 9: four frames are drawn).
    {"Water02", "TWA2", 3, 1, 0, 0, 9, false},
};

// An 8-bit bottom-up BMP of width x height with a palette of shades of one colour; overlay
// pixels outside a central blob are index 255 (transparent).
std::vector<uint8_t> MakeBitmap(int width, int height, int frames, int hue, bool overlay) {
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
        const int v = i * 3 / 4;
        w.U8(static_cast<uint8_t>(hue == 2 ? 64 + v / 2 : v / 3));  // blue
        w.U8(static_cast<uint8_t>(hue == 0 ? 64 + v / 2 : v / 2));  // green
        w.U8(static_cast<uint8_t>(hue == 1 ? 96 + v / 2 : v / 3));  // red
        w.U8(0);
    }
    for (int row = fullHeight - 1; row >= 0; --row) {
        const int frame = row / height;
        const int y = row % height;
        for (int x = 0; x < width; ++x) {
            uint8_t index = static_cast<uint8_t>(40 + ((x / 16 + y / 12 + frame) % 4) * 40 +
                                                 ((x * 7 + y * 13) % 23));
            if (overlay) {
                const int dx = x - width / 2, dy = y - height / 2;
                if (dx * dx * 9 + dy * dy * 16 > width * width * 2) index = 255;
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
    int hue = 0;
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
            !WriteFile(bmpPath,
                       MakeBitmap(320 * squares, 240 * squares, std::max<int>(1, recipe.frames),
                                  hue++ % 3, recipe.overlay))) {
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
