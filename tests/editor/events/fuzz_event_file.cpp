// Any bytes as an event file of the editor's library: the check before an event is added, and
// for a record it lets through, what the condition and action windows store into it. Nothing
// may read or write outside the record.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "editor/events/event_files.h"
#include "editor/events/event_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);
    ScenarioEvent event;
    std::string reason;
    if (!ParseEventFile(bytes, event, reason)) return 0;
    (void)EventFilePathForCode(static_cast<uint32_t>(event.I32(event_field::Marker)));
    ChoiceRows rows;
    rows.armyCodes = {1, 2};
    rows.heroNames = {"Hero"};
    const int kind = event.U16(event_field::ConditionKind);
    const ConditionLook* look = FindConditionLook(kind);
    if (look == nullptr) __builtin_trap();  // the check lets only offered kinds through
    StoreCondition(event, {event.I16(event_field::Amount), event.I16(event_field::Amount), 1},
                   rows);
    (void)NextConditionKind(kind);
    for (int slot = 0; slot < 4; ++slot) {
        ActionInput input;
        input.amount = event.I16(ScenarioEvent::Slot(slot, action_field::ParamA));
        input.text = event.ActionText(slot);
        input.row = event.I16(ScenarioEvent::Slot(slot, action_field::ParamB));
        StoreAction(event, slot, input, rows);
        (void)NextSubject({event.I16(ScenarioEvent::Slot(slot, action_field::Mode)),
                           event.I16(ScenarioEvent::Slot(slot, action_field::Side))},
                          event.I16(event_field::Player));
    }
    return 0;
}
