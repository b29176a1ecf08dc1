// Any bytes as a saved game on disk: unscrambled block by block, then, when every block's check
// value holds, loaded into a running battle. Neither step may crash, and a refusal says why.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "scenario/saved_games/save_scrambling.h"
#include "tests/scenario/saved_games/fuzz_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool built = (saved_games_fuzz::Template(), true);
    (void)built;
    std::vector<uint8_t> plain;
    std::string error;
    if (!UnscrambleSaveContent(data, size, plain, 0, &error)) {
        if (error.empty()) __builtin_trap();
        return 0;
    }
    // The scrambled form of what came out gives the same bytes back.
    const std::vector<uint8_t> again = ScrambleSaveContent(plain.data(), plain.size());
    if (again.size() != size || !std::equal(again.begin(), again.end(), data)) __builtin_trap();
    if (!LoadSavedGameContent(plain, "fuzz.ZV2", error) && error.empty()) __builtin_trap();
    return 0;
}
