// The moment a unit's attack lands: melee strikes with their splash, shots with their missiles,
// the sheep and cows that two units throw, the instant kills of animals, and the release of a
// cast. The attack itself is read from the unit's current remote state slot, which the action
// message fills on every machine.
#pragma once

#include <cstdint>

#include "world/objects/world_object.h"

class Unit;

// The missile of a shot: what flies, in which style, with how much damage. An AOMX with a sheep
// to throw (or an ASCA with a cow) throws it at three times the damage, one fewer carried.
struct ShotChoice {
    uint32_t animation = 0;
    uint32_t style = 0;
    int16_t damage = 0;
    bool hasPlayback = false;
    uint8_t playback[34] = {};
};
ShotChoice ChooseShot(Unit* unit, const StatusRecord& attack);

// The units whose strikes also hit the 3 x 3 block of cells from the target's cell.
bool StrikesSplash(const Unit* unit);
