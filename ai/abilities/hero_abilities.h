// The heroes' own spell use: each side's kit of spells sorted into twelve slots by when they are
// worth casting (combat, support, healing, summons, buffs), the hero's step that casts from it,
// and a computer hero's visit to a quest building.
#pragma once

#include <array>
#include <cstdint>

class Building;
class Unit;

inline constexpr int HeroKitSides = 6;
inline constexpr int HeroKitSlots = 12;

// Slot n of the kit is entry n - 1 of its arrays.
struct HeroAbilityKit {
    uint8_t enabled = 0;
    // Set once the kit was made for the side's hero of this battle: a hero that is not on the map
    // when the kits are first made gets its kit when it first acts.
    uint8_t made = 0;
    // 1 above level 8, 2 above level 15 (computer heroes).
    uint8_t heroTier = 0;
    // The mana the hero keeps back before it casts its peacetime spells; -1 none drawn yet.
    int16_t reserveTarget = -1;
    std::array<int16_t, HeroKitSlots> spells{};  // -1 empty
    std::array<uint32_t, HeroKitSlots> readyTime{};
};

struct HeroAbilityKits {
    std::array<HeroAbilityKit, HeroKitSides> kits{};
    uint8_t filled = 0;
};

// Makes every side's kit for the battle (the first ability pass of a battle does it).
void InitHeroAbilityKits();
// One step of a hero's spell use; true when it cast (or tried a combat spell, or took a quest).
bool UseHeroAbilities(Unit* hero);
// A computer hero at a quest building: a random reward, taken and completed at once.
void TakeRandomQuestReward(Unit* hero, Building* building);
