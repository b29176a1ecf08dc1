// The small particle markers that confirm a click on the battlefield, shown only while the
// options' click-marker byte is set. The style is the particles' colour: 2 attack and act on a
// target, 4 rally point, 8 enter, garrison, quest visit and act until gone, 16 move and
// waypoint, 32 AI-script targets.
#pragma once

#include <cstdint>

inline constexpr int32_t MarkerStyleAttack = 2;
inline constexpr int32_t MarkerStyleRally = 4;
inline constexpr int32_t MarkerStyleTarget = 8;
inline constexpr int32_t MarkerStyleMove = 16;
inline constexpr int32_t MarkerStyleScript = 32;

// A marker at a screen point of the battle view.
void ShowClickMarker(int32_t x, int32_t y, int32_t style);
void ShowMoveMarker(int32_t x, int32_t y);
void ShowAttackMarker(int32_t x, int32_t y);
void ShowTargetMarker(int32_t x, int32_t y);
void ShowRallyMarker(int32_t x, int32_t y);
void ShowScriptMarker(int32_t x, int32_t y);
