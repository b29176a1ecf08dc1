// Small visible and audible pieces of combat: particle bursts at a figure, sounds that play at
// most once a second, and whether a cell lies in the battle view.
#pragma once

#include <cstdint>

class MapSprite;

// A burst of `count` particles of a colour at the sprite's place.
void ShowParticleBurst(MapSprite* at, int count, int colour);
// Plays the sound at the cell unless the same sound played less than `interval` ms of game time
// ago (slot 0..7 names the sound's timer).
void PlayThrottledCombatSound(int slot, const char* name, int x, int y, uint32_t interval = 1000);
bool IsCellInView(int x, int y);
// Sound timers are forgotten with the battle.
void ResetCombatSoundTimers();
