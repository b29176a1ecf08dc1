/*
 * Fills the shared SpriteSounds table with the sound event functions, so that code holding the
 * table can call them without including object_sounds.h.
 */
#include "soundevents/events/sprite_sounds_install.h"

#include "soundevents/events/object_sounds.h"
#include "world/sprites/sprite_sounds.h"

void InstallSpriteSounds() {
    SpriteSounds& sounds = GetSpriteSounds();
    sounds.event = &PlayUnitAcknowledge;
    sounds.impact = &PlayImpactSound;
    sounds.lordVoice = &PlayLordVoice;
    sounds.unitStep = &PlayUnitSoundStep;
    sounds.buildingStep = &PlayBuildingSoundStep;
    sounds.featureAmbience = &UpdateFeatureAmbience;
    sounds.release = &ReleaseSpriteSounds;
}
