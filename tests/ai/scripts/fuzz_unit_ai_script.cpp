// Any bytes as a ".uai" file: the reader may refuse them; a script it accepts is attached to a
// unit of a small battle (with a kept target, an ally, enemies and a building around it) and run
// for a number of steps on a clock that advances, hits queued between the steps. The world is
// emptied after each input.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>

#include "ai/ai_state.h"
#include "ai/scripts/unit_ai_scripts.h"
#include "battlescreen/screen/battle_screen.h"
#include "frame/system/random_numbers.h"
#include "platform/clock/clock.h"
#include "terrain/paths/pass_grid.h"
#include "tests/world/world_builder.h"
#include "world/objects/object_pools.h"
#include "world/sides/side_records.h"
#include "world/sides/sides_state.h"
#include "world/units/unit.h"
#include "world/units/unit_ai_control.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static tess::clock::ManualClock clock{100000};
    static world_test::WorldBuilder world(32);
    static uint16_t firstIds[SideCount] = {};
    static bool once = [] {
        std::copy(std::begin(world.Registry().nextIds), std::end(world.Registry().nextIds),
                  firstIds);
        tess::clock::InstallClock(&clock);
        world.AddArmyType("AHSX", 0);
        world.AddArmyType("AHBX", 0, 2, 2);
        world.AddBuildingType("BKH0", 3, 3);
        SetGameRunState(2);
        return true;
    }();
    (void)once;
    UnitAIScriptHeader header;
    UnitAIScriptBody body;
    const bool accepted = ReadUnitAIScript(data, size, "fuzz.uai", header, body, nullptr);
    if (header.name.size() > 39 || header.description.size() > 199) std::abort();
    if (!accepted) return 0;
    for (const UnitAIRule& rule : body.rules) {
        if (rule.name.size() > 19) std::abort();
    }

    SeedGameRandom(size);
    for (int s : {0, 1, 6}) GetSideRecord(s)->present = 1;
    UnitAIScripts* scripts = GetUnitAIScripts();
    if (scripts == nullptr) std::abort();
    scripts->count = BuiltInUnitAIScripts;
    scripts->headers[BuiltInUnitAIScripts] = header;
    scripts->bodies[BuiltInUnitAIScripts] = body;
    ++scripts->count;

    Unit* unit = world.AddUnit("AHSX", 0, 4, 28, 50);
    Unit* leader = world.AddUnit("AHBX", 0, 8, 25, 80);
    Unit* enemy = world.AddUnit("AHSX", 1, 6, 28, 60);
    Unit* animal = world.AddUnit("AHSX", 6, 1, 30, 20);
    world.AddBuilding("BKH0", 1, 20, 20);
    if (unit == nullptr || leader == nullptr || enemy == nullptr || animal == nullptr) {
        std::abort();
    }
    unit->record.SetI16(unit_record::Damage, 5);
    SetUnitAIScript(unit, BuiltInUnitAIScripts, static_cast<int32_t>(leader->id));
    SetUnitAIScript(leader, BuiltInUnitAIScripts, -1);
    for (int step = 0; step < 24; ++step) {
        if (step % 3 == 0) QueueUnitAttacked(unit, enemy);
        if (step % 5 == 1) QueueUnitAttacked(leader, animal);
        if (step == 12) leader->state = ObjectStateDead;
        RunUnitAI(unit);
        RunUnitAI(leader);
        if (unit->aiScript != -1 && !IsUnitAIScriptNumber(unit->aiScript)) std::abort();
        clock.Advance(700);
    }
    ClearAttackedQueue();
    world.Registry().Clear();
    world.Sprites().ClearSpriteRows();
    EmptyObjectPools();
    ClearPassGridOccupants(&world.Grid(), 0);
    // Every input starts from the same ids, or the sides' blocks would run out.
    std::copy(std::begin(firstIds), std::end(firstIds), world.Registry().nextIds);
    return 0;
}
