// Unit and building sound events. Game code reports an event for an object's map sprite with
// PlayUnitAcknowledge; the event only marks the sprite, and the sprite's own sound step, run once
// per sound pass, plays what is marked, places it between the speakers and keeps the sprite's
// looping sounds. Named heroes may speak with voice files the player puts into "UserData\<name>";
// everything else comes from the sound catalogue.
#pragma once

#include <cstdint>
#include <string>

class MapSprite;
class UnitSprite;
class BuildingSprite;
class FeatureSprite;

// Events: 1 moving, 2 and others movement, -1 stop (flag 0); 4 selected, 5 order given, 6 ready,
// 7 building burns, 8 stops burning, 9 collapses, 10 spell loop (flag 1 on, 0 off), 11 death
// blow, 12 unit ambience, 13 build order, 14 cannot build, 15 conversion.
void PlayUnitAcknowledge(MapSprite* sprite, int flag, int event);
// Serves PlayUnitAcknowledge to the path planner.
void InstallAcknowledgeNotice();

// The sound steps of unit and building sprites, once per sound pass.
void PlayUnitSoundStep(UnitSprite* sprite);
void PlayBuildingSoundStep(BuildingSprite* sprite);
// The sound of a unit's blow or shot, chosen by what it hits; played once at the figure.
void PlayImpactSound(MapSprite* sprite);
// The ambience of a feature whose type has one (with the terrain-ambience option): a steady loop
// when the feature's value 1 is 0, else a sound every value-1 milliseconds.
void UpdateFeatureAmbience(FeatureSprite* sprite);
// The lord's voice when the local player's hero casts: event 0 a spell, 1 no mana.
void PlayLordVoice(int event);
// Releases every channel a sprite holds (it goes back to its pool).
void ReleaseSpriteSounds(MapSprite* sprite);

// The variant (0..4) of a Select or Order voice for a type's voice count and a roll of 1d100;
// hero types and named heroes speak as with four voices.
int VoiceVariant(int voiceCount, bool heroVoices, int roll);
// "UserData\<name>\<file>.wav", or "" when the name could change the path (a separator, "..",
// a drive, a control character).
std::string CustomVoicePath(const std::string& name, const std::string& file);
// "Characters\<name>.bik", or "" for a name that is not a plain file name.
std::string CharacterVideoPath(const std::string& name);

// The sprite's sound fields by their meaning.
namespace sprite_sound {
// Pending events, indices of SpriteSoundState::eventRequests.
inline constexpr int Select = 0;
inline constexpr int Order = 1;
inline constexpr int Build = 2;
inline constexpr int CantBuild = 3;
inline constexpr int Conversion = 4;
inline constexpr int Ready = 5;
inline constexpr int BurningStarts = 6;
inline constexpr int DeathBlow = 7;
inline constexpr int UnitAmbience = 8;
// Further pending bytes, indices of SpriteSoundState::bytes.
inline constexpr int BurningStops = 0;
inline constexpr int Collapse = 1;
inline constexpr int SpellLoop = 2;
// SpriteSoundState::values2: the spell loop's channel and sound number.
inline constexpr int SpellLoopChannel = 0;
inline constexpr int SpellLoopSound = 1;
}  // namespace sprite_sound
