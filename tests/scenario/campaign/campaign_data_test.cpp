// The campaign's data: the province map, the profile, the texts, the checks of damaged files and
// the queries.

#include <gtest/gtest.h>

#include <filesystem>

#include "frame/system/random_numbers.h"
#include "tests/scenario/campaign/campaign_fixture.h"

namespace campaign_test {
namespace {

// Checks how campaign data is loaded, refused, saved and queried, using small campaigns that the
// base fixture writes to a temporary install folder. Most tests build a row of provinces, adjust a
// few fields, call WriteCampaign and then Load, and query the global province table. BonusSums
// fills that table directly instead. Expected numbers often follow from RowOfProvinces, where
// province i has income i + 1 and victory value 10 * (i + 1).
class CampaignData : public CampaignFiles {};

TEST_F(CampaignData, ProvinceAtReadsTheMapColumnByColumn) {
    WriteCampaign(RowOfProvinces(3));
    ASSERT_TRUE(Load());
    // One byte a pixel at x * 600 + y; 255 is no province.
    GetProvinceTable().map[254 * 600 + 7] = 2;
    // Three bands cover x 0 to 299 and y 100 to 499, and the cases probe those edges and the map's
    // own. The pair (254, 7) and (7, 254) tells column order from row order: the first reads the
    // byte set by hand, the second province 0's band.
    struct Case {
        int x, y;
        uint16_t expected;
    } cases[] = {{0, 100, 0},
                 {150, 499, 1},
                 {299, 300, 2},
                 {300, 300, NoProvince},
                 {50, 99, NoProvince},
                 {254, 7, 2},
                 {7, 254, 0},
                 {-1, 300, NoProvince},
                 {800, 300, NoProvince},
                 {50, 600, NoProvince}};
    for (const Case& c : cases) {
        EXPECT_EQ(GetProvinceAt(c.x, c.y), c.expected) << c.x << ", " << c.y;
    }
}

// Load creates a profile when the hero has none. Later loads take the owners from it and
// everything else checked here from the master records.
TEST_F(CampaignData, NewHeroGetsAProfileAndOnlyOwnersAreReadBack) {
    auto provinces = RowOfProvinces(4);
    provinces[1].owner = 3;
    WriteCampaign(provinces);
    SeedGameRandom(77);
    ASSERT_TRUE(Load());
    const auto profile = ReadFile(ProfileFile());
    ASSERT_EQ(profile.size(), 4 * ProvinceRecordSize + 4);
    for (size_t i = 4 * ProvinceRecordSize; i < profile.size(); ++i) {
        EXPECT_GE(profile[i], 1);
        EXPECT_LE(profile[i], 255);
    }
    const uint32_t seed = GetProfileSeed();

    ProvinceRecord p;
    ASSERT_TRUE(GetProvince(2, p));
    EXPECT_EQ(p.owner, 65535);
    // These changes stay in the local copy until SetProvince stores it, and reach the disk with
    // WriteCampaignProfile.
    p.owner = 0;
    p.name = "Renamed";
    p.income = 99;
    ASSERT_TRUE(SetProvince(2, p));
    ASSERT_TRUE(WriteCampaignProfile());

    // Owner 0 survives the reload, but the new name and the income of 99 give way to the master's
    // "Province 2" and 2 + 1 = 3.
    ASSERT_TRUE(Load());
    ASSERT_TRUE(GetProvince(2, p));
    EXPECT_EQ(p.owner, 0);
    EXPECT_EQ(p.name, "Province 2");
    EXPECT_EQ(p.income, 3);
    EXPECT_EQ(GetProfileSeed(), seed);
    ASSERT_TRUE(GetProvince(1, p));
    EXPECT_EQ(p.owner, 3);
    EXPECT_FALSE(GetProvince(4, p));
    EXPECT_FALSE(GetProvince(-1, p));
    EXPECT_FALSE(SetProvince(4, p));
}

// Dots and both kinds of slash become underscores, so a hero's name cannot lead out of the folder:
// six such characters before x give six underscores. An empty name, or one of just two dots, gives
// no file name.
TEST_F(CampaignData, ProfileNameIsMadeSafe) {
    EXPECT_EQ(CampaignProfileFileName("Aldric"), "Quorvel.Aldric");
    EXPECT_EQ(CampaignProfileFileName("..\\..\\x"), "Quorvel.______x");
    EXPECT_EQ(CampaignProfileFileName("a/b"), "Quorvel.a_b");
    EXPECT_EQ(CampaignProfileFileName(""), "");
    EXPECT_EQ(CampaignProfileFileName(".."), "");
}

// Each case damages one file of a valid campaign of three provinces, so index 3 is the first past
// the table. 0xFF in both bytes 360 and 361 makes the 16-bit neighbour count -1.
TEST_F(CampaignData, DamagedFilesAreRefusedAndNothingIsWritten) {
    struct Case {
        const char* what;
        void (*damage)(std::vector<uint8_t>& records, std::vector<uint8_t>& map);
        const char* file;
    } cases[] = {
        {"map of 480001 bytes", [](auto&, auto& map) { map.push_back(0); }, "Quorvel.prv"},
        {"map cut short", [](auto&, auto& map) { map.pop_back(); }, "Quorvel.prv"},
        {"map byte past the table", [](auto&, auto& map) { map[5] = 3; }, "Quorvel.prv"},
        {"records cut mid-record", [](auto& r, auto&) { r.resize(r.size() - 100); }, "Quorvel.cmp"},
        {"no records", [](auto& r, auto&) { r.clear(); }, "Quorvel.cmp"},
        {"neighbour count 9", [](auto& r, auto&) { r[360] = 9; }, "Quorvel.cmp"},
        {"negative neighbour count", [](auto& r, auto&) { r[360] = 0xFF, r[361] = 0xFF; },
         "Quorvel.cmp"},
        {"neighbour index past the table", [](auto& r, auto&) { r[344] = 3; }, "Quorvel.cmp"},
        {"battle count 5", [](auto& r, auto&) { r[366] = 5; }, "Quorvel.cmp"},
        {"army type 144",
         [](auto& r, auto&) {
             // Kind 11 makes the bonus value an army type, so the 144 is judged as one.
             r[4162] = 11;
             r[4164] = 144;
         },
         "Quorvel.cmp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> records = RecordBytes(RowOfProvinces(3));
        std::vector<uint8_t> map = BandMap(3);
        c.damage(records, map);
        WriteFile(Install() / "Data" / "Quorvel.cmp", records);
        WriteFile(Install() / "Data" / "Quorvel.prv", map);
        EXPECT_FALSE(Load());
        // The error must name the damaged file, and a refused load leaves an empty table, no
        // province on the map and no profile.
        EXPECT_NE(GetProvinceTable().lastError.find(c.file), std::string::npos)
            << GetProvinceTable().lastError;
        EXPECT_EQ(GetProvinceCount(), 0);
        EXPECT_EQ(GetProvinceAt(50, 300), NoProvince);
        EXPECT_FALSE(std::filesystem::exists(ProfileFile()));
    }
}

// The records and the map are required; WriteCampaign without texts writes no text file, and Load
// still succeeds.
TEST_F(CampaignData, MissingFilesFailAndMissingTextsDoNot) {
    EXPECT_FALSE(Load());
    WriteCampaign(RowOfProvinces(2));
    EXPECT_TRUE(Load());
    EXPECT_EQ(GetProvinceCount(), 2);
}

// Keys hold a province index padded with spaces or zeros; battle texts have a slot digit before
// it. Province 7 is the last of eight, so entries for province 8 or for slot 4 must leave the last
// valid ones untouched.
TEST_F(CampaignData, TextsFillNamesDescriptionsAndBattleTexts) {
    const std::string longName(100, 'x');
    WriteCampaign(RowOfProvinces(8),
                  "// comment\n"
                  "[CAMP_PROVNAME_  1] Harrowmere\n"
                  "[CAMP_PROVDESC_001] Fens and reeds\n"
                  "[CAMP_SCENVIC2_  7] Hold the ford\n"
                  "[CAMP_SCENRUL0_  7] No magic\n"
                  "[CAMP_SCENVIC4_  7] battle slot past the table\n"
                  "[CAMP_PROVNAME_  8] province past the table\n"
                  "[CAMP_PROVNAME_  2] " +
                      longName + "\n");
    ASSERT_TRUE(Load());
    ProvinceRecord p;
    ASSERT_TRUE(GetProvince(1, p));
    EXPECT_EQ(p.name, "Harrowmere");
    EXPECT_EQ(p.description, "Fens and reeds");
    ASSERT_TRUE(GetProvince(7, p));
    EXPECT_EQ(p.battles[2].victoryText, "Hold the ford");
    EXPECT_EQ(p.battles[0].rulesText, "No magic");
    EXPECT_EQ(p.battles[3].victoryText, "");
    EXPECT_EQ(p.name, "Province 7");
    ASSERT_TRUE(GetProvince(2, p));
    EXPECT_EQ(p.name, std::string(63, 'x'));
}

TEST_F(CampaignData, OwnerQueries) {
    auto provinces = RowOfProvinces(5);
    provinces[0].owner = 1;
    provinces[1].owner = 1;
    provinces[3].owner = 1;
    provinces[4].owner = 2;
    provinces[4].isCitadel = 1;
    provinces[4].citadelRace = 2;
    WriteCampaign(provinces);
    ASSERT_TRUE(Load());

    std::vector<int16_t> list;
    int count = -1;
    // A province is attackable when it borders the race's land and is not its own: 2 has no owner
    // and 4 belongs to race 2. Race 5 holds nothing, so its list is empty.
    ListAttackableProvinces(1, &list, &count);
    // Province 2 borders two of race 1's provinces and is listed once.
    EXPECT_EQ(list, (std::vector<int16_t>{2, 4}));
    EXPECT_EQ(count, 2);
    ListAttackableProvinces(5, &list, &count);
    EXPECT_EQ(count, 0);
    ListProvincesOfOwner(1, &list, &count);
    EXPECT_EQ(list, (std::vector<int16_t>{0, 1, 3}));
    ListProvincesOfOwner(1, nullptr, &count);
    EXPECT_EQ(count, 3);

    // This adds incomes, here of provinces 0, 1 and 3, whereas GetProvinceValue gives the victory
    // value, 10 * (4 + 1) = 50.
    EXPECT_EQ(SumProvinceValueByOwner(1), 1 + 2 + 4);
    EXPECT_EQ(GetProvinceValue(4), 50);
    EXPECT_EQ(FindCitadelOfRace(2), 4);
    // A race without a citadel gives 0, which is also the index of the first province.
    EXPECT_EQ(FindCitadelOfRace(7), 0);
    EXPECT_TRUE(RaceHoldsAnyProvince(2));
    EXPECT_FALSE(RaceHoldsAnyProvince(3));
    EXPECT_FALSE(OwnerHoldsAllProvinces(1));
    EXPECT_TRUE(SetAllProvincesOwner(1));
    EXPECT_TRUE(OwnerHoldsAllProvinces(1));
    FreeCampaignProvinces();
    // With an empty table the answer is true, since no province is held by another.
    EXPECT_TRUE(OwnerHoldsAllProvinces(1));
}

TEST_F(CampaignData, BonusSums) {
    struct Bonus {
        uint16_t kind, value;
    };
    // Sums are not indexed by kind: kind 1 goes to sums[8] and kind 3 to sums[0]. Kinds 4 and 7
    // give 1 despite a value of 9, and kind 23 counts even at 0. Kind 22 appears twice to overflow
    // 16 bits: 60000 + 6000 = 66000 leaves 464.
    const Bonus bonuses[] = {{1, 3},     {2, 4},   {3, 5},  {4, 9},  {7, 9},  {8, 6},
                             {10, 2},    {11, 17}, {12, 8}, {20, 1}, {21, 2}, {22, 60000},
                             {22, 6000}, {23, 0},  {0, 9},  {24, 9}};
    auto provinces = RowOfProvinces(static_cast<int>(std::size(bonuses)) + 1);
    for (size_t i = 0; i < std::size(bonuses); ++i) {
        provinces[i].owner = 4;
        provinces[i].bonusKind = bonuses[i].kind;
        provinces[i].bonusValue = bonuses[i].value;
    }
    provinces.back().bonusKind = 1;
    provinces.back().bonusValue = 100;  // not the owner's
    WriteCampaign({provinces.begin(), provinces.begin() + 7});
    GetProvinceTable().provinces = provinces;

    ProvinceBonusSummary s;
    SumProvinceBonuses(4, s);
    EXPECT_EQ(s.sums[8], 3);
    EXPECT_EQ(s.sums[9], 4);
    EXPECT_EQ(s.sums[0], 5);
    EXPECT_EQ(s.sums[1], 1);
    EXPECT_EQ(s.sums[4], 1);
    EXPECT_EQ(s.sums[5], 6);
    EXPECT_EQ(s.sums[7], 2);
    EXPECT_EQ(s.madeAvailable[17], 1);
    EXPECT_EQ(s.sums[10], 8);
    EXPECT_EQ(s.sums[18], 1);
    EXPECT_EQ(s.sums[19], 2);
    EXPECT_EQ(s.sums[20], static_cast<uint16_t>(66000));  // the sums wrap
    EXPECT_EQ(s.kind23, 1);
    EXPECT_EQ(s.anyBonus, 1);

    ProvinceBonusSummary none;
    // Province 2 keeps its bonus value of 5 from the array, so sums[10] becomes 5, yet kind 12 by
    // itself does not set anyBonus.
    provinces[2].owner = 5;
    provinces[2].bonusKind = 12;
    GetProvinceTable().provinces = provinces;
    SumProvinceBonuses(5, none);
    EXPECT_EQ(none.anyBonus, 0);
    EXPECT_EQ(none.sums[10], 5);
}

TEST_F(CampaignData, ArmyTypeProvinces) {
    auto provinces = RowOfProvinces(3);
    provinces[1].bonusKind = 11;
    provinces[1].bonusValue = 40;
    provinces[1].owner = 2;
    WriteCampaign(provinces);
    ASSERT_TRUE(Load());
    // Army type 40 is tied to a province, so the answer depends on who owns it. No province grants
    // type 41, so it is true even for a race that holds nothing.
    EXPECT_TRUE(IsArmyTypeProvinceHeld(2, 40));
    EXPECT_FALSE(IsArmyTypeProvinceHeld(3, 40));
    EXPECT_TRUE(IsArmyTypeProvinceHeld(3, 41));
}

}  // namespace
}  // namespace campaign_test
