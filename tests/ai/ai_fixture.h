// A small battle for the computer player's tests: a 64 x 64 world, a manual clock, a Human code
// list (keep, barracks, farm, worker, soldier, archer, one research) and sides that the tests make
// present and computer-controlled.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "ai/ai_state.h"
#include "ai/manager/ai_manager.h"
#include "ai/players/ai_player.h"
#include "battlescreen/screen/battle_screen.h"
#include "frame/system/random_numbers.h"
#include "interface/campaign_map_links.h"
#include "platform/bytes/bytes.h"
#include "platform/clock/clock.h"
#include "tests/world/world_builder.h"
#include "world/objects/object_registry.h"
#include "world/sides/side_records.h"
#include "world/sides/sides_state.h"
#include "world/types/army_types.h"
#include "world/types/building_types.h"
#include "world/types/type_tables_state.h"
#include "world/units/unit.h"

namespace ai_test {

using tess::bytes::FourCC;

class AiFixture : public ::testing::Test {
protected:
    void SetUp() override {
        tess::clock::InstallClock(&clock);
        SeedGameRandom(7);
        ResetSidesState();
        ResetAIState();
        world = std::make_unique<world_test::WorldBuilder>(64);
        world->AddArmyType("AHWX", 0);
        world->AddArmyType("AHSX", 0);
        world->AddArmyType("AHAX", 0);
        world->AddBuildingType("BKH0", 3, 3);
        world->AddBuildingType("BBHX", 2, 2);
        SetArmy("AHWX", 40, 5, 0, true);
        SetArmy("AHSX", 120, 20, 0, false);
        SetArmy("AHAX", 60, 8, 20, false);
        auto& deps = GetTypeTablesState().buildings.dependencies;
        for (const char* code : {"BKH0", "BBHX", "AHWX", "AHSX", "AHAX", "PHAX"}) {
            DependencyRecord r;
            r.race = 0;
            r.objectCode = FourCC(code);
            deps.push_back(r);
        }
        SetGameRunState(2);
    }
    void TearDown() override {
        // The unit pool keeps a unit's hold flag for the next test's unit of that slot: cleared.
        if (ObjectRegistry* registry = GetObjectRegistry()) {
            for (WorldObject* head : registry->sideHeads)
                for (WorldObject* o = head; o != nullptr; o = o->sideNext)
                    if (o->kind == ObjectKindUnitValue) static_cast<Unit*>(o)->holdAbility = 0;
        }
        FreeAIManager();
        GetTypeTablesState().buildings.dependencies.clear();
        world.reset();
        ResetSidesState();
        ResetAIState();
        tess::clock::InstallClock(nullptr);
    }
    static void SetArmy(const char* code, int hp, int damage, int range, bool worker) {
        ArmyTypeRecord* t = FindArmyType(FourCC(code));
        ASSERT_NE(t, nullptr);
        t->SetI16(ArmyField::MaxHitPoints, static_cast<int16_t>(hp));
        t->SetI16(ArmyField::Damage, static_cast<int16_t>(damage));
        t->SetI16(ArmyField::Range, static_cast<int16_t>(range));
        t->SetU16(ArmyField::TargetClass, 1);
        if (worker) {
            t->SetU16(ArmyField::Abilities, 50);
            t->SetI16(ArmyField::Abilities + 2, 4);
        }
    }
    // A present side of a race; computer-controlled at an AI level, or human with level -1.
    static void MakeSide(int side, int level, int race = 0, int x = 10, int y = 10) {
        SetSidePresent(side, true);
        SideRecord* r = GetSideRecord(side);
        r->race = static_cast<uint16_t>(race);
        r->startX = x;
        r->startY = y;
        SetSideComputerControlled(side, level >= 0);
        r->aiLevel = static_cast<uint16_t>(level < 0 ? 0 : level);
    }
    AIPlayer* Player(int side) { return GetAIManager()->Player(side); }

    tess::clock::ManualClock clock{100000};
    std::unique_ptr<world_test::WorldBuilder> world;
};

}  // namespace ai_test
