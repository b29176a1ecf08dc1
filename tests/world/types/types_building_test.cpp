// Building.cfg: the building line, the production, construction and dependency records, the
// rules and their two lookups, the editor list, malformed files.

#include <gtest/gtest.h>

#include "platform/bytes/bytes.h"
#include "tests/world/types/type_tables_fixture.h"
#include "world/types/building_types.h"

namespace {
using tablestest::Columns;
using tess::bytes::FourCC;

// Feeds small Building.cfg texts, put together section by section, to ParseBuildingCfg and checks
// the records and lookup results that come out. Cfg lays out the sections, Building makes a
// minimal type line, and Parse fills the program's shared tables, since the accessors take no
// table argument and read from there. A test therefore has to call Parse before it asks an
// accessor. The malformed texts at the end are parsed into a local BuildingTables instead, because
// only the return value and the log matter there.
class WorldTypesBuilding : public tablestest::TypeTablesTest {
protected:
    // A Building.cfg whose sections hold the given lines (each line ends with "\n").
    static std::string Cfg(const std::string& buildings, const std::string& production = "",
                           const std::string& construction = "",
                           const std::string& dependencies = "", const std::string& rules = "",
                           const std::string& list = "") {
        // The sections are written in a different order from the parameters: list and rules come
        // last in the signature but stand before production in the text. An argument without its
        // final "\n" would pull the next section header onto its last line. [END] closes the last
        // section, which would otherwise run into the end of the file and fail the parse.
        return "[BUILDINGS]\n" + buildings + "[HEADINGS]\n    Heading\n[LIST]\n" + list +
               "[RULES]\n" + rules + "[PRODUCTION]\n" + production + "[CONSTRUCTION]\n" +
               construction + "[DEPENDENCIES]\n" + dependencies + "[END]\n";
    }
    static std::string Building(const std::string& code) {
        // Columns 4 and 9 are enough for a line the parser accepts, so tests about other sections
        // need not fill in the rest.
        return Columns({{4, code}, {9, "00"}}) + "\n";
    }

    // Parses into the program's tables, so that the lookups see them.
    void Parse(const std::string& text) {
        KeyedTextFile file = Text(text);
        // ASSERT_TRUE returns from this helper only. After a failed parse the calling test still
        // runs on, and its later failures follow from this one.
        ASSERT_TRUE(ParseBuildingCfg(file, GetTypeTablesState().buildings));
    }
};

TEST_F(WorldTypesBuilding, BuildingLineColumns) {
    // The numbers are the columns of the line. The second line uses letters and dashes the parser
    // has no value for, to show what such columns fall back to.
    Parse(Cfg(Columns({{4, "BKHX"},
                       {9, "37"},
                       {12, "M"},
                       {14, "H----O------"},
                       {27, "S"},
                       {29, "PHM1"},
                       {34, "-D----------"},
                       {47, "-----O------"},
                       {60, "H-----------"},
                       {73, "4"},
                       {75, "Q"},
                       {77, "5"},
                       {79, "Keep of the Humans and more"}}) +
              "\n" + Columns({{4, "BZZZ"}, {9, "00"}, {12, "X"}, {73, "-"}, {77, "-"}}) + "\n"));
    const BuildingCfgRecord& r = GetTypeTablesState().buildings.records[0];
    EXPECT_EQ(r.code, FourCC("BKHX"));
    // The two characters at column 9 are separate digits, not one number: "37" gives 3 and 7.
    EXPECT_EQ(GetBuildingDigit9(0), 3);
    EXPECT_EQ(GetBuildingDigit10(0), 7);
    EXPECT_EQ(GetBuildingKind(0), 2);
    // A character's position in the group is the race index, so "H----O------" sets flags 0 and 5
    // and leaves 1 clear. The groups at columns 34, 47 and 60 work the same way.
    EXPECT_EQ(GetBuildingRaceFlagA(0, 0), 1);
    EXPECT_EQ(GetBuildingRaceFlagA(0, 5), 1);
    EXPECT_EQ(GetBuildingRaceFlagA(0, 1), 0);
    EXPECT_EQ(r.raceFlagsB[1], 1);
    EXPECT_EQ(r.raceFlagsC[5], 1);
    EXPECT_EQ(r.raceFlagsD[0], 1);
    // The upper 16 bits of the second argument select the requirement. With 2 there the code from
    // column 29 comes back, with 1 the same building gives 0.
    EXPECT_EQ(GetBuildingRequirementCode(FourCC("BKHX"), 2u << 16), FourCC("PHM1"));
    EXPECT_EQ(GetBuildingRequirementCode(FourCC("BKHX"), 1u << 16), 0u);
    EXPECT_EQ(GetBuildingDigit73(0), 4);
    EXPECT_EQ(GetBuildingCfgQuestFlag(0), 1);
    EXPECT_EQ(GetBuildingCfgCapacity(0), 5);
    // The name is cut at 23 characters, and the blank it then ends with is kept.
    EXPECT_EQ(r.name, "Keep of the Humans and ");
    // Any other kind letter gives 0, and "-" in the digit columns 73 and 77 gives 0.
    EXPECT_EQ(GetBuildingKind(1), 0);
    EXPECT_EQ(GetBuildingDigit73(1), 0);
    EXPECT_EQ(GetBuildingCfgCapacity(1), 0);
    EXPECT_EQ(FindBuildingCfgIndex(FourCC("BZZZ")), 1);
    // An unknown code also gives 0, the index of the first type, so the result alone does not tell
    // the two apart.
    EXPECT_EQ(FindBuildingCfgIndex(FourCC("BNON")), 0);
}

TEST_F(WorldTypesBuilding, ProductionSlotsAndLookups) {
    // A production line holds the building code, the race letter, nine slots, four required codes
    // after the bar, and a number. BBOX has no [BUILDINGS] line, yet its production record is
    // still read.
    Parse(Cfg(Building("BBHX"),
              "BBHX H ------ 2-AHSX L-AHKX H-AHAX T-PHM1 W-PHM2 9-PHM3 ------ 1-ATHX | BKHX ---- "
              "BWTC ----  12\n"
              "BBOX O 1-AOWX ------ ------ ------ ------ ------ ------ ------ ------ | ---- ---- "
              "---- ----   0\n"));
    // The character before the dash is the requirement: a digit counts as itself, while L, H, T
    // and W become named conditions. An empty slot "------" gives 0 for both requirement and code,
    // which a null code stands for here.
    struct Slot {
        int slot;
        uint16_t requirement;
        const char* code;
    } slots[] = {{0, 0, nullptr},
                 {1, 2, "AHSX"},
                 {2, RequirementL, "AHKX"},
                 {3, RequirementH, "AHAX"},
                 {4, RequirementT, "PHM1"},
                 {5, RequirementW, "PHM2"},
                 {6, 9, "PHM3"},
                 {7, 0, nullptr},
                 {8, 1, "ATHX"}};
    for (const Slot& s : slots) {
        SCOPED_TRACE(s.slot);
        EXPECT_EQ(GetProductionRequirement(0, FourCC("BBHX"), s.slot), s.requirement);
        EXPECT_EQ(GetProductionCode(0, FourCC("BBHX"), s.slot), s.code ? FourCC(s.code) : 0u);
    }
    const ProductionRecord& p = GetTypeTablesState().buildings.productions[0];
    // A "----" leaves 0 in its own place instead of closing the gap, so BWTC stays at position 2.
    EXPECT_EQ(p.requiredCodes, (std::array<uint32_t, 4>{FourCC("BKHX"), 0, FourCC("BWTC"), 0}));
    EXPECT_EQ(p.number, 12);
    EXPECT_EQ(GetProductionCode(5, FourCC("BBHX"), 1), 0u);  // no record of that race
    EXPECT_EQ(GetProductionCode(0, FourCC("BBHX"), 9), 0u);  // no such slot
    // The reverse lookup goes from a produced code to its building and stays within one race. AHKX
    // is found for race 0, but race 5 gets 0 because only the H line lists it.
    EXPECT_EQ(FindProducingBuilding(0, FourCC("AHKX")), FourCC("BBHX"));
    EXPECT_EQ(FindProducingBuilding(5, FourCC("AOWX")), FourCC("BBOX"));
    EXPECT_EQ(FindProducingBuilding(5, FourCC("AHKX")), 0u);
}

TEST_F(WorldTypesBuilding, ConstructionAndDependencies) {
    // The production line is here because it also yields a dependency record, checked at the end.
    // In [CONSTRUCTION] the leading "H0" or "O1" is the race letter and a row digit, giving race 0
    // row 0 and race 5 row 1.
    Parse(Cfg(Building("BKHX"),
              "BBHX H 1-AHSX ------ ------ ------ ------ ------ ------ ------ ------ | BKHX ---- "
              "---- ----   3\n",
              "H0 1-BKHX L-BBHX H-BWTC T-BRHG W-BMFL ------ ------ ------ 5-BKOX\n"
              "O1 1-BKOX\n",
              "H AHKX : BBHX BWTC ---- ----   1\nO POM1 : BWTO ---- ---- ----   0\n"));
    EXPECT_EQ(GetConstructionValue(0, 0, 0), FourCC("BKHX"));
    EXPECT_EQ(GetConstructionWord(0, 0, 0), 1);
    // "L" is no special condition here: it counts as a digit, 'L' - '0'.
    EXPECT_EQ(GetConstructionWord(0, 0, 1), 'L' - '0');
    // H, T and W are conditions here as in a production line. Only L differs between the two: it
    // is a condition there and 'L' - '0' = 28 here.
    EXPECT_EQ(GetConstructionWord(0, 0, 2), RequirementH);
    EXPECT_EQ(GetConstructionWord(0, 0, 3), RequirementT);
    EXPECT_EQ(GetConstructionWord(0, 0, 4), RequirementW);
    EXPECT_EQ(GetConstructionValue(0, 0, 5), 0u);
    EXPECT_EQ(GetConstructionValue(0, 0, 8), FourCC("BKOX"));
    EXPECT_EQ(GetConstructionValue(5, 1, 0), FourCC("BKOX"));  // a short line keeps what it has
    EXPECT_EQ(GetConstructionValue(5, 0, 0), 0u);
    // A line with fewer than nine slots is reported but does not fail the parse.
    EXPECT_NE(Log().find("[CONSTRUCTION] line 2: only 1 of its 9 slots"), std::string::npos);

    // The [DEPENDENCIES] records, then one for each production line.
    ASSERT_EQ(GetDependencyCount(), 3);
    EXPECT_EQ(GetDependencyObjectCode(0), FourCC("AHKX"));
    EXPECT_EQ(GetDependencyRequirement(0, 1), FourCC("BWTC"));
    EXPECT_EQ(GetDependencyRequirement(0, 2), 0u);
    EXPECT_EQ(GetDependencyNumber(0), 1);
    EXPECT_EQ(GetDependencyRace(1), 5);
    // In the record made from a production line the producing building is the object, and its
    // required codes and number carry over: BBHX needs BKHX, with number 3.
    EXPECT_EQ(GetDependencyObjectCode(2), FourCC("BBHX"));
    EXPECT_EQ(GetDependencyRequirement(2, 0), FourCC("BKHX"));
    EXPECT_EQ(GetDependencyNumber(2), 3);
    // Index 3 is one past the last record and slot 4 one past the four requirements. Both give 0
    // instead of reading beyond the tables.
    EXPECT_EQ(GetDependencyObjectCode(3), 0u);
    EXPECT_EQ(GetDependencyRequirement(0, 4), 0u);
}

TEST_F(WorldTypesBuilding, RulesAndTheirTwoLookups) {
    // The two-digit columns all hold different numbers, so a value taken from the wrong column
    // shows up.
    const std::string full = Columns({{0, "AHSX"},
                                      {5, "H"},
                                      {7, "11"},
                                      {12, "12"},
                                      {17, "14"},
                                      {22, "13"},
                                      {27, "15"},
                                      {32, "16"},
                                      {36, "17"},
                                      {40, "18"},
                                      {44, "19"},
                                      {48, "12345"},
                                      {54, "20"},
                                      {58, "21"}});
    const std::string dashes = Columns({{0, "AOWX"},
                                        {5, "O"},
                                        {7, "-"},
                                        {12, "-"},
                                        {17, "-"},
                                        {22, "-"},
                                        {27, "-"},
                                        {32, "-"},
                                        {36, "-"},
                                        {40, "-"},
                                        {44, "-"},
                                        {48, "-----"},
                                        {54, "-"},
                                        {58, "-"}});
    Parse(Cfg(Building("BKHX"), "", "", "", full + "\n" + dashes + "\n"));

    // No column holds -7, so a cell the lookup fails to write is noticed.
    int16_t costs[4] = {-7, -7, -7, -7};
    int16_t time = -7;
    ASSERT_TRUE(GetBuildingRuleCosts(FourCC("AHSX"), 0, costs, &time));
    // The last two costs are crossed: the third comes from column 22 and the fourth from column
    // 17.
    EXPECT_EQ((std::array<int16_t, 4>{costs[0], costs[1], costs[2], costs[3]}),
              (std::array<int16_t, 4>{11, 12, 13, 14}));
    EXPECT_EQ(time, 15);
    int16_t four[4] = {}, five[5] = {}, pair[2] = {};
    ASSERT_TRUE(FindBuildingRule(FourCC("AHSX"), 0, four, five, pair));
    // These come from columns 32, 40, 44 and 36, so column 36 supplies the last value and not the
    // second.
    EXPECT_EQ((std::array<int16_t, 4>{four[0], four[1], four[2], four[3]}),
              (std::array<int16_t, 4>{16, 18, 19, 17}));
    // Digits 1..5 stand in columns 48, 50, 49, 51, 52.
    EXPECT_EQ((std::array<int16_t, 5>{five[0], five[1], five[2], five[3], five[4]}),
              (std::array<int16_t, 5>{1, 3, 2, 4, 5}));
    EXPECT_EQ(pair[0], 20);
    EXPECT_EQ(pair[1], 21);

    // "-" everywhere: both lookups find the record and write nothing.
    int16_t untouched[5] = {-7, -7, -7, -7, -7};
    int16_t untouchedPair[2] = {-7, -7};
    // The fifth cell serves as the time, so one array covers all five outputs. The next call can
    // pass it twice because nothing is to be written.
    EXPECT_TRUE(GetBuildingRuleCosts(FourCC("AOWX"), 5, untouched, &untouched[4]));
    EXPECT_TRUE(FindBuildingRule(FourCC("AOWX"), 5, untouched, untouched, untouchedPair));
    for (int16_t v : untouched) EXPECT_EQ(v, -7);
    EXPECT_EQ(untouchedPair[0], -7);
    // The record exists for race 5 only; code and race must both match.
    EXPECT_FALSE(GetBuildingRuleCosts(FourCC("AOWX"), 0, nullptr, nullptr));
    // Output pointers may be null even when the record has values to give, so a caller can just
    // ask whether a rule exists.
    EXPECT_TRUE(FindBuildingRule(FourCC("AHSX"), 0, nullptr, nullptr, nullptr));
}

TEST_F(WorldTypesBuilding, ListMarkersAndMalformedFiles) {
    Parse(Cfg(Building("BKHX") + Building("BBHX"), "", "", "", "",
              "HEADING 0\n BKHX\n BNON\nHEADING 1\n BBHX\n"));
    // Both headings give 0xFFFE whatever their number, and a building gives its type index. 0xFFFF
    // stands between the first group and the next heading, and none follows the last group.
    EXPECT_EQ(GetTypeTablesState().buildings.list,
              (std::vector<uint16_t>{0xFFFE, 0, 0xFFFF, 0xFFFE, 1}));
    EXPECT_NE(Log().find("Building.cfg: [LIST] line 3: \"BNON\" is no building type; skipped"),
              std::string::npos);

    std::string tooMany;
    // Counting from 100 keeps the codes at four characters, B100 to B300, which makes 201
    // different types, one more than fits.
    for (int i = 0; i < 201; ++i) tooMany += Building("B" + std::to_string(100 + i));
    // Only [DEPENDENCIES] is left open; the other sections are ended by the header that follows
    // them.
    const std::string unclosed = "[BUILDINGS]\n" + Building("BKHX") +
                                 "[HEADINGS]\n[LIST]\n[RULES]\n[PRODUCTION]\n[CONSTRUCTION]\n"
                                 "[DEPENDENCIES]\nH AHKX : BBHX ---- ---- ----   1\n";
    struct Case {
        std::string text;
        const char* logged;
    } cases[] = {
        {Cfg(tooMany), "Building.cfg: 201 building types; the tables hold 200"},
        {unclosed, "Building.cfg: the section [DEPENDENCIES] ends at the end of the file"},
        {"[BUILDINGS]\n[END]\n", "Building.cfg: the section [HEADINGS] is missing"},
    };
    for (const Case& c : cases) {
        BuildingTables t;
        KeyedTextFile file = Text(c.text);
        // These faults fail the whole parse, unlike an unknown code in [LIST], which is logged and
        // skipped.
        EXPECT_FALSE(ParseBuildingCfg(file, t));
        EXPECT_NE(Log().find(c.logged), std::string::npos) << c.logged;
    }
}

}  // namespace
