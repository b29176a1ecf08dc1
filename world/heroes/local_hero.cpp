// What the portrait area's info texts read of the local side's hero.
#include "world/heroes/hero_block.h"
#include "world/units/unit.h"

namespace {
// The speciality effects of "Weapons Lore" and "General".
constexpr int WeaponsLoreEffect = 32;
constexpr int GeneralEffect = 33;
}  // namespace

bool IsLocalHeroAlive() {
    const Unit* hero = GetSideHeroUnit(LocalSide());
    return hero != nullptr && hero->GetHitPoints() >= 1;
}

int32_t GetLocalHeroMastery() {
    const int side = LocalSide();
    if (PlayerHasSpeciality(side, GeneralEffect)) return 2;
    if (PlayerHasSpeciality(side, WeaponsLoreEffect)) return 1;
    return 0;
}
