// What the heroes read of the running battle and ask of it: the set-up's hero flag, army points
// and hero levels, the game type, how the last battle went and the battle's start after the hero
// screen. The scenarios serve it (InstallHeroBattle in scenario/battle); an entry not installed
// answers the neutral value (no heroes, no points, nothing prepared) or does nothing.
#pragma once

#include <cstdint>
#include <string>

// The sides a player may play: 0..5 (the neutral side has no set-up hero level).
inline constexpr int HeroBattlePlayableSides = 6;

struct HeroBattle {
    // The set-up header's heroes flag: 0 when the scenario is played without heroes.
    uint8_t (*setupHeroesFlag)() = nullptr;
    // The set-up rules' army points (signed).
    int16_t (*armyPoints)() = nullptr;
    // The hero level the set-up handed over for a side (0..5).
    uint32_t (*setupHeroLevel)(int side) = nullptr;
    // The game type word of the rules, which is also the victory condition's number.
    int (*gameType)() = nullptr;
    // Whether the battle that ended lasted less than the short-battle limit.
    bool (*wasShortBattle)() = nullptr;
    // The map's name for display ("Random" for a random map).
    std::string (*mapDisplayName)() = nullptr;
    // Puts the sides on the map and enters the battle (after the hero and army screen).
    bool (*prepareBattle)() = nullptr;
};

HeroBattle& GetHeroBattle();
