// The main menu: the front end's single return point. Every entry rebuilds the front-end state
// (a fresh offline network session, the options read again, the menu window opened); a choice
// closes the menu and hands over to the screen that carries it out.
#pragma once

#include <array>
#include <cstdint>

#include "interface/interface_types.h"
#include "records/game_mode.h"

inline constexpr int32_t MainMenuWindowId = 309;
inline constexpr int32_t MainMenuChoiceCount = 7;
inline constexpr int32_t MainMenuExitChoice = 3;
inline constexpr int32_t GlowFrameCount = 24;
inline constexpr int32_t GlowFrameWidth = 156;
inline constexpr int32_t BackgroundFrameStep = 545;

// Controls of the menu window.
namespace menuctl {
inline constexpr int32_t BackgroundArea = 290;
inline constexpr int32_t Button = 291;
inline constexpr int32_t ExitButton = 292;
inline constexpr int32_t ResetArea = 293;
inline constexpr int32_t Version = 12004;
inline constexpr int32_t Description = 21373;
inline constexpr int32_t Background = 21374;
}  // namespace menuctl

// The game mode, online flag and resolution width the menu sets are kept in records/game_mode.h.
struct MainMenuState {
    uint8_t firstEntry = 1;
    int32_t highlighted = -1;
    int32_t animated = -1;
    int32_t frameCounter = 0;
    int32_t tickDivider = 0;
    // One bit per button whose glow strip was pointed at its file.
    uint8_t stripFilesAssigned = 0;
    std::array<int32_t, 6> backgroundFrames{};
};
MainMenuState& GetMainMenuState();
// A fresh menu state, and the game mode record back to its start values.
void ResetMainMenuState();

// Flags that callers pass are ignored.
void EnterMainMenu(int = 0, int = 0);
int32_t MainMenuHandler(InterfaceEvent* event);
// 0 campaign, 1 skirmish, 2 multiplayer, 3 exit, 4 tutorial, 5 scenario editor, 6 options.
void RunMainMenuChoice(int32_t index);

// The picture controls of a menu button: its still picture and its glow strip, and the strip's
// catalogue picture and file.
struct MenuButtonLook {
    int32_t still;
    int32_t strip;
    int32_t stripPicture;
    const char* stripFile;
};
const MenuButtonLook& GetMenuButtonLook(int32_t index);
