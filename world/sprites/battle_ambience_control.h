// The battle's ambient sound as the sprite manager drives it: the sound pass of every sprite and
// the ambience's end when the manager is reset or freed. The sound events' ambience installs it
// at start-up (InstallBattleAmbienceControl); while an entry is empty nothing plays.
#pragma once

struct BattleAmbienceControl {
    void (*soundPass)() = nullptr;
    void (*stop)() = nullptr;
};

BattleAmbienceControl& GetBattleAmbienceControl();

void RunAmbientSoundPass();
void StopAmbientSounds();
