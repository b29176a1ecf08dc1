// A small battlefield for the cursor and mouse tests: the world tests' 32 x 32 map seen whole
// from the top-left corner, the panel strip at y 450, the local player on side 0, and fakes for
// the parts the schemes ask that are not built yet (the minimap's rectangle, the quest setting,
// the local player's hero).
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "battlescreen/battle_screen_state.h"
#include "battlescreen/commands/battle_command.h"
#include "tests/world/world_builder.h"
#include "world/objects/world_object.h"
#include "world/sprites/map_sprite.h"
#include "world/units/unit.h"

namespace battlefield_test {

struct Fakes {
    bool questSettingOn = false;
    WorldObject* localHero = nullptr;
    // The minimap's rectangle: 128 x 128 at (20, 456) on the panel strip.
    bool minimapShown = true;
};
Fakes& GetFakes();

inline constexpr int32_t MinimapLeft = 20;
inline constexpr int32_t MinimapTop = 456;

struct Point {
    int32_t x = 0, y = 0;
};

class Battlefield : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    Unit* AddUnit(const char* code, int side, int x, int y) {
        return world_->AddUnit(code, side, x, y);
    }
    Building* AddBuilding(const char* code, int side, int x, int y) {
        return world_->AddBuilding(code, side, x, y);
    }
    world_test::WorldBuilder& World() { return *world_; }
    // Passable plain of one height over the whole map, where buildings may stand.
    static void LayPlain();
    // Makes the object the only selected one (any owner).
    static void SelectOnly(WorldObject* object);
    // The screen point in the middle of an object's sprite, and one inside an empty cell.
    static Point On(const WorldObject* object);
    static Point Cell(int x, int y) { return {x * 32 + 16, y * 24 + 6}; }

    // One event of a scheme into `command`.
    bool Event(MouseSchemeFn scheme, int32_t event, bool left, Point p, uint8_t flags = 0);
    // A press and a release at the same point.
    bool Click(MouseSchemeFn scheme, bool left, Point p, uint8_t flags = 0);
    // A press at one point and a release at another.
    bool Drag(MouseSchemeFn scheme, Point from, Point to, uint8_t flags = 0);

    BattleCommand command;

private:
    std::unique_ptr<world_test::WorldBuilder> world_;
};

}  // namespace battlefield_test
