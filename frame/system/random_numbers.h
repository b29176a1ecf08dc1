// The game's two random generators.
//
// GeneratorA, a two-word additive generator, serves all game logic through RollDice. The set-up
// generator, a 16-bit linear congruential generator, serves the random map generator and the
// pre-game and campaign set-up through RollSetupDice; the host shares its seed so every machine
// draws the same set-up numbers. Both live in the frame state (GetFrameState().random), so a test
// can reset them or set their words directly.
#pragma once

#include <cstdint>

struct RandomState {
    // GeneratorA
    uint32_t s0 = 0x5324879F;
    uint32_t s1 = 0xB78D0945;
    bool gameReseedPending = true;  // RollDice seeds s0 from the clock once, at its first roll
    // Set-up generator (only the low 16 bits of x take part)
    uint32_t setupState = 0;
    bool setupReseedPending = true;  // RollSetupDice's one-time reseed of GeneratorA's s0
};

// The next value of GeneratorA, 0..65535 (the high half of the new word).
uint16_t NextGameRandom();
// The sum of `count` dice of `sides` sides plus `bonus`, drawn from GeneratorA.
int32_t RollDice(int16_t count, int16_t sides, int32_t bonus);
// Seconds since 1970 plus the milliseconds within the current second.
uint32_t GetClockSeed();
// Sets GeneratorA's first word to `seed` and its second to a mix of its start value and the
// seed, so that every machine given the seed draws the same numbers whatever it drew before, and
// nearby seeds draw different ones. A seed given here is final: the one-time reseeds of RollDice
// and RollSetupDice no longer replace it.
void SeedGameRandom(uint32_t seed);
// Stores GeneratorA's first word.
void SetGameRandomWord(uint32_t value);

// The next value of the set-up generator, 0..65535.
uint16_t NextSetupRandom();
// The sum of `count` dice of `sides` sides plus `bonus`, drawn from the set-up generator.
int32_t RollSetupDice(int16_t count, int16_t sides, int32_t bonus);
// Seconds since 1970.
uint32_t GetTimeSeed();
void SeedSetupRandom(uint32_t seed);
