// The profession page (window 320): the hero takes one of the professions its class allows and
// its race may take. Accept fixes the profession's attributes, schools, first spells, level 3 and
// the hero's speciality slots; a new hero goes on to the hero sheet, a stored one is saved.
#pragma once

#include <cstdint>
#include <vector>

#include "heroes/creation/page_buttons.h"
#include "interface/interface_types.h"
#include "records/hero_record.h"

inline constexpr int32_t ProfessionPageWindow = 320;

struct ProfessionPageState {
    HeroRecord hero;
    HeroRecord snapshot;
    uint8_t newHeroMode = 0;
    uint8_t active = 0;
    std::vector<int16_t> professions;
    int32_t shown = 0;
    int16_t mainSchoolHint = -1;
    int16_t secondSchoolHint = -1;
    PageButtons buttons{ProfessionPageWindow, CreationButtons.data(), 4};
};
ProfessionPageState& GetProfessionPageState();

void OpenProfessionChoice(const HeroRecord& hero, int mode);
int32_t ProfessionPageHandler(InterfaceEvent* event);
void ProfessionCommand(int32_t control);
void ResetProfessionChoicePage();
void DrawProfessionChoicePage();
// What accepting gives the working hero: level 3, the first spell of each school it has, and the
// speciality slots of its race and profession.
void ApplyProfessionChoice(HeroRecord& hero);
void LeaveProfessionChoice();
