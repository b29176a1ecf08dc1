#include "frame/system/random_numbers.h"

#include <chrono>
#include <ctime>

#include "frame/frame_state.h"

namespace {
RandomState& Random() {
    return GetFrameState().random;
}

// Raises a die below 1 to 1, then lowers one above `sides` to `sides`.
int32_t ClampDie(int32_t value, int32_t sides) {
    if (value < 1) value = 1;
    if (value > sides) value = sides;
    return value;
}
}  // namespace

uint16_t NextGameRandom() {
    RandomState& r = Random();
    uint32_t n = r.s0 + r.s1;
    if (n < r.s0 || n < r.s1) n += 1;  // end-around carry
    r.s1 = r.s0;
    r.s0 = n;
    return static_cast<uint16_t>(n >> 16);
}

int32_t RollDice(int16_t count, int16_t sides, int32_t bonus) {
    RandomState& r = Random();
    if (r.gameReseedPending) {
        SetGameRandomWord(GetClockSeed());
        r.gameReseedPending = false;
    }
    if (count <= 0) return bonus;
    uint32_t sum = 0;
    for (int16_t i = 0; i < count; ++i) {
        uint32_t p = static_cast<uint32_t>(NextGameRandom()) * static_cast<uint32_t>(sides);
        int32_t value = static_cast<int32_t>(p / 65535u + 1u);
        sum += static_cast<uint32_t>(ClampDie(value, sides));
    }
    return static_cast<int32_t>(sum + static_cast<uint32_t>(bonus));
}

uint32_t GetClockSeed() {
    auto now = std::chrono::system_clock::now().time_since_epoch();
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
    uint32_t seconds = static_cast<uint32_t>(ms / 1000);
    uint32_t millis = static_cast<uint32_t>(ms % 1000);
    return seconds + millis;
}

void SeedGameRandom(uint32_t seed) {
    SetGameRandomWord(seed);
    // The second word is made from the seed too. Left alone it holds the last draw before the
    // seed, so machines that drew differently before a shared seed (the host rolls the random
    // races, one machine played a battle before) would draw different dice in the same game. It
    // is mixed rather than fixed: seeds a few seconds apart differ only in their low bits, and
    // with a fixed second word their first dozen dice would be the same.
    Random().s1 = RandomState{}.s1 ^ (seed * 0x9E3779B9u);
    // A shared seed must not be replaced later by a one-time reseed on this machine only.
    Random().gameReseedPending = false;
    Random().setupReseedPending = false;
}

void SetGameRandomWord(uint32_t value) {
    Random().s0 = value;
}

uint16_t NextSetupRandom() {
    RandomState& r = Random();
    r.setupState = (r.setupState * 25173u + 13849u) & 0xFFFFu;
    return static_cast<uint16_t>(r.setupState);
}

int32_t RollSetupDice(int16_t count, int16_t sides, int32_t bonus) {
    RandomState& r = Random();
    if (r.setupReseedPending) {
        // This reseeds GeneratorA, not the set-up generator: a set-up seed shared before the
        // first set-up roll stays in force.
        SetGameRandomWord(GetTimeSeed());
        r.setupReseedPending = false;
    }
    if (count <= 0) return bonus;
    uint32_t sum = 0;
    for (int16_t i = 0; i < count; ++i) {
        int32_t p = static_cast<int32_t>(NextSetupRandom()) * static_cast<int32_t>(sides);
        int32_t value = p / 65535 + 1;  // C++ division rounds towards zero
        sum += static_cast<uint32_t>(ClampDie(value, sides));
    }
    return static_cast<int32_t>(sum + static_cast<uint32_t>(bonus));
}

uint32_t GetTimeSeed() {
    return static_cast<uint32_t>(std::time(nullptr));
}

void SeedSetupRandom(uint32_t seed) {
    Random().setupState = seed;
}
