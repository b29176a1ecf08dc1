/*
 * Passes each sound request for the world's objects to the function installed for it in one shared
 * table, which is created empty on first use. The forwarders read their entry afresh each time and
 * do nothing while it is null, so callers need no check.
 */
#include "world/sprites/sprite_sounds.h"

SpriteSounds& GetSpriteSounds() {
    static SpriteSounds sounds;
    return sounds;
}

void MarkSpriteSoundEvent(MapSprite* sprite, int flag, int event) {
    if (auto* f = GetSpriteSounds().event) f(sprite, flag, event);
}

void PlaySpriteImpactSound(MapSprite* sprite) {
    if (auto* f = GetSpriteSounds().impact) f(sprite);
}

void PlayLordCastVoice(int event) {
    if (auto* f = GetSpriteSounds().lordVoice) f(event);
}

void RunUnitSoundStep(UnitSprite* sprite) {
    if (auto* f = GetSpriteSounds().unitStep) f(sprite);
}

void RunBuildingSoundStep(BuildingSprite* sprite) {
    if (auto* f = GetSpriteSounds().buildingStep) f(sprite);
}

void RunFeatureAmbience(FeatureSprite* sprite) {
    if (auto* f = GetSpriteSounds().featureAmbience) f(sprite);
}

void ReleaseSpriteSoundChannels(MapSprite* sprite) {
    if (auto* f = GetSpriteSounds().release) f(sprite);
}
