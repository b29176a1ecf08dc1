/*
 * Checks scheme B mainly by contrast: a table sends the same click to both handlers and lists the
 * kind expected from each. In scheme B the left button gives orders and falls back to selecting
 * where the head has none to give, while the right button takes over the script orders and the
 * click on the ground. The other tests cover what follows from sharing the left button: the double
 * click memory, the band and the minimap.
 */
#include <gtest/gtest.h>

#include "battlescreen/battle_screen_state.h"
#include "battlescreen/cursor/cursor_modes.h"
#include "battlescreen/mouse/mouse_schemes.h"
#include "tests/battlescreen/mouse/scheme_world.h"

namespace {

using battlefield_test::Point;
using battlefield_test::SchemeWorld;

constexpr uint8_t Ctrl = MouseFlagCtrl, Shift = MouseFlagShift, Alt = MouseFlagAlt;

using BattleMouseSchemeB = SchemeWorld;

// Where scheme B differs from scheme A, both schemes on the same event.
TEST_F(BattleMouseSchemeB, DiffersFromSchemeA) {
    const Point ground = Cell(26, 10);
    const struct {
        const char* what;
        WorldObject* head;
        bool left;
        Point at;
        uint8_t flags;
        // A row may hold the same kind twice, such as the rally point (12) and the opening hall
        // (48) on the right button; these mark where the schemes must stay alike.
        int16_t kindA, kindB;  // 0: no command (false)
    } rows[] = {
        {"left on the ground", head, true, ground, 0, 5, 4},
        {"left on the ground, Alt", head, true, ground, Alt, 5, 24},
        {"left on the ground, nothing selected", nullptr, true, ground, 0, 5, 0},
        {"left on an enemy", head, true, On(enemy), 0, 1, 3},
        {"left on an enemy, Shift", head, true, On(enemy), Shift, 1, 22},
        {"left on an enemy, nothing selected", nullptr, true, On(enemy), 0, 1, 1},
        {"left on an allied unit", head, true, On(ally), 0, 1, 0},
        {"left on an own animal, herding head", herder, true, On(animal), 0, 1, 3},
        {"left on an own tower, garrisoning head", garrisoner, true, On(tower), Shift, 1, 37},
        {"left on an own tower, building head", hall, true, On(tower), 0, 1, 1},
        {"left on an own tower, enemy head", enemy, true, On(tower), 0, 1, 1},
        {"left on a free work place, working head", hero, true, On(site), Alt, 1, 31},
        {"right on the ground", head, false, ground, 0, 4, 5},
        {"right on the ground, producing head", hall, false, ground, 0, 12, 12},
        {"right, Shift, on nothing", head, false, ground, Shift, 21, 0},
        {"right, Shift, on an own unit", head, false, On(own), Shift, 21, 32},
        {"right, Shift, on an enemy", head, false, On(enemy), Shift, 22, 32},
        {"right, Ctrl, on an enemy", head, false, On(enemy), Ctrl, 3, 60},
        {"right on an own hall", head, false, On(hall), 0, 48, 48},
        {"right on an enemy, nothing selected", nullptr, false, On(enemy), 0, 0, 0},
    };
    for (const auto& r : rows) {
        for (const bool schemeB : {false, true}) {
            Select(r.head);
            // Clears the remembered click and the band between the two runs, so that scheme B's
            // click on the same object is not judged as a follow-up to scheme A's.
            ResetBattleScreenState();
            command = BattleCommand{};
            const int16_t kind = schemeB ? r.kindB : r.kindA;
            const bool result =
                Click(schemeB ? BattleMouseHandlerB : BattleMouseHandlerA, r.left, r.at, r.flags);
            EXPECT_EQ(result, kind != 0) << r.what << (schemeB ? " (B)" : " (A)");
            // Compared only when a command is due, because a refused press may still have written
            // a kind, as scheme A does in the map's first column.
            if (kind != 0) EXPECT_EQ(command.kind, kind) << r.what << (schemeB ? " (B)" : " (A)");
        }
    }
}

// The left click on the enemy is an attack order here (3), not a selection, so it must not replace
// the unit remembered for the double click. The second click on `own` then still completes the
// pair and gives 15.
TEST_F(BattleMouseSchemeB, OrdersLeaveTheDoubleClickAlone) {
    BattleScreenState& s = GetBattleScreenState();
    Select(head);
    ASSERT_TRUE(Click(BattleMouseHandlerB, true, On(own)));
    EXPECT_EQ(command.kind, 1);
    ASSERT_TRUE(Click(BattleMouseHandlerB, true, On(enemy)));
    EXPECT_EQ(command.kind, 3);
    EXPECT_EQ(s.lastClickedObject, own);
    ASSERT_TRUE(Click(BattleMouseHandlerB, true, On(own)));
    EXPECT_EQ(command.kind, 15);
    // The band works as in scheme A.
    ASSERT_TRUE(Drag(BattleMouseHandlerB, Cell(26, 10), Cell(28, 12), Ctrl));
    EXPECT_EQ(command.kind, 49);
}

// The buttons are the reverse of scheme A's: the right press gives nothing and the left one
// orders.
TEST_F(BattleMouseSchemeB, MinimapOrdersWithTheLeftButton) {
    const Point minimap{battlefield_test::MinimapLeft + 10, battlefield_test::MinimapTop + 10};
    Select(head);
    EXPECT_FALSE(Event(BattleMouseHandlerB, MouseEventPress, false, minimap));
    ASSERT_TRUE(Event(BattleMouseHandlerB, MouseEventPress, true, minimap));
    EXPECT_EQ(command.kind, 4);
    // At four minimap pixels to a cell, offset 10 is 2.5 cells and rounds down to 2 on both axes.
    EXPECT_EQ(command.x, 2);
    EXPECT_EQ(command.y, 2);
    // The left button also starts bands, so the minimap press has to leave the band unarmed;
    // otherwise its release would end in a selection after the order.
    EXPECT_EQ(GetBattleScreenState().dragArmed, 0);
}

}  // namespace
