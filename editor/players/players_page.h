// The editor's players page (window 119): the six player slots, whether each plays, its race and
// its colour with its start marker on the map, and the player settings dialog (window 120) with
// the personality list (window 338) that it opens for one slot.
#pragma once

#include <cstddef>
#include <cstdint>

struct InterfaceEvent;

namespace players_page {
inline constexpr int32_t Window = 119;
inline constexpr int32_t Plays = 88;
inline constexpr int32_t RaceButton = 89;
inline constexpr int32_t ColourButton = 90;
inline constexpr int32_t Swatch = 21029;
inline constexpr int32_t SwatchFrameWidth = 25;
// Text 80/3: the race button of a slot that does not play.
inline constexpr int32_t AbsentGroup = 80;
inline constexpr int32_t AbsentItem = 3;
}  // namespace players_page

namespace personality_window {
inline constexpr int32_t Window = 338;
inline constexpr int32_t Take = 73;
inline constexpr int32_t Cancel = 74;
inline constexpr int32_t List = 9007;
inline constexpr int32_t ScrollBar = 6001;
// String-table texts: the list's first row, button 361 without and with a personality.
inline constexpr int32_t NoneRow = 294;
inline constexpr int32_t NoneCaption = 634;
inline constexpr int32_t NamedCaption = 636;
// Rows are cut to this many characters.
inline constexpr size_t RowLength = 39;
}  // namespace personality_window

// Shows the six slots on the page (when page 7 opens).
void ShowPlayersPage();
int32_t PlayersPageHandler(InterfaceEvent* event);
// Opens and fills the settings dialog of slot 0-5; nothing while a modal box is open.
void OpenPlayerSettings(int slot);
// Re-captions the race button and moves the colour swatch of the selected slot.
void RefreshPlayerRow();

int32_t HandlePlayerSettingsWindow(InterfaceEvent* event);
int32_t HandlePersonalityListWindow(InterfaceEvent* event);
// The caption of button 361 for a slot's personality file name (empty: none), and whether that
// personality was found.
bool ShowSlotPersonality(int slot);
