// The rain of the sample scenario Three Fords: a timed event starts a heavy rain a few seconds
// into the battle and a later one ends it, through the scenario's weather actions.
#pragma once

#include <vector>

#include "scenario/events/event_table.h"

namespace samplescenario {

inline constexpr const char* RainScenarioName = "ThreeFords";
// Seconds of battle time when the rain starts and when it ends.
inline constexpr int RainStartSeconds = 5;
inline constexpr int RainEndSeconds = 25;

// The events of Three Fords' table, event 0 (the default victory) first.
std::vector<ScenarioEvent> RainEvents();

}  // namespace samplescenario
