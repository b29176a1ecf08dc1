/*
 * Replaces each byte of a block, in place, by the table entry it indexes. The processor is asked
 * once, during static initialisation, and UnscrambleBlock then goes from the widest form down to
 * the plain loop.
 */
#include "frame/archives/unscramble.h"

#include <cstring>

#include "frame/archives/archive_format.h"

namespace {

bool Detect(bool avx512) {
#if defined(__x86_64__) || defined(__i386__)
    // Detect runs during static initialisation, perhaps before the runtime has filled in what
    // __builtin_cpu_supports reads.
    __builtin_cpu_init();
    if (avx512) {
        return __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("avx512bw");
    }
    return __builtin_cpu_supports("avx2");
#else
    (void)avx512;
    return false;
#endif
}

const bool g_hasAvx2 = Detect(false);
const bool g_hasAvx512 = Detect(true);

}  // namespace

bool unscramble::HasAvx2() {
    return g_hasAvx2;
}

bool unscramble::HasAvx512() {
    return g_hasAvx512;
}

// Eight bytes a step.
void unscramble::Plain(uint8_t* p, size_t count, const uint8_t* table) {
    size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        uint64_t word;
        std::memcpy(&word, p + i, 8);
        uint64_t out = 0;
        // Each result returns to the position its byte came from, so the processor's byte order
        // does not matter.
        for (int k = 0; k < 8; ++k) out |= uint64_t{table[(word >> (8 * k)) & 0xFF]} << (8 * k);
        std::memcpy(p + i, &out, 8);
    }
    for (; i < count; ++i) p[i] = table[p[i]];
}

void UnscrambleBlock(uint8_t* bytes, size_t count) {
    const uint8_t* table = UnscrambleTable().data();
    if (g_hasAvx512) {
        unscramble::Avx512(bytes, count, table);
    } else if (g_hasAvx2) {
        unscramble::Avx2(bytes, count, table);
    } else {
        unscramble::Plain(bytes, count, table);
    }
}
