// The battlefield of the mouse scheme tests: a unit of the local player at the head of the
// selection with the objects it may meet, and the heads that can do more than walk.
#pragma once

#include "tests/battlescreen/mouse/battlefield_fixture.h"
#include "world/buildings/building.h"
#include "world/selection/selection.h"
#include "world/types/building_types.h"
#include "world/types/type_tables_state.h"

namespace battlefield_test {

class SchemeWorld : public Battlefield {
protected:
    void SetUp() override {
        Battlefield::SetUp();
        // A hall that produces and opens its building dialog for every race (the first record
        // stays empty: buildings of other codes find nothing there).
        BuildingTables& tables = GetTypeTablesState().buildings;
        tables.records.resize(2);
        tables.records[1].code = tess::bytes::FourCC("BPXX");
        tables.records[1].raceFlagsB.fill(1);
        tables.records[1].raceFlagsC.fill(1);

        head = AddUnit("AHXX", 0, 3, 3);
        herder = AddUnit("AHXX", 0, 3, 6);
        herder->flags = 1u << 7;
        garrisoner = AddUnit("AABX", 0, 3, 9);  // a worker that garrisons
        hero = AddUnit("AHXX", 0, 3, 12);
        hero->record.SetU8(unit_record::HeroFlag, 1);
        enemy = AddUnit("AHXX", 1, 10, 5);
        ally = AddUnit("AHXX", 2, 12, 5);
        allyHall = AddBuilding("BKXX", 2, 12, 8);
        SetSidesAllied(0, 2, true);
        own = AddUnit("AHXX", 0, 14, 5);
        carrier = AddUnit("AHXX", 0, 16, 5);
        carrier->flags = 1u << 24;
        animal = AddUnit("ACSH", 0, 18, 5);
        tower = AddBuilding("BKXX", 0, 20, 5);
        tower->SetRecI16(building_record::TowerAttack, 5);
        site = AddBuilding("BKXX", 0, 22, 5);
        site->working = 1;  // waiting for its worker
        hall = AddBuilding("BPXX", 0, 24, 5);
        ASSERT_NE(hall, nullptr);
        ASSERT_TRUE(hall->GetBuildingProduceFlag());
        ASSERT_TRUE(hall->GetBuildingRaceFlagC());
    }

    // Selects the object alone; null clears the selection.
    static void Select(WorldObject* object) {
        if (object == nullptr) {
            ClearSelection();
        } else {
            SelectOnly(object);
        }
    }

    Unit *head = nullptr, *herder = nullptr, *garrisoner = nullptr, *hero = nullptr;
    Unit *enemy = nullptr, *ally = nullptr, *own = nullptr, *carrier = nullptr, *animal = nullptr;
    Building *allyHall = nullptr, *tower = nullptr, *site = nullptr, *hall = nullptr;
};

}  // namespace battlefield_test
