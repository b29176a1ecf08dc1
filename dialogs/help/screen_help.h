// The help overlay of the front-end and hero screens: up to ten short texts in a framed panel,
// some pointing at a spot of the screen, shown on a screen's first visit and from its help button.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "interface/interface_types.h"

inline constexpr int32_t ScreenHelpWindow = 16;
inline constexpr int32_t ScreenHelpHotArea = 246;
inline constexpr int32_t ScreenHelpPaint = 21019;
inline constexpr int32_t ScreenHelpButton = 266;
inline constexpr int ScreenHelpScreens = 15;
inline constexpr int ScreenHelpMostEntries = 10;
inline constexpr int ScreenHelpMostLines = 8;
// Timer ticks (50 ms) before the overlay may be dismissed.
inline constexpr int16_t ScreenHelpLockTicks = 5;

struct HelpBox {
    int16_t x = 0, y = 0, width = 0, height = 0;
};
struct HelpPoint {
    int16_t x = 0, y = 0;
};

struct ScreenHelpPage {
    int16_t entryCount = 0;
    int16_t hovered = -1;
    std::array<std::string, ScreenHelpMostEntries> texts;
    std::array<std::vector<std::string>, ScreenHelpMostEntries> lines;
    std::array<uint8_t, ScreenHelpMostEntries> pointing{};
    std::array<uint8_t, ScreenHelpMostEntries> plain{};
    std::array<HelpBox, ScreenHelpMostEntries> boxes{};
    std::array<HelpPoint, ScreenHelpMostEntries> arrowStarts{};
    std::array<HelpPoint, ScreenHelpMostEntries> targets{};
    std::string closingText;
    int16_t lineHeight = 0;
};

// One entry's text by its form: plain, "<>" and one character (pointing, no target), or
// "<xxx,yyy>" and one character (pointing at a target; x 0: no arrow).
struct HelpEntry {
    bool pointing = false;
    HelpPoint target;
    std::string text;
};
HelpEntry ParseHelpEntry(const std::string& raw);
// Stacks boxes of the given heights from y 163: the gap shares 235 pixels, at most 23.
std::vector<int16_t> StackHelpBoxes(const std::vector<int16_t>& heights);
// The box corner nearest a target (ties: top left, top right, bottom left, bottom right).
HelpPoint NearestHelpCorner(const HelpBox& box, HelpPoint target);

// The "HelpScreens" key of a screen (0-14), or null.
const char* ScreenHelpKey(int screen);
bool CheckScreenHelpFirstVisit(int screen);
// Fills the page of a screen from the language folder's "ScreenHelp.txt".
void BuildScreenHelp(ScreenHelpPage& page, int screen);
// Shows the overlay: on the first visit, or always when forced (the help button).
void ShowScreenHelp(int screen, int forced);
int32_t ScreenHelpHandler(InterfaceEvent* event);
void EnableScreenHelpClose();
// Draws the overlay (the paint hook's picture 21019).
void DrawScreenHelp();
// The open overlay's page, or null.
const ScreenHelpPage* OpenScreenHelpPage();
int16_t ScreenHelpOpenTicks();
// Closes the overlay at once (the program's shutdown, a screen change).
void CloseScreenHelp();
