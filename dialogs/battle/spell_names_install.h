// The spell book's texts as the world's technologies name spells
// (world/technology/spell_name_source.h).
#pragma once

void InstallSpellNameSource();
