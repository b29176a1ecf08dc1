// The rules of the players page and the player settings dialog that need no screen: which slot
// may start or stop playing, how the cycling buttons step, the lock a button flips, and which
// interface text names a race.
#pragma once

#include <array>
#include <cstdint>

#include "world/types/cfg_reading.h"

struct SideRecord;

inline constexpr int PlayerSlotCount = 6;
// Slots 0 and 1 always play.
inline constexpr int AlwaysPlayingSlots = 2;
inline constexpr int ColourCount = 6;
// The colour word of a side without a colour (the swatch's frame for an absent slot).
inline constexpr int NoColour = 6;
inline constexpr int TeamChoiceCount = 5;
inline constexpr int ResourceLevelCount = 5;
inline constexpr int SkillLevelCount = 8;

// Whether slot `slot` may take the asked state, given which slots play now: the players always
// fill slots 0 to n-1, so a slot may start only when every slot before it plays and stop only
// when no slot after it plays; slots 0 and 1 never stop.
bool MayPlayerSlotPlay(const std::array<bool, PlayerSlotCount>& playing, int slot, bool play);

// The next value of a cycling field: one up, back to 0 after the last.
uint16_t NextCycleValue(uint16_t value, int count);

// An interface text: group and entry.
struct TextRef {
    int32_t group = 0;
    int32_t item = 0;
};
// A race's name: group 15 for races 0-7, group 104 for races 8-11 (a race outside 0-11 is shown
// as race 0).
TextRef RaceNameText(uint16_t race);

// The settings dialog's cycling buttons and lock buttons.
namespace player_settings {
inline constexpr int32_t Window = 120;
inline constexpr int32_t Backdrop = 112;
inline constexpr int32_t Race = 91;
inline constexpr int32_t Resources = 92;
inline constexpr int32_t Team = 93;
inline constexpr int32_t Skill = 94;
inline constexpr int32_t Close = 73;
inline constexpr int32_t RaceLock = 270;
inline constexpr int32_t TeamLock = 271;
inline constexpr int32_t SkillLock = 272;
inline constexpr int32_t ResourcesLock = 273;
inline constexpr int32_t SwitchA = 288;
inline constexpr int32_t SwitchB = 289;
inline constexpr int32_t Personality = 361;
inline constexpr int32_t TeamStrip = 21030;
inline constexpr int32_t TeamFrameWidth = 20;
// The catalogue pictures of the four locks.
inline constexpr int32_t RaceLockPicture = 503;
inline constexpr int32_t SkillLockPicture = 504;
inline constexpr int32_t ResourcesLockPicture = 505;
inline constexpr int32_t TeamLockPicture = 506;
}  // namespace player_settings

// Applies a click of a cycling button (91-94) to the side: the field steps within its range.
// False for any other control.
bool CycleSideField(SideRecord& side, int32_t button);
// The lock byte a lock button (270-273) flips and the picture that shows it; null for any other
// control.
uint8_t* SideLockOfButton(SideRecord& side, int32_t button, int32_t& picture);

// The picture file of a lock.
const char* LockPictureFile(uint8_t lock);
