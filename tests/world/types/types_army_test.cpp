// Army.cfg: the columns of a type line, the class letters, the editor list's markers, malformed
// files, and loading the types with their records.

#include <gtest/gtest.h>

#include "platform/bytes/bytes.h"
#include "tests/world/types/type_tables_fixture.h"
#include "world/types/army_types.h"
#include "world/types/display_names.h"

namespace {
using tablestest::Columns;
using tess::bytes::FourCC;

class WorldTypesArmy : public tablestest::TypeTablesTest {};

std::string Lines(const std::vector<std::string>& lines) {
    // An empty list gives an empty text, which leaves a section with its header only.
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

std::string TypeLine(const std::string& code) {
    // Everything between code and name is blank, not "-". The parser takes a blank in a yes/no
    // column as a yes, so these types have flagE and their race flags set; use "-" where a test
    // needs them off.
    return Columns({{4, code}, {56, "Name of " + code}});
}

std::vector<std::string> Heroes(int count) {
    std::vector<std::string> heroes;
    // Codes run AHAX, AHBX, AHCX and so on, so hero number i can be found by its third letter.
    // With 12 heroes the last one is AHLX.
    for (int i = 0; i < count; ++i)
        heroes.push_back(TypeLine(std::string("AH") + char('A' + i) + "X"));
    return heroes;
}

// Builds a complete file with the sections in the order ARMIES, HEROES, HEADINGS, LIST. The list
// text must bring its own line ends. With closeList false the [END] line is left out, so that
// [LIST] runs to the end of the file.
std::string ArmyCfg(const std::vector<std::string>& armies, const std::vector<std::string>& heroes,
                    const std::string& list = "", bool closeList = true) {
    return "/ test table\n[ARMIES]\n" + Lines(armies) + "[HEROES]\n" + Lines(heroes) +
           "[HEADINGS]\n    First\n    Second\n[LIST]\n" + list + (closeList ? "[END]\n" : "");
}

// The cases fill this by position, so a new field must go in at the same place in each case. An
// empty {} for the races means twelve zeros.
struct LineCase {
    const char* what;
    std::string line;
    uint32_t classFlags;
    // One entry for each character from column 18 on: "HD---------V" sets entries 0, 1 and 11.
    std::array<uint8_t, 12> races;
    uint8_t requirementFlag;
    uint16_t requirementKind;
    uint32_t secondCode;
    // Columns 38 and 48 each hold a pair split at the colon: " 2:1500" gives valueA 2 and valueB
    // 1500, " 10: 20" gives valueC 10 and valueD 20. A single "-" leaves both at 0.
    uint16_t valueA;
    int32_t valueB;
    uint8_t flagE;
    uint16_t valueC;
    uint16_t valueD;
    std::string name;
};

// Each case is the only army line of an otherwise valid file. A class letter counts by its
// position as well: the H in third place in the first case and the H in first place in "HEATFCAM"
// set different bits. Names are cut after 23 characters, so "A name that goes on and on and on"
// ends at the first "and".
TEST_F(WorldTypesArmy, TypeLineColumns) {
    const LineCase cases[] = {
        {"every column filled",
         Columns({{4, "AHSX"},
                  {9, "SGH-----"},
                  {18, "HD---------V"},
                  {31, "C"},
                  {33, "BWTC"},
                  {38, " 2:1500"},
                  {46, "E"},
                  {48, " 10: 20"},
                  {56, "Swordsman"}}),
         0x20000000 | 0x02000000 | 0x1,
         {1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1},
         1,
         1,
         FourCC("BWTC"),
         2,
         1500,
         1,
         10,
         20,
         "Swordsman"},
        {"\"-\" in columns 31, 38, 46 and 48",
         Columns({{4, "AHSX"},
                  {9, "--------"},
                  {18, "------------"},
                  {31, "-"},
                  {33, "----"},
                  {38, "-"},
                  {46, "-"},
                  {48, "-"},
                  {56, "Plain"}}),
         0,
         {},
         0,
         0,
         0,
         0,
         0,
         0,
         0,
         0,
         "Plain"},
        {"the last letter of every class column",
         Columns({{4, "AXYZ"}, {9, "HEATFCAM"}, {18, "------------"}, {46, "-"}, {56, "Flags"}}),
         0x40000000 | 0x08000000 | 0x2 | 0x200 | 0x100000 | 0x20000 | 0x8000 | 0x40000,
         {},
         0,
         0,
         0,
         0,
         0,
         0,
         0,
         0,
         "Flags"},
        {"letters a class column does not know set nothing",
         Columns({{4, "AXYZ"}, {9, "ZZZZZZZZ"}, {18, "------------"}, {46, "-"}, {56, "None"}}),
         0,
         {},
         0,
         0,
         0,
         0,
         0,
         0,
         0,
         0,
         "None"},
        {"a name longer than 23 characters is cut",
         Columns({{4, "ALNG"},
                  {9, "L-------"},
                  {18, "------------"},
                  {46, "-"},
                  {56, "A name that goes on and on and on"}}),
         0x80000000,
         {},
         0,
         0,
         0,
         0,
         0,
         0,
         0,
         0,
         "A name that goes on and"},
        {"a blank in a yes/no column is a yes",
         Columns({{4, "ABLK"}, {9, "--------"}, {18, "-- ---------"}, {56, "Blank"}}),
         0,
         {0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         0,
         0,
         0,
         0,
         0,
         1,
         0,
         0,
         "Blank"},
        {"a short line: the missing columns are \"-\"",
         "    AHSX S",
         0x20000000,
         {},
         0,
         0,
         0,
         0,
         0,
         0,
         0,
         0,
         ""},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.what);
        ArmyTables t;
        // A full set of 12 heroes keeps the file valid, so that the case's own line is the only
        // thing that varies.
        KeyedTextFile file = Text(ArmyCfg({c.line}, Heroes(12)));
        ASSERT_TRUE(ParseArmyCfg(file, t));
        // One army plus 12 heroes. The armies come first, so record 0 is the line under test.
        ASSERT_EQ(t.records.size(), 13u);
        const ArmyCfgRecord& r = t.records[0];
        EXPECT_EQ(r.code, FourCC(c.line.substr(4, 4)));
        EXPECT_EQ(r.classFlags, c.classFlags);
        EXPECT_EQ(r.raceFlags, c.races);
        EXPECT_EQ(r.requirementFlag, c.requirementFlag);
        EXPECT_EQ(r.requirementKind, c.requirementKind);
        EXPECT_EQ(r.secondCode, c.secondCode);
        EXPECT_EQ(r.valueA, c.valueA);
        EXPECT_EQ(r.valueB, c.valueB);
        EXPECT_EQ(r.flagE, c.flagE);
        EXPECT_EQ(r.valueC, c.valueC);
        EXPECT_EQ(r.valueD, c.valueD);
        EXPECT_EQ(r.name, c.name);
    }
    // Only the last case, 10 characters long, is too short; the others reach past column 56 with
    // their names. The reported line number counts within the section, not from the top of the
    // file.
    EXPECT_NE(Log().find("Army.cfg: [ARMIES] line 1: shorter than its 55 columns"),
              std::string::npos);
}

// A heading line is stored as 0xFFFE minus its number, so "HEADING 0" gives 0xFFFE and "HEADING 1"
// gives 0xFFFD, while a bare "HEADING" gives 0xFFFF. A type line is stored as the index of its
// army: AAAA is 0, ACCC is 2.
TEST_F(WorldTypesArmy, ListMarkersAndSkippedLines) {
    ArmyTables t;
    KeyedTextFile file =
        Text(ArmyCfg({TypeLine("AAAA"), TypeLine("ABBB"), TypeLine("ACCC")}, Heroes(12),
                     "HEADING 0\n AAAA\n ACCC\n HEADING\n AHAX\n AZZZ\nHEADING 1\n ABBB\n"
                     "HEADING x\nHEADING 1000\n"));
    ASSERT_TRUE(ParseArmyCfg(file, t));
    // Heroes and unknown codes are skipped, and so are heading lines without a usable number.
    EXPECT_EQ(t.list, (std::vector<uint16_t>{0xFFFE, 0, 2, 0xFFFF, 0xFFFD, 1}));
    // The headings are written with four leading blanks, which are not part of the stored text.
    EXPECT_EQ(t.headingTexts, (std::vector<std::string>{"First", "Second"}));
    const std::string log = Log();
    // Line numbers count every line of the section, headings included: AHAX is the fifth line
    // though only the third that names a type.
    EXPECT_NE(log.find("[LIST] line 5: \"AHAX\" is no army type; skipped"), std::string::npos);
    EXPECT_NE(log.find("[LIST] line 6: \"AZZZ\" is no army type; skipped"), std::string::npos);
    EXPECT_NE(log.find("[LIST] line 9: neither a type"), std::string::npos);
    EXPECT_NE(log.find("[LIST] line 10: neither a type"), std::string::npos);
}

TEST_F(WorldTypesArmy, MalformedFilesAreReported) {
    std::vector<std::string> tooMany;
    // Codes A100 to A232, distinct and four characters long. With the 12 heroes that makes 145
    // types, one more than the 144 that fit.
    for (int i = 0; i < 133; ++i) tooMany.push_back(TypeLine("A" + std::to_string(100 + i)));
    struct Case {
        const char* what;
        std::string text;
        bool parses;
        const char* logged;
    } cases[] = {
        {"the last section ends at the end of the file",
         ArmyCfg({TypeLine("AAAA")}, Heroes(12), " AAAA\n", false), false,
         "Army.cfg: the section [LIST] ends at the end of the file"},
        {"a section is missing", "[ARMIES]\n" + TypeLine("AAAA") + "\n[LIST]\n[END]\n", false,
         "Army.cfg: the section [HEROES] is missing"},
        {"more types than the tables hold", ArmyCfg(tooMany, Heroes(12)), false,
         "Army.cfg: 133 army and 12 hero types; the tables hold 144 together"},
        {"fewer than 12 heroes", ArmyCfg({TypeLine("AAAA")}, Heroes(3)), true,
         "Army.cfg: only 3 hero types; the lookups expect 12 behind the armies"},
    };
    // The log is not cleared between cases, so each case needs a message of its own; a shared text
    // could be found from an earlier case. Too few heroes is only reported, and the file still
    // parses.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ArmyTables t;
        KeyedTextFile file = Text(c.text);
        EXPECT_EQ(ParseArmyCfg(file, t), c.parses);
        EXPECT_NE(Log().find(c.logged), std::string::npos) << Log();
    }
}

// Loading from the archives: the records, their codes, the heroes behind the armies.
class WorldTypesArmyLoad : public tablestest::TypeTablesTest {
protected:
    // Writes Army.cfg into System.rsq and one .ARM record per type into GameData.rsq. Only
    // GameData.rsq is opened here. The armies AAAA and ABBB come first, so a hero's table index is
    // 2 plus its number.
    void WriteTables(int heroes, bool withAllRecords = true) {
        std::vector<std::string> heroLines = Heroes(heroes);
        const std::string text = ArmyCfg(
            {Columns({{4, "AAAA"}, {56, "A name longer than its field"}}), TypeLine("ABBB")},
            heroLines);
        WriteArchive("System.rsq", {{"Army.cfg", Bytes(text)}});
        std::vector<samplegamedata::ArchiveMember> records;
        std::vector<std::string> codes = {"AAAA", "ABBB"};
        for (const std::string& line : heroLines) codes.push_back(line.substr(4, 4));
        for (size_t i = 0; i < codes.size(); ++i) {
            // Skipping with the index still counting keeps the hit points of the other records
            // unchanged.
            if (!withAllRecords && codes[i] == "ABBB") continue;
            ArmyTypeRecord r;
            r.SetU32(ArmyField::Code, FourCC("XXXX"));  // the table's code replaces this
            // The hit points show which record landed where: 100 plus the table index, so ABBB has
            // 101 and AHDX, at index 5, has 105.
            r.SetI16(ArmyField::MaxHitPoints, static_cast<int16_t>(100 + i));
            records.push_back({codes[i] + ".ARM", Bytes(r)});
        }
        WriteArchive("GameData.rsq", records);
        // ASSERT macros return from the function they stand in, so this helper has to stay void.
        ASSERT_GE(GetArchiveManager()->OpenArchive("GameData.rsq", false, false), 0);
    }
};

// The load returns armies and heroes together, 2 + 12 = 14, while typeCount and GetArmyCount give
// the armies alone. AAAA's name is cut twice: to 23 characters by the parser, then to the 21 that
// the record's field holds beside its final zero.
TEST_F(WorldTypesArmyLoad, TypesAreFoundByCode) {
    WriteTables(12);
    ASSERT_EQ(LoadArmyCfg(), 14);
    const ArmyTables& t = GetTypeTablesState().armies;
    EXPECT_EQ(t.typeCount, 2);
    EXPECT_EQ(GetArmyCount(), 2);
    ASSERT_NE(FindArmyType(FourCC("ABBB")), nullptr);
    EXPECT_EQ(FindArmyType(FourCC("ABBB"))->I16(ArmyField::MaxHitPoints), 101);
    // A hero placed at A + 3, the record keeping the code the table gave it.
    ArmyTypeRecord* hero = FindArmyType(FourCC("AHDX"));
    ASSERT_EQ(hero, &GetTypeTablesState().armies.types[5]);
    EXPECT_EQ(hero->I16(ArmyField::MaxHitPoints), 105);
    // The base copy still has the code from the record file, while the working copy found above
    // carries the table's code.
    EXPECT_EQ(t.baseTypes[5].Code(), FourCC("XXXX"));
    EXPECT_EQ(FindArmyType(FourCC("AZZZ")), nullptr);
    EXPECT_EQ(FindArmyCfgIndex(FourCC("AHDX")), 5);
    // An unknown code gives 0, which is also the index of AAAA. A caller that must tell the two
    // apart can use FindArmyType, which returns null.
    EXPECT_EQ(FindArmyCfgIndex(FourCC("AZZZ")), 0);
    // The army's name goes into its record's 22-byte field; heroes keep theirs.
    EXPECT_EQ(t.types[0].Text(ArmyField::Name, ArmyField::NameSize), "A name longer than it");
    // The hero's line does have a name, "Name of AHDX", but it is not copied into the record.
    EXPECT_EQ(t.types[5].Text(ArmyField::Name, ArmyField::NameSize), "");
}

// Two armies and three heroes make five records, where the full allowance would be 14. A search
// for a missing code has to end at the fifth.
TEST_F(WorldTypesArmyLoad, FewerHeroesThanTheAllowanceAreScannedSafely) {
    WriteTables(3);
    ASSERT_EQ(LoadArmyCfg(), 5);
    EXPECT_NE(FindArmyType(FourCC("AHCX")), nullptr);
    EXPECT_EQ(FindArmyType(FourCC("AHDX")), nullptr);
    EXPECT_EQ(FindArmyType(0), nullptr);  // never reads past the five records
}

TEST_F(WorldTypesArmyLoad, AMissingRecordFailsTheLoad) {
    WriteTables(12, false);
    EXPECT_EQ(LoadArmyCfg(), 0);
    EXPECT_NE(Log().find("ABBB.ARM: "), std::string::npos);
    // Nothing of the failed load stays behind to be found.
    EXPECT_EQ(GetArmyCount(), 0);
    // AHCX has a record in the archive, so a null here shows that the tables were emptied, not
    // that this type could not be read.
    EXPECT_EQ(FindArmyType(FourCC("AHCX")), nullptr);
}

TEST_F(WorldTypesArmyLoad, AccessorsStayInsideTheTables) {
    WriteTables(12);
    ASSERT_EQ(LoadArmyCfg(), 14);
    EXPECT_EQ(GetArmyCode(1), FourCC("ABBB"));
    // Valid indexes run from 0 to 13, so 14 is the first one past the end.
    EXPECT_EQ(GetArmyCode(14), 0u);
    EXPECT_EQ(GetArmyCode(-1), 0u);
    // Race numbers run from 0 to 11. The blank race columns of AAAA count as yes, so the 0 here
    // comes from the range check and not from the data.
    EXPECT_EQ(GetArmyRaceFlag(0, 12), 0);
    EXPECT_EQ(GetArmyListEntry(0), ArmyListBreak);  // the list is empty
    EXPECT_EQ(GetArmyTypeName(0), nullptr);         // no names loaded
    FreeArmyCfg();
    EXPECT_EQ(FindArmyType(FourCC("AAAA")), nullptr);
    EXPECT_EQ(GetArmyCount(), 0);
}

}  // namespace
