// The combat tests' world: the small test world on a local session that this machine hosts,
// with the fog of war's visibility and the sides' computer flags under the test's control.
#pragma once

#include <gtest/gtest.h>

#include "platform/session/session.h"
#include "tests/world/world_builder.h"

class Unit;

namespace combat_test {

// Cells the local player sees (all of them unless a test says otherwise) and the sides that the
// computer plays.
void SetAllCellsVisible(bool visible);
void SetCellVisible(int x, int y, bool visible);
void SetSideComputer(int side, bool computer);

class CombatWorld : public ::testing::Test {
protected:
    platform::session::LoopbackNetwork loopback;
    world_test::WorldBuilder* world = nullptr;

    void SetUp() override;
    void TearDown() override;
    // A unit with damage, hit points and an army type that attacks both layers.
    Unit* AddFighter(const char* code, int side, int x, int y, int damage, int hitPoints = 10);
};

}  // namespace combat_test
