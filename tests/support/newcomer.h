// A scripted newcomer on side 0 of the battle the set-up offers by default, for the tests and the
// benchmarks of the computer players.

#pragma once

#include <cstdint>
#include <string>

#include "tests/support/headless_battle.h"

namespace headless {

// Game time a newcomer's battle may take.
inline constexpr uint32_t NewcomerLimitMs = 20 * 60 * 1000;

// A random map of the set-up's reset choices against a Normal computer of the set-up's
// personality, at the fastest speed, side 0 left to a person.
BattleOptions DefaultSkirmish(uint32_t seed);

struct NewcomerOutcome {
    bool started = false;
    bool decided = false;
    int winner = -1;
    uint32_t gameMs = 0;
    // Whether the newcomer sent its army out.
    bool attacked = false;
    // The start's refusal, or the sides' counts at the end.
    std::string text;
};

// The default skirmish of a seed with side 0 played by the scripted newcomer, or with `idle` by a
// person who gives no input, until it is decided or `limitMs` of game time have passed.
NewcomerOutcome PlayDefaultSkirmish(uint32_t seed, bool idle, uint32_t limitMs = NewcomerLimitMs);

}  // namespace headless
