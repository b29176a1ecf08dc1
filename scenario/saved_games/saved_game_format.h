// The plain content of a saved game: a fixed header, then chunks (a four-letter tag, a 32-bit
// size field that readers never consult, a body whose length the reader knows from the tag).
// The file on disk is this content scrambled block by block (save_scrambling.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/bytes/bytes.h"

// --- Header ----------------------------------------------------------------------------------
inline constexpr size_t SavedGameHeaderSize = 84040;
namespace save_header {
inline constexpr size_t GameMode = 0;        // 16-bit, not read back
inline constexpr size_t Clock = 4;           // 32-bit game clock, ms
inline constexpr size_t RandomNumber = 8;    // 16-bit 1..32000, not read back
inline constexpr size_t PlayerCount = 10;    // 16-bit, not read back
inline constexpr size_t LocalPlayer = 12;    // 16-bit, not read back
inline constexpr size_t Resolution = 14;     // 16-bit code 0..3
inline constexpr size_t Constant3 = 16;      // 16-bit 3
inline constexpr size_t ViewCentreX = 18;    // 16-bit cell
inline constexpr size_t ViewCentreY = 20;    // 16-bit cell
inline constexpr size_t TimerElapsed = 24;   // 32-bit ms
inline constexpr size_t TimerDuration = 28;  // 32-bit ms
inline constexpr size_t TimerEvent = 32;     // signed 16-bit, -1 none
inline constexpr size_t ConstantOne = 34;    // byte 1
inline constexpr size_t MapCounter = 36;     // 14 bytes
inline constexpr size_t MapCounterSize = 14;
inline constexpr size_t Preview = 50;
inline constexpr size_t Summary = 83782;
inline constexpr size_t SummarySize = 128;
inline constexpr size_t Date = 83910;
inline constexpr size_t DateSize = 130;
inline constexpr size_t DateMaxLength = 79;
}  // namespace save_header
inline constexpr int PreviewWidth = 242;
inline constexpr int PreviewHeight = 173;
inline constexpr size_t PreviewSize = size_t{PreviewWidth} * PreviewHeight * 2;
static_assert(save_header::Preview + PreviewSize == save_header::Summary);
static_assert(save_header::Date + save_header::DateSize == SavedGameHeaderSize);

// --- Chunks ----------------------------------------------------------------------------------
inline constexpr size_t SaveChunkHeaderSize = 8;
namespace save_body {
inline constexpr size_t Campaign = 1716;       // "SGCC"
inline constexpr size_t MapSettings = 352;     // "SSHC"
inline constexpr size_t GameState = 516812;    // "SGDC"
inline constexpr size_t ControlGroups = 2060;  // "SDIG"
inline constexpr size_t Registry = 280844;     // "SDIS"
inline constexpr size_t Events = 8;            // "SEVC"
inline constexpr size_t Retinue = 72;          // "SREC"
inline constexpr size_t Weather = 44;          // "SOLC"
inline constexpr size_t FogLayer = 412164;     // one of the two in "SFWC"
inline constexpr size_t Fog = 2 * FogLayer;    // "SFWC"
inline constexpr size_t GroupEffects = 1120;   // "SGCL"
inline constexpr size_t Specialities = 176;    // "SGPS": 168 speciality bytes, 8 options
inline constexpr size_t SpecialitySlots = 168;
inline constexpr size_t UnitFigure = 216;      // "SDSA"
inline constexpr size_t ChildEffect = 20;      // "SDIE"
inline constexpr size_t Emitter = 34;          // "SEMC"
inline constexpr size_t Unit = 348;            // "SDAA"
inline constexpr size_t SpellEffect = 44;      // "SSPC"
inline constexpr size_t Order = 24;            // "SDOO"
inline constexpr size_t BuildingFigure = 204;  // "SDSB"
inline constexpr size_t BuildingEffect = 12;   // "SBFR"
inline constexpr size_t Building = 248;        // "SDAB"
inline constexpr size_t QuestBlock = 2054;     // after an "SDAB" body with its quest flag
inline constexpr size_t Feature = 40;          // "SDSF"
inline constexpr size_t GroundItem = 712;      // "SDSI"
// Fields the walk reads.
inline constexpr size_t UnitFigureAction = 140;  // 32-bit, 3 = dying
inline constexpr size_t BuildingQuestFlag = 68;  // byte in the "SDAB" body
inline constexpr int32_t ActionDying = 3;
}  // namespace save_body

// Map size bounds a saved game may name.
inline constexpr int MinSavedMapCells = 1;
inline constexpr int MaxSavedMapCells = 256;
// "MAPH": both grid layers, 12 bytes per 10 x 10-cell square.
inline constexpr size_t MapChunkBodySize(int width, int height) {
    return 2 * 12 * static_cast<size_t>((width - 1) / 10 + 1) *
           static_cast<size_t>((height - 1) / 10 + 1);
}

// Largest plain content and on-disk file a reader accepts: every chunk at most this large is
// far beyond what a 256 x 256 battle writes (its objects are bounded by their pools).
inline constexpr size_t MaxPlainSaveSize = size_t{64} << 20;
inline constexpr size_t MaxScrambledSaveSize = MaxPlainSaveSize + (MaxPlainSaveSize / 2048 + 1) * 4;

inline uint32_t SaveTag(const char (&t)[5]) {
    return tess::bytes::FourCC(t);
}
