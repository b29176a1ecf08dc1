// Vectors of 16-bit pixels for the row loops, written once with the compiler's vector types and
// compiled once per instruction set. A file that includes this defines PIXEL_VECTOR_BYTES (16
// for SSE2, 32 for AVX2, with the matching compiler flag) first, and includes it inside an
// unnamed namespace, so that no function compiled for one instruction set can stand in for the
// same function of another.
//
// The SSE2 files include <emmintrin.h> and the AVX2 files <immintrin.h> before it. Lanes are
// unsigned 16-bit. A comparison gives all ones in the lanes where it holds; Select takes the
// first value there.

using PixelVector = uint16_t __attribute__((vector_size(PIXEL_VECTOR_BYTES)));
constexpr int32_t PixelLanes = PIXEL_VECTOR_BYTES / 2;

inline PixelVector Splat(uint16_t value) {
    return PixelVector{} + value;
}
inline PixelVector LoadPixels(const uint16_t* p) {
    PixelVector v;
    __builtin_memcpy(&v, p, sizeof v);
    return v;
}
inline void StorePixels(uint16_t* p, PixelVector v) {
    __builtin_memcpy(p, &v, sizeof v);
}
inline PixelVector Equal(PixelVector a, PixelVector b) {
    return reinterpret_cast<PixelVector>(a == b);
}
inline PixelVector Select(PixelVector mask, PixelVector whereSet, PixelVector elsewhere) {
#if PIXEL_VECTOR_BYTES == 32 && defined(__AVX2__)
    // One blend instead of three logical operations (the mask's lanes are all ones or zeros).
    return reinterpret_cast<PixelVector>(_mm256_blendv_epi8(reinterpret_cast<__m256i>(elsewhere),
                                                            reinterpret_cast<__m256i>(whereSet),
                                                            reinterpret_cast<__m256i>(mask)));
#else
    return (whereSet & mask) | (elsewhere & ~mask);
#endif
}

// One bit per byte of a comparison's result (all set where every lane holds).
inline uint32_t LaneMask(PixelVector mask) {
#if PIXEL_VECTOR_BYTES == 32 && defined(__AVX2__)
    return static_cast<uint32_t>(_mm256_movemask_epi8(reinterpret_cast<__m256i>(mask)));
#else
    return static_cast<uint32_t>(_mm_movemask_epi8(reinterpret_cast<__m128i>(mask)));
#endif
}
constexpr uint32_t AllLanes = PIXEL_VECTOR_BYTES == 32 ? 0xFFFFFFFFu : 0xFFFFu;

// Runs `body(destination, source, lanes)` over whole vectors, then once over the last partial
// vector through a padded copy (only `count` pixels are written back). `source` may be null.
template <class Body>
inline void ForEachVector(uint16_t* d, const uint16_t* s, int32_t count, Body body) {
    int32_t i = 0;
    for (; i + PixelLanes <= count; i += PixelLanes) {
        body(d + i, s ? s + i : nullptr);
    }
    const int32_t rest = count - i;
    if (rest <= 0) return;
    uint16_t dTail[PixelLanes] = {};
    uint16_t sTail[PixelLanes] = {};
    __builtin_memcpy(dTail, d + i, static_cast<unsigned long>(rest) * 2);
    if (s) __builtin_memcpy(sTail, s + i, static_cast<unsigned long>(rest) * 2);
    body(dTail, s ? sTail : nullptr);
    __builtin_memcpy(d + i, dTail, static_cast<unsigned long>(rest) * 2);
}
