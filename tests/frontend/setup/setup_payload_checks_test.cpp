// Values the set-up keeps from the host's rules block (3003) and random-map start (3028) are
// checked on arrival: a message with a game type, technology limit or random-map setting its
// picker cannot offer is dropped and counted.

#include <gtest/gtest.h>

#include "frontend/setup/game_options.h"
#include "frontend/setup/setup_messages.h"
#include "frontend/setup/setup_state.h"
#include "platform/bytes/bytes.h"
#include "tests/frontend/setup_machines.h"

namespace {

TEST(SetupPayloadChecks, RulesAndRandomMapValuesOutsideTheirPickersAreDropped) {
    SetupMachines m(2);
    auto send = [&](int16_t code, std::vector<uint8_t> payload) {
        const uint64_t before = m[1].state.drops.malformed;
        m.On(0, [&] { SendSetupToAll(code, payload, false); });
        m.Settle();
        return m[1].state.drops.malformed - before;
    };
    auto rules = [](int16_t type, int16_t limit) {
        GameRulesBlock block;
        block.SetWord(rules::GameType, type);
        block.SetWord(rules::TechnologyLimit, limit);
        return std::vector<uint8_t>(block.bytes.begin(), block.bytes.end());
    };
    EXPECT_EQ(send(SetupRules, rules(GameTypeLast, TechnologyLimitMax)), 0u);
    EXPECT_EQ(send(SetupRules, rules(GameTypeLast + 1, 0)), 1u);
    EXPECT_EQ(send(SetupRules, rules(-1, 0)), 1u);
    EXPECT_EQ(send(SetupRules, rules(0, TechnologyLimitMax + 1)), 1u);

    // Placements, structures, size, resources, climate after the seed; each one too high.
    const int16_t highest[] = {5, 5, 4, 3, 10};
    for (size_t k = 0; k < 5; ++k) {
        tess::bytes::ByteWriter w;
        w.U32(7);
        for (size_t j = 0; j < 5; ++j) w.I16(j == k ? static_cast<int16_t>(highest[j] + 1) : 0);
        w.U16(0);
        const RandomMapSettings before = m.Setup(1).randomMap;
        EXPECT_EQ(send(SetupRandomMapStart, w.Take()), 1u) << k;
        EXPECT_EQ(m.Setup(1).randomMap.size, before.size) << k;
        EXPECT_EQ(m.Setup(1).randomMap.climate, before.climate) << k;
    }
}

}  // namespace
