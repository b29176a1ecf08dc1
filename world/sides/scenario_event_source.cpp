/*
 * Holds one shared set of scenario callbacks and forwards calls to them, answering 0 events, kind
 * -1 or nothing where a pointer is null.
 */
#include "world/sides/scenario_event_source.h"

ScenarioEventSource& GetScenarioEventSource() {
    static ScenarioEventSource source;
    return source;
}

int ScenarioEventCount() {
    auto* f = GetScenarioEventSource().count;
    return f != nullptr ? f() : 0;
}

int ScenarioEventConditionKind(int index) {
    auto* f = GetScenarioEventSource().conditionKind;
    return f != nullptr ? f(index) : -1;
}

void CheckScenarioEvent(int side, int index, MapSprite* sprite) {
    if (auto* f = GetScenarioEventSource().check) f(side, index, sprite);
}
