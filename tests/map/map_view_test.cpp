/*
 * Checks how a map view stores its two tile layers, answers questions about cells, saves and loads
 * the layers as a chunk, accepts map sizes, packs the side colours and loads its tile table. The
 * grid and chunk tests work on a small view from MakeView and need no files on disk. The tile
 * table tests go through a real archive instead, which the fixture builds in a temporary working
 * folder before each of them. Refusals are checked twice over: by the return value and by the text
 * left in GetMapViewError, and several tests also check that the refused data changed nothing.
 */
#include "map/view/map_view.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "frame/archives/archive_format.h"
#include "frame/archives/archive_manager.h"
#include "frame/frame_state.h"
#include "graphics/sprites/animation_set.h"
#include "map/map_state.h"
#include "tests/map/map_fakes.h"

using tess::bytes::ByteReader;
using tess::bytes::ByteWriter;
using tess::bytes::FourCC;

namespace {

// Four tiles cover the cases the tests need: 0 is plain ground, 1 covers 2x2 squares, 2 is an
// overlay and 3 is the code that takes an overlay away. No archive is read.
std::unique_ptr<MapView> MakeView(int width, int height) {
    auto view = std::make_unique<MapView>();
    view->mapWidth = width;
    view->mapHeight = height;
    // Slot -1 means no overlay on the square. The base layer is left as constructed, and its
    // squares answer as tile 0.
    for (auto& e : view->grid[1]) e.slot = -1;
    view->tileCount = 4;
    view->tiles[0].code = FourCC("TGRA");
    // The first three values are height, terrain kind and passability, so plain ground has height
    // 1, kind 0 and passability 1.
    for (auto& c : view->tiles[0].cells) c = {1, 0, 1, 0};
    view->tiles[1].code = FourCC("TBIG");
    view->tiles[1].footprint = 1;
    view->tiles[2].code = FourCC("TOVL");  // overlay: kind 9 at even columns, kind 5 elsewhere
    // Cells are stored column by column, 20 to a column: i = 25 is column 1, row 5, and gets kind
    // 5.
    for (int i = 0; i < 400; ++i)
        view->tiles[2].cells[i] = {7, uint8_t((i / 20) % 2 ? 5 : 9), 0, 0};
    view->tiles[3].code = FourCC("TOXX");
    return view;
}

TEST(MapViewTiles, TileDefinitionRoundTripsAndRejectsBadSizes) {
    TileDefinition tile;
    tile.code = FourCC("TWAT");
    tile.cells[3] = {2, 3, 1, 0};
    tile.animated = 1;
    tile.frameCount = 4;
    tile.footprint = 3;
    tile.frameDurations[8] = 250;
    ByteWriter w;
    WriteTileDefinition(w, tile);
    ASSERT_EQ(w.Size(), TileDefinitionSize);
    ByteReader r(w.Buffer().data(), w.Size(), "t.ter");
    TileDefinition back;
    ASSERT_TRUE(ParseTileDefinition(r, back));
    EXPECT_EQ(back.code, tile.code);
    EXPECT_EQ(back.cells[3].kind, 3);
    EXPECT_EQ(back.frameDurations[8], 250u);

    // One byte less than the fixed size must already fail, and the error has to carry the name
    // given to the reader.
    ByteReader shortReader(w.Buffer().data(), w.Size() - 1, "short.ter");
    EXPECT_FALSE(ParseTileDefinition(shortReader, back));
    EXPECT_NE(shortReader.Error().find("short.ter"), std::string::npos);

    auto bytes = w.Buffer();
    bytes[1607] = 7;  // footprint out of range
    ByteReader badFootprint(bytes.data(), bytes.size(), "bad.ter");
    EXPECT_FALSE(ParseTileDefinition(badFootprint, back));
    EXPECT_NE(badFootprint.Error().find("footprint"), std::string::npos);
}

TEST(MapViewGrid, TwoByTwoTileAtTheGridEdgeFillsOnlyInsideSquares) {
    auto view = MakeView(256, 256);
    // A square is 10 cells wide, so cell (310, 5) lies in square column 31, row 0. The tile's
    // right half would fall in column 32, past the grid, and has to be dropped.
    SetMapTile(view.get(), 310, 5, 1);  // square column 31
    EXPECT_EQ(view->grid[0][31 * 32 + 0].slot, 1);
    EXPECT_EQ(view->grid[0][31 * 32 + 1].slot, 1);
    // A part number is the column offset plus twice the row offset: the lower left square is 2,
    // the upper right 1 and the lower right 3.
    EXPECT_EQ(view->grid[0][31 * 32 + 1].part, 2);
    SetMapTile(view.get(), 0, 0, 1);
    EXPECT_EQ(GetBaseTilePart(view.get(), 15, 15), 3);
    EXPECT_EQ(GetBaseTilePart(view.get(), 15, 5), 1);
    EXPECT_TRUE(view->fullRedraw);
}

TEST(MapViewGrid, RemoveCodeEmptiesExactlyOneOverlaySquare) {
    auto view = MakeView(64, 64);
    // The code decides the layer: the same tile went to the base grid as TBIG in the test before.
    view->tiles[1].code = FourCC("TOBG");  // a 2x2 overlay
    SetMapTile(view.get(), 0, 0, 1);
    SetMapTile(view.get(), 0, 0, 3);
    // The remove code clears just the square it is placed on, so the other three parts of the 2x2
    // overlay stay, numbered as before.
    EXPECT_EQ(GetOverlayTileIndex(view.get(), 0, 0), NoTile);
    EXPECT_EQ(GetOverlayTileIndex(view.get(), 10, 0), 1);
    EXPECT_EQ(GetOverlayTilePart(view.get(), 10, 10), 3);
}

TEST(MapViewGrid, SeeThroughOverlayCellsAnswerFromTheBase) {
    auto view = MakeView(64, 64);
    SetMapTile(view.get(), 0, 0, 2);
    // Column 0 of the tile: kind 9 -> base answers; column 1: kind 5 -> overlay answers.
    EXPECT_EQ(GetCellTerrainKind(view.get(), 0, 0), 0);
    EXPECT_EQ(GetCellPassability(view.get(), 0, 0), 1);
    EXPECT_EQ(GetCellHeight(view.get(), 0, 0), 1);
    EXPECT_EQ(GetCellTerrainKind(view.get(), 1, 0), 5);
    EXPECT_EQ(GetCellPassability(view.get(), 1, 0), 0);
    // All three answers come from the same layer: the overlay's own height 7, not the ground's 1.
    EXPECT_EQ(GetCellHeight(view.get(), 1, 0), 7);
    // A cell outside the map answers 0 instead of reading the grid.
    EXPECT_EQ(GetCellTerrainKind(view.get(), -1, 0), 0);
    EXPECT_EQ(FindTileByCode(view.get(), FourCC("TNOP")), NoTile);
}

TEST(MapViewChunk, WritesBothLayersWithTheStoredSizeFieldAndReadsThemBack) {
    auto view = MakeView(40, 40);
    SetMapTile(view.get(), 10, 20, 1);
    SetMapTile(view.get(), 0, 0, 2);
    ByteWriter w;
    WriteMapChunk(view.get(), w);
    // 40 x 40 cells are 4 x 4 squares; at 12 bytes each that makes 192 bytes a layer and 384 for
    // both, behind an 8-byte chunk header.
    ASSERT_EQ(w.Size(), 8u + 384u);
    // The size field counts the header and one layer only, 8 + 192 = 200, although both layers
    // follow. A reader that relied on it would miss the overlay.
    EXPECT_EQ(tess::bytes::LoadU32(w.Buffer().data() + 4), 200u);

    auto copy = MakeView(40, 40);
    // The body reader starts behind the chunk header, so the 8 bytes are skipped here.
    ByteReader r(w.Buffer().data() + 8, w.Size() - 8, "scenario");
    ASSERT_TRUE(ReadMapChunkBody(copy.get(), r));
    // The tile was placed at square (1, 2). Cell (25, 35) is square (2, 3), one to the right and
    // one down, hence part 1 + 2 = 3.
    EXPECT_EQ(GetBaseTileIndex(copy.get(), 25, 35), 1);
    EXPECT_EQ(GetBaseTilePart(copy.get(), 25, 35), 3);
    EXPECT_EQ(GetOverlayTileIndex(copy.get(), 0, 0), 2);
}

TEST(MapViewChunk, RefusesSlotsAndPartsOutsideTheirTables) {
    // Offsets count from the start of a 12-byte entry. Slot 9 lies beyond the four tiles, and 0x80
    // in the slot's second byte puts the whole number out of range.
    struct Case {
        size_t offset;
        uint8_t value;
        const char* field;
    } cases[] = {{0, 9, "slot"},
                 {1, 0x80, "slot"},
                 {2, 4, "part"},
                 {5, 10, "frame count"},
                 {7, 4, "footprint"}};
    for (const Case& c : cases) {
        fakes::Reset();
        auto view = MakeView(40, 40);
        ByteWriter w;
        WriteMapChunk(view.get(), w);
        auto bytes = w.Buffer();
        bytes[8 + 12 * 5 + c.offset] = c.value;  // the sixth base entry
        ByteReader r(bytes.data() + 8, bytes.size() - 8, "Map.scn");
        // Placed after the chunk was written, so grid and bytes differ at the first square. A
        // reader that stored entries as it went would overwrite it before reaching the bad sixth
        // entry.
        SetMapTile(view.get(), 0, 0, 1);
        EXPECT_FALSE(ReadMapChunkBody(view.get(), r)) << c.field;
        EXPECT_NE(GetMapViewError().find(c.field), std::string::npos) << GetMapViewError();
        // The error gives the start of the entry within the body, 5 * 12 = 60, whichever of its
        // bytes is bad.
        EXPECT_NE(GetMapViewError().find("offset 60"), std::string::npos) << GetMapViewError();
        EXPECT_EQ(GetBaseTileIndex(view.get(), 0, 0), 1) << "grid unchanged on error";
    }
}

TEST(MapViewSize, SizeClassesAndTheCeiling) {
    fakes::Reset();
    auto view = MakeView(64, 64);
    uint8_t header[332] = {};
    struct Case {
        int32_t width, height;
        bool accepted;
        int sizeClass;
    } cases[] = {{128, 128, true, 1},  {256, 192, true, 3}, {100, 80, true, 3},
                 {320, 320, false, 3}, {0, 64, false, 3},   {64, 257, false, 3}};
    // The cases share one view and their order matters: 100 x 80 is the last accepted size, and
    // the three refusals after it must leave that size and its class alone. 256 is still allowed,
    // 257 is not.
    for (const Case& c : cases) {
        tess::bytes::StoreU32(header + 76, static_cast<uint32_t>(c.width));
        tess::bytes::StoreU32(header + 80, static_cast<uint32_t>(c.height));
        EXPECT_EQ(SetMapSize(view.get(), header, sizeof header), c.accepted) << c.width;
        EXPECT_EQ(view->sizeClass, c.sizeClass) << c.width;
    }
    EXPECT_EQ(GetMapWidth(view.get()), 100);
    EXPECT_NE(GetMapViewError().find("refused"), std::string::npos);
    // The height sits at bytes 80 to 83, so an 80-byte header ends just before it, while the 84
    // bytes used for storing are exactly enough.
    EXPECT_FALSE(SetMapSize(view.get(), header, 80));
    uint8_t out[84] = {};
    EXPECT_TRUE(StoreMapSizeInHeader(view.get(), out, sizeof out));
    EXPECT_EQ(tess::bytes::LoadU32(out + 80), 80u);

    MapView refused;
    // The same size limit applies when a view is set up: a refused map size leaves the view not
    // ready.
    InitMapView(&refused, 0, 0, 800, 600, 0, 0, 800, 456, 320, 320);
    EXPECT_FALSE(IsMapViewReady(&refused));
    EXPECT_NE(GetMapViewError().find("320"), std::string::npos);
}

TEST(MapViewRamps, RampsArePackedForBothFormats) {
    fakes::Reset();
    // False packs 5-6-5 and true packs 5-5-5 with the top bit set. Shade 14 of ramp 0 becomes
    // 0x8945 in the first, and ramp 7's first shade, at index 7 * 15, becomes 0x9CE0 in the
    // second.
    BuildTeamColourRamps(false);
    // Ramp 0 shade 14: (138, 42, 42) in 5-6-5.
    EXPECT_EQ(GetTeamColourRamps()[14], (138 >> 3) << 11 | (42 >> 2) << 5 | (42 >> 3));
    fakes::Reset();
    BuildTeamColourRamps(true);
    EXPECT_EQ(GetTeamColourRamps()[7 * 15], 0x8000 | (60 >> 3) << 10 | (60 >> 3) << 5);
}

// The first view of a battle hands the ramps to the sprite drawing: side colour r draws its
// figures' side-coloured pixels in ramp r, whatever the table held before.
TEST(MapViewRamps, AViewHandsTheRampsToTheSpriteDrawing) {
    fakes::Reset();
    // Emptied first, so that matching colours can only have come from InitMapView.
    GetTeamColourTable() = {};
    MapView view;
    InitMapView(&view, 0, 0, 800, 600, 0, 0, 800, 456, 64, 64);
    const auto& ramps = GetTeamColourRamps();
    for (int r = 0; r < TeamRampCount; ++r) {
        for (int i = 0; i < TeamRampShades; ++i) {
            EXPECT_EQ(GetTeamColourTable()[static_cast<size_t>(r)][static_cast<size_t>(i)],
                      ramps[static_cast<size_t>(r * TeamRampShades + i)])
                << "ramp " << r << " shade " << i;
        }
    }
    // Two tables left at zero would also pass the loop; ramps that differ rule that out.
    EXPECT_NE(GetTeamColourTable()[0][14], GetTeamColourTable()[1][14]);
}

// The tile table read through the map view's loader from a "Terrain.rsq" written by the archive
// manager in a working folder of its own.
class MapViewTileArchive : public ::testing::Test {
protected:
    // Builds the archive in three steps: a bare header, then five members added through the
    // manager, then one byte changed directly in the file. The working folder has to change first,
    // because the archive and table names are relative.
    void SetUp() override {
        fakes::Reset();
        ResetFrameState();
        oldFolder_ = std::filesystem::current_path();
        // The process id keeps test processes running at the same time out of each other's
        // folders.
        folder_ = std::filesystem::temp_directory_path() /
                  ("tess-map-tiles-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_ / "members");
        std::filesystem::current_path(folder_);

        ByteWriter header;
        WriteArchiveHeader(header, 0, ArchiveHeaderSize);
        Write("Terrain.rsq", header.Buffer());
        GetFrameState().archiveManager = std::make_unique<ArchiveManager>();
        ASSERT_TRUE(GetArchiveManager()->InitArchiveManager());

        TileDefinition grass;
        grass.code = FourCC("TGR1");
        for (auto& c : grass.cells) c = {1, 0, 1, 0};
        grass.animated = 1;
        grass.frameCount = 4;
        grass.frameDurations[3] = 300;
        TileDefinition big;
        big.code = FourCC("TDI1");
        big.footprint = 1;
        big.cells[21] = {2, 10, 0, 0};
        TileDefinition damaged;
        damaged.code = FourCC("TDMG");
        AddTile("Grass01", Ter(grass));
        AddTile("Dirt01", Ter(big));
        AddTile("Damaged", Ter(damaged));
        std::vector<uint8_t> shortTile = Ter(grass);
        // Cut to 100 of the 1652 bytes before it is added, so the archive itself is consistent and
        // only the tile's length is wrong.
        shortTile.resize(100);
        AddTile("Short", shortTile);
        std::vector<uint8_t> badFootprint = Ter(big);
        badFootprint[1607] = 7;
        AddTile("BadFootprint", badFootprint);

        // A byte of the damaged member changes after the archive recorded its checksum.
        ArchiveManager& archives = *GetArchiveManager();
        // Opened just to learn where the member's data lies, and closed again before the file is
        // rewritten on disk.
        const int slot = archives.OpenArchive("Terrain.rsq", false, true);
        ASSERT_GE(slot, 0);
        uint32_t damagedAt = 0;
        for (const ArchiveDirEntry& e : archives.GetSlot(slot)->directory) {
            if (e.name == "Damaged.ter") damagedAt = e.dataOffset;
        }
        ASSERT_GT(damagedAt, 0u);
        archives.CloseArchiveSlot(slot);
        std::ifstream in("Terrain.rsq", std::ios::binary);
        std::vector<uint8_t> archive((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
        in.close();
        // XOR with a nonzero value is sure to change the byte, and the member keeps its length, so
        // the checksum is what has to catch it.
        archive.at(damagedAt + 20) ^= 0x5A;
        Write("Terrain.rsq", archive);
        // Stays open for the tests, whose LoadTileTable calls read the tiles from it.
        ASSERT_GE(archives.OpenArchive("Terrain.rsq", false, true), 0);
    }

    // The archive manager is dropped before its files are deleted, and the working folder is left
    // before it is removed. The error code form keeps a failed removal from throwing.
    void TearDown() override {
        ResetFrameState();
        std::filesystem::current_path(oldFolder_);
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }

    static std::vector<uint8_t> Ter(const TileDefinition& tile) {
        ByteWriter w;
        WriteTileDefinition(w, tile);
        return w.Buffer();
    }
    // The stream closes when the function returns, so the bytes are on file before the archive
    // manager reads them.
    static void Write(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    static void AddTile(const std::string& name, const std::vector<uint8_t>& bytes) {
        const std::string member = "members/" + name + ".ter";
        Write(member, bytes);
        // A failed ASSERT leaves only this helper; SetUp carries on with the next tile.
        ASSERT_TRUE(GetArchiveManager()->AddArchiveEntry("Terrain.rsq", member, 0, 1, 0))
            << GetArchiveManager()->GetArchiveErrorText();
    }

    std::filesystem::path folder_, oldFolder_;
};

TEST_F(MapViewTileArchive, LoadsTheTilesTheTerrainTableNames) {
    // The temporary stream closes at the end of this statement, before the loader opens the table.
    // Index 1 is skipped on purpose: the count must be 3, the highest index plus one.
    std::ofstream("Terrain.cfg") << "[TILES]\n0 Grass01 OwnPalette\n2 Dirt01 SharedPalette3\n"
                                    "[END]\n";
    auto owned = std::make_unique<MapView>();
    MapView& view = *owned;
    // An old tile in a slot the new table does not reach, to show that loading clears the slots
    // beyond it too.
    view.tiles[5].code = FourCC("TOLD");
    ASSERT_TRUE(LoadTileTable(&view)) << GetMapViewError();
    EXPECT_EQ(view.tileCount, 3);
    EXPECT_EQ(FindTileByCode(&view, FourCC("TGR1")), 0);
    EXPECT_EQ(FindTileByCode(&view, FourCC("TDI1")), 2);
    EXPECT_EQ(FindTileByCode(&view, FourCC("TOLD")), NoTile) << "the old table is cleared";
    EXPECT_EQ(view.tiles[0].frameCount, 4);
    EXPECT_EQ(view.tiles[0].frameDurations[3], 300u);
    EXPECT_EQ(view.tiles[0].cells[399].passability, 1);
    EXPECT_EQ(GetTileFootprint(&view, 2), 1);
    EXPECT_EQ(view.tiles[2].cells[21].kind, 10);
    EXPECT_EQ(view.ownPalette[0], 1);
    // SharedPalette3 means no palette of its own and membership of group 3.
    EXPECT_EQ(view.ownPalette[2], 0);
    EXPECT_EQ(view.paletteGroup[2], 3);
}

TEST_F(MapViewTileArchive, RefusesMissingShortDamagedAndMalformedTiles) {
    struct Case {
        const char* tile;
        const char* error;
    } cases[] = {{"Missing", "tile 'Missing.ter' is missing"},
                 {"Short", "tile 'Short.ter' is shorter than 1652 bytes"},
                 {"Damaged", "tile 'Damaged.ter' fails its checksum"},
                 {"BadFootprint", "footprint"}};
    for (const Case& c : cases) {
        // Clears the map state between cases, while the archive opened in SetUp has to stay
        // available.
        fakes::Reset();
        std::ofstream("Terrain.cfg", std::ios::trunc)
            << "[TILES]\n0 Grass01 OwnPalette\n1 " << c.tile << " OwnPalette\n[END]\n";
        auto view = std::make_unique<MapView>();
        EXPECT_FALSE(LoadTileTable(view.get())) << c.tile;
        // Tile 0 is valid in each case, yet one bad tile refuses the whole table and leaves no
        // partial count.
        EXPECT_EQ(view->tileCount, 0) << c.tile;
        EXPECT_NE(GetMapViewError().find(c.error), std::string::npos) << GetMapViewError();
        // The archive is named in lower case in the error, although it was opened as
        // "Terrain.rsq".
        EXPECT_NE(GetMapViewError().find("terrain.rsq"), std::string::npos) << GetMapViewError();
    }
}

}  // namespace
