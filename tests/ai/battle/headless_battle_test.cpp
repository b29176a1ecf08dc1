// Computer players fight the sample skirmish without a window, each side played by the computer:
// the battle ends by the scenario's own events, and a seed decides the whole of it.

#include "tests/support/headless_battle.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "sample/scenario/ai_scenarios.h"
#include "world/sides/side_records.h"

namespace {

// Game time a skirmish may take before the run counts as stuck.
constexpr uint32_t SkirmishLimitMs = 40 * 60 * 1000;

struct Outcome {
    std::vector<headless::RecordedMessage> log;
    bool decided = false;
    int winner = -1;
    uint64_t hash = 0;
    uint32_t gameMs = 0;
};

Outcome PlaySkirmish(uint32_t seed) {
    headless::HeadlessBattle battle;
    headless::BattleOptions options;
    options.scenario = samplescenario::SkirmishName;
    options.seed = seed;
    options.keepMessages = true;
    EXPECT_TRUE(battle.Start(options)) << battle.Result().report;
    const headless::BattleResult& r = battle.RunUntilDecided(SkirmishLimitMs);
    EXPECT_TRUE(r.decided) << "seed " << seed << ": " << r.report;
    return {r.log, r.decided, r.winner, r.messageHash, r.gameMs};
}

// Where two runs' messages part, for the failure message.
std::string FirstDifference(const std::vector<headless::RecordedMessage>& a,
                            const std::vector<headless::RecordedMessage>& b) {
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        if (a[i].code == b[i].code && a[i].payload == b[i].payload) continue;
        std::string text = ": message " + std::to_string(i) + " at " + std::to_string(a[i].gameMs) +
                           " ms, codes " + std::to_string(a[i].code) + " and " +
                           std::to_string(b[i].code) + ", bytes";
        for (size_t k = 0; k < std::max(a[i].payload.size(), b[i].payload.size()); ++k) {
            const int x = k < a[i].payload.size() ? a[i].payload[k] : -1;
            const int y = k < b[i].payload.size() ? b[i].payload[k] : -1;
            text += " " + std::to_string(x) + (x == y ? "" : "/" + std::to_string(y));
        }
        return text;
    }
    return a.size() == b.size() ? "" : ": one run has more messages";
}

class AIHeadlessSkirmish : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(std::filesystem::path(TESS_SAMPLE_INSTALL_DIR) / "Scenario" /
                                     (std::string(samplescenario::SkirmishName) + ".SCN"))) {
            GTEST_SKIP() << "the sample install is not built";
        }
    }
};

TEST_F(AIHeadlessSkirmish, RunsToItsEndTheSameWayForASeedAndOtherwiseForAnother) {
    const Outcome first = PlaySkirmish(1234);
    ASSERT_TRUE(first.decided);
    EXPECT_TRUE(first.winner == 0 || first.winner == 1) << first.winner;

    const Outcome again = PlaySkirmish(1234);
    EXPECT_EQ(again.winner, first.winner);
    EXPECT_EQ(again.hash, first.hash)
        << "the same seed posted other messages" << FirstDifference(first.log, again.log);
    EXPECT_EQ(again.gameMs, first.gameMs);

    const Outcome other = PlaySkirmish(98765);
    EXPECT_NE(other.hash, first.hash) << "another seed played the same battle";
}

// The small map: side 0 keeps only its keep, and a person who gives no input loses it to the
// computer side at the level the scenario locks.
TEST_F(AIHeadlessSkirmish, AnIdlePersonWithALoneKeepLosesToTheLevelSixSide) {
    headless::HeadlessBattle battle;
    headless::BattleOptions options;
    options.scenario = samplescenario::LastKeepName;
    options.seed = 77;
    options.idlePersonOnSideZero = true;
    ASSERT_TRUE(battle.Start(options)) << battle.Result().report;
    EXPECT_EQ(GetSideRecord(1)->aiLevel, samplescenario::LastKeepComputerLevel);
    EXPECT_FALSE(IsSideComputerControlled(0));
    const headless::BattleResult& start = battle.Result();
    EXPECT_EQ(start.sides[0].buildings, 1) << "side 0 holds only its keep";
    EXPECT_GT(start.sides[1].buildings, 1);

    const headless::BattleResult& r = battle.RunUntilDecided(SkirmishLimitMs);
    ASSERT_TRUE(r.decided) << r.report;
    EXPECT_EQ(r.winner, 1);
    EXPECT_TRUE(r.sides[0].out);
}

}  // namespace
