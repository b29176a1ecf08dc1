// What the sound code reads of the world's type tables and of the battle, served by the rooms
// above the sound service: whether the battle is in play mode, the army, building and feature
// types (their counts and codes, in table order), the local hero's figure code and the local
// side's unit limit. The world's sounds and the scenarios install their functions at start-up; a
// fresh audio state's hooks (SoundWorldHooks) start from them, and an entry nobody installed
// answers 0.
#pragma once

#include <cstdint>

struct SoundWorldSource {
    uint8_t (*isPlayMode)() = nullptr;
    int32_t (*armyTypeCount)() = nullptr;
    int32_t (*buildingTypeCount)() = nullptr;
    int32_t (*featureTypeCount)() = nullptr;
    uint32_t (*armyTypeCode)(int32_t index) = nullptr;
    uint32_t (*buildingTypeCode)(int32_t index) = nullptr;
    uint32_t (*featureTypeCode)(int32_t index) = nullptr;
    uint32_t (*localHeroCode)() = nullptr;
    int32_t (*localSideUnitLimit)() = nullptr;
};

SoundWorldSource& GetSoundWorldSource();
