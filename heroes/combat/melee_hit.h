// The melee hit roll: how a close-range blow lands (an outcome class 0..4 that scales its damage:
// x4, x2, x1, half, one point) and the damage the target takes. The attack start asks it on the
// machine that runs the attacker; the attack message carries the answer to every machine.
#pragma once

#include <cstdint>

#include "world/objects/world_object.h"
#include "world/orders/melee_hit_roll.h"

// What the roll reads of one side of the blow.
struct MeleeFighter {
    bool isUnit = true;
    uint32_t id = 0;
    int side = 0;
    uint32_t code = 0;   // the four-letter type code of its sprite
    bool hero = false;   // units only
    uint32_t flags = 0;  // the unit's flag word
    int16_t combatValue = 0;
    StatusRecord weapon;  // damage, damage kind, range
    ValueRecord armour;   // levels against damage kinds 0..4
    int cellX = 0;
    int cellY = 0;
    bool visible = false;  // the sprite's visible flag
    int killingBlowChance = 0;
    int resistanceStat = 0;
};

// What the roll reads of the sides and the game.
struct MeleeContext {
    uint8_t attackerRows[16] = {};  // the attacker side's row of each player flag
    uint8_t defenderRow12 = 0;      // the defender side's row 12
    bool attackerSpeciality84 = false;
    int pdkxLevel = 0;  // the level of "PDKX" the attacker's side owns
    bool tutorial = false;
    // The cell at the centre of the battle view is uncovered for the local player: a critical
    // blow is heard then even from an attacker whose figure is not shown.
    bool viewCentreUncovered = false;
};

inline constexpr int MeleeHitRows = 41;
// The four thresholds of a hit index 0..40.
const uint8_t* MeleeHitThresholds(int index);

// What the roll reads of the sides, the game and the view for a blow between two fighters.
MeleeContext GatherMeleeContext(const MeleeFighter& attacker, const MeleeFighter& defender);
// The roll on gathered values: draws one 1d100 and at most two 1d2. `acknowledge` is set when the
// attacker's sound event 11 is due (the caller plays it).
HitResult RollMeleeHitOn(const MeleeFighter& attacker, const MeleeFighter& defender,
                         const MeleeContext& context, bool* acknowledge);
// The roll between two world objects (units or buildings).
void RollMeleeHit(WorldObject* attacker, WorldObject* defender, HitResult& out);
