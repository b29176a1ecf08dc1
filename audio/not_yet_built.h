// Operations of the sound and video system that are not built yet, with minimal bodies in
// not_yet_built.cpp until they are. (The sound system, the catalogue, positional sound, the sound
// sets and the music are built: audio/sound_system.h, audio/sound_catalogue.h,
// audio/positional_sound.h, audio/sound_sets.h, audio/music.h.)
#pragma once

#include <cstdint>
#include <string>

#include "platform/window/window.h"

class MapSprite;

// A unit's spoken or sound reaction to an event (flag 0 with event -1 stops the current one).
void PlayUnitAcknowledge(MapSprite* sprite, int flag, int event);

// The frame's sound status byte: video players that end the music raise it while they play.
void SetSoundStatusFlag(uint8_t value);
// The control panel's talking-portrait video: closes it, frees its frame buffer and deletes it
// when it is playing.
bool IsPortraitVideoPlaying();
void ClosePortraitVideo();
