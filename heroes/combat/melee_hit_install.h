// The melee hit roll as the world's attack start asks for it (world/orders/melee_hit_roll.h).
#pragma once

void InstallMeleeHitRoll();
