// The victory and defeat boxes ("EZDV", "EZDD"): a banner with the battle's emblem above the
// words that the box writes at its foot.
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

}  // namespace sampleanim
