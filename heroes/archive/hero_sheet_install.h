// The heroes' answers to what the world reads of the current hero and the speciality table
// (world/heroes/hero_sheet_source.h).
#pragma once

void InstallHeroSheetSource();
