/*
 * Finds the widest vector form the processor supports once, during static initialisation, and
 * sends each keyed row copy to the form in use. g_bestPath is the ceiling and g_activePath the
 * current choice, which UseSimdPath changes only to a form at or below that ceiling.
 */
#include "platform/display/pixel_rows.h"

#include <atomic>

namespace tess::display {

namespace {

SimdPath DetectBestPath() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    // The AVX-512 form is compiled for all three features, so a processor with only some of them
    // falls through to the AVX2 test.
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
        __builtin_cpu_supports("avx512vl")) {
        return SimdPath::Avx512;
    }
    if (__builtin_cpu_supports("avx2")) return SimdPath::Avx2;
    return SimdPath::Sse2;
#else
    return SimdPath::Plain;
#endif
}

// Must stay above g_activePath, which copies it: these statics are initialised in the order they
// are written.
const SimdPath g_bestPath = DetectBestPath();
// Read by whichever thread draws; written only by tests and benchmarks between draws.
std::atomic<SimdPath> g_activePath{g_bestPath};

}  // namespace

SimdPath BestSimdPath() {
    return g_bestPath;
}

SimdPath ActiveSimdPath() {
    return g_activePath.load(std::memory_order_relaxed);
}

bool SimdPathAvailable(SimdPath path) {
    // Relies on the enumerators ascending from Plain to Avx512.
    return static_cast<uint8_t>(path) <= static_cast<uint8_t>(g_bestPath);
}

bool UseSimdPath(SimdPath path) {
    if (!SimdPathAvailable(path)) return false;
    g_activePath.store(path, std::memory_order_relaxed);
    return true;
}

const char* SimdPathName(SimdPath path) {
    switch (path) {
        case SimdPath::Sse2:
            return "SSE2";
        case SimdPath::Avx2:
            return "AVX2";
        case SimdPath::Avx512:
            return "AVX-512";
        default:
            return "plain";
    }
}

void simd::CopyKeyedRowPlain(uint16_t* to, const uint16_t* from, int32_t count, uint16_t key) {
    for (int32_t i = 0; i < count; ++i) {
        if (from[i] != key) to[i] = from[i];
    }
}

// With key 0, count 3 and to = from + 1, the row 5 6 7 8 becomes 5 5 5 5, since each write is the
// next read.
void CopyKeyedRow(uint16_t* to, const uint16_t* from, int32_t count, uint16_t key) {
    // A destination just ahead of its source in the same row reads pixels the loop has already
    // written: only the plain loop gives that result.
    if (to > from && to < from + count) return simd::CopyKeyedRowPlain(to, from, count, key);
    switch (ActiveSimdPath()) {
        case SimdPath::Avx512:
            return simd::CopyKeyedRowAvx512(to, from, count, key);
        case SimdPath::Avx2:
            return simd::CopyKeyedRowAvx2(to, from, count, key);
        case SimdPath::Sse2:
            return simd::CopyKeyedRowSse2(to, from, count, key);
        default:
            return simd::CopyKeyedRowPlain(to, from, count, key);
    }
}

}  // namespace tess::display
