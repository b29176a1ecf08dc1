// The codes and payload sizes of the game messages that orders given through the command buttons
// (and the computer player's same orders) send: object requests, transformations and the unit
// lists of brews, marks and timed conditions.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr int16_t NetCodeObjectRequest = 250;
inline constexpr size_t ObjectRequestSize = 59;
inline constexpr int16_t NetCodeTransformUnit = 500;
inline constexpr int16_t NetCodeRaiseAtBuilding = 501;
inline constexpr size_t TransformUnitSize = 19;
inline constexpr int16_t NetCodeTransformGroup = 502;
inline constexpr size_t TransformGroupSize = 109;
inline constexpr int TransformGroupUnits = 16;
inline constexpr int16_t NetCodeBrew = 514;
inline constexpr int16_t NetCodeMarkUnits = 515;
inline constexpr int16_t NetCodeTimedCondition = 516;
inline constexpr size_t UnitListSize = 194;
inline constexpr size_t TimedConditionListSize = 195;
inline constexpr int UnitListEntries = 32;
