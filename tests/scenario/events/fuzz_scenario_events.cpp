// Any bytes as the event table of a scenario ("EVSH" body, zeros after a short input), run in a
// small hosted world: the events are prepared, 100 passes run on event time, every condition is
// tested with a unit that entered, and every used action slot runs once more. What the actions
// made is cleared after each input.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "dialogs/battle/popup_dialog.h"
#include "map/view/map_view.h"
#include "scenario/cutscenes/cut_scene.h"
#include "scenario/events/event_actions.h"
#include "scenario/events/event_state.h"
#include "scenario/events/event_world.h"
#include "scenario/outcome/battle_outcome.h"
#include "terrain/paths/pass_grid.h"
#include "tests/world/world_builder.h"
#include "world/objects/object_pools.h"
#include "world/sides/side_records.h"
#include "world/units/unit.h"

namespace {

// The real world, on a clock the passes advance.
class FuzzWorld : public EventWorld {
public:
    uint32_t clock = 0;
    uint32_t ClockMs() override { return clock; }
    bool IsHost() override { return true; }
    int LocalPlayer() override { return 0; }
};

// The outcome without a sound, and a battle end that leaves the harness world standing.
const OutcomeHooks QuietOutcome{
    [] { return false; },       [](const std::string&) { return int32_t{-1}; },
    [](const char*, int) {},    [](int32_t, uint8_t, uint8_t) {},
    [] { return uint32_t{0}; },
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static world_test::WorldBuilder world(32);
    static FuzzWorld events;
    static bool once = [] {
        world.AddArmyType("AKNI", 0);
        world.AddBuildingType("BKEP", 2, 2);
        return true;
    }();
    (void)once;
    SetEventWorld(&events);
    SetOutcomeHooks(&QuietOutcome);
    for (int s : {0, 1, 6}) GetSideRecord(s)->present = 1;
    Unit* walker = world.AddUnit("AKNI", 0, 3, 3);
    world.AddUnit("AKNI", 1, 20, 20);
    world.AddBuilding("BKEP", 1, 10, 10);

    std::vector<uint8_t> body(EventTableBytes, 0);
    std::copy_n(data, std::min(size, body.size()), body.begin());
    ReadEventTableBody(body.data(), body.size());
    events.clock = 0;
    InitEvents();
    ActivateEvents();
    for (int pass = 0; pass < 100; ++pass) {
        events.clock += 1000 * (1 + (pass % 7) * 50);
        for (int t = 0; t < 3; ++t) EventsTick();
        BattleEndCountdown();
    }
    ActivateEvents();
    const int count = GetEventTable().count;
    for (int e = 0; e < count; ++e) {
        CheckEventConditions(0, e, walker != nullptr ? walker->sprite : nullptr);
        for (int slot = 0; slot < 4; ++slot) {
            if (GetEventTable().events[static_cast<size_t>(e)].SlotUsed(slot)) {
                RunActionSlot(e % 7, e, slot);
            }
        }
    }
    EventsOnCommandButton(0);

    ResetCutScenes();
    ClearMapCursorObject(GetMapView());
    FreeScenarioEvents();
    GetOutcomeState() = OutcomeState{};
    world.Registry().Clear();
    world.Sprites().ClearSpriteRows();
    EmptyObjectPools();
    ClearPassGridOccupants(&world.Grid(), 0);
    return 0;
}
