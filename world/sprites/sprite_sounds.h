// The sounds of the world's objects, which the sound events room plays: an event marked on an
// object's map sprite (its voice, its movement, its burning and collapse, its spell loop...), the
// sound of a blow or shot, the lord's voice when the local hero casts, each sprite's sound step
// once per sound pass, a feature's ambience and the release of a sprite's channels. The sound
// events install them at start-up (InstallSpriteSounds); while an entry is empty it is silent.
#pragma once

class MapSprite;
class UnitSprite;
class BuildingSprite;
class FeatureSprite;

struct SpriteSounds {
    void (*event)(MapSprite* sprite, int flag, int event) = nullptr;
    void (*impact)(MapSprite* sprite) = nullptr;
    void (*lordVoice)(int event) = nullptr;
    void (*unitStep)(UnitSprite* sprite) = nullptr;
    void (*buildingStep)(BuildingSprite* sprite) = nullptr;
    void (*featureAmbience)(FeatureSprite* sprite) = nullptr;
    void (*release)(MapSprite* sprite) = nullptr;
};

SpriteSounds& GetSpriteSounds();

// Marks a sound event on a sprite; its sound step plays it. Events: 1 moving, 2 and others
// movement, -1 stop (flag 0); 4 selected, 5 order given, 6 ready, 7 building burns, 8 stops
// burning, 9 collapses, 10 spell loop (flag 1 on, 0 off), 11 death blow, 12 unit ambience,
// 13 build order, 14 cannot build, 15 conversion.
void MarkSpriteSoundEvent(MapSprite* sprite, int flag, int event);
// The sound of a unit's blow or shot at its figure.
void PlaySpriteImpactSound(MapSprite* sprite);
// The lord's voice when the local player's hero casts: event 0 a spell, 1 no mana.
void PlayLordCastVoice(int event);
// The sound steps of unit and building sprites, and a feature's ambience.
void RunUnitSoundStep(UnitSprite* sprite);
void RunBuildingSoundStep(BuildingSprite* sprite);
void RunFeatureAmbience(FeatureSprite* sprite);
// Gives back every channel a sprite holds.
void ReleaseSpriteSoundChannels(MapSprite* sprite);
