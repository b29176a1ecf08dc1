// Feature.cfg, Terrain.cfg and TileNames.cfg: columns, palette lists, the tiles handed to the map
// view, and the editor's terrain palette.

#include <gtest/gtest.h>

#include "platform/bytes/bytes.h"
#include "terrain/grid/terrain_view.h"
#include "tests/world/types/type_tables_fixture.h"
#include "world/types/feature_types.h"
#include "world/types/terrain_tables.h"

namespace {
// Checks how the feature, terrain and tile name texts become tables, from single columns up to
// whole loads from files and an archive. LoadTileDefinition is replaced by a recorder that appends
// a TileCall to tileCalls, so the terrain tests can compare what the loader asked for without a
// map view. That list outlives a single test, which is why the terrain fixture empties it first.
// Parser tests use a local table, while the load tests read the program's shared ones.
struct TileCall {
    std::string name;
    int16_t index;
    uint8_t ownPalette;
    int16_t sharedPalette;
    // Lets EXPECT_EQ compare whole lists, so order, count and all four fields are checked at once.
    bool operator==(const TileCall&) const = default;
};
std::vector<TileCall> tileCalls;
}  // namespace

// Stands in for the map view: records what the terrain table asks it to load. (This definition
// takes the place of the game library's; see CMakeLists.txt.)
bool LoadTileDefinition(TerrainView* mapView, const std::string& name, int16_t index,
                        uint8_t ownPalette, int16_t sharedPalette) {
    (void)mapView;
    // The call is recorded before the result is decided, so a refused tile is in the list as well.
    tileCalls.push_back({name, index, ownPalette, sharedPalette});
    // The name "Broken" is the tests' way to make a tile fail to load.
    return name != "Broken";
}

namespace {
using tablestest::Columns;
using tess::bytes::FourCC;

class WorldTypesFeature : public tablestest::TypeTablesTest {};

std::string FeatureLine(const std::string& code, const std::string& digit,
                        const std::string& name) {
    // The two numbers are the same on all lines: one padded with blanks and one negative that
    // fills its five columns.
    return Columns({{4, code}, {11, digit}, {13, "   12"}, {19, "-3456"}, {25, name}}) + "\n";
}

TEST_F(WorldTypesFeature, FeatureColumnsAndLists) {
    const std::string text = "[FEATURES]\n" + FeatureLine("FTR1", "7", "Oak") +
                             FeatureLine("FTR2", "B", "A pine of many many years") +
                             FeatureLine("FRK1", "Z", "Rock") + FeatureLine("FRK2", "?", "Odd") +
                             "[PLANTS]\nFTR1\nFTR2\n[ROCKS]\nFRK1\nFXXX\nFRK2\n[STRUCTURES]\n"
                             "[MISC]\nFTR1\n[END]\n";
    FeatureTables t;
    KeyedTextFile file = Text(text);
    ASSERT_TRUE(ParseFeatureCfg(file, t));
    ASSERT_EQ(t.records.size(), 4u);
    EXPECT_EQ(t.records[0].classDigit, 7);
    // Class digits go on into the letters after 9, so B is 11 and Z is 35. "?" is neither, and
    // counts 0.
    EXPECT_EQ(t.records[1].classDigit, 11);
    EXPECT_EQ(t.records[2].classDigit, 35);
    EXPECT_EQ(t.records[3].classDigit, 0);  // reported
    EXPECT_EQ(t.records[0].value1, 12);
    EXPECT_EQ(t.records[0].value2, -3456);
    // The name is cut at 23 characters.
    EXPECT_EQ(t.records[1].name, "A pine of many many yea");
    // The lists hold indices into the records, not codes, and keep the order of the section's
    // lines.
    EXPECT_EQ(t.lists[0], (std::vector<uint16_t>{0, 1}));
    EXPECT_EQ(t.lists[1], (std::vector<uint16_t>{2, 3}));  // the unknown code is skipped
    EXPECT_TRUE(t.lists[2].empty());
    // FTR1 is also in the first list; a type may stand in more than one.
    EXPECT_EQ(t.lists[3], (std::vector<uint16_t>{0}));
    const std::string log = Log();
    // A bad class digit is only reported. The record stays, and the parse still succeeds.
    EXPECT_NE(log.find("Feature.cfg: [FEATURES] line 4: column 11 holds no class digit"),
              std::string::npos);
    EXPECT_NE(log.find("Feature.cfg: [ROCKS] line 2: \"FXXX\" is no feature type; skipped"),
              std::string::npos);

    // Without [END] the last section has nothing to close it, and that fails the parse even though
    // its lines are good.
    KeyedTextFile unclosed = Text("[FEATURES]\n" + FeatureLine("FTR1", "1", "Oak") +
                                  "[PLANTS]\n[ROCKS]\n[STRUCTURES]\n[MISC]\nFTR1\n");
    EXPECT_FALSE(ParseFeatureCfg(unclosed, t));
    EXPECT_NE(Log().find("Feature.cfg: the section [MISC] ends at the end of the file"),
              std::string::npos);
}

TEST_F(WorldTypesFeature, LoadFeatureCfgReadsTheRecords) {
    WriteFile("English/Feature.cfg", "[FEATURES]\n" + FeatureLine("FTR1", "1", "Oak") +
                                         FeatureLine("FTR2", "2", "A name of twenty chars") +
                                         "[PLANTS]\nFTR2\n[ROCKS]\n[STRUCTURES]\n[MISC]\n[END]\n");
    std::vector<samplegamedata::ArchiveMember> members;
    // The load looks up a type's record as the archive member named by its code plus ".FEA". The
    // footprint height is set so that a name running past its field would be seen to overwrite it.
    for (const char* code : {"FTR1", "FTR2"}) {
        FeatureTypeRecord r;
        r.SetU32(FeatureField::Code, FourCC(code));
        r.SetU8(FeatureField::FootprintHeight, 3);
        members.push_back({std::string(code) + ".FEA", Bytes(r)});
    }
    WriteArchive("GameData.rsq", members);
    // The archive has to be open before LoadFeatureCfg runs, because the type records come from
    // it.
    ASSERT_GE(GetArchiveManager()->OpenArchive("GameData.rsq", false, false), 0);

    ASSERT_NE(LoadFeatureCfg(), 0);
    EXPECT_EQ(GetTypeTablesState().features.typeCount, 2);
    EXPECT_EQ(GetFeatureCode(1), FourCC("FTR2"));
    // [PLANTS] names only FTR2, the second type, so entry 0 is index 1. Reading past the end of a
    // list gives NoFeatureIndex, and list 4, past the four sections, counts 0.
    EXPECT_EQ(GetFeatureListEntry(0, 0), 1);
    EXPECT_EQ(GetFeatureListEntry(0, 1), NoFeatureIndex);
    EXPECT_EQ(GetFeatureListCount(4), 0);
    EXPECT_EQ(FindFeatureCfgIndex(FourCC("FTR2")), 1);
    EXPECT_EQ(FindFeatureCfgIndex(FourCC("FZZZ")), NoFeatureIndex);
    EXPECT_EQ(GetFeatureClassDigit(FourCC("FTR2")), 2);
    // An unknown code gives class digit 0, while the index lookup answers with NoFeatureIndex.
    EXPECT_EQ(GetFeatureClassDigit(FourCC("FZZZ")), 0);
    const FeatureTypeRecord& r = GetTypeTablesState().features.types[1];
    // The type record has less room than the 23 characters of the cfg line: this name of 22
    // characters ends after 19.
    EXPECT_EQ(r.Text(FeatureField::Name, FeatureField::NameSize), "A name of twenty ch");
    EXPECT_EQ(r.U8(FeatureField::FootprintHeight), 3);  // the name stops before the footprint

    // A listed type without its record fails the load.
    WriteFile("English/Feature.cfg", "[FEATURES]\n" + FeatureLine("FNON", "1", "None") +
                                         "[PLANTS]\n[ROCKS]\n[STRUCTURES]\n[MISC]\n[END]\n");
    // The archive still holds only FTR1 and FTR2, so FNON has no member to load.
    EXPECT_EQ(LoadFeatureCfg(), 0);
    std::filesystem::remove("English/Feature.cfg");
    EXPECT_EQ(LoadFeatureCfg(), 0);
    EXPECT_NE(Log().find("Feature.cfg: the file cannot be read"), std::string::npos);
}

class WorldTypesTerrain : public tablestest::TypeTablesTest {
protected:
    void SetUp() override {
        // The base fixture is set up first; then the calls left by an earlier test are dropped.
        TypeTablesTest::SetUp();
        tileCalls.clear();
    }
};

TEST_F(WorldTypesTerrain, TilesGoToTheMapViewWithTheirPalettes) {
    // The lines go from good to bad: a palette word in lower case, one too short, an index out of
    // range, a shared palette without a number, and a line that is no tile at all. That last one
    // ends the reading, so tile 4 after it is never handed on.
    WriteFile(
        "Terrain.cfg",
        "/ tiles\n[TILES]\n0 Grass01 OwnPalette\n1 Grass02 ownpalette\n5 Dirt01 SharedPalette3\n"
        "2 Odd Short\n700 Far OwnPalette\n3 Bad SharedPaletteX\nnot a tile line\n"
        "4 After OwnPalette\n[LIST]\n[END]\n");
    // The result is 6 although only five tiles reach the map view.
    EXPECT_EQ(LoadTerrainCfg(nullptr), 6);
    // A palette word that cannot be read does not drop the tile: "Odd" and "Bad" are passed on
    // with both palette values 0. Only index 700 is left out.
    EXPECT_EQ(tileCalls, (std::vector<TileCall>{{"Grass01", 0, 1, 0},
                                                {"Grass02", 1, 1, 0},
                                                {"Dirt01", 5, 0, 3},
                                                {"Odd", 2, 0, 0},
                                                {"Bad", 3, 0, 0}}));
    const std::string log = Log();
    EXPECT_NE(log.find("Terrain.cfg: [TILES] line 4: the palette word \"Short\" is too short"),
              std::string::npos);
    EXPECT_NE(log.find("Terrain.cfg: [TILES] line 5: tile index 700 is outside 0-639; skipped"),
              std::string::npos);
    EXPECT_NE(log.find("Terrain.cfg: [TILES] line 6: the palette word \"SharedPaletteX\" names no"),
              std::string::npos);

    WriteFile("Terrain.cfg", "[TILES]\n0 Grass01 OwnPalette\n1 Broken OwnPalette\n[END]\n");
    // One tile refused by the map view makes the whole load return 0, as do a missing [TILES]
    // section and a missing file.
    EXPECT_EQ(LoadTerrainCfg(nullptr), 0);
    WriteFile("Terrain.cfg", "[LIST]\n[END]\n");
    EXPECT_EQ(LoadTerrainCfg(nullptr), 0);
    std::filesystem::remove("Terrain.cfg");
    EXPECT_EQ(LoadTerrainCfg(nullptr), 0);
}

TEST_F(WorldTypesTerrain, TileNamesBuildTheEditorPalette) {
    // A [LIST] line with " : " and a number is a tile, one without is a heading, and indentation
    // puts a heading below the top level.
    WriteFile("Terrain.cfg",
              "[TILES]\n0 Grass01 OwnPalette\n[LIST]\nGrassland\n Grass01 : 0\n Meadows\n"
              "  Grass02 : 1\nWater\n Water01 : 700\n Unnamed : 3\n[END]\n");
    WriteFile("English/TileNames.cfg",
              "[Grassland] Green lands\n[Grass01] Short grass\n[Meadows] Meadows\n"
              "[Grass02] Tall grass of the far meadows in the west\n");
    TilePalette& p = GetTypeTablesState().tilePalette;
    // No heading of this file uses entry 2, so the text can only disappear if the load clears the
    // old ones.
    p.headingTexts[2] = "left over";
    ASSERT_EQ(LoadTileNamesCfg(), 0);
    // Headings are numbered downwards from 0xFFFC in file order, and tiles stand as their index. A
    // heading's text is found at 0x10000 minus its marker: 0xFFFC gives 4, 0xFFFB gives 5 and
    // 0xFFFA gives 6.
    EXPECT_EQ(p.sequence,
              (std::vector<uint16_t>{0xFFFC, 0, 0xFFFB, 1, 0xFFFA, 3, PaletteEndMarker}));
    // The indented Meadows is missing here, as only headings without indentation belong to the top
    // level.
    EXPECT_EQ(p.topLevel, (std::vector<uint16_t>{0xFFFC, 0xFFFA, PaletteEndMarker}));
    // Both lengths leave out the end marker, so seven stored values count as 6.
    EXPECT_EQ(p.sequenceLength, 6);
    EXPECT_EQ(p.topLevelLength, 2);
    EXPECT_EQ(p.headingTexts[2], "");
    EXPECT_EQ(p.headingTexts[4], "Green lands");
    EXPECT_EQ(p.headingTexts[5], " Meadows");
    EXPECT_EQ(p.headingTexts[6], "Water");                       // no display name: its own text
    EXPECT_EQ(p.tileTexts[0], "  Short grass");                  // a blank, then the indented text
    EXPECT_EQ(p.tileTexts[1], "   Tall grass of the far mead");  // cut to 29 characters
    EXPECT_EQ(p.tileTexts[3], "  Unnamed");
    EXPECT_NE(Log().find("Terrain.cfg: [LIST] line 6: tile index 700 is outside the palette"),
              std::string::npos);

    std::filesystem::remove("English/TileNames.cfg");
    // 0xFFFF means failure. It comes back when TileNames.cfg is missing, and also when Terrain.cfg
    // has no [LIST] to build from.
    EXPECT_EQ(LoadTileNamesCfg(), 0xFFFF);
    WriteFile("English/TileNames.cfg", "[Grass01] Short grass\n");
    WriteFile("Terrain.cfg", "[TILES]\n0 Grass01 OwnPalette\n[END]\n");
    EXPECT_EQ(LoadTileNamesCfg(), 0xFFFF);
}

}  // namespace
