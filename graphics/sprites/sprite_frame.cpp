// Drawing one frame of an animation set into the back buffer: placing it by its anchor,
// clipping, team colours, and writing each pixel as its palette colour or through a pixel
// operation chosen by the pixel's class (shadow 247..254, glow 239..246, ordinary) and the
// draw's two effect modes.
//
// Run-length rows are drawn from the spans they were decoded into when the picture was read
// (frame_spans.h); the plain loops, the reference, read the codes in place from the offset of
// the frame's 128-pixel strip. Every code is read only while it lies inside the picture's row
// data, and every pixel is written only inside the clipped frame, so a damaged row can cut a
// frame short but never write outside it.

#include <algorithm>
#include <atomic>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "frame/settings/program_options.h"
#include "graphics/display/display.h"
#include "graphics/display/draw_lock.h"
#include "graphics/sprites/animation_set.h"
#include "graphics/sprites/battle_view_extent.h"
#include "graphics/sprites/palette_rows.h"
#include "graphics/sprites/pixel_ops.h"
#include "graphics/sprites/pixel_ops_inline.h"
#include "graphics/sprites/pixel_ops_rows.h"
#include "graphics/sprites/run_length_walk.h"
#include "graphics/sprites/sprite_frame_forms.h"
#include "graphics/sprites/sprite_option_links.h"

namespace {

bool HasByteLookups() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512vbmi") != 0;
#else
    return false;
#endif
}

// Whether the AVX-512 form looks the palette up by byte permutes.
std::atomic<bool> byteLookups{HasByteLookups()};

constexpr int32_t MaxEffectMode = 29;

// Rows at least this long go through the vector row operations; shorter ones stay inline.
constexpr int32_t VectorRunLength = 16;

// Literal pixels in groups of 16: the groups whose pixels all lie below `classFirst` (no pixel of
// a class with an operation) are plain colours and go through the palette rows together; the
// other groups and the pixels after the last whole group go to `each`.
template <class Each>
void LiteralsByGroups(uint16_t* d, const uint8_t* b, int32_t n, uint8_t classFirst,
                      const PaletteRowOperations& rows, const uint16_t* palette, Each each) {
    int32_t i = 0;
    int32_t plainFrom = 0;
#ifdef __SSE2__
    const __m128i first = _mm_set1_epi8(static_cast<char>(classFirst));
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(v, first), v)) != 0) {
            if (i > plainFrom) rows.copy(d + plainFrom, b + plainFrom, i - plainFrom, palette);
            each(d + i, b + i, 16);
            plainFrom = i + 16;
        }
    }
#endif
    if (i > plainFrom) rows.copy(d + plainFrom, b + plainFrom, i - plainFrom, palette);
    each(d + i, b + i, n - i);
}

struct PlainSink {
    const uint16_t* palette;
    const PaletteRowOperations* rows;
    void Literals(uint16_t* d, const uint8_t* b, int32_t n) const {
        if (n >= VectorRunLength) {
            rows->copy(d, b, n, palette);
            return;
        }
        for (int32_t i = 0; i < n; ++i) d[i] = palette[b[i]];
    }
    void Run(uint16_t* d, int32_t n) const { std::fill(d, d + n, palette[250]); }
};

// Shadow mode 1 with glow mode 0: shadow pixels darken by their level, shadow runs halve.
template <bool Is555>
struct ShadowSink {
    const uint16_t* palette;
    const PaletteRowOperations* rows;
    void Literals(uint16_t* d, const uint8_t* b, int32_t n) const {
        // Groups without shadow pixels are plain colours.
        LiteralsByGroups(
            d, b, n, 247, *rows, palette,
            [this](uint16_t* to, const uint8_t* from, int32_t count) { Each(to, from, count); });
    }
    void Each(uint16_t* d, const uint8_t* b, int32_t n) const {
        for (int32_t i = 0; i < n; ++i) {
            if (b[i] >= 247) {
                pixelops::Darken<Is555>(d + i, b[i] - 246);
            } else {
                d[i] = palette[b[i]];
            }
        }
    }
    void Run(uint16_t* d, int32_t n) const {
        if (n >= VectorRunLength) {
            HalveRow(d, n, Is555);
        } else {
            pixelops::Halve<Is555>(d, n);
        }
    }
};

struct GeneralSink {
    const PixelOperationTable* table;
    const uint16_t* palette;
    int32_t shadowMode;
    int32_t glowMode;
    int32_t whole;  // the whole-frame operation's entry, or -1
    bool is555;
    const PaletteRowOperations* rows;

    void Whole(uint16_t* d, uint8_t b) const {
        if (whole >= 0) {
            (*table)[whole](d, b, palette, 0);
        } else {
            *d = palette[b];
        }
    }
    void Class(uint16_t* d, uint8_t b, int32_t mode, int32_t level) const {
        if (mode >= 12 && mode <= 14) {
            // The fixed-opacity blends of entries 1..3 (11, 8 and 5 sixteenths), inline.
            const int32_t weight = 11 - 3 * (mode - 12);
            if (is555) {
                pixelops::Blend<true>(d, palette[b], weight);
            } else {
                pixelops::Blend<false>(d, palette[b], weight);
            }
        } else if (mode >= 1 && mode <= 7) {
            (*table)[mode + 19](d, b, palette, level);
        } else if (mode >= 11 && mode <= 15) {
            (*table)[mode - 11](d, b, palette, level);
        } else {
            Whole(d, b);
        }
    }
    void Pixel(uint16_t* d, uint8_t b) const {
        if (b >= 247 && b <= 254) {
            Class(d, b, shadowMode, b - 246);
        } else if (b >= 239 && b <= 246) {
            Class(d, b, glowMode, b - 238);
        } else {
            Whole(d, b);
        }
    }
    void Literals(uint16_t* d, const uint8_t* b, int32_t n) const {
        if (whole >= 0) {
            Each(d, b, n);
            return;
        }
        // Without a whole-frame operation, groups of ordinary pixels are plain colours.
        LiteralsByGroups(
            d, b, n, 239, *rows, palette,
            [this](uint16_t* to, const uint8_t* from, int32_t count) { Each(to, from, count); });
    }
    void Each(uint16_t* d, const uint8_t* b, int32_t n) const {
        for (int32_t i = 0; i < n; ++i) {
            // Ordinary pixels without a whole-frame operation are their palette colour.
            if (b[i] < 239 && whole < 0) {
                d[i] = palette[b[i]];
            } else {
                Pixel(d + i, b[i]);
            }
        }
    }
    void Run(uint16_t* d, int32_t n) const {
        if (shadowMode == 1) HalveRow(d, n, is555);
    }
};

bool IsCode(uint8_t b, bool rs) {
    return b == 255 || (rs && b == 250);
}

// How many bytes from `data` up to `limit` are pixels, before the next run code.
size_t LiteralLength(const uint8_t* data, size_t limit, bool rs) {
    size_t n = 0;
#ifdef __SSE2__
    const __m128i transparent = _mm_set1_epi8(static_cast<char>(255));
    const __m128i shadow = _mm_set1_epi8(static_cast<char>(rs ? 250 : 255));
    for (; n + 16 <= limit; n += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + n));
        const int codes = _mm_movemask_epi8(
            _mm_or_si128(_mm_cmpeq_epi8(v, transparent), _mm_cmpeq_epi8(v, shadow)));
        if (codes != 0) return n + static_cast<size_t>(__builtin_ctz(codes));
    }
#endif
    while (n < limit && !IsCode(data[n], rs)) ++n;
    return n;
}

// A sink of the walk that measures each stretch and hands it to `Draw`.
template <class Sink>
struct Measured {
    Sink sink;
    size_t Literals(uint16_t* d, const uint8_t* b, size_t limit, bool rs) const {
        const size_t n = LiteralLength(b, limit, rs);
        if (d != nullptr) sink.Literals(d, b, static_cast<int32_t>(n));
        return n;
    }
    void Run(uint16_t* d, int32_t n) const { sink.Run(d, n); }
};

template <class Sink>
void WalkRunLengthRows(const FramePicture& p, const FrameCell& cell, uint16_t* target,
                       ptrdiff_t pitch, const Sink& sink) {
    spritewalk::WalkRunLengthRows(p, cell, target, pitch, Measured<Sink>{sink});
}

// Whether a class's mode leaves its pixels their palette colour: the modes that fall through to
// the whole-frame operation, when there is none.
bool ClassIsColour(int32_t mode, int32_t whole) {
    return whole < 0 && !(mode >= 1 && mode <= 7) && !(mode >= 11 && mode <= 15);
}

// A sink of the walk over the decoded spans: stretches without pixels that need more than their
// colour are looked up as rows, the others go to `Sink`.
template <class Sink>
struct Spanned {
    Sink sink;
    PlainSink plain;
    bool ordinaryActs;
    bool glowActs;
    bool shadowActs;
    // Inlined into both of the walk's loops (whole strips and clipped ones).
    [[gnu::always_inline]] void Literals(uint16_t* d, const uint8_t* b, int32_t n,
                                         const FrameSpan& span) const {
        if (ordinaryActs || ((span.classes & FrameSpanGlow) != 0 && glowActs) ||
            ((span.classes & FrameSpanShadow) != 0 && shadowActs)) {
            sink.Literals(d, b, n);
        } else {
            plain.Literals(d, b, n);
        }
    }
    [[gnu::always_inline]] void Run(uint16_t* d, int32_t n) const { sink.Run(d, n); }
};

template <class Sink>
void WalkSpans(const FramePicture& p, const FrameCell& cell, uint16_t* target, ptrdiff_t pitch,
               const Sink& sink, const PlainSink& plain, int32_t shadow, int32_t glow,
               int32_t whole) {
    spritewalk::WalkFrameSpans(p, cell, target, pitch,
                               Spanned<Sink>{sink, plain, whole >= 0, !ClassIsColour(glow, whole),
                                             !ClassIsColour(shadow, whole)});
}

// An 8-bit sheet: index 255 is transparent; the classes follow the modes as on run-length
// sheets, but only modes 8..10 act on the whole frame.
void DrawBitmapRows(const FramePicture& p, const FrameCell& cell, uint16_t* target, ptrdiff_t pitch,
                    const PixelOperationTable& table, const uint16_t* palette, int32_t shadowMode,
                    int32_t glowMode) {
    int32_t whole = -1;
    if (shadowMode >= 8 && shadowMode <= 10) {
        whole = shadowMode - 7;
    } else if (glowMode >= 8 && glowMode <= 10) {
        whole = glowMode - 7;
    }
    auto plainOrWhole = [&](uint16_t* d, uint8_t b) {
        if (whole >= 0) {
            table[whole](d, b, palette, 0);
        } else {
            *d = palette[b];
        }
    };
    auto classPixel = [&](uint16_t* d, uint8_t b, int32_t mode, int32_t level) {
        if (mode >= 1 && mode <= 7) {
            table[mode + 19](d, b, palette, level);
        } else if (mode > 10) {
            table[mode - 11](d, b, palette, level);
        } else {
            plainOrWhole(d, b);
        }
    };
    for (int32_t r = 0; r < cell.height; ++r) {
        const uint8_t* src =
            p.pixels.data() + static_cast<size_t>(cell.sheetY + r) * p.sheetWidth + cell.sheetX;
        uint16_t* dest = target + pitch * r;
        for (int32_t i = 0; i < cell.width; ++i) {
            const uint8_t b = src[i];
            if (b == 255) continue;
            if (b >= 247) {
                classPixel(dest + i, b, shadowMode, b - 246);
            } else if (b >= 239) {
                classPixel(dest + i, b, glowMode, b - 238);
            } else {
                plainOrWhole(dest + i, b);
            }
        }
    }
}

// A mode from the record: with light effects off the level and tint modes, and with shadows off
// the shadow mode, leave their pixels out.
int32_t DefaultMode(uint8_t recorded) {
    const SpriteOptionLinks& links = GetSpriteOptionLinks();
    const uint8_t lightEffects = links.lightEffects ? links.lightEffects() : 0;
    const uint8_t frameEffects = links.frameEffects ? links.frameEffects() : 0;
    int32_t mode = recorded;
    if (lightEffects == 0 && mode >= 2 && mode <= 7) mode = 11;
    if (frameEffects == 0 && mode == 1) mode = 11;
    return mode;
}

}  // namespace

void AnimationManager::DrawAnimationFrame(uint16_t slot, int16_t action, int32_t team, int32_t row,
                                          int32_t column, int32_t x, int32_t y, int32_t clipLeft,
                                          int32_t clipTop, int32_t clipWidth, int32_t clipHeight,
                                          int32_t shadowMode, int32_t glowMode, int32_t shadeBank) {
    Display* display = GetDisplay();
    if (display == nullptr || !LoadAnimationAction(slot, action)) return;
    const ActionRecord* a = Action(slot, action);
    FramePicture* p = LoadedPicture(slot, action);
    if (a == nullptr || p == nullptr) return;

    int32_t bank = shadeBank >= 0 && shadeBank < ShadeBankCount ? shadeBank : CurrentShadeBank;
    if (bank < 0 || bank >= ShadeBankCount) bank = 0;
    if (action == 8) bank = 0;

    int32_t shadow = shadowMode >= 0 ? shadowMode : DefaultMode(a->shadowMode);
    int32_t glow = glowMode >= 0 ? glowMode : DefaultMode(a->glowMode);
    // A mode beyond the operation table draws the class plainly.
    if (shadow > MaxEffectMode) shadow = 0;
    if (glow > MaxEffectMode) glow = 0;
    // A fade draws the whole frame translucent through the fixed-opacity modes 16..29; a frame
    // faded out entirely is not drawn.
    if (fadeLevel_ >= 15) return;
    if (fadeLevel_ > 0) shadow = 15 + fadeLevel_;

    FrameCell cell;
    if (!FrameCellOf(*a, action, *p, row, column, cell)) return;
    int64_t left = static_cast<int64_t>(x) - a->anchorX;
    int64_t top = static_cast<int64_t>(y) - a->anchorY;
    if (action == 8 && column >= 1) {
        left = x;
        top = y;
    }

    if (clipLeft < 0) {
        clipLeft = 0;
        clipTop = 0;
        int32_t viewWidth = 0, viewHeight = 0;
        if (screenMode_ == 1) {
            clipWidth = display->GetScreenWidth();
            clipHeight = display->GetScreenHeight();
        } else if (GetBattleViewExtent().pixelSize(viewWidth, viewHeight)) {
            clipWidth = viewWidth;
            clipHeight = viewHeight;
        } else {
            clipWidth = 800;
            clipHeight = 600;
        }
    }
    if (screenMode_ != 1) ClipToViewRedraw(clipLeft, clipTop, clipWidth, clipHeight);
    LockedPicture target(*display, 0);
    if (!target.Ok()) return;
    // The clip never reaches beyond the surface drawn on.
    const int64_t clipL = std::max<int64_t>(clipLeft, 0);
    const int64_t clipT = std::max<int64_t>(clipTop, 0);
    const int64_t clipR =
        std::min<int64_t>(static_cast<int64_t>(clipLeft) + clipWidth, target.Width());
    const int64_t clipB =
        std::min<int64_t>(static_cast<int64_t>(clipTop) + clipHeight, target.Height());
    if (left + cell.width <= clipL || top + cell.height <= clipT || left >= clipR || top >= clipB)
        return;
    if (left < clipL) {
        cell.sheetX += static_cast<int32_t>(clipL - left);
        cell.width -= static_cast<int32_t>(clipL - left);
        left = clipL;
    }
    if (top < clipT) {
        cell.sheetY += static_cast<int32_t>(clipT - top);
        cell.height -= static_cast<int32_t>(clipT - top);
        top = clipT;
    }
    cell.width = static_cast<int32_t>(std::min<int64_t>(cell.width, clipR - left));
    cell.height = static_cast<int32_t>(std::min<int64_t>(cell.height, clipB - top));
    if (cell.width <= 0 || cell.height <= 0) return;

    uint16_t* palette = p->Palette(bank);
    if (team >= 0 && team < TeamCount) {
        const auto& colours = GetTeamColourTable()[static_cast<size_t>(team)];
        std::copy(colours.begin(), colours.end(), palette + TeamColourFirstIndex);
    }
    DrawFrameCell(*p, cell, target.Row(static_cast<int32_t>(top)) + left,
                  target.Row(1) - target.Row(0), bank, shadow, glow, display->IsPixelFormat555());
}

bool UseAvx512ByteLookups(bool on) {
    byteLookups = on && HasByteLookups();
    return byteLookups;
}

void DrawFrameCell(const FramePicture& picture, const FrameCell& cell, uint16_t* destination,
                   ptrdiff_t pitch, int32_t shadeBank, int32_t shadowMode, int32_t glowMode,
                   bool is555) {
    const FramePicture* p = &picture;
    if (cell.sheetX < 0 || cell.sheetY < 0 || cell.width <= 0 || cell.height <= 0 ||
        static_cast<int64_t>(cell.sheetX) + cell.width > p->sheetWidth ||
        static_cast<int64_t>(cell.sheetY) + cell.height > p->sheetHeight || shadeBank < 0 ||
        shadeBank >= ShadeBankCount)
        return;
    const int32_t shadow = shadowMode >= 0 && shadowMode <= MaxEffectMode ? shadowMode : 0;
    const int32_t glow = glowMode >= 0 && glowMode <= MaxEffectMode ? glowMode : 0;
    const uint16_t* palette = p->Palette(shadeBank);
    const PixelOperationTable& table = GetPixelOperationTable(is555);
    const PaletteRowOperations* rows = &PaletteRows();
    uint16_t* target = destination;

    if (p->kind == FramePictureBitmap) {
        DrawBitmapRows(*p, cell, target, pitch, table, palette, shadow, glow);
        return;
    }
    int32_t whole = -1;
    if (shadow >= 8 && shadow <= 10) {
        whole = shadow - 7;
    } else if (glow >= 8 && glow <= 10) {
        whole = glow - 7;
    } else if (shadow >= 16) {
        whole = shadow - 10;
    } else if (glow >= 16) {
        whole = glow - 10;
    }
    // The decoded rows on every path but the plain one, whose loops over the codes are the
    // reference the others are held to.
    const tess::display::SimdPath path = tess::display::ActiveSimdPath();
    if (!p->spanRows.empty() && path == tess::display::SimdPath::Avx512) {
        const RunLengthDrawModes modes{shadow, glow, whole, is555};
        if (byteLookups.load(std::memory_order_relaxed)) {
            DrawFrameSpansAvx512Vbmi(*p, cell, target, pitch, palette, table, modes);
        } else {
            DrawFrameSpansAvx512(*p, cell, target, pitch, palette, table, modes);
        }
        return;
    }
    if (!p->spanRows.empty() && path != tess::display::SimdPath::Plain) {
        const PlainSink plain{palette, rows};
        if (shadow == 0 && glow == 0) {
            WalkSpans(*p, cell, target, pitch, plain, plain, 0, 0, -1);
        } else if (shadow == 1 && glow == 0 && is555) {
            WalkSpans(*p, cell, target, pitch, ShadowSink<true>{palette, rows}, plain, 1, 0, -1);
        } else if (shadow == 1 && glow == 0) {
            WalkSpans(*p, cell, target, pitch, ShadowSink<false>{palette, rows}, plain, 1, 0, -1);
        } else {
            WalkSpans(*p, cell, target, pitch,
                      GeneralSink{&table, palette, shadow, glow, whole, is555, rows}, plain, shadow,
                      glow, whole);
        }
        return;
    }
    if (shadow == 0 && glow == 0) {
        WalkRunLengthRows(*p, cell, target, pitch, PlainSink{palette, rows});
    } else if (shadow == 1 && glow == 0) {
        if (is555) {
            WalkRunLengthRows(*p, cell, target, pitch, ShadowSink<true>{palette, rows});
        } else {
            WalkRunLengthRows(*p, cell, target, pitch, ShadowSink<false>{palette, rows});
        }
    } else {
        WalkRunLengthRows(*p, cell, target, pitch,
                          GeneralSink{&table, palette, shadow, glow, whole, is555, rows});
    }
}
