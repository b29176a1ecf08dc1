// The pictures of the end-of-battle windows: the victory and defeat backgrounds, the statistics
// button, the statistics backdrop, tab marker, row marks and frame, and the gauge bars by side
// colour.
#pragma once

#include <cstdint>

class CatalogueWriter;

inline constexpr int32_t ResultBackgroundPicture = 587;
// The defeat background's colour at the top of the window; the victory one's.
inline constexpr uint32_t DefeatBackgroundColour = 0x5A1418;
inline constexpr uint32_t VictoryBackgroundColour = 0x1E4A78;
inline constexpr int32_t StatisticsCoverPicture = 700;
inline constexpr int32_t StatisticsStripPicture = 701;
inline constexpr int32_t StatisticsMarksPicture = 702;
inline constexpr int32_t StatisticsTabPicture = 703;
inline constexpr int32_t StatisticsFramePicture = 704;
inline constexpr int32_t StatisticsBackdropPicture = 705;
inline constexpr uint32_t StatisticsBackdropColour = 0x18283C;
// The column headings of the four statistics pages, one picture a page.
inline constexpr int32_t StatisticsHeadingsPicture = 706;
// The gauges' bars: pictures 579 to 584 by side colour, 593 for a row without a side.
inline constexpr int32_t EmptyBarPicture = 593;
inline constexpr int32_t StatisticsBarColours = 6;
// The bar picture of side colour number 0 to 5.
constexpr int32_t StatisticsBarPicture(int32_t colour) {
    constexpr int32_t pictures[StatisticsBarColours] = {583, 580, 581, 582, 579, 584};
    return pictures[colour];
}
// Its colour: the bright end of the side's colour on the battlefield (red, blue, green, purple,
// grey, gold), so that a row of the statistics shows the side as its figures do.
constexpr uint32_t StatisticsBarColour(int32_t colour) {
    constexpr uint32_t colours[StatisticsBarColours] = {0xD02828, 0x3068E0, 0x28B040,
                                                        0xB040B0, 0x909090, 0xE0C010};
    return colours[colour];
}

void AddResultPictures(CatalogueWriter& writer);
