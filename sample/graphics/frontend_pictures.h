// The pictures of the front end's screens beside the main menu: the options screen's backdrop and
// glowing buttons, the credits' backdrop, and the loading screen's progress pictures.
#pragma once

#include <cstdint>

class CatalogueWriter;

// Options screen: the backdrop picture and its colour; the buttons' still pictures and strips.
inline constexpr int32_t OptionsBackdropPicture = 618;
inline constexpr uint32_t OptionsBackdropColour = 0x283C14;
struct OptionsButtonPictures {
    int32_t still;
    int32_t strip;
    int32_t width;
    uint32_t colour;
    const char* word;
};
// Intro video, credits, OK, Cancel.
inline constexpr OptionsButtonPictures OptionsButtonLooks[] = {{610, 611, 119, 0x8040A0, "Intro"},
                                                               {612, 613, 116, 0x4080A0, "Credits"},
                                                               {614, 615, 132, 0x40A040, "OK"},
                                                               {616, 617, 132, 0xA04040, "Cancel"}};
inline constexpr int32_t OptionsButtonHeight = 40;
// The tabs' option button: eight 20 x 20 cells one under the other (four looks, unchosen, then
// chosen).
inline constexpr int32_t OptionsTabPicture = 619;

// Credits: the backdrop whose rows also soften the text panel's edges.
inline constexpr int32_t CreditsBackdropPicture = 485;
inline constexpr uint32_t CreditsBackdropColour = 0x101838;

// Loading screen: the background picture, whose file follows the progress ("NewLoading<p>.bmp";
// the sample has the files for 0, 25, 50, 75 and 100 per cent), and the players panel.
inline constexpr int32_t LoadingBackgroundPicture = 453;
inline constexpr uint32_t LoadingBackgroundColour = 0x3C2814;
inline constexpr int32_t LoadingPlayersPicture = 620;

void AddFrontEndPictures(CatalogueWriter& writer);
