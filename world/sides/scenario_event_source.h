// What the statistics ask of the scenario's events when a counter changes: how many events the
// battle has, each one's condition kind, and the evaluation of one event's conditions for a side
// (its actions run when they hold). The scenario installs them at start-up
// (InstallScenarioEventSource); while none is installed the battle has no events.
#pragma once

class MapSprite;

struct ScenarioEventSource {
    int (*count)() = nullptr;
    int (*conditionKind)(int index) = nullptr;
    void (*check)(int side, int index, MapSprite* sprite) = nullptr;
};

ScenarioEventSource& GetScenarioEventSource();

int ScenarioEventCount();
// -1 for an event that is not in use.
int ScenarioEventConditionKind(int index);
void CheckScenarioEvent(int side, int index, MapSprite* sprite);
