// What the world's sounds ask of the rooms above them: the battle screen's run state, whether a
// cut-scene is loaded, the battle's climate, the current hero's name, a unit's spell loop and who
// is told when a building's character video ends. The scenarios, the heroes and the battle screen
// install their answers at start-up; an entry nobody installed answers the neutral value (run
// state 0, no cut-scene, no climate, no name, no spell loop, nobody told).
#pragma once

#include <cstdint>
#include <string>

class Unit;

struct BattleSoundQueries {
    int16_t (*gameRunState)() = nullptr;
    bool (*isCutSceneLoaded)() = nullptr;
    // The name of the battle's climate, whose terrain ambience streams while it is not day.
    std::string (*climateName)() = nullptr;
    // The current hero record's name (its custom voices are kept under it).
    std::string (*currentHeroName)() = nullptr;
    // The spell effect sound a unit's spells loop, -1 for none.
    int32_t (*unitSpellEffectSound)(const Unit* unit) = nullptr;
    // Told before a building's character video starts at screen point (x, y): the panel's info
    // section is to be redrawn and the display is to leave the video's 80 x 90 rectangle alone.
    void (*characterVideoStarting)(int32_t x, int32_t y) = nullptr;
    // Told once it plays: the panel's info box is hidden and the panel redrawn.
    void (*characterVideoStarted)() = nullptr;
    // The end callback of a building's character video.
    void (*characterVideoEnded)(uint8_t finished) = nullptr;
};

BattleSoundQueries& GetBattleSoundQueries();

// The same with the neutral answers for an entry nobody installed.
int16_t AskGameRunState();
bool AskCutSceneLoaded();
std::string AskClimateName();
std::string AskCurrentHeroName();
int32_t AskUnitSpellEffectSound(const Unit* unit);
