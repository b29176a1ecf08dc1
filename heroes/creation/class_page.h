// The class page (window 317): a hero of level 1, or one made in a game set-up, takes one of the
// classes its race allows; accept raises it to level 2 with the class's attribute bonus.
#pragma once

#include <cstdint>
#include <vector>

#include "heroes/creation/page_buttons.h"
#include "interface/interface_types.h"
#include "records/hero_record.h"

inline constexpr int32_t ClassPageWindow = 317;

namespace classcontrol {
inline constexpr int32_t Label = 319;
inline constexpr int32_t DescriptionLine = 12049;
inline constexpr int32_t Value = 12050;
inline constexpr int32_t ExtraRowPicture = 21415;
}  // namespace classcontrol

struct ClassPageState {
    HeroRecord hero;
    uint8_t setupCreation = 0;
    uint8_t active = 0;
    uint8_t spellCaster = 0;
    std::array<HeroValue, 4> working{};
    std::vector<int16_t> classes;
    int32_t position = 0;
    PageButtons buttons{ClassPageWindow, CreationButtons.data(), 4};
};
ClassPageState& GetClassPageState();

void OpenClassChoice(const HeroRecord& hero, int setupCreation);
int32_t ClassPageHandler(InterfaceEvent* event);
void ClassCommand(int32_t control);
void ResetClassChoicePage();
void DrawClassChoicePage();
// Level 2, the shown class's bonus on the first attribute values, the skills derived again.
void ApplyClassChoice();
void LeaveClassChoice();
void DisableClassPageButtons();
void CloseClassChoice();
