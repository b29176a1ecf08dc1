// Every damage a unit or building takes from a missile, a spell, a blast, a site or an event
// passes through one rule: the raw damage is scaled by a step, then cut by the target's
// resistance level against the damage type.
#pragma once

#include <cstdint>

#include "world/objects/world_object.h"

// Resistance levels run from 0 (weakest) to 9 (immune).
inline constexpr int ImmuneResistanceLevel = 9;

// Damage types 0..4 are resisted by their own level, 5 never, 6 by level 0 and then reduced by
// level 3; any other type is not resisted. Scale steps: 0 x4, 1 x2, 2 as it is, 3 halved, 4 one
// point. The result is 0 only for an immune target, otherwise at least 1.
int16_t ApplyDamageResistance(int damage, int scaleStep, int damageType, const ValueRecord& levels);
