// The fixed sound sets: sounds that must answer at once (clicks, highlights, errors, footsteps,
// fire), loaded under fixed sound ids. The menu, slider and interface sounds each get a kept
// channel of their own, listed in the interface channel table that screens and dialogs start.
#pragma once

#include <cstdint>

// Interface table slots that callers start.
inline constexpr int SlotBoom = 0;
inline constexpr int SlotMenuClick = 1;
inline constexpr int SlotHighlight = 2;
inline constexpr int SlotSlider = 16;
inline constexpr int SlotInterfaceClick = 11;
inline constexpr int SlotError = 33;

void InitInterfaceSoundSlots();
// The channel of an interface slot, -1 when empty or outside the table.
int32_t GetInterfaceSoundChannel(int32_t slot);
void LoadMenuSounds(uint8_t force);
void FreeMenuSounds();
void LoadSliderSound();
void FreeSliderSound();
void LoadInterfaceSounds(uint8_t force);
void FreeInterfaceSounds();
void SetMenuSoundVolumes();
void SetSliderSoundVolume();
void SetInterfaceSoundVolumes();
void RefreshInterfaceSoundVolumes();
// Loads the battle set (for the scenario editor only the fire and building sounds) and opens the
// sound catalogue; with `force` 0 a set already loaded stays as it is. Answers 1: a sound that
// cannot be read leaves its id empty without failing the load.
int32_t LoadGameSounds(uint8_t editor, int16_t force);
void FreeGameSounds();
// The click of a dialog button: the menu set's click channel, once.
void PlayClickSound();
