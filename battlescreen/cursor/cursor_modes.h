// The cursor modes of the battlefield: between a command button or hot key and the press that
// completes it, the next press picks a target, a cell or a place instead of selecting. The mode,
// the placement code and the waypoints queued in the patrol mode live in BattleScreenState.
#pragma once

#include <cstdint>

inline constexpr uint16_t CursorModeNone = 0;
inline constexpr uint16_t CursorModeMove = 1;
inline constexpr uint16_t CursorModeAttack = 2;
inline constexpr uint16_t CursorModeWaypoints = 4;
inline constexpr uint16_t CursorModeScriptTarget = 5;
inline constexpr uint16_t CursorModeRallyPoint = 7;
inline constexpr uint16_t CursorModeBuildingPlacement = 8;
inline constexpr uint16_t CursorModeHeroPlacement = 9;
inline constexpr uint16_t CursorModeWaitingTarget = 10;
inline constexpr uint16_t CursorModeScreenLeft = 65535;

// Shift queues a waypoint while fewer than this many are stored.
inline constexpr int16_t WaypointQueueLimit = 15;

// Sets the mode and the code given with it. The waypoint mode anchors the patrol at the
// selection head's cell (and keeps the old count when the head is no unit); the placement modes
// show the ghost of `code` for the selection head (8) or the local player's hero (9), with a
// range circle of `radius` cells around the cell (x, y) when the radius is above 0.
void SetCursorMode(uint16_t mode, uint32_t code, int32_t radius, int32_t x, int32_t y);

// The patrol's queued points (packed cells: x in the low 16 bits, y in the high 16 bits), read
// by the waypoint markers of the map. GetWaypoint answers 0 outside the table.
int16_t GetWaypointCount();
void GetWaypointAnchor(int16_t& x, int16_t& y);
uint32_t GetWaypoint(int index);

// The control panel back on the page of the current selection.
void ResetPanelPage();
// Ends a placement: no cursor mode, the panel page reset, the ghost gone, the view redrawn.
void CancelPlacement();
