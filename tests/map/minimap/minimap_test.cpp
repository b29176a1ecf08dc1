// The minimap's layers drawn on an in-memory display over a small battle world: terrain sampling
// by map size, the view rectangle, unit and building markers with what was seen, feature icons,
// shroud and fog, and the scenario preview.
#include "map/minimap/minimap.h"

#include <gtest/gtest.h>

#include <memory>

#include "map/fog/fog_of_war.h"
#include "map/map_operations.h"
#include "map/terrain/tile_bitmaps.h"
#include "map/view/map_view.h"
#include "platform/bytes/bytes.h"
#include "tests/graphics/graphics_fixture.h"
#include "tests/map/minimap/minimap_catalogue.h"
#include "tests/map/terrain/terrain_test_support.h"
#include "tests/world/world_builder.h"
#include "world/buildings/building.h"
#include "world/sides/side_records.h"
#include "world/types/type_tables_state.h"
#include "world/units/unit.h"

namespace {

using tess::display::PixelFormat;

// The tile bitmap's pixel index of a cell of the square: one palette colour per cell, 0..189 over
// the first square and its part 3.
uint8_t CellIndex(int px, int py) {
    return static_cast<uint8_t>((px / 32 + 20 * (py / 24)) % 251);
}

class MinimapTest : public ::testing::TestWithParam<PixelFormat> {
protected:
    void SetUp() override {
        ASSERT_TRUE(fixture_.Start(MinimapCatalogue(), 1)) << fixture_.Failure();
    }
    // A world of that map size whose every square shows the test tile, and the minimap loaded.
    void Start(int mapCells, int mapHeight = 0) {
        world_ = std::make_unique<world_test::WorldBuilder>(mapCells);
        MapView& v = View();
        if (mapHeight > 0) v.mapHeight = mapHeight;
        v.tileCount = 2;
        v.ownPalette[0] = v.ownPalette[1] = 1;
        v.pixelFormat555 = fixture_.Is555() ? 1 : 0;
        v.bitmapBudget = 64 * 1024 * 1024;
        for (auto& e : v.grid[1]) e.slot = -1;
        const std::vector<uint8_t> file = terraintest::MakeBitmap(640, 480, CellIndex);
        ASSERT_TRUE(ConvertTileBitmap(&v, file.data(), file.size(), "T.BMP", false, 0))
            << GetMapViewError();
        v.tiles[0].bitmapLoaded = 1;
        for (int side = 0; side < SideCount; ++side) GetSideRecord(side)->colour = side % 6;
        ASSERT_EQ(LocalSide(), 0);
        ASSERT_TRUE(InitMinimap(0, 20, 456));
    }
    void TearDown() override { EndWorld(); }
    void EndWorld() {
        FreeMinimapPictures();
        FreeFogOfWar();
        GetTypeTablesState().features.records.clear();
        world_.reset();
    }
    MapView& View() { return *GetMapView(); }
    uint16_t Pixel(int32_t picture, int x, int y) { return fixture_.Pixel(picture, x, y); }
    uint16_t Key() { return MinimapColoursFor(fixture_.Is555()).key; }
    // The palette colour of a terrain index as the minimap packs it.
    uint16_t TerrainColour(int index) {
        const ShadedPaletteSet* set = GetTilePaletteSet(GetMapView(), 0);
        const uint16_t c = set->Palette(0)[index];
        if (fixture_.Is555()) return static_cast<uint16_t>(c | 0x8000);
        return static_cast<uint16_t>(c & 0xF81F) | ((c >> 6 & 0x1F) << 6);
    }

    graphicstest::GraphicsFixture fixture_{GetParam()};
    std::unique_ptr<world_test::WorldBuilder> world_;
};

TEST_P(MinimapTest, TerrainSamplesCellsByMapSize) {
    struct Case {
        int width, height;
        int pixelX, pixelY;  // a pixel of the layer
        int cellX, cellY;    // the cell it shows
    };
    const Case cases[] = {
        // 64 cells: each cell is a 2 x 2 block.
        {64, 64, 6, 4, 3, 2},
        {64, 64, 7, 5, 3, 2},
        // 128 cells: one pixel each.
        {128, 128, 9, 3, 9, 3},
        // 192 cells: two cells of every three.
        {192, 192, 2, 3, 3, 4},
        {192, 192, 3, 2, 4, 3},
        // 256 cells: every second cell of every second row.
        {256, 256, 5, 3, 10, 6},
        {256, 256, 127, 127, 254, 254},
        // A map twice as wide as high fills the picture on both axes.
        {128, 64, 9, 7, 9, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.width << "x" << c.height << " pixel " << c.pixelX << "," << c.pixelY);
        Start(c.width, c.width != c.height ? c.height : 0);
        ASSERT_TRUE(DrawMinimapTerrain(1, -1, -1, -1, -1));
        const int index = CellIndex(c.cellX % 10 * 32, c.cellY % 10 * 24);
        EXPECT_EQ(Pixel(MinimapTerrainPicture, c.pixelX, c.pixelY), TerrainColour(index));
        EndWorld();
    }
}

TEST_P(MinimapTest, CellColourAveragesTheTileAndSeesThroughTheOverlay) {
    Start(64);
    MapView& v = View();
    // Square (1, 1) shows part 3 of the tile: columns from 320, rows from 240.
    v.grid[0][1 * GridSquares + 1].part = 3;
    EXPECT_EQ(GetCellMinimapColour(12, 13), TerrainColour(CellIndex(320 + 64, 240 + 72)));
    // An overlay whose cell is half see-through (255) and half colour 40: the mean of the base
    // and colour 40.
    const std::vector<uint8_t> overlay =
        terraintest::MakeBitmap(640, 480, [](int x, int) { return x % 2 == 0 ? 255 : 40; });
    ASSERT_TRUE(ConvertTileBitmap(&v, overlay.data(), overlay.size(), "O.BMP", false, 1));
    v.tiles[1].bitmapLoaded = 1;
    v.grid[1][0].slot = 1;
    const bool is555 = fixture_.Is555();
    auto split = [is555](uint16_t c) {
        return is555 ? std::array<int, 3>{c >> 10 & 31, c >> 5 & 31, c & 31}
                     : std::array<int, 3>{c >> 11 & 31, c >> 6 & 31, c & 31};
    };
    const auto base = split(TerrainColour(CellIndex(0, 0)));
    const auto top = split(TerrainColour(40));
    const int shift = is555 ? 5 : 6;
    const int expected = (is555 ? 0x8000 : 0) | (base[0] + top[0]) / 2 << (shift + 5) |
                         (base[1] + top[1]) / 2 << shift | (base[2] + top[2]) / 2;
    EXPECT_EQ(GetCellMinimapColour(0, 0), expected);
    // An overlay tile without a bitmap has no colour.
    v.grid[1][GridSquares].slot = 1;
    v.tileBitmaps[1].reset();
    EXPECT_EQ(GetCellMinimapColour(10, 0), -1);
}

TEST_P(MinimapTest, ViewRectangleKeepsItsSizeInsideThePicture) {
    struct SizeCase {
        int screenWidth, cells;
        int width, height;
    };
    const SizeCase sizes[] = {{800, 64, 50, 38},
                              {1024, 128, 32, 26},
                              {1280, 192, 26, 21},
                              {1600, 256, 25, 20},
                              {640, 256, 12, 9}};
    for (const SizeCase& s : sizes) {
        int w = 0, h = 0;
        MinimapViewRectSize(s.screenWidth, s.cells, s.cells, w, h);
        EXPECT_EQ(w, s.width) << s.screenWidth << " " << s.cells;
        EXPECT_EQ(h, s.height) << s.screenWidth << " " << s.cells;
    }
    Start(128);  // 800 wide: 25 x 19
    const uint16_t frame = MinimapColoursFor(fixture_.Is555()).viewFrame;
    struct PlaceCase {
        int cx, cy, left, top;
    };
    const PlaceCase places[] = {{64, 64, 52, 55}, {0, 0, 0, 0}, {127, 127, 102, 108}};
    for (const PlaceCase& p : places) {
        SCOPED_TRACE(testing::Message() << "centre " << p.cx << "," << p.cy);
        ASSERT_TRUE(DrawMinimapViewRect(p.cx, p.cy));
        EXPECT_EQ(Pixel(MinimapViewRectPicture, p.left, p.top), frame);
        EXPECT_EQ(Pixel(MinimapViewRectPicture, p.left + 24, p.top + 18), frame);
        EXPECT_EQ(Pixel(MinimapViewRectPicture, p.left + 1, p.top + 1), Key());
        EXPECT_EQ(Pixel(MinimapViewRectPicture, p.left + 25, p.top + 18), Key());
    }
}

TEST_P(MinimapTest, UnitMarkersFollowConcealmentOwnerOnlyAndColourSets) {
    Start(64);
    world_->AddArmyType("AUIX", 0);
    world_->AddArmyType("ACSH", 0);  // an animal
    const MinimapColours c = MinimapColoursFor(fixture_.Is555());
    struct Case {
        const char* code;
        int side, x, y;
        uint8_t concealed, ownerOnly, alternative;
        int16_t colourSide;
        int16_t hitPoints;
        int pixelX, pixelY;
        uint16_t expected;  // 0: the key colour
    };
    const Case cases[] = {
        {"AUIX", 1, 10, 10, 0, 0, 0, -1, 10, 20, 20, c.setB[1]},
        {"AUIX", 2, 12, 10, 0, 0, 1, -1, 10, 24, 20, c.setA[2]},
        {"AUIX", 1, 14, 10, 1, 0, 0, -1, 10, 28, 20, 0},            // concealed
        {"AUIX", 0, 16, 10, 1, 1, 0, -1, 10, 32, 20, c.setB[0]},    // concealed, own, owner-only
        {"AUIX", 3, 18, 10, 0, 1, 0, -1, 10, 36, 20, 0},            // owner-only, another side
        {"AUIX", 3, 20, 10, 0, 1, 0, 0, 10, 40, 20, c.setB[0]},     // shows the local colour
        {"ACSH", 1, 22, 10, 0, 0, 0, -1, 10, 44, 20, 0},            // an animal
        {"AUIX", 6, 63, 63, 0, 0, 0, -1, 10, 126, 126, c.setB[6]},  // kept inside the picture
    };
    for (const Case& k : cases) {
        Unit* u = world_->AddUnit(k.code, k.side, k.x, k.y, k.hitPoints);
        ASSERT_NE(u, nullptr);
        u->concealed = k.concealed;
        u->ownerOnly = k.ownerOnly;
        u->alternativeColour = k.alternative;
        u->colourSide = k.colourSide;
    }
    Unit* dead = world_->AddUnit("AUIX", 1, 30, 30);
    dead->state = ObjectStateDead;
    ASSERT_TRUE(DrawMinimapUnitMarkers());
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "unit at " << k.x << "," << k.y);
        const uint16_t expected = k.expected == 0 ? Key() : k.expected;
        EXPECT_EQ(Pixel(MinimapUnitPicture, k.pixelX, k.pixelY), expected);
        EXPECT_EQ(Pixel(MinimapUnitPicture, k.pixelX + 1, k.pixelY + 1), expected);
    }
    EXPECT_EQ(Pixel(MinimapUnitPicture, 60, 60), Key());
}

// The editor's event-position markers have their own layer, four pixels square, kept inside.
TEST_P(MinimapTest, EventMarkersAreDrawnIntoTheEditorsFirstLayer) {
    Start(64);
    const uint16_t colour = MinimapColoursFor(fixture_.Is555()).editorA;
    MapSprite near, corner;
    near.cellX = near.cellY = 10;
    corner.cellX = corner.cellY = 63;
    const MapSprite* markers[3] = {&near, nullptr, &corner};
    ASSERT_TRUE(DrawMinimapEventMarkers(markers, 3));
    EXPECT_EQ(Pixel(MinimapEditorLayerAPicture, 20, 20), colour);
    EXPECT_EQ(Pixel(MinimapEditorLayerAPicture, 23, 23), colour);
    EXPECT_EQ(Pixel(MinimapEditorLayerAPicture, 24, 24), Key());
    EXPECT_EQ(Pixel(MinimapEditorLayerAPicture, 127, 127), colour);
    EXPECT_EQ(Pixel(MinimapEditorLayerAPicture, 60, 60), Key());
    // Drawn again without them, the layer is blank.
    const MapSprite* none[1] = {nullptr};
    ASSERT_TRUE(DrawMinimapEventMarkers(none, 1));
    EXPECT_EQ(Pixel(MinimapEditorLayerAPicture, 20, 20), Key());
}

TEST_P(MinimapTest, BuildingSeenOnceKeepsItsMarkerAndOwnerUnderFogAndTheDrawingOnlyReads) {
    Start(64);
    world_->AddBuildingType("BHOU", 2, 2);
    world_->AddBuildingType("BTOW", 1, 4);
    FogOfWar* fog = MakeFogOfWar(1, 0, false);
    ASSERT_NE(fog, nullptr);
    const MinimapColours c = MinimapColoursFor(fixture_.Is555());
    Building* house = world_->AddBuilding("BHOU", 2, 10, 10);
    Building* tower = world_->AddBuilding("BTOW", 1, 20, 10);
    tower->SetRecI16(building_record::TowerAttack, 5);
    house->sprite->visible = tower->sprite->visible = 0;
    house->sprite->discovered = tower->sprite->discovered = 0;
    // Never seen: nothing.
    UpdateMinimapBuildingSightings();
    ASSERT_TRUE(DrawMinimapBuildingMarkers(0));
    EXPECT_EQ(Pixel(MinimapBuildingPicture, 20, 20), Key());
    EXPECT_EQ(Pixel(MinimapBuildingPicture, 40, 20), Key());
    // Seen: the house 2 x 2 in its owner's colour, the tower 4 x 4 split along the diagonal.
    fog->Display(10, 10).seen = 1;
    tower->sprite->visible = 1;
    // The drawing, on the render thread, only reads: what was seen counts once the main thread
    // took the sightings.
    ASSERT_TRUE(DrawMinimapBuildingMarkers(0));
    EXPECT_EQ(Pixel(MinimapBuildingPicture, 40, 20), Key());
    EXPECT_EQ(house->sprite->discovered, 0);
    EXPECT_EQ(tower->sprite->discovered, 0);
    UpdateMinimapBuildingSightings();
    EXPECT_EQ(house->sprite->discovered, 1);
    ASSERT_TRUE(DrawMinimapBuildingMarkers(0));
    EXPECT_EQ(Pixel(MinimapBuildingPicture, 21, 21), c.setB[2]);
    EXPECT_EQ(Pixel(MinimapBuildingPicture, 22, 22), Key());
    EXPECT_EQ(Pixel(MinimapBuildingPicture, 40, 20), c.setB[1]);
    EXPECT_EQ(Pixel(MinimapBuildingPicture, 43, 20), c.fighting[1]);
    EXPECT_EQ(Pixel(MinimapBuildingPicture, 40, 22), c.setB[1]);
    EXPECT_EQ(Pixel(MinimapBuildingPicture, 41, 22), c.fighting[1]);
    EXPECT_EQ(Pixel(MinimapBuildingPicture, 40, 23), c.fighting[1]);
    // Fog covers the house and it changes hands: the old owner stays until it is seen again.
    fog->Display(10, 10).seen = 0;
    house->owner = 3;
    house->alternativeColour = 1;
    UpdateMinimapBuildingSightings();
    ASSERT_TRUE(DrawMinimapBuildingMarkers(0));
    EXPECT_EQ(Pixel(MinimapBuildingPicture, 20, 20), c.setA[2]);
    fog->Display(10, 10).seen = 1;
    ASSERT_TRUE(DrawMinimapBuildingMarkers(0));
    EXPECT_EQ(Pixel(MinimapBuildingPicture, 20, 20), c.setA[2]);
    EXPECT_EQ(house->ownerWords[1], 2);
    UpdateMinimapBuildingSightings();
    ASSERT_TRUE(DrawMinimapBuildingMarkers(0));
    EXPECT_EQ(Pixel(MinimapBuildingPicture, 20, 20), c.setA[3]);
    // A non-zero flag leaves the layer alone.
    tower->sprite->visible = 0;
    fog->Display(10, 10).seen = 0;
    house->owner = 4;
    UpdateMinimapBuildingSightings();
    EXPECT_TRUE(DrawMinimapBuildingMarkers(1));
    EXPECT_EQ(Pixel(MinimapBuildingPicture, 20, 20), c.setA[3]);
}

TEST_P(MinimapTest, UnitUnderFogIsGreyedByTheFogLayerAndShroudHidesTheUnexplored) {
    Start(64);
    FogOfWar* fog = MakeFogOfWar(1, 1, false);
    ASSERT_NE(fog, nullptr);
    world_->AddArmyType("AUIX", 0);
    world_->AddUnit("AUIX", 1, 10, 10);
    for (int x = 0; x < 64; ++x) {
        for (int y = 0; y < 64; ++y) {
            fog->Display(x, y) = {x < 32 ? uint8_t{1} : uint8_t{0},
                                  y < 32 ? uint8_t{1} : uint8_t{0}, 0, 0};
            fog->Vision(x, y) = fog->Display(x, y);
        }
    }
    fog->Display(10, 10).seen = 0;
    ASSERT_TRUE(DrawMinimapTerrain(1, -1, -1, -1, -1));
    ASSERT_TRUE(DrawMinimapUnitMarkers());
    ASSERT_TRUE(DrawMinimapFog());
    ASSERT_TRUE(DrawMinimapShroud());
    const MinimapColours c = MinimapColoursFor(fixture_.Is555());
    EXPECT_EQ(Pixel(MinimapUnitPicture, 20, 20), c.setB[1]);
    EXPECT_EQ(Pixel(MinimapFogPicture, 20, 20), FogShade(Pixel(MinimapTerrainPicture, 20, 20), 0));
    EXPECT_EQ(Pixel(MinimapFogPicture, 21, 21), FogShade(Pixel(MinimapTerrainPicture, 21, 21), 0));
    EXPECT_EQ(Pixel(MinimapFogPicture, 22, 20), Key());    // the seen cell next to it
    EXPECT_NE(Pixel(MinimapFogPicture, 64, 0), Key());     // columns 32 on are fogged
    EXPECT_EQ(Pixel(MinimapShroudPicture, 0, 63), Key());  // rows up to 31 are explored
    EXPECT_EQ(Pixel(MinimapShroudPicture, 0, 64), c.shroud);
    EXPECT_EQ(Pixel(MinimapShroudPicture, 127, 127), c.shroud);
}

TEST_P(MinimapTest, FeatureIconsByClassCutAtTheEdge) {
    Start(64);
    world_->AddFeatureType(1, 1);
    auto& records = GetTypeTablesState().features.records;
    records.push_back({"rock", "FRKA", 2, tess::bytes::FourCC("FRKA"), 0, 0});
    records.push_back({"tree", "FPTA", 11, tess::bytes::FourCC("FPTA"), 0, 0});
    records.push_back({"bush", "FPBA", 8, tess::bytes::FourCC("FPBA"), 0, 0});
    world_->AddFeature("FRKA", 10, 10);
    world_->AddFeature("FPTA", 30, 10);
    world_->AddFeature("FPBA", 10, 30);
    world_->AddFeature("FPTA", 62, 63);
    ASSERT_TRUE(RedrawMinimapFeatures());
    const uint16_t small = fixture_.Colour(0, 0xF8, 0);
    const uint16_t large = fixture_.Colour(0xF8, 0xF8, 0);
    // Class 2: the icon from column 5 of the small strip, drawn with its key.
    EXPECT_EQ(Pixel(MinimapFeaturePicture, 20, 20), Key());
    EXPECT_EQ(Pixel(MinimapFeaturePicture, 21, 20), small);
    EXPECT_EQ(Pixel(MinimapFeaturePicture, 24, 24), small);
    EXPECT_EQ(Pixel(MinimapFeaturePicture, 25, 20), Key());
    // Class 11: 10 x 8 from the large strip.
    EXPECT_EQ(Pixel(MinimapFeaturePicture, 69, 27), large);
    EXPECT_EQ(Pixel(MinimapFeaturePicture, 70, 20), Key());
    // Class 8 has no icon.
    EXPECT_EQ(Pixel(MinimapFeaturePicture, 20, 60), Key());
    // At the corner only what fits is drawn.
    EXPECT_EQ(Pixel(MinimapFeaturePicture, 127, 127), large);
}

TEST_P(MinimapTest, PictureStaysLockedWhileLoadedAndLayersStartBlank) {
    Start(64);
    Display& d = fixture_.display();
    int32_t pitch = 0;
    EXPECT_EQ(d.LockPicture(MinimapBlankPicture, nullptr, &pitch), nullptr);
    for (const int32_t layer :
         {MinimapUnitPicture, MinimapFogPicture, MinimapOverlayLayerPicture}) {
        EXPECT_EQ(Pixel(layer, 0, 0), Key()) << layer;
        EXPECT_EQ(Pixel(layer, 127, 127), Key()) << layer;
    }
    EXPECT_TRUE(InitMinimap(0, 0, 0));  // loaded already
    EXPECT_TRUE(FreeMinimapPictures());
    EXPECT_FALSE(GetMinimapState().loaded);
    EXPECT_FALSE(DrawMinimapUnitMarkers());
    // Released and unlocked: it loads and locks again.
    EXPECT_TRUE(InitMinimap(0, 0, 0));
}

TEST_P(MinimapTest, ScenarioPreviewIsOneChunkOf24BitPixels) {
    Start(64);
    tess::bytes::ByteWriter none;
    FreeMinimapPictures();
    EXPECT_FALSE(RenderScenarioPreview(none));
    EXPECT_TRUE(none.Take().empty());
    ASSERT_TRUE(InitMinimap(0, 0, 0));
    ASSERT_TRUE(DrawMinimapTerrain(1, -1, -1, -1, -1));
    tess::bytes::ByteWriter file;
    ASSERT_TRUE(RenderScenarioPreview(file));
    const std::vector<uint8_t> bytes = file.Take();
    ASSERT_EQ(bytes.size(), 49160u);
    EXPECT_EQ(tess::bytes::LoadU32(bytes.data()), tess::bytes::FourCC("SM24"));
    EXPECT_EQ(tess::bytes::LoadU32(bytes.data() + 4), 49160u);
    const uint16_t pixel = Pixel(MinimapTerrainPicture, 5, 7);
    EXPECT_EQ(PreviewPixelToColour(bytes.data() + 8 + (7 * 128 + 5) * 3, fixture_.Is555()), pixel);
}

TEST(MinimapPreviewPixel, From565To555LosesOnlyTheLowGreenBit) {
    for (const uint16_t c : {0x0000, 0xFFFF, 0xF81F, 0x07E0, 0x0020, 0x1234, 0xABCD}) {
        uint8_t bgr[3];
        PreviewPixelFromColour(c, false, bgr);
        const uint16_t back = PreviewPixelToColour(bgr, false);
        EXPECT_EQ(back, c) << std::hex << c;
        const uint16_t as555 = PreviewPixelToColour(bgr, true);
        const uint16_t expected =
            static_cast<uint16_t>(0x8000 | (c >> 11) << 10 | (c >> 6 & 0x1F) << 5 | (c & 0x1F));
        EXPECT_EQ(as555, expected) << std::hex << c;
    }
}

TEST(MinimapInit, RefusesLayersSmallerThanTheMinimap) {
    graphicstest::GraphicsFixture fixture(PixelFormat::Rgb565);
    ASSERT_TRUE(fixture.Start(MinimapCatalogue(64), 1)) << fixture.Failure();
    EXPECT_FALSE(InitMinimap(1, 0, 0));
    EXPECT_FALSE(GetMinimapState().loaded);
    FreeMinimapPictures();
}

TESS_GRAPHICS_LAYOUTS(MinimapTest);

}  // namespace
