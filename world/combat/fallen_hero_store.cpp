/*
 * Keeps one shared pair of hooks, created on first use, and skips a call whose hook is null.
 */
#include "world/combat/fallen_hero_store.h"

#include "world/combat/unit_combat.h"

FallenHeroStore& GetFallenHeroStore() {
    static FallenHeroStore store;
    return store;
}

void SaveHeroOnDeath() {
    if (auto* f = GetFallenHeroStore().save) f();
}

void DeleteHeroOnDeath() {
    if (auto* f = GetFallenHeroStore().erase) f();
}
