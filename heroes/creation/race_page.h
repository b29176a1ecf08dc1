// The race page (window 319), the first page of a hero creation: one race at a time with its
// picture, title, attribute ratings and description; accept goes on to the name page.
#pragma once

#include <cstdint>
#include <string>

#include "heroes/creation/page_buttons.h"
#include "interface/interface_types.h"

inline constexpr int32_t RacePageWindow = 319;
// The catalogue picture that shows the race, portrait, class or profession of a hero page.
inline constexpr int32_t HeroPagePicture = 560;

namespace herocontrol {
inline constexpr int32_t Accept = 316;
inline constexpr int32_t Previous = 314;
inline constexpr int32_t Next = 313;
inline constexpr int32_t Back = 315;
inline constexpr int32_t PageArea = 317;
inline constexpr int32_t RaceAttributeLabel = 320;
inline constexpr int32_t InfoLine = 12033;
inline constexpr int32_t Title = 12051;
inline constexpr int32_t RaceLine = 12052;
inline constexpr int32_t Description = 12053;
inline constexpr int32_t Rating = 12054;
inline constexpr int32_t LeftLabel = 12007;
}  // namespace herocontrol

// Button indices of the creation pages.
inline constexpr int32_t AcceptButton = 0;
inline constexpr int32_t PreviousButton = 1;
inline constexpr int32_t NextButton = 2;
inline constexpr int32_t BackButton = 3;

struct RacePageState {
    uint8_t active = 0;
    std::string idleText;  // at most 63 characters
    PageButtons buttons{RacePageWindow, CreationButtons.data(), 4};
};
RacePageState& GetRacePageState();

// The idle info text: with the set-up flag the string-table text 675 with the local side's race.
std::string RaceIdleText(bool setupCreation);
// Opens window 319, resets the new hero and shows race 0.
void OpenRacePage(const std::string& idleText);
int32_t RacePageHandler(InterfaceEvent* event);
void RaceCommand(int32_t control);
void DrawRaceChoicePage();
void ResetRaceChoicePage();
void AcceptRaceChoice();
void CancelRaceChoice();
void CloseRaceChoice();
// The rating text (of interface text group 141) of an attribute value.
int32_t RatingText(int16_t value);
