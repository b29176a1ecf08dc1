// The animated buttons of the hero pages: each button has a cover picture (its still look) over
// a strip of 24 frames side by side. Disabling shifts the cover to its disabled look; a highlight
// moves the cover away so the strip shows, and the strip then runs through its frames, each one
// for two interface ticks (100 ms), while the pointer stays.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

inline constexpr int32_t StripFrameCount = 24;
// A button index that is not a button (a label under the pointer): every operation ignores it.
inline constexpr int32_t LabelHighlight = 10;

// Interface sound slots of the pages: the click, the left and the right highlight.
inline constexpr int PageClickSound = 1;
inline constexpr int HighlightLeftSound = 3;
inline constexpr int HighlightRightSound = 4;
void PlayPageSound(int slot);
// Entry n of an interface text group, empty when there is none.
const char* PageText(int32_t group, int32_t n);

struct PageButtonLook {
    int32_t control;
    int32_t cover;
    int32_t strip;
    int32_t frameWidth;
};

// The four buttons of the creation pages: accept, previous, next and back.
inline constexpr std::array<PageButtonLook, 4> CreationButtons = {{
    {316, 21391, 21392, 132},
    {314, 21409, 21410, 83},
    {313, 21407, 21408, 83},
    {315, 21393, 21394, 132},
}};

class PageButtons {
public:
    PageButtons() = default;
    PageButtons(int32_t window, const PageButtonLook* looks, int32_t count);

    void Enable(int32_t index);
    void Disable(int32_t index);
    void Highlight(int32_t index);
    void ClearHighlight(int32_t index);
    void DrawFrame(int32_t index);
    // Disabled, highlighted and with the strip moved out of the control: nothing shows.
    void Hide(int32_t index);
    // One interface tick of the animation of the highlighted button.
    void Tick();
    // Drops the highlight of every button and the animation counters.
    void ResetHover();
    // Moves the highlight to a button with its sound; false when it is highlighted already.
    bool MoveHighlight(int32_t index, int sound);
    // Ends the highlight and the hover counters.
    void EndHighlight();

    bool IsEnabled(int32_t index) const { return Valid(index) && enabled_[Slot(index)] != 0; }
    int32_t window = 0;
    int32_t highlighted = -1;  // -1 none, a button index, or LabelHighlight
    int32_t animated = -1;
    int32_t frame = 0;
    int32_t tick = 0;

private:
    bool Valid(int32_t index) const { return index >= 0 && index < count_; }
    static size_t Slot(int32_t index) { return static_cast<size_t>(index); }
    const PageButtonLook* looks_ = nullptr;
    int32_t count_ = 0;
    std::array<uint8_t, 8> enabled_{};
};
