// The program-wide state of the heroes: the current hero, the roster loaded from the hero archive
// with the copy of its index, and the roster's selected position. Tests call ResetHeroesState for
// a fresh one.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "heroes/retinue/retinue_state.h"
#include "records/hero_record.h"
#include "world/units/unit.h"

// A loaded hero and the position of its entry in the index: the two differ once an entry before
// it was skipped (a missing or damaged member), and deleting must remove the hero's own entry.
struct HeroRosterNode {
    HeroRecord record;
    int indexPosition = 0;
};

// A side's hero in the battle: its record and whether its unit is alive.
struct BattleHero {
    bool present = false;
    bool alive = false;
    HeroRecord record;
};

struct HeroesState {
    HeroRecordBytes currentHero{};  // the hero being played
    std::vector<HeroRosterNode> roster;
    HeroIndex indexCopy;  // as read by the last roster load
    int loadedCount = 0;
    int selectedPosition = 0;  // a roster position (0 first)
    bool indexDamaged = false;
    std::string lastArchiveError;  // what the last failed archive operation reported
    int currentItemKind = 0;       // the item kind row that item operations use
    std::array<BattleHero, 7> battleHeroes{};
    RetinueState retinue;
    // The candidates collected after the last battle (CollectedUnits); army type index -1 marks
    // an empty slot.
    std::array<UnitRecord, 8> collectedUnits{};
};

HeroesState& GetHeroesState();
void ResetHeroesState();
