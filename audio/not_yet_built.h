// Operations of the sound and video system that are not built yet, with minimal bodies in
// not_yet_built.cpp until they are. (The sound system, the catalogue, positional sound, the sound
// sets, the music and the video players are built: audio/sound/sound_system.h,
// audio/sound/sound_catalogue.h, audio/sound/positional_sound.h, audio/sound/sound_sets.h,
// audio/music/music.h, audio/video/video_player.h. The sound status byte that video players raise
// is the frame's: SetSoundStatusFlag in frame/frame_state.h.)
#pragma once

#include <cstdint>
#include <string>

#include "platform/window/window.h"

class MapSprite;

// A unit's spoken or sound reaction to an event (flag 0 with event -1 stops the current one).
void PlayUnitAcknowledge(MapSprite* sprite, int flag, int event);

// The control panel's talking-portrait video: closes it, frees its frame buffer and deletes it
// when it is playing.
bool IsPortraitVideoPlaying();
void ClosePortraitVideo();
