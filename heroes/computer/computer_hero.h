// The heroes of computer sides, made up at battle start from the side's race, the set-up's
// presets, the human heroes' levels, the game mode and the advanced options.
#pragma once

#include "records/hero_record.h"

// Fills `out` with a new hero for the side. Every call draws a new one (game dice).
bool GenerateComputerHero(HeroRecord& out, int side);
