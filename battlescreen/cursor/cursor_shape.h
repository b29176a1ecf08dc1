// The pointer shape over the battle screen: what a click at the point would do, by the cursor
// mode, the selection head and the object under the point. The shape numbers are the cursors of
// the graphics catalogue.
#pragma once

#include <cstdint>

inline constexpr int32_t CursorPlain = 1;
inline constexpr int32_t CursorPanelStrip = 2;
inline constexpr int32_t CursorActOn = 6;
inline constexpr int32_t CursorAttack = 7;
inline constexpr int32_t CursorMove = 8;
inline constexpr int32_t CursorWaypoint = 9;
inline constexpr int32_t CursorQuestVisit = 12;
inline constexpr int32_t CursorEnter = 13;
inline constexpr int32_t CursorPickTarget = 14;

// The shape for a screen point (the flags are not used). The object under the point also
// becomes the control panel's hovered object and, at tooltip level 2, shows its help lines.
int32_t GetBattleCursorShape(int32_t x, int32_t y, uint32_t flags);
