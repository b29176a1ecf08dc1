// The hero archive's answers for a fallen local hero (world/combat/fallen_hero_store.h).
#pragma once

void InstallFallenHeroStore();
