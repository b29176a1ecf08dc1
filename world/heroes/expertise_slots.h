// The sides' speciality slots as saved games keep them after the group effects: for each of the
// seven sides its eight taken bytes (56 bytes), then for each side its eight speciality indexes as
// signed 16-bit values (112 bytes).
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr size_t SideSpecialitySlotsSize = 168;

void WriteSideSpecialitySlots(uint8_t out[SideSpecialitySlotsSize]);
// A slot whose index lies outside the speciality table comes back empty (not taken, -1).
void ReadSideSpecialitySlots(const uint8_t in[SideSpecialitySlotsSize]);
