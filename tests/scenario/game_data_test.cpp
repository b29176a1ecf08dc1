// The game-data load: the three record loaders with their checksums, the older building record,
// the race-building rule, the registered animation sets, failures, and the sample content read
// back whole.

#include "scenario/game_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "dialogs/help/help_texts.h"
#include "frame/texts/string_table.h"
#include "frontend/loading/loading_screen.h"
#include "frontend/online_links.h"
#include "graphics/pictures/pixel_colour.h"
#include "graphics/sprites/animation_set.h"
#include "graphics/sprites/memory_budget.h"
#include "graphics/sprites/sprite_preload.h"
#include "heroes/campaign_link/campaign_queries.h"
#include "heroes/campaign_links.h"
#include "map/view/map_view.h"
#include "platform/bytes/bytes.h"
#include "records/game_rules.h"
#include "records/hero_record.h"
#include "records/loading_progress.h"
#include "sample/gamedata/sample_races.h"
#include "scenario/campaign/campaign_flow.h"
#include "tests/world/types/type_tables_fixture.h"
#include "world/buildings/quest_record.h"
#include "world/buildings/records_from_types.h"
#include "world/sides/side_records.h"
#include "world/sides/sides_state.h"
#include "world/technology/tech_records.h"
#include "world/types/terrain_tables.h"

namespace {
struct AnimationCall {
    char what;  // 'R' reserve, 'L' load
    int16_t category;
    int16_t indexOrCount;
    uint32_t code;
    bool operator==(const AnimationCall&) const = default;
};
// Both vectors grow in call order and outlive a test, so the fixture's SetUp empties them; without
// that a test would see the requests of the one before.
std::vector<AnimationCall> animationCalls;
std::vector<int16_t> progress;
}  // namespace

// Stand in for the graphics engine and the loading screen: record what the load asks of them.
// (These definitions take the place of the game library's; see CMakeLists.txt.)
void ReserveAnimationSlots(AnimationManager* manager, int16_t category, int16_t count) {
    (void)manager;
    animationCalls.push_back({'R', category, count, 0});
}
void LoadAnimation(AnimationManager* manager, int16_t category, int16_t index, uint32_t code) {
    (void)manager;
    animationCalls.push_back({'L', category, index, code});
}
void SetLoadingProgress(int16_t percent) {
    progress.push_back(percent);
}
// The terrain table's tiles are the map view's business: every tile the sample names loads.
bool LoadTileDefinition(TerrainView*, const std::string&, int16_t, uint8_t, int16_t) {
    // The view is ignored, so the terrain table can be loaded in LoadAndCheck with a null pointer
    // and still have its tiles accepted.
    return true;
}

namespace {
using tess::bytes::FourCC;
namespace sample = samplegamedata;

// Fixture for the load on top of the type tables' own: it adds the recorded calls, the game rules
// and byte patterns. The base is set up first and torn down last, so the work here runs while the
// base's state stands.
class ScenarioGameData : public tablestest::TypeTablesTest {
protected:
    void SetUp() override {
        TypeTablesTest::SetUp();
        animationCalls.clear();
        progress.clear();
        // The rules are shared by the whole process, and LoadAndCheck switches the race-building
        // rule on. They are zeroed before and after each test so that the rule does not leak into
        // another one.
        GetBattleGameRules().fill(0);
    }
    void TearDown() override {
        GetBattleGameRules().fill(0);
        TypeTablesTest::TearDown();
    }
    void OpenGameData() {
        // The archive must be written before this call. A failed ASSERT leaves this helper but not
        // the test that called it, so the test's next lines still run.
        ASSERT_GE(GetArchiveManager()->OpenArchive("GameData.rsq", false, false), 0);
    }

    // Bytes whose value depends on their index alone, so a shorter pattern equals the start of a
    // longer one. Since 7 is odd, 256 neighbouring bytes all differ, and the shifted term moves
    // each block of 256 on by one: byte 0 is 1, byte 256 is 1794 cut to 8 bits, which is 2. A
    // field copied from an offset that is 256 off therefore shows.
    static std::vector<uint8_t> Pattern(size_t size) {
        std::vector<uint8_t> b(size);
        for (size_t i = 0; i < size; ++i) b[i] = static_cast<uint8_t>(1 + i * 7 + (i >> 8));
        return b;
    }
};

// Whether an archive is still open in a slot of the archive manager.
bool ArchiveHeld(const std::string& name) {
    for (int slot = 0; slot < ArchiveSlotCount; ++slot) {
        const ArchiveSlot* s = GetArchiveManager()->GetSlot(slot);
        // The name counts while the slot is marked in use, and it must match exactly, extension
        // included.
        if (s != nullptr && s->inUse && s->baseName == name) return true;
    }
    return false;
}

TEST_F(ScenarioGameData, ArmyRecordsAreCheckedAndTakeTheTableCode) {
    ArmyTypeRecord stored;
    // The stored code differs from the member's name on purpose: it shows that the working table
    // takes the code it was asked for, while the base table keeps the stored one.
    stored.SetU32(ArmyField::Code, FourCC("ZZZZ"));
    stored.SetI16(ArmyField::MaxHitPoints, 77);
    std::vector<uint8_t> bad = Bytes(stored);
    // Three members for three outcomes: a whole record, one of 331 bytes that is a single byte
    // short, and one whose checksum is broken below. "ANON" is left out of the archive so that a
    // missing member can be asked for too.
    std::vector<uint8_t> archive = sample::BuildArchive({{"AXXX.ARM", Bytes(stored)},
                                                         {"ASHO.ARM", std::vector<uint8_t>(331, 1)},
                                                         {"ABAD.ARM", bad}});
    archive.back() ^= 0x5A;  // the last member no longer matches its checksum
    WriteBytes("GameData.rsq", archive);
    OpenGameData();
    ArmyTables& t = GetTypeTablesState().armies;
    // Two entries, so index 1 is the last valid one and index 2 the first outside.
    t.types.assign(2, ArmyTypeRecord{});
    t.baseTypes.assign(2, ArmyTypeRecord{});

    ASSERT_TRUE(LoadArmyTypeRecord(1, "AXXX"));
    EXPECT_EQ(t.types[1].Code(), FourCC("AXXX"));
    EXPECT_EQ(t.baseTypes[1].Code(), FourCC("ZZZZ"));  // kept as read
    EXPECT_EQ(t.types[1].I16(ArmyField::MaxHitPoints), 77);

    EXPECT_FALSE(LoadArmyTypeRecord(0, "ASHO"));
    EXPECT_FALSE(LoadArmyTypeRecord(0, "ABAD"));
    EXPECT_FALSE(LoadArmyTypeRecord(0, "ANON"));
    // The member itself is good and loaded a moment ago, so the index alone can be the reason for
    // this refusal.
    EXPECT_FALSE(LoadArmyTypeRecord(2, "AXXX"));
    // The log is read once after the four refusals, and each must have left a line that names its
    // member.
    const std::string log = Log();
    EXPECT_NE(log.find("ASHO.ARM: GameData.rsq: the member is shorter than its 332-byte record"),
              std::string::npos);
    EXPECT_NE(log.find("ABAD.ARM: "), std::string::npos);
    EXPECT_NE(log.find("does not match its checksum"), std::string::npos);
    EXPECT_NE(log.find("ANON.ARM: "), std::string::npos);
    EXPECT_NE(log.find("AXXX.ARM: type index 2 lies outside its table"), std::string::npos);
}

TEST_F(ScenarioGameData, OlderBuildingRecordsAreConverted) {
    // The pattern fills the old record so that each moved byte can be traced to its source offset.
    // The name then replaces bytes 5 to 13, eight letters and the terminator.
    std::vector<uint8_t> legacy = Pattern(LegacyBuildingRecordSize);
    const char name[] = "Old Hall";
    std::copy(name, name + sizeof name, legacy.begin() + 5);  // with its terminator
    WriteArchive("GameData.rsq", {{"BOLD.BUI", legacy},
                                  {"B699.BUI", Pattern(1699)},
                                  {"B701.BUI", Pattern(1701)},
                                  {"BSHO.BUI", Pattern(150)}});
    OpenGameData();
    BuildingTables& t = GetTypeTablesState().buildings;
    t.types.assign(3, BuildingTypeRecord{});

    ASSERT_TRUE(LoadBuildingTypeRecord(0, "BOLD"));
    // The expected record starts as zeros, and whatever is not assigned below must stay zero. That
    // covers bytes 14 to 25, where the old record still holds pattern bytes after the name's
    // terminator: the name is taken as text up to its end and not as a block.
    std::array<uint8_t, BuildingTypeRecordSize> expected{};
    for (size_t i = 0; i < 5; ++i) expected[i] = legacy[i];
    for (size_t i = 0; i < sizeof name; ++i) expected[5 + i] = legacy[5 + i];
    for (size_t i = 26; i <= 101; ++i) expected[i] = legacy[i];
    // From here the fields come from the far end of the old record: 1640 to 1642 move to 102 to
    // 104, and byte 105 stays zero.
    expected[102] = legacy[1640];
    expected[103] = legacy[1641];
    expected[104] = legacy[1642];
    // 48 bytes move down together. The last one, 153, comes from 1652 + 47 = 1699, the final byte
    // of the old record.
    for (size_t i = 106; i <= 153; ++i) expected[i] = legacy[1652 + (i - 106)];
    // Bytes 62 and 63 are used twice: they keep their own place in the range copied above and are
    // repeated here.
    expected[154] = legacy[62];
    expected[155] = legacy[63];
    EXPECT_EQ(t.types[0].bytes, expected);
    EXPECT_EQ(t.types[0].Text(BuildingField::Name, BuildingField::NameSize), "Old Hall");

    // One byte more or less: read as a 200-byte record.
    for (const char* code : {"B699", "B701"}) {
        SCOPED_TRACE(code);
        // The old layout is recognised by its exact size, so these two lengths are taken as
        // current records: the first 200 bytes are used as they stand and the rest is ignored.
        ASSERT_TRUE(LoadBuildingTypeRecord(1, code));
        const std::vector<uint8_t> first = Pattern(BuildingTypeRecordSize);
        EXPECT_TRUE(std::equal(first.begin(), first.end(), t.types[1].bytes.begin()));
    }
    EXPECT_FALSE(LoadBuildingTypeRecord(2, "BSHO"));
    EXPECT_NE(Log().find("BSHO.BUI: GameData.rsq: the member is shorter than its 200-byte record"),
              std::string::npos);
}

TEST_F(ScenarioGameData, RaceBuildingRuleStrengthensTheRecord) {
    BuildingTables& t = GetTypeTablesState().buildings;
    t.types.assign(1, BuildingTypeRecord{});
    BuildingTypeRecord& r = t.types[0];
    // The rule has three kinds of change: attack strength and fire rate grow by half, hit points
    // and tower attack double, and the range gains 5. The odd values 3 and -3 show the cut, since
    // 4.5 becomes 4 and -4.5 becomes -4, where rounding down would give -5.
    r.SetI16(BuildingField::AttackStrength, 3);
    r.SetI16(BuildingField::FireRate, -3);
    r.SetI16(BuildingField::MaxHitPoints, 10);
    r.SetI16(BuildingField::TowerAttack, 7);
    r.SetI16(BuildingField::Range, 4);
    StrengthenRaceBuildingType(0);
    EXPECT_EQ(r.I16(BuildingField::AttackStrength), 4);  // 4.5 cut towards zero
    EXPECT_EQ(r.I16(BuildingField::FireRate), -4);
    EXPECT_EQ(r.I16(BuildingField::MaxHitPoints), 20);
    EXPECT_EQ(r.I16(BuildingField::TowerAttack), 14);
    EXPECT_EQ(r.I16(BuildingField::Range), 9);
    r.SetI16(BuildingField::AttackStrength, 10);
    // The rule works on whatever the record holds and keeps no mark that it has run. A second call
    // strengthens the same record again, so a load must apply it once for each record.
    StrengthenRaceBuildingType(0);
    EXPECT_EQ(r.I16(BuildingField::AttackStrength), 15);
    StrengthenRaceBuildingType(1);  // outside the table: nothing
    StrengthenRaceBuildingType(-1);
    // Values past the 16-bit range stay at its end instead of turning negative.
    r.SetI16(BuildingField::MaxHitPoints, 20000);
    // The unlimited results would be 40000 hit points, 45000 attack strength and a range of 32770,
    // each above the 16-bit maximum of 32767.
    r.SetI16(BuildingField::AttackStrength, 30000);
    r.SetI16(BuildingField::Range, 32765);
    StrengthenRaceBuildingType(0);
    EXPECT_EQ(r.I16(BuildingField::MaxHitPoints), 32767);
    EXPECT_EQ(r.I16(BuildingField::AttackStrength), 32767);
    EXPECT_EQ(r.I16(BuildingField::Range), 32767);
}

TEST_F(ScenarioGameData, TheBuiltInCodeTables) {
    // A code's place in its table is the index its set is loaded under, so the spot checks pin
    // positions as well as names. An entry inserted in the middle would shift the later ones and
    // fail here.
    for (const char* code : EffectAnimationCodes) ASSERT_NE(code, nullptr);
    EXPECT_STREQ(EffectAnimationCodes[0], "EPGR");
    EXPECT_STREQ(EffectAnimationCodes[105], "EPA0");
    EXPECT_STREQ(EffectAnimationCodes[111], "EPA6");
    EXPECT_STREQ(EffectAnimationCodes[124], "EMDH");
    EXPECT_STREQ(MissileAnimationCodes[17], "EMA6");
}

TEST_F(ScenarioGameData, AMissingArchiveLoadsNothing) {
    // The 5 is a marker: it must survive, which shows that the load gives up before it touches the
    // type tables. The empty progress list below shows the same for the loading screen.
    GetTypeTablesState().armies.typeCount = 5;
    EXPECT_EQ(LoadGameData(), -1);
    EXPECT_EQ(GetTypeTablesState().armies.typeCount, 5);
    EXPECT_TRUE(progress.empty());
    EXPECT_NE(Log().find("GameData.rsq: archive \"GameData.rsq\" cannot be opened"),
              std::string::npos)
        << Log();
}

TEST_F(ScenarioGameData, AFailedTableStopsTheLoadAndClosesTheArchive) {
    std::string error;
    ASSERT_TRUE(sample::WriteSampleGameData(Root().string(), error)) << error;
    std::vector<sample::ArchiveMember> system = sample::SystemArchiveMembers();
    // This relies on the order in which the sample lists its members. If that order changes,
    // another table goes missing and the log text expected below no longer fits.
    system.erase(system.begin() + 1);  // no Building.cfg
    WriteArchive("System.rsq", system);
    // Zero means that the archive opened but a table failed, -1 that the archive could not be
    // opened, and 1 is a full load.
    EXPECT_EQ(LoadGameData(), 0);
    EXPECT_NE(Log().find("GameData.rsq: the game data load stops: Building.cfg did not load"),
              std::string::npos);
    // The early way out has to release the archive as well, or its slot would stay taken.
    EXPECT_FALSE(ArchiveHeld("GameData.rsq"));
}

// The sample content written by the builder reads back whole: every type found by its code with
// the record the builder wrote, the built-in sets registered in order.
class ScenarioGameDataSample : public ScenarioGameData {
protected:
    // Loads whatever content the calling test has put under Root() and compares it with the
    // sample's own lists. Its ASSERTs return from here and not from the caller, which then goes on
    // with a partial load.
    void LoadAndCheck() {
        // With the rule on, the buildings BWTC and BWTO must come out strengthened and the others
        // unchanged, so both sides of the choice are checked further down.
        GetBattleGameRules()[GameRulesRaceBuildingRule] = 1;
        ASSERT_EQ(LoadNamesCfg(), 1);
        ASSERT_EQ(LoadGameData(), 1);

        const ArmyTables& armies = GetTypeTablesState().armies;
        ASSERT_EQ(armies.armyCount, sample::Armies().size());
        ASSERT_EQ(armies.heroCount, 12);
        for (size_t i = 0; i < sample::Armies().size(); ++i) {
            const sample::ArmySample& s = sample::Armies()[i];
            SCOPED_TRACE(s.code);
            const ArmyTypeRecord* r = FindArmyType(FourCC(s.code));
            // The pointer is compared, not just the content: the search by code must land on the
            // entry at the same index as in the sample's list.
            ASSERT_EQ(r, &armies.types[i]);
            EXPECT_EQ(r->bytes, sample::MakeArmyRecord(s).bytes);
            EXPECT_STREQ(GetArmyTypeName(static_cast<int>(i)), s.name.c_str());
            EXPECT_STREQ(GetArmyAbbreviation(static_cast<int>(i)), s.abbreviation.c_str());
        }
        for (size_t i = 0; i < sample::Heroes().size(); ++i) {
            const sample::ArmySample& s = sample::Heroes()[i];
            SCOPED_TRACE(s.code);
            const ArmyTypeRecord* r = FindArmyType(FourCC(s.code));
            // Heroes share the army table and follow the armies, so hero i stands at armyCount +
            // i.
            ASSERT_EQ(r, &armies.types[armies.armyCount + i]);
            EXPECT_EQ(r->bytes, sample::MakeArmyRecord(s).bytes);
            // The hero's index among the heroes is also its race number; the race flag below is
            // looked up with that same number.
            EXPECT_EQ(r->U8(ArmyField::HeroRace), i);
            EXPECT_STREQ(GetArmyTypeName(armies.armyCount + static_cast<int>(i)), s.name.c_str());
            EXPECT_EQ(GetArmyRaceFlag(armies.armyCount + static_cast<int>(i), static_cast<int>(i)),
                      1);
        }
        const int marauder = FindArmyCfgIndex(FourCC("AOMX"));
        EXPECT_EQ(GetArmyValueA(marauder), 2);
        EXPECT_EQ(GetArmyValueB(marauder), 150);
        EXPECT_EQ(GetArmyFlagE(marauder), 1);
        EXPECT_EQ(GetArmyValueC(marauder), 10);
        EXPECT_EQ(GetArmyValueD(marauder), 20);
        EXPECT_EQ(GetArmyRequirementCode(FourCC("AHAX"), 4u << 16), FourCC("EMA1"));
        // The whole flag word is compared, so a bit too many fails as a missing one does.
        EXPECT_EQ(GetArmyClassFlags(FourCC("AADR")), 0x40000000u | 0x2 | 0x200000);
        // The army list mixes headings with its types, and its first entry is the marker of
        // heading 0 and not a type.
        EXPECT_EQ(GetArmyListEntry(0), ArmyListHeadingMarker(0));
        EXPECT_STREQ(GetArmyHeading(2), "Creatures");

        for (size_t i = 0; i < sample::Buildings().size(); ++i) {
            const sample::BuildingSample& s = sample::Buildings()[i];
            SCOPED_TRACE(s.code);
            const BuildingTypeRecord* r = FindBuildingType(FourCC(s.code));
            ASSERT_EQ(r, &GetTypeTablesState().buildings.types[i]);
            BuildingTypeRecord expected = sample::MakeBuildingRecord(s);
            // These two records no longer equal the builder's bytes, so the three changed fields
            // are checked singly and the whole comparison is skipped. The integer division in
            // attack * 3 / 2 cuts in the same way as the rule does.
            if (s.code == "BWTC" || s.code == "BWTO") {
                EXPECT_EQ(r->I16(BuildingField::MaxHitPoints), 2 * s.stats.hitPoints);
                EXPECT_EQ(r->I16(BuildingField::Range), s.stats.range + 5);
                EXPECT_EQ(r->I16(BuildingField::AttackStrength), s.stats.attack * 3 / 2);
                continue;
            }
            EXPECT_EQ(r->bytes, expected.bytes);
            EXPECT_STREQ(GetBuildingNameAlias(static_cast<int>(i)), s.name.c_str());
        }
        EXPECT_EQ(GetProductionCode(0, FourCC("BBHX"), 2), FourCC("AHKX"));
        EXPECT_EQ(GetConstructionValue(5, 0, 3), FourCC("BWTO"));
        // The Human watch tower: built by the peasant, garrisoned, and with no products that a
        // right click would open instead.
        EXPECT_EQ(GetConstructionValue(0, 0, 4), FourCC("BWTP"));
        EXPECT_EQ(GetBuildingRaceFlagC(FindBuildingCfgIndex(FourCC("BWTP")), 0), 0);
        // Eleven lines and the six production lines of the Humans and Orcs, three lines and two
        // production lines of each other race.
        EXPECT_EQ(GetDependencyCount(), 11 + 6 + 5 * static_cast<int>(sample::RaceKits().size()));
        // Every building a race's builders put up has a help record for that race: its name and
        // description in the building dialog.
        ApplyDependencies();
        for (const int race : {0, 5}) {
            const std::vector<uint32_t> named = GetTechCodesOfRace(race);
            // The build list ends at the first zero code, or after nine slots.
            for (int slot = 0; slot < 9 && GetConstructionValue(race, 0, slot) != 0; ++slot) {
                const uint32_t code = GetConstructionValue(race, 0, slot);
                EXPECT_TRUE(std::find(named.begin(), named.end(), code) != named.end())
                    << "race " << race << ": " << tess::bytes::FourCCText(code);
            }
        }
        int16_t costs[4] = {};
        EXPECT_TRUE(GetBuildingRuleCosts(FourCC("AOWX"), 5, costs, nullptr));
        EXPECT_EQ(costs[1], 15);

        for (size_t i = 0; i < sample::Features().size(); ++i) {
            const sample::FeatureSample& s = sample::Features()[i];
            SCOPED_TRACE(s.code);
            EXPECT_EQ(GetTypeTablesState().features.types[i].bytes,
                      sample::MakeFeatureRecord(s).bytes);
            EXPECT_EQ(FindFeatureCfgIndex(FourCC(s.code)), i);
            EXPECT_STREQ(GetFeatureTypeName(static_cast<int>(i)), s.name.c_str());
        }
        EXPECT_EQ(GetTreasureCount(), 6);
        EXPECT_STREQ(GetItemSetName(1), "Ember ring");
        // The temperate grounds, water and rock, and the arctic snow and ice.
        EXPECT_EQ(LoadTerrainCfg(nullptr), 9);
        // Zero is the good result here, unlike the 1 that the names and game data return: the tile
        // text checked next has been read. Its leading spaces belong to the stored text.
        EXPECT_EQ(LoadTileNamesCfg(), 0);
        EXPECT_EQ(GetTypeTablesState().tilePalette.tileTexts[3], "   Shallow water");

        // Nothing in the sample content was found wrong.
        const std::string log = Log();
        // A complaint carries the file's name and a colon, so these searches find one from any
        // stage of the load. "GameData.rsq:" also catches complaints about a single member, since
        // those name the archive after the member.
        for (const char* file : {"Army.cfg:", "Building.cfg:", "Feature.cfg:", "Item.cfg:",
                                 "Names.cfg:", "Terrain.cfg:", "GameData.rsq:", "System.rsq:"})
            EXPECT_EQ(log.find(file), std::string::npos) << log;
    }
};

TEST_F(ScenarioGameDataSample, BuilderOutputLoadsWhole) {
    std::string error;
    ASSERT_TRUE(sample::WriteSampleGameData(Root().string(), error)) << error;
    LoadAndCheck();

    const GameDataState& state = GetGameDataState();
    EXPECT_EQ(state.missileCodeCount, 18);
    EXPECT_EQ(state.missileCodes[0], FourCC("EMA0"));
    EXPECT_EQ(state.missileCodes[16], FourCC("EDUM"));
    EXPECT_EQ(state.interfaceSetCount, 2);
    // The exact list is compared, so a step that is left out, repeated or out of order fails.
    EXPECT_EQ(progress, (std::vector<int16_t>{30, 40, 50, 60, 70, 80, 90}));

    // Categories 0, 1 and 2 are reserved by their tables, then the built-in sets in slot order:
    // category 3 reserved before it is loaded, categories 4 and 5 after.
    const int16_t types = static_cast<int16_t>(sample::Armies().size() + 12);
    // The reservations are taken out in their order and compared as a whole, which shows that each
    // category is reserved exactly once and with the right count.
    std::vector<AnimationCall> reserves;
    for (const AnimationCall& c : animationCalls) {
        if (c.what == 'R') reserves.push_back(c);
    }
    EXPECT_EQ(reserves, (std::vector<AnimationCall>{
                            {'R', 0, types, 0},
                            {'R', 1, static_cast<int16_t>(sample::Buildings().size()), 0},
                            {'R', 2, static_cast<int16_t>(sample::Features().size()), 0},
                            {'R', 3, 18, 0},
                            {'R', 4, 125, 0},
                            {'R', 5, 2, 0}}));
    // Gives the place of the first equal call, or the number of calls when there is none. That is
    // why the comparisons with animationCalls.size() below are tests that a call was made at all.
    auto position = [&](AnimationCall call) {
        return std::find(animationCalls.begin(), animationCalls.end(), call) -
               animationCalls.begin();
    };
    EXPECT_LT(position({'R', 3, 18, 0}), position({'L', 3, 0, FourCC("EMA0")}));
    // Index 124 is the last of the 125 effect sets, so the reservation has to come after the end
    // of that category's loads and not just after its first.
    EXPECT_LT(position({'L', 4, 124, FourCC("EMDH")}), position({'R', 4, 125, 0}));
    EXPECT_LT(position({'L', 5, 1, FourCC("IMAP")}), position({'R', 5, 2, 0}));
    EXPECT_LT(position({'L', 4, 105, FourCC("EPA0")}), static_cast<long>(animationCalls.size()));
    // The last index of category 0 belongs to the last hero: heroes are loaded under the same
    // running index as the armies before them.
    EXPECT_LT(position({'L', 0, static_cast<int16_t>(types - 1), FourCC("AVHX")}),
              static_cast<long>(animationCalls.size()));
    // One load for each army, hero, building and feature, and 145 for the built-in sets (18 + 125
    // + 2). A set loaded twice or an unexpected one would change the total.
    EXPECT_EQ(std::count_if(animationCalls.begin(), animationCalls.end(),
                            [](const AnimationCall& c) { return c.what == 'L'; }),
              types + static_cast<long>(sample::Buildings().size() + sample::Features().size()) +
                  18 + 125 + 2);

    // The archive is closed again: no slot holds it.
    EXPECT_FALSE(ArchiveHeld("GameData.rsq"));
}

// Every troop of a race starts on a side of that race with its table's values, whatever the
// computer's level on that side: the race's rule lines change prices and times, and where they
// name a value it is the table's own.
TEST_F(ScenarioGameDataSample, TroopsStartWithTheirTableValuesOnEverySide) {
    std::string error;
    ASSERT_TRUE(sample::WriteSampleGameData(Root().string(), error)) << error;
    LoadAndCheck();
    ResetSidesState();
    // A letter's position is the race number. An army belongs to a race when its own 12-character
    // list has the same letter at that position, so race 5 needs an 'O' at index 5. Lists of
    // another length are passed over.
    constexpr const char* RaceLetters = "HDUBMOEWKFAV";
    for (const sample::ArmySample& s : sample::Armies()) {
        for (int race = 0; race < 12; ++race) {
            if (s.races.size() != 12 || s.races[static_cast<size_t>(race)] != RaceLetters[race])
                continue;
            for (const int level : {1, 2, 3}) {
                SCOPED_TRACE(s.code + " race " + std::to_string(race) + " level " +
                             std::to_string(level));
                // The side is filled in again for each race and level, because the unit's starting
                // values are worked out from the side's record. It is computer-controlled so that
                // the level could have an effect, and the checks show that it has none.
                SideRecord* side = GetSideRecord(1);
                ASSERT_NE(side, nullptr);
                side->present = 1;
                side->race = static_cast<uint16_t>(race);
                side->aiLevel = static_cast<uint16_t>(level);
                SetSideComputerControlled(1, true);
                // A fresh record for every case, so no value can be left over from the level
                // before.
                UnitRecord r;
                InitUnitStats(1, FourCC(s.code), r);
                EXPECT_EQ(r.I16(unit_record::CombatValue), s.stats.combat);
                EXPECT_EQ(r.I16(unit_record::Speed), s.stats.speed);
                EXPECT_EQ(r.I16(unit_record::Resistance), s.stats.resistance);
                EXPECT_EQ(r.I16(unit_record::MaxHitPoints), s.stats.hitPoints);
                // A new unit starts with full hit points, so both fields equal the table's one
                // value.
                EXPECT_EQ(r.I16(unit_record::HitPoints), s.stats.hitPoints);
                EXPECT_EQ(r.I16(unit_record::Damage), s.stats.damage);
            }
        }
    }
    // The side set up here is shared state, so it is cleared again for the tests that follow.
    ResetSidesState();
}

// The quest shrine of the built sample folder has a file of whole quests in "Quest.rsq" and its
// texts in the language folder.
TEST_F(ScenarioGameDataSample, TheInstalledQuestShrineHasWholeQuestsAndTexts) {
    const std::filesystem::path install(TESS_SAMPLE_GAMEDATA_DIR);
    for (const char* file : {"Quest.rsq", "English/Quest.cfg"}) {
        // Without the built sample the test is skipped and not failed. The files are copied into
        // the test's own folder, so the load works on copies and leaves the install folder as it
        // is.
        if (!std::filesystem::exists(install / file)) GTEST_SKIP() << "not built: " << file;
        std::filesystem::create_directories((Root() / file).parent_path());
        std::filesystem::copy_file(install / file, Root() / file);
    }
    ArchiveManager* archives = GetArchiveManager();
    ASSERT_GE(archives->OpenArchive("Quest.rsq", false, false), 0)
        << archives->GetArchiveErrorText();
    const int handle = archives->OpenArchiveEntry("Quest.rsq", "BMSH.dat");
    ASSERT_GE(handle, 0) << archives->GetArchiveErrorText();
    // The buffer takes its size from the entry, and the read must return exactly that many bytes.
    std::vector<uint8_t> bytes(static_cast<size_t>(archives->GetArchiveEntrySize(handle)));
    ASSERT_EQ(archives->ReadArchiveEntry(handle, bytes.data(), static_cast<uint32_t>(bytes.size())),
              static_cast<int64_t>(bytes.size()));
    // The entry is closed before its archive. The parser works from the copied bytes, so neither
    // has to stay open.
    archives->CloseArchiveEntry(handle);
    archives->CloseArchive("Quest.rsq");
    std::vector<std::vector<uint8_t>> quests;
    std::string error;
    ASSERT_TRUE(ParseQuestFile("BMSH.dat", bytes, quests, &error)) << error;
    // A kill quest and a riddle.
    ASSERT_EQ(quests.size(), 2u);
    // The order matters: quest 0 is the kill quest and quest 1 the riddle. The text keys below use
    // the same numbers, 000 and 001, and the answer is asked for under 001.
    const uint16_t kinds[2] = {1, 4};
    for (size_t k = 0; k < quests.size(); ++k) {
        EXPECT_EQ(quests[k][quest_record::Enabled], 1);
        EXPECT_EQ(tess::bytes::LoadU16(&quests[k][quest_record::Kind]), kinds[k]);
        for (int cell = 0; cell < 9; ++cell)
            EXPECT_EQ(quests[k][quest_record::Chances + cell], 100);
    }

    KeyedTextFile texts;
    ASSERT_TRUE(texts.Load((Root() / "English/Quest.cfg").string()));
    std::string name;
    ASSERT_TRUE(CfgGetText(texts, "[BMSH_000_NAME]", name, 160));
    EXPECT_EQ(name, "The Shrine's Trouble");
    std::string answer;
    ASSERT_TRUE(CfgGetText(texts, "[BMSH_001_ANSW]", answer, 16));
    EXPECT_EQ(answer, "Mountain");
    for (const char* key :
         {"[BMSH_000_NEWQ]", "[BMSH_000_INST]", "[BMSH_000_CONT]", "[BMSH_000_CMPL]",
          "[BMSH_000_REPT]", "[BMSH_001_NEWQ]", "[BMSH_001_INST]", "[BMSH_001_CONT]",
          "[BMSH_001_CMPL]", "[BMSH_001_REPT]"}) {
        std::string text;
        EXPECT_TRUE(CfgGetText(texts, key, text, 356)) << key;
    }
}

// The installed texts tell a newcomer how a side gathers: the Hold button's title names the
// mines and towers it takes, and every keep's help on the map says that its Hold takes the mines
// near it.
TEST_F(ScenarioGameDataSample, TheInstalledTextsSayHowMinesAreTaken) {
    const std::filesystem::path install(TESS_SAMPLE_GAMEDATA_DIR);
    for (const char* file : {"English/GAME.TXT", "English/Help.cfg"}) {
        if (!std::filesystem::exists(install / file)) GTEST_SKIP() << "not built: " << file;
        std::filesystem::create_directories((Root() / file).parent_path());
        std::filesystem::copy_file(install / file, Root() / file);
    }
    ASSERT_TRUE(LoadStringTable());
    // The title is copied into a string before the table is freed. Between the load and the free
    // there are EXPECTs alone, so a wrong title does not skip the free.
    char hold[80] = {};
    const std::string title = GetString(5, hold, sizeof hold);
    EXPECT_NE(title.find("mines"), std::string::npos) << title;
    EXPECT_NE(title.find("towers"), std::string::npos) << title;
    FreeStringTable();

    std::ifstream in(Root() / "English" / "Help.cfg");
    const std::string help((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The two keeps named here are those of the Humans and Orcs; the sample's race kits supply the
    // keeps of the other races.
    std::vector<std::string> keeps = {"BKHX", "BKOX"};
    for (const samplegamedata::RaceKit& k : samplegamedata::RaceKits()) keeps.push_back(k.keep);
    for (const std::string& keep : keeps) {
        const size_t at = help.find("[" + keep + "_Lin3] ");
        ASSERT_NE(at, std::string::npos) << keep;
        // Just the one line of the entry is searched, so a mention of mines in another entry does
        // not count. If the entry is the last line and has no line break, the length becomes huge
        // and substr stops at the end of the text.
        EXPECT_NE(help.substr(at, help.find('\n', at) - at).find("mines"), std::string::npos)
            << keep;
    }
}

// The content that the build wrote into the install folder loads the same way.
TEST_F(ScenarioGameDataSample, InstalledSampleContentLoads) {
    const std::filesystem::path install(TESS_SAMPLE_GAMEDATA_DIR);
    const char* files[] = {"System.rsq",        "GameData.rsq",        "Terrain.cfg",
                           "English/Names.cfg", "English/Feature.cfg", "English/TileNames.cfg",
                           "English/Help.cfg"};
    for (const char* file : files) {
        if (!std::filesystem::exists(install / file)) GTEST_SKIP() << "not built: " << file;
        std::filesystem::create_directories((Root() / file).parent_path());
        std::filesystem::copy_file(install / file, Root() / file);
    }
    LoadAndCheck();

    // Whatever a race's buildings produce or its builders put up has a help record with a
    // name: the building dialog shows it under the cell the pointer rests on. Every race: the
    // Humans and Orcs build and train more than the others' keep, gold pit, barracks and three
    // troops.
    ApplyDependencies();
    for (int race = 0; race < 12; ++race) {
        // Gathers every product of every building for this race and then what its builders put up.
        // Empty slots are gathered as zeros and passed over below.
        std::vector<uint32_t> offered;
        for (int b = 0; b < GetBuildingCount(); ++b)
            for (int slot = 0; slot < ProductionSlotCount; ++slot)
                offered.push_back(GetProductionCode(race, GetBuildingCode(b), slot));
        for (int slot = 0; slot < ProductionSlotCount; ++slot)
            offered.push_back(GetConstructionValue(race, 0, slot));
        // The help texts are loaded for one race at a time, so this has to come before the titles
        // of that race are asked for.
        ASSERT_GT(LoadHelpCfg(race), 0);
        int named = 0;
        for (const uint32_t code : offered) {
            if (code == 0) continue;
            std::string title;
            // A title that is empty or begins with a space does not count as a name.
            EXPECT_TRUE(GetHelpTitle(code, title) && !title.empty() && title[0] != ' ')
                << "race " << race << ": " << tess::bytes::FourCCText(code) << " \"" << title
                << "\"";
            ++named;
        }
        // The least number of codes that must have been looked at: a keep, a gold pit, a barracks
        // and three troops make 6, and races 0 and 5 need 8. Without it a race that offers nothing
        // would pass unseen.
        EXPECT_GE(named, race == 0 || race == 5 ? 8 : 6) << "race " << race;
    }
    FreeHelpCfg();
}

}  // namespace
