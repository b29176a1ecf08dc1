// Operations of the sound and video system that are not built yet, with minimal bodies in
// not_yet_built.cpp until they are. (The sound system, the catalogue, positional sound, the sound
// sets, the music and the video players are built: audio/sound/sound_system.h,
// audio/sound/sound_catalogue.h, audio/sound/positional_sound.h, audio/sound/sound_sets.h,
// audio/music/music.h, audio/video/video_player.h. The sound status byte that video players raise
// is the frame's: SetSoundStatusFlag in frame/frame_state.h. The unit and building sound events,
// PlayUnitAcknowledge among them, are audio/events/object_sounds.h.)
#pragma once

#include <cstdint>
#include <string>

#include "audio/events/object_sounds.h"
#include "platform/window/window.h"

class MapSprite;
class Unit;
class WorldObject;

// The ambient and fire slots, the sound pass and the terrain stream are built:
// audio/ambience/ambience.h.
#include "audio/ambience/ambience.h"
// Whether a name is the hero name of an active side of the battle.
bool IsActiveSideHeroName(const std::string& name);
// The sound number of the spell effect on a unit (-1 none).
int32_t GetUnitSpellEffectSound(const Unit* unit);
// A building's character.
bool GetBuildingCharacterName(const WorldObject* building, std::string& name);
// The battle screen's end of a building's character video: it forgets the video.
void OnCharacterVideoEnd(uint8_t finished);

// The control panel's talking-portrait video: closes it, frees its frame buffer and deletes it
// when it is playing.
bool IsPortraitVideoPlaying();
void ClosePortraitVideo();
