// The options screen (window 281): three tabs of ten rows that edit the player's OptionsRecord,
// each row opening a pop-up list of its choices. OK saves the record and returns to the main
// menu; Cancel puts back the record as it was when the screen opened.
#pragma once

#include <cstdint>
#include <string>

#include "interface/interface_types.h"
#include "records/options_record.h"

inline constexpr int32_t OptionsWindowId = 281;
inline constexpr int32_t OptionsRowCount = 10;
inline constexpr int32_t OptionsTabGroup = 9;

namespace optionsctl {
inline constexpr int32_t IntroButton = 13;
inline constexpr int32_t CreditsButton = 14;
inline constexpr int32_t OkButton = 220;
inline constexpr int32_t CancelButton = 221;
inline constexpr int32_t Background = 224;
inline constexpr int32_t Tab = 239;
inline constexpr int32_t Row = 328;
inline constexpr int32_t HelpLine = 12033;
inline constexpr int32_t SystemLabel = 12049;
inline constexpr int32_t ProcessorLabel = 12061;
}  // namespace optionsctl

enum class OptionsTab : int32_t { Game = 0, Graphics = 1, Sound = 2 };

struct OptionsScreenState {
    OptionsRecord saved;  // the record when the screen opened, which Cancel puts back
    uint8_t providerFound = 0;
    std::string providerName;
    int32_t highlighted = -1;  // control id of the glowing button
    int32_t animated = -1;
    int32_t frameCounter = 0;
    int32_t tickDivider = 0;
    OptionsTab tab = OptionsTab::Game;
};
OptionsScreenState& GetOptionsScreenState();
void ResetOptionsScreenState();

// Opens window 281 over the front-end screen; false when the window cannot be opened (then
// nothing was changed).
bool OpenOptionsScreen();
int32_t OptionsScreenHandler(InterfaceEvent* event);

// Shows a tab's captions; with reset every row is enabled first and the rows the tab does not
// use are disabled.
void ShowOptionsTab(OptionsTab tab, bool reset);
// The choice lines of a row ("" when the row offers none), one line per choice, each ended by a
// line feed; and the setter that the pop-up calls with the picked line.
std::string OptionsRowChoices(OptionsTab tab, int32_t row);
void SetOptionsRow(OptionsTab tab, int32_t row, int32_t line);
// The caption a row shows for the record as it is.
std::string OptionsRowCaption(OptionsTab tab, int32_t row);
