// The computer players' hero settings of the pre-game set-up: one 42-byte record per slot (the
// hero's race, class, profession and level, and the computer player's personality file), as the
// scenario's SAIH chunk and the set-up messages carry them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tess::bytes {
class ByteReader;
class ByteWriter;
}  // namespace tess::bytes

inline constexpr size_t ComputerHeroSettingsSize = 42;
inline constexpr size_t PersonalityFileFieldSize = 32;
inline constexpr int ComputerHeroSlotCount = 6;

struct ComputerHeroSettings {
    int16_t race = -1;            // 0-11; -1 any
    int16_t heroClass = -1;       // 0-3; -1 any
    int16_t profession = -1;      // 0-19; -1 any
    int16_t level = -1;           // 3-50; -1 automatic
    int16_t spare = -1;           // carried along; each scenario choice sets it to 0
    std::string personalityFile;  // at most 31 characters; empty: the default personality

    bool operator==(const ComputerHeroSettings&) const = default;
};
static_assert(5 * sizeof(int16_t) + PersonalityFileFieldSize == ComputerHeroSettingsSize);

// Whether a personality file name from a scenario or another machine may be looked up: a bare
// file name (no folder, no "..", no control character) ending in ".ai", at most 31 characters.
bool IsSafePersonalityFileName(std::string_view name);

// Field by field; a reader without 42 bytes fails naming the field and leaves `out` unchanged. A
// personality name that is not terminated inside its field or not a safe ".ai" name is cleared.
bool ReadComputerHeroSettings(tess::bytes::ByteReader& reader, ComputerHeroSettings& out);
void WriteComputerHeroSettings(tess::bytes::ByteWriter& writer, const ComputerHeroSettings& in);

using ComputerHeroSlots = std::array<ComputerHeroSettings, ComputerHeroSlotCount>;
// The current machine's six records (they live in its set-up record,
// records/game_setup_record.h).
ComputerHeroSlots& GetComputerHeroSettings();
// The main menu's reset: race, class, profession and level "any", the spare field and the
// personality file cleared.
void ResetComputerHeroSettings();
