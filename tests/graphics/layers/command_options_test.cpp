// Command options: entries filled from the army and building tables, and judged against a side's
// requirements and resource stocks.
#include "world/technology/command_options.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <set>

#include "platform/bytes/bytes.h"
#include "world/types/type_records.h"
#include "world/types/type_tables_state.h"

namespace {

using tess::bytes::FourCC;

// Codes the test side has; everything else is missing.
std::set<uint32_t> g_had;
// Plugged into the side as its upgrade check. The side number is ignored: a code counts as owned
// exactly when the running test has put it into g_had.
bool Had(int, uint32_t code) {
    return g_had.count(code) != 0;
}

class CommandOptions : public ::testing::Test {
protected:
    // Builds one army type and one building type, each with its dependency record for race 2. The
    // type tables are global, so they are reset before and after each test, and typeCount is set
    // by hand because pushing a record does not change it.
    void SetUp() override {
        ResetTypeTablesState();
        g_had.clear();
        TypeTablesState& s = GetTypeTablesState();
        ArmyTypeRecord army;
        army.SetU32(ArmyField::Code, FourCC("AKNI"));
        SetPrices(army, ArmyField::ListPrices, {100, 20, 0, 5});
        army.SetU16(ArmyField::ProductionTime, 30);
        s.armies.types.push_back(army);
        s.armies.typeCount = 1;
        BuildingTypeRecord building;
        building.SetU32(BuildingField::Code, FourCC("BTOW"));
        SetPrices(building, BuildingField::ListPrices, {300, 0, 50, 200});
        building.SetU16(BuildingField::ConstructionTime, 90);
        s.buildings.types.push_back(building);
        s.buildings.typeCount = 1;
        // The knight needs a smithy and an upgrade for race 2; the tower needs nothing.
        DependencyRecord knight;
        knight.race = 2;
        knight.objectCode = FourCC("AKNI");
        // The 0 ends the list, so the code behind it must not count. BXXX is never put into g_had:
        // if evaluation read past the 0, the knight could not become enabled in any test.
        knight.requiredCodes = {FourCC("BSMI"), FourCC("PARM"), 0, FourCC("BXXX")};
        s.buildings.dependencies.push_back(knight);
        // A record without required codes differs from having no record: the tower can be enabled,
        // while PARM, which has no record here, is disabled.
        DependencyRecord tower;
        tower.race = 2;
        tower.objectCode = FourCC("BTOW");
        s.buildings.dependencies.push_back(tower);
    }
    void TearDown() override { ResetTypeTablesState(); }

    // Writes four 16-bit prices one after another, 2 bytes apart: for k = 3 the value lands at
    // offset + 6.
    template <typename Record>
    static void SetPrices(Record& r, size_t offset, std::array<uint16_t, 4> prices) {
        for (size_t k = 0; k < 4; ++k) r.SetU16(offset + 2 * k, prices[k]);
    }
    // The race must be 2 to match the dependency records from SetUp; the stocks stand in the same
    // order as the prices.
    static CommandOptionSide Side(std::array<int32_t, 4> stocks) {
        CommandOptionSide side;
        side.side = 3;
        side.race = 2;
        side.stocks = stocks;
        side.isUpgradeAvailable = Had;
        return side;
    }
};

TEST_F(CommandOptions, EntriesTakeTheCostsAndTimeOfTheirTypeAndStartEnabled) {
    const struct {
        const char* code;
        std::array<uint16_t, 4> costs;
        uint16_t value;
    } cases[] = {
        {"AKNI", {100, 20, 0, 5}, 30},
        {"btow", {0, 0, 0, 0}, 0},  // another code, though its first letter is a B
        {"BTOW", {300, 0, 50, 200}, 90},
        {"PARM", {0, 0, 0, 0}, 0},  // an upgrade keeps zero costs
        {"AZZZ", {0, 0, 0, 0}, 0},  // no such type
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        CommandOptionEntry entry;
        // Starts from stale values, so the checks below show that initialising overwrites costs,
        // reasons and the spare value instead of relying on a fresh entry.
        entry.costs = {9, 9, 9, 9};
        entry.cannotAfford = 1;
        entry.requirementMissing = 1;
        entry.spareValue = 7;
        InitCommandOption(FourCC(c.code), entry);
        EXPECT_EQ(entry.code, FourCC(c.code));
        EXPECT_EQ(entry.costs, c.costs);
        EXPECT_EQ(entry.value, c.value);
        EXPECT_EQ(entry.spareValue, 0);
        EXPECT_EQ(entry.enabled, 1);
        // One sum covers the six flags: a result of 0 means that none of them was left set.
        EXPECT_EQ(entry.cannotAfford + entry.requirementMissing + entry.flag0 + entry.flag2 +
                      entry.flag4 + entry.flag6,
                  0);
    }
}

// The cases pin down the order of judgement: dependency record first, then the required codes,
// then the stocks. A stock equal to the cost is enough, so 300 against 300 passes and 299 fails.
TEST_F(CommandOptions, EvaluationDisablesForAMissingRecordRequirementOrResource) {
    const struct {
        const char* name;
        const char* code;
        std::set<uint32_t> had;
        std::array<int32_t, 4> stocks;
        uint8_t enabled, cannotAfford, requirementMissing;
    } cases[] = {
        {"exactly the cost in every resource", "BTOW", {}, {300, 0, 50, 200}, 1, 0, 0},
        {"one gold less", "BTOW", {}, {299, 0, 50, 200}, 0, 1, 0},
        {"one stone less", "BTOW", {}, {300, 0, 50, 199}, 0, 1, 0},
        {"no dependency record: no reason given", "PARM", {}, {999, 999, 999, 999}, 0, 0, 0},
        {"second requirement missing, costs not looked at",
         "AKNI",
         {FourCC("BSMI")},
         {0, 0, 0, 0},
         0,
         0,
         1},
        {"requirements end at the first 0",
         "AKNI",
         {FourCC("BSMI"), FourCC("PARM")},
         {100, 20, 0, 5},
         1,
         0,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g_had = c.had;
        CommandOptionEntry entry;
        InitCommandOption(FourCC(c.code), entry);
        // The call returns true for disabled entries as well; the verdict has to be read from the
        // entry.
        EXPECT_TRUE(EvaluateCommandOptions(&entry, Side(c.stocks), 1));
        EXPECT_EQ(entry.enabled, c.enabled);
        EXPECT_EQ(entry.cannotAfford, c.cannotAfford);
        EXPECT_EQ(entry.requirementMissing, c.requirementMissing);
    }
}

TEST_F(CommandOptions, ARunIsJudgedEntryByEntryAndReasonsDescribeTheLatestEvaluation) {
    std::array<CommandOptionEntry, 3> entries;
    InitCommandOption(FourCC("BTOW"), entries[0]);
    InitCommandOption(FourCC("AKNI"), entries[1]);
    InitCommandOption(FourCC("PARM"), entries[2]);
    // Only two of the three entries are passed. PARM has no dependency record, so judging
    // entries[2] would have set its enabled to 0; the 1 below shows it was left alone.
    ASSERT_TRUE(EvaluateCommandOptions(entries.data(), Side({0, 0, 0, 0}), 2));
    EXPECT_EQ(entries[0].cannotAfford, 1);
    EXPECT_EQ(entries[1].requirementMissing, 1);
    EXPECT_EQ(entries[2].enabled, 1) << "beyond the count: untouched";

    g_had = {FourCC("BSMI"), FourCC("PARM")};
    ASSERT_TRUE(EvaluateCommandOptions(entries.data(), Side({999, 999, 999, 999}), 2));
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(entries[i].enabled, 1);
        EXPECT_EQ(entries[i].cannotAfford, 0) << "no stale reason once the option is enabled";
        EXPECT_EQ(entries[i].requirementMissing, 0);
    }

    // The reason changes with the side: affordable now, but the requirement went away.
    g_had = {};
    // The stocks are empty here, yet only the requirement is reported, because a missing code ends
    // the judgement before the costs are compared.
    ASSERT_TRUE(EvaluateCommandOptions(&entries[1], Side({0, 0, 0, 0}), 1));
    EXPECT_EQ(entries[1].requirementMissing, 1);
    EXPECT_EQ(entries[1].cannotAfford, 0);
    g_had = {FourCC("BSMI"), FourCC("PARM")};
    // Same empty stocks, but both codes are present again, so the comparison with the costs is
    // reached and the reason switches to cannotAfford.
    ASSERT_TRUE(EvaluateCommandOptions(&entries[1], Side({0, 0, 0, 0}), 1));
    EXPECT_EQ(entries[1].requirementMissing, 0);
    EXPECT_EQ(entries[1].cannotAfford, 1);
}

}  // namespace
