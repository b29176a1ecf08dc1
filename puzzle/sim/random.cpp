/*
 * Draws advance one 32-bit state held in Sim(), so an extra draw shifts later results.
 */
#include "puzzle/sim/random.h"

#include "puzzle/sim/sim_state.h"

void SeedPuzzleRandom(uint32_t seed) {
    Sim().randomState = seed;
}

int PuzzleRandom() {
    uint32_t& state = Sim().randomState;
    state = state * 214013u + 2531011u;
    return static_cast<int>((state >> 16) & 0x7FFFu);
}
