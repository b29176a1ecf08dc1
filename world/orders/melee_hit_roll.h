// The melee hit roll that an attack start asks for on the machine that runs the attacker: how a
// close-range blow lands (an outcome class 0..4 that scales its damage: x4, x2, x1, half, one
// point) and the damage the target takes; the attack message carries the answer to every
// machine. The heroes' combat rules install the roll at start-up (InstallMeleeHitRoll); while it
// is empty the result stays as it was given (no damage).
#pragma once

#include <cstdint>

class WorldObject;

struct HitResult {
    uint32_t attackerId = 0;
    int32_t attackerSide = 0;
    uint32_t defenderId = 0;
    int32_t defenderSide = 0;
    int16_t damage = 0;
    uint8_t outcome = 0;
    uint8_t spare = 0;
};

struct MeleeHitRoll {
    void (*roll)(WorldObject* attacker, WorldObject* defender, HitResult& out) = nullptr;
};

MeleeHitRoll& GetMeleeHitRoll();

void RollMeleeHitFor(WorldObject* attacker, WorldObject* defender, HitResult& out);
