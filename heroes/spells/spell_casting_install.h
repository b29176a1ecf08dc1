// The spells' answers to what the world asks of them (world/combat/hero_spell_casting.h).
#pragma once

void InstallHeroSpellCasting();
