// The front end's owner-drawn elements that the interface's paint callback draws: the scrolling
// credits. The front end installs its drawing at start-up.
#pragma once

#include <cstdint>

// The paint id of the credits' text panel.
inline constexpr int32_t CreditsPaintId = 21476;

struct FrontEndPaint {
    // Draws the visible credit lines and moves them on; null: nothing is drawn.
    void (*drawCredits)() = nullptr;
};
FrontEndPaint& GetFrontEndPaint();
