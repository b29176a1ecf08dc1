// The combat tests' world: the small test world on a local session that this machine hosts,
// with the fog of war's visibility and the sides' computer flags under the test's control.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

#include "platform/session/session.h"
#include "tests/world/world_builder.h"

class Unit;

namespace combat_test {

// Cells the local player sees (all of them unless a test says otherwise) and the sides that the
// computer plays.
void SetAllCellsVisible(bool visible);
void SetCellVisible(int x, int y, bool visible);
void SetSideComputer(int side, bool computer);
// The strength of the strongest effect of a modifier on every unit (0: none), the level of every
// side's hero, and what reached the hero archive module and the event counters.
void SetEffectStrength(int modifier, int strength);
void SetHeroLevel(int level);
struct Recorded {
    int heroesSaved = 0;
    int heroesDeleted = 0;
    int heroDeathMessages = 0;
    int events[8] = {};
};
Recorded& GetRecorded();

// Runs a message as if it came from a machine (slot -1: posted here).
void Deliver(int senderSlot, int16_t code, const uint8_t* payload, size_t size);
// Message 312 built field by field.
void Deliver312(int senderSlot, const Unit* target, const Unit* attacker, int hitPoints, int damage,
                uint32_t stamp);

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
