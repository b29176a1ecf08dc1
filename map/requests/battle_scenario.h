// What the battle map asks of the battle and its scenario above it: whether the battle is being
// played (not edited), the fog-of-war mode of the battle's rules, the battle's table of map
// sites, and the scenario's event flags and side counters that the on-map displays follow. The
// scenario serves it (InstallBattleScenarioForMap in scenario/battle); until then the battle is
// not played, has no fog rule, no counters and a site table of its own.
#pragma once

#include <cstdint>

struct BattleScenario {
    uint8_t (*playMode)() = [] { return uint8_t{0}; };
    // The fog-of-war mode of the rules (2 adds line of sight).
    int (*fogMode)() = [] { return 0; };
    // The 20 site records of 14 bytes of the running battle.
    uint8_t* (*siteTable)() = []() -> uint8_t* {
        static uint8_t none[20 * 14] = {};
        return none;
    };
    void (*setEventFlag)(int16_t flag, uint8_t value) = [](int16_t, uint8_t) {};
    // The side's scenario counter; false when the side has none.
    bool (*sideCounter)(int side, int16_t& value) = [](int, int16_t&) { return false; };
};

BattleScenario& GetBattleScenario();
