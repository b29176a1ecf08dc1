// The contents of the control panel's info box: three lines and five amounts for each kind of
// panel element, by the tooltip level, and the box's size and place beside the pointer.
#pragma once

#include <array>
#include <cstdint>
#include <string>

inline constexpr size_t InfoLineCapacity = 79;

struct InfoText {
    std::string line1;
    std::array<uint16_t, 5> amounts{};
    std::string line2;
    std::string line3;
};

struct PlacedInfoBox {
    uint32_t x = 0, y = 0, width = 0, height = 0;
    InfoText text;
};

// Size and place of the box for a pointer (display coordinates) on a screen; false when the box
// has nothing to show. Lines are measured in font 2 (or by `lineWidth`).
bool PlacePanelInfo(const InfoText& text, int32_t pointerX, int32_t pointerY, int32_t screenWidth,
                    int32_t screenHeight, PlacedInfoBox& out);
bool PlacePanelInfo(const InfoText& text, int32_t pointerX, int32_t pointerY, int32_t screenWidth,
                    int32_t screenHeight, PlacedInfoBox& out,
                    int (*lineWidth)(const std::string& line));
// The same with the display's pointer, screen and font.
bool PlacePanelInfo(const InfoText& text, PlacedInfoBox& out);

// The builders: true when the box has something to show.
bool BuildCommandInfo(int32_t code, InfoText& info, bool available);
bool BuildPortraitAreaInfo(int32_t region, int32_t stat, InfoText& info);
bool BuildInfoAreaInfo(int32_t area, int32_t subArea, InfoText& info);
bool BuildRightPanelInfo(InfoText& info);
bool BuildLeftPanelInfo(InfoText& info);
