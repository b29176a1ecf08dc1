// The battle's looping background sound. Only three movement loops (footsteps, hooves, wings,
// wheels) and two fire loops play however many units move or buildings burn: the slots live in
// the sprite manager and pass between sprites with a 5-cell hysteresis, so that nearly equal
// claimants do not trade them back and forth. Beside them the ambience of the terrain streams
// from a file, and the local hero's heartbeat quickens and grows louder as its hit points fall.
#pragma once

#include <cstdint>

#include "audio/sound/ambience_state.h"

class MapSprite;

// The name (without folder and ".wav") of the terrain ambience of the day.
inline constexpr const char* TimeOfDayAmbience = "Birds";

// The sound pass: each sprite's sound step, then the slots' channels follow their sprites, then
// the terrain stream. Only with sound effects on and in play mode.
void UpdateAmbientSounds();
// A unit sprite's side of the movement slots (its sound step calls them).
void ClaimAmbientSlot(MapSprite* sprite);
void UpdateAmbientSlot(MapSprite* sprite);
// False when the sprite held no slot; its channel is then left alone.
bool DropAmbientSlot(MapSprite* sprite);
// A burning building's fire loop in one of the two fire slots.
void StartBuildingFireSound(MapSprite* sprite);
void StopBuildingFireSound(MapSprite* sprite);
// Starts, switches or (1) only re-volumes the terrain stream.
void PlayTerrainAmbience(int32_t volumeOnly);
// The local hero's heartbeat, once per drawn frame of the battle view.
void HeroHeartbeatTick();
void SetHeartbeatLastHitPoints(int16_t value);
// A new battle's ambience (the sprite manager's creation) and its end (the manager's reset):
// the channels and the stream are given back.
void ResetBattleAmbience();
void StopBattleAmbience();
