/*
 * Points the shared event source at the functions giving event count, condition kind and check;
 * repeating the call changes nothing.
 */
#include "scenario/events/event_source_install.h"

#include "scenario/events/event_state.h"
#include "scenario/events/event_table.h"
#include "world/sides/scenario_event_source.h"

void InstallScenarioEventSource() {
    ScenarioEventSource& source = GetScenarioEventSource();
    source.count = &GetScenarioEventCount;
    source.conditionKind = &GetScenarioEventConditionKind;
    source.check = &CheckEventConditions;
}
