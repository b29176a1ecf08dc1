// The sample campaign passes the checks, and the scenario head that a campaign battle's start
// reads is taken from its scenarios and refused when damaged.

#include <gtest/gtest.h>

#include "frontend/setup/campaign_battle.h"
#include "platform/files/files.h"
#include "tests/scenario/campaign/campaign_fixture.h"

namespace campaign_test {
namespace {

// Loads the sample campaign from the install folder given at build time and follows each battle to
// its scenario file, whose head must parse. The second test takes one of those scenarios, damages
// a copy in a different way for each case, and expects the parser to refuse it with a reason. The
// campaign goes through the global province table, while the scenario heads are parsed straight
// from bytes.
class SampleCampaign : public CampaignFiles {
protected:
    const std::string install = TESS_SAMPLE_INSTALL_DIR;
};

TEST_F(SampleCampaign, LoadsWithItsTextsAndBattles) {
    ASSERT_TRUE(LoadCampaignFrom(install, CampaignProfilePath(), install + "/English/", false))
        << GetProvinceTable().lastError;
    ASSERT_GE(GetProvinceCount(), 5);
    int citadels = 0;
    bool randomMap = false;
    for (const ProvinceRecord& p : GetProvinceTable().provinces) {
        EXPECT_FALSE(p.name.empty());
        EXPECT_GE(p.battleCount, 1);
        // The comparison adds 0 or 1, so any nonzero flag counts as one citadel.
        citadels += p.isCitadel != 0;
        for (int k = 0; k < p.battleCount; ++k) {
            const CampaignBattle& b = p.battles[static_cast<size_t>(k)];
            EXPECT_FALSE(b.victoryText.empty());
            // A random-map battle is not looked up under CampaignScenario, so it leaves the loop
            // before the file is read. The flag proves that the sample holds at least one.
            if (b.isRandomMap != 0) {
                randomMap = true;
                continue;
            }
            std::vector<uint8_t> bytes;
            // The last argument is 1 << 24, or 16,777,216 bytes, far above what a sample scenario
            // needs.
            ASSERT_TRUE(tess::files::ReadWholeFile(install + "/CampaignScenario/" + b.scenarioName,
                                                   bytes, 1 << 24))
                << b.scenarioName;
            CampaignScenarioHead head;
            std::string why;
            EXPECT_TRUE(ParseCampaignScenarioHead(bytes, head, why)) << why;
            EXPECT_GE(head.players, 2);
        }
    }
    EXPECT_EQ(citadels, 2);
    EXPECT_TRUE(randomMap);
    // The point (160, 180) lies in province 0, while (10, 10) lies in none and must give
    // NoProvince rather than an index.
    EXPECT_EQ(GetProvinceAt(40 + 120, 60 + 120), 0);
    EXPECT_EQ(GetProvinceAt(10, 10), NoProvince);
}

TEST_F(SampleCampaign, DamagedScenarioHeadsAreRefused) {
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(
        tess::files::ReadWholeFile(install + "/CampaignScenario/Greenfield.SCN", bytes, 1 << 24));
    CampaignScenarioHead head;
    std::string why;
    // A zero cut keeps the full length and a zero offset changes no byte, so a row sets only the
    // damage it wants. Offset 0 itself therefore cannot be damaged through this table.
    struct Case {
        const char* what;
        size_t offset;
        uint8_t value;
        size_t cut;
    } cases[] = {
        {"cut in the header", 0, 0, 200},
        {"cut in the side chunk", 0, 0, 400},
        {"no side chunk tag", 352, 'X', 0},
        {"eight players", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case damages a fresh copy, so one row's damage does not carry over to the next.
        std::vector<uint8_t> damaged = bytes;
        if (c.cut != 0) damaged.resize(c.cut);
        if (c.offset != 0) damaged[c.offset] = c.value;
        // This row is picked by its name because it needs a whole 32-bit value, the player count 8
        // at offset 72, where the table's value is a single byte.
        if (std::string(c.what) == "eight players") {
            tess::bytes::StoreU32(damaged.data() + 72, 8);
        }
        EXPECT_FALSE(ParseCampaignScenarioHead(damaged, head, why));
        EXPECT_FALSE(why.empty());
    }
}

}  // namespace
}  // namespace campaign_test
