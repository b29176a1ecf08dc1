// The scenario events' answers to the statistics' questions
// (world/statistics/scenario_event_source.h).
#pragma once

void InstallScenarioEventSource();
