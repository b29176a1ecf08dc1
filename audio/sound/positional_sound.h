// Positional sound: a battle is heard from the centre of the battle view. Sounds of a map cell
// are heard within 24 cells of it, get their volume from a distance table and their place
// between the speakers from a pan table, and are rationed by pass counters so that a crowd of
// units does not flood the channels.
#pragma once

#include <cstdint>
#include <string>

void BuildDistanceVolumeTable();
// The pause's mute: while set, the effect volume reads 0 (the options' volume stays as chosen).
void SetEffectsPausedMute(uint8_t muted);
// The options' effect volume, 0 while the pause mutes the effects.
int32_t GetEffectsVolume();
void BuildPanTable();
// Sets the four pass counters to their starting values (a new battle's sprite manager).
void ResetSoundPassCounters();
// One sound pass: every counter grows by one.
void AdvanceSoundPassCounters();
// The sprite manager's frame step before its sound pass: the voice counter grows once more, so
// that a voice waits half as many drawn frames as the other sounds.
void AdvanceVoiceCounter();

int32_t GetSoundDistance(int32_t x, int32_t y);
int32_t GetSoundPanIndex(int32_t x);
int32_t GetFixedSoundPanIndex(int32_t x);
// Within the 49 x 49 cells around the view centre.
bool IsSoundInRange(int32_t x, int32_t y);
// A sound in range is heard when its source is seen, else when the view centre is.
bool IsSoundHeard(int32_t x, int32_t y, int32_t spriteVisible);

void PlaySoundAtPoint(const std::string& name, int32_t x, int32_t y);
void PlayThrottledSoundAt(int32_t index, int32_t x, int32_t y);
void PlayCatalogSoundAtPoint(int32_t index, int32_t x, int32_t y);
bool PlayAnnouncement(int32_t event);
bool IsSoundActive();
