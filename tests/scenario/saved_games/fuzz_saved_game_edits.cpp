// Edits of a valid plain saved game, loaded into a running battle: the input is a list of edits
// (overwrite, cut, insert) at offsets in the content. Whatever the edits make, the load either
// rebuilds a battle or refuses the content (saying why) and leaves a battle running; it never
// crashes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/scenario/saved_games/fuzz_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> plain = saved_games_fuzz::Template();
    // Each edit: kind (1 byte), offset (3 bytes, taken modulo the content's size), length
    // (1 byte), then for an overwrite or an insert that many bytes.
    size_t at = 0;
    while (at + 5 <= size && !plain.empty()) {
        const uint8_t kind = data[at] % 3;
        const size_t offset =
            (data[at + 1] | (data[at + 2] << 8) | (size_t{data[at + 3]} << 16)) % plain.size();
        const size_t length = data[at + 4];
        at += 5;
        if (kind == 1) {
            plain.resize(offset);
            continue;
        }
        const size_t n = std::min(length, size - at);
        if (kind == 0) {
            for (size_t i = 0; i < n && offset + i < plain.size(); ++i)
                plain[offset + i] = data[at + i];
        } else {
            plain.insert(plain.begin() + static_cast<ptrdiff_t>(offset), data + at, data + at + n);
        }
        at += n;
    }
    std::string error;
    const bool loaded = LoadSavedGameContent(plain, "fuzz.ZV2", error);
    if (!loaded && error.empty()) __builtin_trap();
    // A battle runs afterwards either way.
    if (GetMapView() == nullptr || GetObjectRegistry() == nullptr ||
        GetSpriteManager() == nullptr) {
        __builtin_trap();
    }
    return 0;
}
