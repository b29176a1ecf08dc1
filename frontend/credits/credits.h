// The scrolling credits, read from the language folder's "Credits.txt" and shown over the current
// screen in windows 294 (the frame) and 295 (the text panel). The text moves up one pixel per
// drawn frame and starts again from below when it has left the panel.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The credits panel's paint id (CreditsPaintId) is the interface's.
#include "interface/front_end_paint.h"

inline constexpr int32_t CreditsFrameWindow = 294;
inline constexpr int32_t CreditsPanelWindow = 295;
inline constexpr int32_t CreditsStartScroll = 240;
inline constexpr size_t CreditLineLimit = 1023;

struct CreditLine {
    std::string text;  // what is shown: the part after the first TAB, wrapped to the panel
    uint8_t heading = 0;
};

struct CreditsState {
    std::vector<CreditLine> lines;
    uint8_t returnToMenu = 0;
    int32_t scroll = CreditsStartScroll;
    // 0 while the credits are shown: the options screen then takes no input.
    int32_t idle = 1;
};
CreditsState& GetCreditsState();

// One raw line of the file (its line feed removed) as the credits keep it: a heading when
// columns 8-11 hold "HEAD"; the text after the first TAB, or the whole line when it has none.
CreditLine ParseCreditLine(std::string_view raw);
// The pieces a line is drawn as: split at line feeds and at backslashes (a backslash and the
// character after it are dropped).
std::vector<std::string> SplitCreditPieces(const std::string& text);

void ShowCredits(uint8_t returnToMenu);
int32_t CreditsHandler(struct InterfaceEvent* event);
void CloseCredits();
// One piece of text as a frame of the credits draws it.
struct CreditDraw {
    int32_t font;
    int32_t x;
    int32_t y;
    std::string text;
};
using CreditTextWidth = int32_t (*)(int32_t font, const char* text);
// Where the pieces of the lines go at a scroll position (x centred on 400, y on the screen);
// `anyVisible` tells whether any piece is still inside the panel, or the scroll is above 200.
std::vector<CreditDraw> LayOutCredits(const std::vector<CreditLine>& lines, int32_t scroll,
                                      CreditTextWidth width, bool& anyVisible);
// Draws the visible lines, moves the text up by one pixel (back to the start once all of it has
// left the panel) and softens the panel's edges.
void DrawCredits();
bool AreCreditsShown();
