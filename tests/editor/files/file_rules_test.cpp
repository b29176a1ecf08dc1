// The file page's rules: map sizes, the values a new map starts from, the start-position check,
// the names of an exported random-map piece and where a scenario may be deleted.
#include "editor/files/file_rules.h"

#include <gtest/gtest.h>

#include "platform/bytes/bytes.h"
#include "scenario/events/event_table.h"
#include "world/sides/side_records.h"

namespace {

// A width that is a multiple of 64 from 64 to 512 gives width / 64 - 1, so 320 gives 4. The other
// widths tried here, such as 100, 576, 0 and -64, must hand back the current choice unchanged.
TEST(EditorMapSize, ChoiceFromWidthKeepsTheCurrentOneForOtherWidths) {
    struct Case {
        int width;
        int current;
        int choice;
    };
    // In the rows with a real size the current choice differs from the expected one, so a function
    // that just returned the current choice would fail. 65 is there to catch rounding: it must
    // keep 2 and not fall to the 0 of a 64-cell map.
    const Case cases[] = {
        {64, 3, 0},  {128, 0, 1}, {192, 0, 2}, {256, 0, 3}, {320, 0, 4}, {384, 0, 5}, {448, 0, 6},
        {512, 0, 7}, {100, 2, 2}, {576, 1, 1}, {0, 3, 3},   {-64, 1, 1}, {32, 0, 0},  {65, 2, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MapSizeChoiceForWidth(c.width, c.current), c.choice) << c.width;
    }
    // The round trip passes -1 as the current choice. No size has that choice, so a width that was
    // not recognised would come back as -1 and fail.
    for (int choice = 0; choice < MapSizeChoiceCount; ++choice) {
        EXPECT_EQ(MapSizeChoiceForWidth(MapCellsForSizeChoice(choice), -1), choice);
    }
    // One past choice 7, the 512-cell map, there is no size, and the answer is 0 cells rather than
    // 576.
    EXPECT_EQ(MapCellsForSizeChoice(8), 0);
}

TEST(EditorMapSize, TheSizeButtonCyclesTheFourSmallSizes) {
    int choice = 0;
    int cells[5];
    // The cells are read before the step, so five passes see choices 0, 1, 2 and 3 and then the
    // wrap back to 0.
    for (int& c : cells) {
        c = MapCellsForSizeChoice(choice);
        choice = NextNewMapSizeChoice(choice);
    }
    EXPECT_EQ(cells[0], 64);
    EXPECT_EQ(cells[1], 128);
    EXPECT_EQ(cells[2], 192);
    EXPECT_EQ(cells[3], 256);
    EXPECT_EQ(cells[4], 64);
    // A loaded 320-cell map's choice goes back to the first small size.
    EXPECT_EQ(NextNewMapSizeChoice(4), 0);
}

TEST(EditorNewMap, RulesTakeTheNewMapValuesAndKeepTheOtherBytes) {
    std::array<uint8_t, GameRulesSize> rules;
    // No expected value below is 0xAB, so a byte that still holds it was left alone and a byte
    // that reads 0 was really written.
    rules.fill(0xAB);
    SetNewMapRules(rules);
    struct Field {
        size_t at;
        int value;
    };
    const Field bytes[] = {{0, 1},  {1, 0},  {2, 0},  {3, 1},  {4, 0},  {6, 0},
                           {7, 0},  {9, 1},  {10, 0}, {18, 5}, {19, 0}, {20, 0},
                           {22, 0}, {23, 0}, {24, 1}, {26, 0}, {27, 0}, {28, 0}};
    for (const Field& f : bytes) EXPECT_EQ(rules[f.at], f.value) << "byte " << f.at;
    for (size_t at = 29; at <= 42; ++at) EXPECT_EQ(rules[at], 0) << "switch byte " << at;
    // Bytes 5, 8, 21 and 25 are single gaps between written ones, and 43 follows the last switch
    // byte. A reset that filled a whole range, or ran one byte too far, would show here.
    for (const size_t kept : {5u, 8u, 11u, 12u, 17u, 21u, 25u, 43u}) {
        EXPECT_EQ(rules[kept], 0xAB) << "byte " << kept;
    }
}

TEST(EditorNewMap, SidesStartActiveWithTheirOwnRaceAndColourAndNoStart) {
    for (int number = 0; number < SideRecordCount; ++number) {
        SideRecord side;
        // The fields set by hand start from values the reset has to change, such as team 3 to 0
        // and startX 12 to -1, so leaving one alone cannot pass.
        side.present = 0;
        side.team = 3;
        side.editorA = side.editorB = side.editorC = side.editorD = 1;
        side.startX = 12;
        side.startY = 40;
        side.randomStart = 1;
        side.editorE = side.editorF = 1;
        ResetSideForNewMap(side, number);
        EXPECT_EQ(side.present, 1);
        EXPECT_EQ(side.race, number);
        EXPECT_EQ(side.colour, number);
        EXPECT_EQ(side.team, 0);
        EXPECT_EQ(side.startingLevel, 2);
        EXPECT_EQ(side.aiLevel, 2);
        // Each of the four was set to 1, so a single one left alone makes the sum 1.
        EXPECT_EQ(side.editorA + side.editorB + side.editorC + side.editorD, 0);
        EXPECT_EQ(side.startX, -1);
        EXPECT_EQ(side.startY, -1);
        EXPECT_EQ(side.randomStart, 0);
        EXPECT_EQ(side.editorE + side.editorF, 0);
        // A new map's side has no start: a save warns first.
        EXPECT_TRUE(SideLacksStartPosition(side));
    }
}

TEST(EditorNewMap, EventTableKeepsOnlyTheDefaultEvent) {
    EventTable table;
    // The count says 9 while every entry is dirtied below. A reset that went by the count instead
    // of the table's capacity would leave Time 77 in any entry past it.
    table.count = 9;
    for (ScenarioEvent& e : table.events) {
        InitNewEvent(e);
        e.SetI16(event_field::Time, 77);
        e.SetI32(event_field::AreaX, 5);
        e.bytes[event_field::Done] = 1;
    }
    ResetEventTableForNewMap(table);
    EXPECT_EQ(table.count, 1);
    const ScenarioEvent& first = table.events[0];
    EXPECT_EQ(first.U16(event_field::ConditionKind), 10);
    EXPECT_EQ(first.bytes[event_field::Used], 1);
    EXPECT_EQ(first.I32(event_field::AreaX), -1);
    EXPECT_EQ(first.I32(event_field::AreaY), -1);
    EXPECT_EQ(first.I16(event_field::FireCount), 1);
    EXPECT_EQ(first.I16(event_field::FireLimit), 1);
    EXPECT_FALSE(first.SlotUsed(0));
    // The other entries are zeroed, not given the values of a new event: their AreaX is 0, where
    // the first entry has -1 for no cell.
    for (int i = 1; i < EventCapacity; ++i) {
        const ScenarioEvent& e = table.events[static_cast<size_t>(i)];
        ASSERT_EQ(e.bytes[event_field::Used], 0) << i;
        ASSERT_EQ(e.I16(event_field::Time), 0) << i;
        ASSERT_EQ(e.I32(event_field::AreaX), 0) << i;
        ASSERT_EQ(e.bytes[event_field::Done], 0) << i;
        ASSERT_EQ(e.I16(event_field::FireCount), 0) << i;
    }
    EXPECT_EQ(CountEvents(table), 1);
}

TEST(EditorStartPositions, OnlyAnActiveSideWithoutACellWarns) {
    struct Case {
        uint8_t present;
        int32_t x, y;
        bool warns;
    };
    // One coordinate of -1 is enough to lack a start, while cell 0, 0 is a real one. The row with
    // present 2 shows that only the value 1 counts as active, not any nonzero value.
    const Case cases[] = {{1, -1, -1, true}, {1, 5, -1, true},   {1, -1, 5, true},
                          {1, 0, 0, false},  {0, -1, -1, false}, {2, -1, -1, false}};
    for (const Case& c : cases) {
        SideRecord side;
        side.present = c.present;
        side.startX = c.x;
        side.startY = c.y;
        EXPECT_EQ(SideLacksStartPosition(side), c.warns)
            << int(c.present) << " " << c.x << " " << c.y;
    }
}

TEST(EditorPieceExport, NamesFitTheHeaderAndASecondExportDoesNotPrefixTwice) {
    struct Case {
        int key;
        const char* headerName;
        bool ok;
        const char* pieceFile;
        const char* scenarioName;
    };
    // An empty pieceFile with ok true, as for W, means that this kind has no piece file. The
    // prefix length decides the longest name: "DIRT\MAPS\" has 10 characters, so 21 more still fit
    // the 31 that the same name overruns under the 11 of "GRASS\MAPS\".
    const Case cases[] = {
        {'G', "Hills", true, "Grass\\Goms\\Hills.GOM", "GRASS\\MAPS\\Hills"},
        {'g', "Hills", true, "Grass\\Goms\\Hills.GOM", "GRASS\\MAPS\\Hills"},
        {'D', "Hills", true, "Dirt\\Goms\\Hills.GOM", "DIRT\\MAPS\\Hills"},
        {'r', "Hills", true, "Rock\\Goms\\Hills.GOM", "ROCK\\MAPS\\Hills"},
        {'W', "Hills", true, "", "WATER\\MAPS\\Hills"},
        // The header kept a prefixed name: the bare name is prefixed once.
        {'G', "GRASS\\MAPS\\Hills", true, "Grass\\Goms\\Hills.GOM", "GRASS\\MAPS\\Hills"},
        {'G', "grass\\maps\\GRASS\\MAPS\\Hills", true, "Grass\\Goms\\Hills.GOM",
         "GRASS\\MAPS\\Hills"},
        {'D', "GRASS\\MAPS\\Hills", true, "Dirt\\Goms\\Hills.GOM", "DIRT\\MAPS\\Hills"},
        // 11 + 20 characters fit the 31 of the field, 11 + 21 do not.
        {'G', "ABCDEFGHIJKLMNOPQRST", true, "Grass\\Goms\\ABCDEFGHIJKLMNOPQRST.GOM",
         "GRASS\\MAPS\\ABCDEFGHIJKLMNOPQRST"},
        {'G', "ABCDEFGHIJKLMNOPQRSTU", false, "", ""},
        {'D', "ABCDEFGHIJKLMNOPQRSTU", true, "Dirt\\Goms\\ABCDEFGHIJKLMNOPQRSTU.GOM",
         "DIRT\\MAPS\\ABCDEFGHIJKLMNOPQRSTU"},
        // Names that would leave the folder, or none.
        {'G', "", false, "", ""},
        {'G', "GRASS\\MAPS\\", false, "", ""},
        {'G', "..\\x", false, "", ""},
        {'G', "a/b", false, "", ""},
    };
    for (const Case& c : cases) {
        PieceExport kind;
        ASSERT_TRUE(FindPieceExport(c.key, kind)) << char(c.key);
        // The filler shows that a successful call writes both strings; for W it must even empty
        // pieceFile.
        std::string pieceFile = "unchanged", scenarioName = "unchanged";
        const bool ok = BuildPieceExportNames(kind, c.headerName, pieceFile, scenarioName);
        EXPECT_EQ(ok, c.ok) << char(c.key) << " " << c.headerName;
        // The names are compared only when the export is expected and succeeded, so this test
        // fixes nothing about what a refused call leaves in them.
        if (!ok || !c.ok) continue;
        EXPECT_EQ(pieceFile, c.pieceFile);
        EXPECT_EQ(scenarioName, c.scenarioName);
        EXPECT_LE(scenarioName.size(), 31u);
    }
    PieceExport none;
    // 0x147 has the low byte 0x47, which is 'G'. A key cut down to a char before the lookup would
    // be wrongly found.
    for (const int key : {int{'X'}, int{'i'}, 0, -1, 0x147})
        EXPECT_FALSE(FindPieceExport(key, none)) << key;
}

TEST(EditorDelete, OnlyTheUsersOwnScenarioFolder) {
    const std::string user = "/home/p/Vornhalt Tessarund II\\Scenario";
    const std::string install = "/opt/game\\Scenario";
    struct Case {
        std::string path;
        std::string userFolder;
        bool may;
    };
    // The file must lie directly in the user's folder: a subfolder, the bare folder and a name
    // without a folder are all refused. Letter case and the kind of slash make no difference, as
    // the second row shows, and an empty user folder permits nothing.
    const Case cases[] = {
        {user + "\\EdTest.SCN", user, true},
        {"/HOME/p/vornhalt tessarund ii/scenario/EdTest.SCN", user, true},
        {install + "\\Greenfield.SCN", user, false},
        {user + "\\Sub\\EdTest.SCN", user, false},
        {user + "\\", user, false},
        {"EdTest.SCN", user, false},
        // Without user folders both are one folder: the installation's scenarios stay.
        {install + "\\Greenfield.SCN", install, false},
        {user + "\\EdTest.SCN", "", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MayDeleteScenarioPath(c.path, c.userFolder, install), c.may) << c.path;
    }
}

}  // namespace
