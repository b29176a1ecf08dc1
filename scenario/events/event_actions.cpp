#include "scenario/events/event_actions.h"

#include "scenario/events/event_state.h"
#include "scenario/events/event_world.h"

void RunActionSetFlag(int eventIndex, int slot) {
    if (eventIndex < 0 || eventIndex >= EventCapacity || slot < 0 || slot >= EventActionSlots) {
        return;
    }
    const ScenarioEvent& e = GetEventTable().events[static_cast<size_t>(eventIndex)];
    const int16_t flag = e.I16(ScenarioEvent::Slot(slot, action_field::ParamA));
    const bool clear = e.I32(ScenarioEvent::Slot(slot, action_field::ParamC)) == 1;
    SetEventFlag(flag, clear ? 0 : 1);
}

void RunActionSlot(int player, int eventIndex, int slot) {
    (void)player;
    if (eventIndex < 0 || eventIndex >= EventCapacity || slot < 0 || slot >= EventActionSlots) {
        return;
    }
    const ScenarioEvent& e = GetEventTable().events[static_cast<size_t>(eventIndex)];
    switch (e.U16(ScenarioEvent::Slot(slot, action_field::Kind))) {
        case 2:
            RunActionSetFlag(eventIndex, slot);
            break;
        default:
            break;
    }
}
