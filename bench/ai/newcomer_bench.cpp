// The scripted newcomer against the computer the set-up offers by default (a random map of its
// reset choices, a Normal computer of the skirmish personality), ten seeds, and a person who does
// nothing on the same ten. Printed: each battle's end and length, then the newcomer's wins and the
// idle person's losses. Target: the newcomer wins at least three of ten, the idle person loses all
// ten. Not a timing: the counts are the result (tests/ai runs two of these battles).

#include <cstdio>
#include <cstdlib>

#include "tests/support/newcomer.h"

namespace {

constexpr uint32_t Seeds = 10;

const char* EndOf(const headless::NewcomerOutcome& o) {
    if (!o.decided) return "undecided";
    return o.winner == 0 ? "side 0 won" : "side 0 lost";
}

}  // namespace

// With a seed as its argument, the battles of that seed alone.
int main(int argc, char** argv) {
    int won = 0, idleLost = 0;
    const uint32_t only = argc > 1 ? static_cast<uint32_t>(std::strtoul(argv[1], nullptr, 10)) : 0;
    for (uint32_t seed = 1; seed <= Seeds; ++seed) {
        if (only != 0 && seed != only) continue;
        const headless::NewcomerOutcome played = headless::PlayDefaultSkirmish(seed, false);
        if (!played.started) {
            std::printf("seed %u: %s\n", seed, played.text.c_str());
            return 1;
        }
        won += played.decided && played.winner == 0 ? 1 : 0;
        std::printf("seed %2u newcomer: %-11s after %4u s (%s); %s\n", seed, EndOf(played),
                    played.gameMs / 1000, played.attacked ? "attacked" : "never attacked",
                    played.text.c_str());
        const headless::NewcomerOutcome idle = headless::PlayDefaultSkirmish(seed, true);
        idleLost += idle.decided && idle.winner == 1 ? 1 : 0;
        std::printf("seed %2u idle:     %-11s after %4u s; %s\n", seed, EndOf(idle),
                    idle.gameMs / 1000, idle.text.c_str());
        std::fflush(stdout);
    }
    std::printf("the newcomer won %d of %u, the idle person lost %d of %u\n", won, Seeds, idleLost,
                Seeds);
    return 0;
}
