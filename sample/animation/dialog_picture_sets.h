// Dialog pictures that carry more than a frame: the victory and defeat boxes ("EZDV", "EZDD"), a
// banner with the battle's emblem above the words that the box writes at its foot, and the repair
// dialog ("EMDR") with its two offers ("EMDF"), whose icons say what each number counts.
#pragma once

#include "sample/animation/animation_writer.h"

namespace sampleanim {

inline constexpr int OutcomeBoxWidth = 368;
inline constexpr int OutcomeBoxHeight = 410;
// The column the box centres its words on (victory, defeat), and the banner's half width around
// it; left and right of the banner the box is transparent, so that a message line beside the box
// stays readable.
inline constexpr int VictoryColumn = 197;
inline constexpr int DefeatColumn = 174;
inline constexpr int BannerHalfWidth = 150;
// The rows the box's title stands on.
inline constexpr int OutcomeTitleTop = 320;

// The box's one frame: a blue banner with a wreath, a crown and crossed swords for the victory,
// a dark red one with a cracked shield and a broken sword for the defeat.
SpriteSheet OutcomeBoxSheet(bool victory);

// The repair dialog, 400 x 431: a frame with a heart before the building's hit points at (192, 346)
// and an hourglass before the time left at (306, 346).
inline constexpr int RepairWidth = 400;
inline constexpr int RepairHeight = 431;
SpriteSheet RepairFrameSheet();
// The offers, 275 x 121 a frame: frame 0 the normal, frame 1 the fast offer; row 0 an offer that
// can be ordered, row 1 one that cannot (greyed). Each shows a picture of the repair at its left
// and the icons of gold, stone, metal and crystal and an hourglass before its numbers.
inline constexpr int RepairOfferWidth = 275;
inline constexpr int RepairOfferHeight = 121;
SpriteSheet RepairOfferSheet();
// Where the dialog writes an offer's numbers, inside the offer's frame (frame, then gold, stone,
// metal, crystal, time): each icon stands just left of its number.
struct OfferNumber {
    int x, y;
};
inline constexpr OfferNumber RepairOfferNumbers[2][5] = {
    {{158, 32}, {229, 32}, {158, 57}, {229, 57}, {185, 90}},
    {{158, 32}, {229, 32}, {158, 55}, {229, 55}, {185, 91}}};
inline constexpr int RepairIconSize = 14;
// A resource's icon in a 14 x 14 cell at (x, y): 0 a gold coin, 1 a stone, 2 a metal ingot, 3 a
// crystal; in greys when `grey`.
void ResourceIcon(SpriteSheet& s, int x, int y, int resource, bool grey);

// The building dialog ("EMDP"), 528 x 436: a frame with a sunken well under each of its nine
// cells (four a row from (64, 75), 98 pixels apart, each showing a 90 x 90 picture) and a panel
// below them for the hovered product's name and texts (from (160, 278)).
inline constexpr int ProductDialogWidth = 528;
inline constexpr int ProductDialogHeight = 436;
inline constexpr int ProductGridLeft = 64;
inline constexpr int ProductGridTop = 75;
inline constexpr int ProductCellStep = 98;
inline constexpr int ProductPictureSize = 90;
SpriteSheet ProductDialogSheet();

}  // namespace sampleanim
